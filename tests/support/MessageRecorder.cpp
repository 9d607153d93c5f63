/*
 * Takes over platform::MessageBox through a callback, so the code under test gets an answer at
 * once. Each request is recorded, then answered from the expectations, else from the queued
 * answers, else by default. Recorders may nest, but must go in reverse order, since each puts back
 * the answerer it found.
 */
#include "MessageRecorder.h"

#include <QtTest>

namespace testsupport {

namespace {
// Fails the running test (as a check, so QEXPECT_FAIL can announce it).
void failTest(const char *message, const char *file, int line) { QTest::qVerify(false, "", message, file, line); }
QMessageBox::StandardButton defaultAnswer(const platform::MessageRequest &request)
{
    return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}
}  // namespace

MessageRecorder::MessageRecorder(Mode mode) : m_mode(mode)
{
    m_previous = platform::MessageBox::setAnswerer(
        [this](const platform::MessageRequest &request) { return answer(request); });
}

MessageRecorder::~MessageRecorder()
{
    platform::MessageBox::setAnswerer(std::move(m_previous));
    // Leftover expectations count only in strict mode, and a test that has already failed keeps
    // its first failure as the reported one.
    if (m_mode == Mode::Strict && !m_expected.isEmpty() && !QTest::currentTestFailed())
        failTest(qPrintable(QStringLiteral("expected message never shown: ") + m_expected.head().text), __FILE__,
                 __LINE__);
}

MessageRecorder &MessageRecorder::expect(const QString &text, QMessageBox::StandardButton answer)
{
    m_expected.enqueue({text, answer});
    return *this;
}

QMessageBox::StandardButton MessageRecorder::answer(const platform::MessageRequest &request)
{
    m_messages << request;
    if (!m_expected.isEmpty()) {
        // The expectation is used up even when the text differs, so with A, B expected and X, B
        // shown only X fails. In lenient mode its answer applies whatever the text.
        const Expected expected = m_expected.dequeue();
        if (expected.text != request.text && m_mode == Mode::Strict) {
            failTest(
                qPrintable(
                    QStringLiteral("message \"%1\" shown where \"%2\" was expected").arg(request.text, expected.text)),
                __FILE__, __LINE__);
        }
        return expected.answer == QMessageBox::NoButton ? defaultAnswer(request) : expected.answer;
    }
    // The failure does not leave the function: the caller still needs an answer to go on.
    if (m_mode == Mode::Strict)
        failTest(qPrintable(QStringLiteral("unexpected message: ") + request.text), __FILE__, __LINE__);
    return m_answers.isEmpty() ? defaultAnswer(request) : m_answers.dequeue();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

}  // namespace testsupport
