#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace testsupport {

// Types text the way a keyboard does: one key event per character carrying
// the text, so Chinese text reaches a widget too (QTest::keyClicks aborts on
// characters outside Latin-1). Printable ASCII goes as its own key.
void typeText(QWidget *widget, const QString &text);
// Keys as a keyboard sends them: each to the widget that has the focus when it
// is pressed (a key that moves the focus sends the next one elsewhere), one
// after another with no wait between them.
void typeAtFocus(const QString &text);
void pressAtFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A row of keys typed at the focus as written: key names as QKeySequence
// reads them ("Return", "Esc", "Down", "Shift+Tab", "Ctrl+A") separated by
// blanks, and text to type in single quotes ('1202').
void keysAtFocus(const QString &keys);

// The modal window a driver step acts on, with what a user does there. A
// component that is not there fails the running test.
class ModalWindow
{
public:
    explicit ModalWindow(QWidget *window) : m_window(window) {}

    QWidget *widget() const { return m_window; }
    QString title() const;
    // A child by objectName (null and a failed test when missing).
    template <class T = QWidget>
    T *find(const QString &objectName) const
    {
        T *child = m_window ? m_window->findChild<T *>(objectName) : nullptr;
        if (!child)
            missing(objectName);
        return child;
    }
    // Clicks the button whose objectName, or else whose shown text (mnemonic
    // '&' left out), is `button`. False when there is none or it is disabled.
    bool click(const QString &button);
    // Empties the field `objectName` and types `text` into it.
    void type(const QString &objectName, const QString &text);
    void accept();
    void reject();

private:
    void missing(const QString &what) const;

    QPointer<QWidget> m_window;
};

// Acts on modal windows as a user would while the code under test sits in
// their modal loop: each queued step runs on the modal window that is active
// when it is its turn, once that window is up. A step may open another modal
// window (a nested dialog or a message box): the next step acts on that one
// while the first waits. Message boxes shown through platform::MessageBox are
// answered by a MessageRecorder when one lives; otherwise they are real modal
// windows and a step clicks their buttons by text.
//
// A modal window that comes up when no step is queued fails the running test
// and is closed, so the test does not hang. Steps left over mean an expected
// window never came: check finished().
class DialogDriver
{
public:
    using Step = std::function<void(ModalWindow &window)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver &) = delete;
    DialogDriver &operator=(const DialogDriver &) = delete;

    // Queues a step for the next modal window.
    DialogDriver &then(Step step);
    // Queues a click on a button of the next modal window.
    DialogDriver &thenClick(const QString &button);

    // Every queued step has run to its end.
    bool finished() const { return m_steps.isEmpty() && m_running.isEmpty(); }
    int pending() const { return int(m_steps.size()); }
    // The titles of the windows acted on, in order.
    QStringList seen() const { return m_seen; }

private:
    void schedule();
    void poll();

    QObject m_guard;
    QQueue<Step> m_steps;
    QList<QPointer<QWidget>> m_running;
    QStringList m_seen;
};

}  // namespace testsupport
