#include "NavigatorBar.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "MessageBox.h"

namespace platform {

namespace {
struct ButtonRow
{
    NavigatorBar::Button button;
    const char *name;
    const char *caption;
};

constexpr ButtonRow kButtons[] = {
    {NavigatorBar::First, "First", "首条"},   {NavigatorBar::Prior, "Prior", "上条"},
    {NavigatorBar::Next, "Next", "下条"},     {NavigatorBar::Last, "Last", "末条"},
    {NavigatorBar::Insert, "Insert", "新增"}, {NavigatorBar::Delete, "Delete", "删除"},
    {NavigatorBar::Edit, "Edit", "修改"},     {NavigatorBar::Post, "Post", "保存"},
    {NavigatorBar::Cancel, "Cancel", "取消"}, {NavigatorBar::Refresh, "Refresh", "刷新"},
};
}  // namespace

NavigatorBar::NavigatorBar(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ButtonRow &row : kButtons) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(row.name));
        b->setText(QString::fromUtf8(row.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout->addWidget(b);
        m_buttons.insert(row.button, b);
        const Button which = row.button;
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
    }
    layout->addStretch();
    updateButtons();
}

void NavigatorBar::setDataset(Dataset *dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::stateChanged, this, &NavigatorBar::updateButtons);
        connect(dataset, &Dataset::currentChanged, this, &NavigatorBar::updateButtons);
    }
    updateButtons();
}

void NavigatorBar::setVisibleButtons(Buttons buttons)
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setVisible(buttons.testFlag(Button(it.key())));
}

void NavigatorBar::setCaption(Button button, const QString &caption)
{
    if (QToolButton *b = m_buttons.value(button))
        b->setText(caption);
}

void NavigatorBar::click(Button button)
{
    // Only a single button can be clicked; a combination (AllButtons) has no widget.
    Dataset *d = m_dataset;
    const QToolButton *b = m_buttons.value(button);
    if (!d || !b || !b->isEnabled())
        return;
    if (m_actionHandler && m_actionHandler(button)) {
        updateButtons();
        emit clicked(button);
        return;
    }
    bool ok = true;
    if (const auto handler = m_handlers.value(button)) {
        handler();
        updateButtons();
        emit clicked(button);
        return;
    }
    switch (button) {
    case First: ok = d->first(); break;
    case Prior: ok = d->prior(); break;
    case Next: ok = d->next(); break;
    case Last: ok = d->last(); break;
    case Insert: ok = d->insert(); break;
    case Delete:
        if (!m_deleteQuestion.isEmpty() && !MessageBox::question(this, m_deleteQuestion))
            return;
        ok = d->remove();
        break;
    case Edit: ok = d->edit(); break;
    case Post: ok = d->post(); break;
    case Cancel: d->cancel(); break;
    case Refresh: ok = d->refresh(); break;
    case AllButtons: return;
    }
    if (!ok && d->lastError().isValid())
        MessageBox::databaseError(this, d->lastError());
    updateButtons();
    emit clicked(button);
}

QToolButton *NavigatorBar::addButton(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *box = static_cast<QHBoxLayout *>(layout());
    box->insertWidget(box->count() - 1, b);
    return b;
}

void NavigatorBar::updateButtons()
{
    const Dataset *d = m_dataset;
    const bool active = d && d->isActive();
    const bool editing = active && d->isEditing();
    const bool browsing = active && !editing;
    const bool rows = active && !d->isEmpty();
    // In this order: Qt moves a focus that 增加 loses along the bar as it is
    // at that moment, and windows rely on where it ends.
    const QList<std::pair<Button, bool>> enabled = {
        {First, browsing && rows && !d->atFirst()},
        {Prior, browsing && rows && !d->atFirst()},
        {Next, browsing && rows && !d->atLast()},
        {Last, browsing && rows && !d->atLast()},
        {Insert, browsing},
        {Delete, browsing && rows},
        {Edit, browsing && rows},
        {Post, editing},
        {Cancel, editing},
        {Refresh, browsing},
    };
    keepFocusInBar(enabled);
    for (const auto &[button, on] : enabled)
        m_buttons.value(button)->setEnabled(on);
    emit buttonsUpdated();
}

// A focused button that gets disabled (修改 once editing, 保存 once stored,
// 取消, 删除 of the last row) would make Qt move the focus on to the next
// field of the window, away from where the user was pressing keys. The focus
// goes to the bar's next button in Tab order that is enabled in the new state
// instead (修改 → 保存, 保存 → 修改). It moves before any button changes, since
// Qt's own move would see the bar half updated (修改 disabled before 保存 is
// enabled). A window that places the focus itself still decides: before, no
// button has it any more; after, its setFocus comes last. 增加 is left to Qt:
// it opens a new row, and the windows type it in what follows the bar.
void NavigatorBar::keepFocusInBar(const QList<std::pair<Button, bool>> &enabled)
{
    auto *focused = qobject_cast<QToolButton *>(window()->focusWidget());
    if (!focused || focused->parentWidget() != this || focused == m_buttons.value(Insert))
        return;
    const auto enabledAfter = [&](QWidget *w) {
        for (const auto &[button, on] : enabled)
            if (m_buttons.value(button) == w)
                return on;
        return w->isEnabled();  // a button the window added keeps its own state
    };
    if (enabledAfter(focused))
        return;
    for (QWidget *w = focused->nextInFocusChain(); w != focused; w = w->nextInFocusChain()) {
        if (w->parentWidget() == this && qobject_cast<QToolButton *>(w) && enabledAfter(w) && w->isVisible()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setEnabled(true);  // a disabled widget takes no focus; it is enabled in the new state anyway
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace platform
