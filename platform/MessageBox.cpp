/*
 * Shows modal messages and returns the button chosen. The convenience methods pick icon, caption
 * and buttons and end in show(), which asks the replaceable answerer if one is set and otherwise
 * runs a real box. During that box an event filter guards the windows above it, while
 * hasOpenModal() lets a window find out whether such a loop is running on its behalf.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSqlError>
#include <utility>

#include "Sql.h"

namespace platform {

namespace {
// Built at first use, so it is ready even for static initialisers; the reference lets
// setAnswerer() write to it.
MessageBox::Answerer &answerer()
{
    static MessageBox::Answerer instance;
    return instance;
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
// Refuses the close of the windows a box belongs to while the box runs.
class CloseRefusal : public QObject
{
public:
    // Climbs from the parent's window through the windows that own it: a box over a dialog of the
    // main window guards both. A null parent guards none.
    explicit CloseRefusal(QWidget *parent)
    {
        for (QWidget *w = parent ? parent->window() : nullptr; w;
             w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
            w->installEventFilter(this);
            m_windows.append(w);
        }
    }
    ~CloseRefusal() override
    {
        // A window can be destroyed by other means while the box runs; its QPointer is then null.
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            if (w)
                w->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return QObject::eventFilter(watched, event);
        // Returning true keeps the event from the window, and ignore() makes its close() report a
        // refusal.
        event->ignore();
        return true;
    }

private:
    QList<QPointer<QWidget>> m_windows;
};
}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, const MessageRequest &request)
{
    if (answerer())
        return answerer()(request);
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, request.buttons, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Closing the parent under the box would free the box inside its own loop.
    const CloseRefusal refusal(parent);
    return QMessageBox::StandardButton(box.exec());
}

bool MessageBox::hasOpenModal(const QWidget *window)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *w : windows) {
        if (w == window || !w->isVisible() || !w->isModal())
            continue;
        // Climbs the whole parent chain, so a box opened by a dialog of this window counts as
        // well.
        for (const QWidget *owner = w->parentWidget(); owner; owner = owner->parentWidget())
            if (owner == window)
                return true;
    }
    return false;
}

void MessageBox::information(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Information, QMessageBox::Ok});
}

void MessageBox::warning(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Warning, QMessageBox::Ok});
}

void MessageBox::error(QWidget *parent, const QString &text, const QString &caption)
{
    show(parent, {text, caption, MsgIcon::Error, QMessageBox::Ok});
}

// Escape counts as No, so it gives false.
bool MessageBox::question(QWidget *parent, const QString &text, const QString &caption)
{
    return show(parent, {text, caption, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

void MessageBox::databaseError(QWidget *parent, const QSqlError &error) { defaultError(parent, sql::firstLine(error)); }

void MessageBox::defaultError(QWidget *parent, const QString &text)
{
    show(parent, {text, QApplication::applicationDisplayName(), MsgIcon::Error, QMessageBox::Ok});
}

MessageBox::Answerer MessageBox::setAnswerer(Answerer a) { return std::exchange(answerer(), std::move(a)); }

}  // namespace platform
