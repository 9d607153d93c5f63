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
    m_buttons.value(First)->setEnabled(browsing && rows && !d->atFirst());
    m_buttons.value(Prior)->setEnabled(browsing && rows && !d->atFirst());
    m_buttons.value(Next)->setEnabled(browsing && rows && !d->atLast());
    m_buttons.value(Last)->setEnabled(browsing && rows && !d->atLast());
    m_buttons.value(Insert)->setEnabled(browsing);
    m_buttons.value(Delete)->setEnabled(browsing && rows);
    m_buttons.value(Edit)->setEnabled(browsing && rows);
    m_buttons.value(Post)->setEnabled(editing);
    m_buttons.value(Cancel)->setEnabled(editing);
    m_buttons.value(Refresh)->setEnabled(browsing);
    emit buttonsUpdated();
}

}  // namespace platform
