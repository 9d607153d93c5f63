/*
 * Sends key and mouse events to widgets and answers modal windows while the test is blocked in
 * their event loop. A DialogDriver polls on a timer: for a visible modal window that no running
 * step is handling, it takes the next queued step and gives it a ModalWindow to click, type in or
 * close. The typing functions also work without a driver, on a given widget or on the one with
 * focus.
 */
#include "DialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace testsupport {

namespace {
// Fails the running test (as a check, so QEXPECT_FAIL can announce it).
void failTest(const char *message, const char *file, int line) { QTest::qVerify(false, "", message, file, line); }
// How often the driver looks for a modal window. Each look is a single-shot
// timer of its own: a timer whose slot is still running (a step waiting in a
// nested modal loop) would not fire again.
constexpr int kPollMs = 10;

// A button's text as read: "确定(&O)" is "确定", "&Yes" is "Yes".
QString withoutMnemonic(QString text)
{
    // The bracketed group has to go first: removing the ampersand alone would turn "确定(&O)" into
    // "确定(O)".
    static const QRegularExpression group(QStringLiteral("\\(&.\\)$"));
    text.remove(group);
    text.remove(QLatin1Char('&'));
    return text;
}
}  // namespace

void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Printable ASCII goes out as real key clicks; other characters have no such key and are
        // sent as the event's text.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // A character outside the basic plane travels as its surrogate pair.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

void typeAtFocus(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // Looked up anew for each character, since a key may move the focus to another widget.
        QWidget *focus = QApplication::focusWidget();
        if (!focus) {
            failTest("a key was typed with no widget focused", __FILE__, __LINE__);
            return;
        }
        typeText(focus, text.mid(i, length));
        i += length - 1;
    }
}

void pressAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        failTest("a key was pressed with no widget focused", __FILE__, __LINE__);
        return;
    }
    QTest::keyClick(focus, key, modifiers);
}

void keysAtFocus(const QString &keys)
{
    // Quoted parts are typed, other words are pressed as keys: "'12' Tab Ctrl+S" types 1 and 2,
    // then presses Tab and Ctrl+S.
    static const QRegularExpression token(QStringLiteral("'([^']*)'|(\\S+)"));
    for (const QRegularExpressionMatch &m : token.globalMatch(keys)) {
        if (m.capturedLength(2) == 0) {
            typeAtFocus(m.captured(1));
            continue;
        }
        const QKeySequence sequence(m.captured(2));
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) {
            failTest(qPrintable(QStringLiteral("no key named \"%1\"").arg(m.captured(2))), __FILE__, __LINE__);
            return;
        }
        pressAtFocus(sequence[0].key(), sequence[0].keyboardModifiers());
    }
}

QString ModalWindow::title() const { return m_window ? m_window->windowTitle() : QString(); }

void ModalWindow::missing(const QString &what) const
{
    failTest(qPrintable(QStringLiteral("no \"%1\" in the window \"%2\"").arg(what, title())), __FILE__, __LINE__);
}

// Tries the object name first, then the text of the visible buttons, with mnemonics stripped on
// both sides. A missing button fails the test; a disabled one, or a window already gone, just
// gives false.
bool ModalWindow::click(const QString &button)
{
    if (!m_window)
        return false;
    QAbstractButton *target = m_window->findChild<QAbstractButton *>(button);
    if (!target) {
        const QList<QAbstractButton *> buttons = m_window->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            if (b->isVisible() && withoutMnemonic(b->text()) == withoutMnemonic(button)) {
                target = b;
                break;
            }
        }
    }
    if (!target) {
        missing(button);
        return false;
    }
    if (!target->isEnabled())
        return false;
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

void ModalWindow::type(const QString &objectName, const QString &text)
{
    QWidget *field = find(objectName);
    if (!field)
        return;
    field->setFocus();
    // A line edit's old content is replaced; other widgets get the text added to what they hold.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->clear();
    typeText(field, text);
}

void ModalWindow::accept()
{
    if (auto *dialog = qobject_cast<QDialog *>(m_window.data()))
        dialog->accept();
    else if (m_window)
        m_window->close();
}

void ModalWindow::reject()
{
    if (auto *dialog = qobject_cast<QDialog *>(m_window.data()))
        dialog->reject();
    else if (m_window)
        m_window->close();
}

DialogDriver::DialogDriver() { schedule(); }

DialogDriver::~DialogDriver() = default;

DialogDriver &DialogDriver::then(Step step)
{
    m_steps.enqueue(std::move(step));
    return *this;
}

DialogDriver &DialogDriver::thenClick(const QString &button)
{
    // The name is captured by value because the step runs later, from a poll.
    return then([button](ModalWindow &window) { window.click(button); });
}

void DialogDriver::schedule()
{
    // With m_guard as the context, a pending look is dropped once the driver is destroyed.
    QTimer::singleShot(kPollMs, &m_guard, [this] { poll(); });
}

void DialogDriver::poll()
{
    // Scheduled before anything else, because the step below may block in a nested modal loop and
    // the window opened there needs polls too.
    schedule();
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // If a step in window A opens B, B gets the next step. Once B closes, A is on top again while
    // its step may still be running, and must not use up another.
    for (const QPointer<QWidget> &busy : std::as_const(m_running)) {
        if (busy == modal)
            return;
    }
    if (m_steps.isEmpty()) {
        failTest(
            qPrintable(
                QStringLiteral("unexpected modal window \"%1\" (%2)").arg(modal->windowTitle(), modal->objectName())),
            __FILE__, __LINE__);
        // Closing the window lets the blocked modal loop return, so the failed test can go on to
        // its end.
        ModalWindow(modal).reject();
        return;
    }
    // Taken off the queue before it runs, so a poll nested inside it finds the following step. The
    // title is noted now because the step may close the window.
    const Step step = m_steps.dequeue();
    m_seen << modal->windowTitle();
    // Steps nest: one waiting in a nested modal loop ends after the inner one.
    m_running.append(QPointer<QWidget>(modal));
    ModalWindow handle(modal);
    step(handle);
    m_running.removeLast();
}

}  // namespace testsupport
