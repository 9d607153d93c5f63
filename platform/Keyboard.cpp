#include "Keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace platform {

namespace {

class ButtonEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPlainEnter(key))
            return false;
        // Push and tool buttons only: Enter on a check box moves on (the
        // dialogs' Enter navigation) and never ticks it.
        QAbstractButton *button = qobject_cast<QPushButton *>(watched);
        if (!button)
            button = qobject_cast<QToolButton *>(watched);
        if (!button || !button->isVisible())
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
};

}  // namespace

bool isPlainEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void pressFocusedButtonsOnEnter(QCoreApplication &app)
{
    const char *name = "platform_ButtonEnter";
    if (app.findChild<ButtonEnter *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ButtonEnter(&app);
    filter->setObjectName(QLatin1String(name));
    app.installEventFilter(filter);
}

}  // namespace platform
