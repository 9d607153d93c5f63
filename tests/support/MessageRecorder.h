#pragma once

#include <QList>
#include <QMessageBox>
#include <QQueue>

#include "platform/MessageBox.h"

namespace testsupport {

// Answers every message box while it lives and records what was shown; the
// answerer it replaced is put back when it goes.
//
// Lenient (the default): questions take the queued answers in order (Yes when
// none is queued); other boxes answer Ok.
// Strict: every message must be announced with expect() before it shows, in
// order; a message that was not expected, or an expected one that never showed
// by the end of the recorder's life, fails the running test.
class MessageRecorder
{
public:
    enum class Mode { Lenient, Strict };

    explicit MessageRecorder(Mode mode = Mode::Lenient);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }

    // The next message shows `text` and is answered with `answer` (NoButton:
    // Yes for a question, Ok otherwise). Expectations are met in order.
    MessageRecorder &expect(const QString &text, QMessageBox::StandardButton answer = QMessageBox::NoButton);
    // Every expected message has been shown.
    bool allShown() const { return m_expected.isEmpty(); }

    // Lenient mode: the answer of the next question (or box) that has no expectation.
    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }
    const QList<platform::MessageRequest> &messages() const { return m_messages; }
    // The texts shown so far, in order.
    QStringList texts() const;
    // The last message, or an empty one.
    platform::MessageRequest last() const
    {
        return m_messages.isEmpty() ? platform::MessageRequest() : m_messages.last();
    }
    void clear() { m_messages.clear(); }

private:
    struct Expected
    {
        QString text;
        QMessageBox::StandardButton answer;
    };
    QMessageBox::StandardButton answer(const platform::MessageRequest &request);

    Mode m_mode;
    QList<platform::MessageRequest> m_messages;
    QQueue<QMessageBox::StandardButton> m_answers;
    QQueue<Expected> m_expected;
    platform::MessageBox::Answerer m_previous;
};

}  // namespace testsupport
