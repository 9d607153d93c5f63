#pragma once

#include <QList>
#include <QMessageBox>
#include <QQueue>

#include "platform/MessageBox.h"

namespace testsupport {

// Answers every message box while it lives and records what was shown. Questions
// take the queued answers in order (Yes when none is queued); other boxes answer Ok.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();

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
    QList<platform::MessageRequest> m_messages;
    QQueue<QMessageBox::StandardButton> m_answers;
};

}  // namespace testsupport
