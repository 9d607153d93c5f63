#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "Dataset.h"

class QToolButton;

namespace platform {

// A navigator bar bound to a Dataset: first, prior, next, last, insert,
// delete, edit, post, cancel and refresh buttons, enabled by the dataset's
// state and position. A window shows the buttons it needs and may give them
// its own captions. Failures go to the default error box.
class NavigatorBar : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        First = 0x001,
        Prior = 0x002,
        Next = 0x004,
        Last = 0x008,
        Insert = 0x010,
        Delete = 0x020,
        Edit = 0x040,
        Post = 0x080,
        Cancel = 0x100,
        Refresh = 0x200,
        AllButtons = 0x3FF
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit NavigatorBar(QWidget *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    void setVisibleButtons(Buttons buttons);
    void setCaption(Button button, const QString &caption);
    // Asked before a delete; no question when empty.
    void setDeleteQuestion(const QString &question) { m_deleteQuestion = question; }
    // The button's widget; its objectName is the button's name ("Edit", "Post", ...).
    QToolButton *button(Button button) const { return m_buttons.value(button); }

    // A window that acts on some buttons itself (its own checks and messages)
    // returns true from the handler for those; the bar then does nothing more.
    using ActionHandler = std::function<bool(Button button)>;
    void setActionHandler(ActionHandler handler) { m_actionHandler = std::move(handler); }

    void click(Button button);

    // A window's own handler for a button: runs instead of the dataset action
    // (the button keeps its state rules).
    void setHandler(Button button, std::function<void()> handler) { m_handlers.insert(button, std::move(handler)); }
    // A button of the window's own after the standard ones ("复制", "退出");
    // its objectName is `name`, and the window keeps its state.
    QToolButton *addButton(const QString &name, const QString &caption);

signals:
    void clicked(platform::NavigatorBar::Button button);
    // The buttons' states were computed anew (after every state change of the
    // dataset); windows that mirror them in their own controls follow this.
    void buttonsUpdated();

private:
    void updateButtons();
    void keepFocusInBar(const QList<std::pair<Button, bool>> &enabled);

    QPointer<Dataset> m_dataset;
    QHash<int, QToolButton *> m_buttons;
    QHash<int, std::function<void()>> m_handlers;
    QString m_deleteQuestion;
    ActionHandler m_actionHandler;
};

}  // namespace platform

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::NavigatorBar::Buttons)
