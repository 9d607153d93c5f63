#include "MessageRecorder.h"

namespace testsupport {

MessageRecorder::MessageRecorder()
{
    platform::MessageBox::setAnswerer([this](const platform::MessageRequest &request) {
        m_messages << request;
        if (request.buttons.testFlag(QMessageBox::Yes))
            return m_answers.isEmpty() ? QMessageBox::Yes : m_answers.dequeue();
        return m_answers.isEmpty() ? QMessageBox::Ok : m_answers.dequeue();
    });
}

MessageRecorder::~MessageRecorder() { platform::MessageBox::setAnswerer({}); }

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

}  // namespace testsupport
