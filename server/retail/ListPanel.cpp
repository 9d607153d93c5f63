/*
 * Builds a grid and a navigator over one Dataset from a PanelKind and puts its own checks in front
 * of storing and deleting. The constructor only wires these objects together; the table is read in
 * open(), which then puts the pick-list editors on their columns. Button presses arrive in
 * onNavigator, whose result tells the navigator whether to carry on with its own action. Grid and
 * navigator share the one dataset, so both work on the same rows.
 */
#include "ListPanel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

using platform::Dataset;
using platform::MessageBox;
using platform::NavigatorBar;

namespace retail {

namespace {

// The cell editor of a pick-list column: a combo of the fixed texts. It shows
// the cell's value (none chosen for an empty cell) and stores only a choice the
// user changed: passing through the cell with Tab or Enter changes nothing.
class PickListDelegate : public QStyledItemDelegate
{
public:
    PickListDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->addItems(m_items);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A value missing from the list gives index -1, which leaves the combo blank; setModelData
        // then keeps the old text unless the user picks an item.
        static_cast<QComboBox *>(editor)->setCurrentIndex(m_items.indexOf(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const auto *combo = static_cast<QComboBox *>(editor);
        if (combo->currentIndex() < 0 || combo->currentText() == index.data(Qt::EditRole).toString())
            return;
        model->setData(index, combo->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

}  // namespace

ListPanel::ListPanel(const QSqlDatabase &db, const PanelKind &kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_table(new Dataset(db, kind.table, this))
{
    // Exclusion and sort order must be in place before open() reads the table.
    m_table->setExcludedFields(kind.excludedFields);
    if (!kind.sortField.isEmpty())
        m_table->setSort(kind.sortField);

    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(kind.columns);
    m_grid->setDataset(m_table);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Deleting goes through the navigator's button and its rules alone.
    m_grid->setAppendAllowed(false);

    m_navigator = new NavigatorBar(this);
    m_navigator->setObjectName(QStringLiteral("wwDBNavigator1"));
    m_navigator->setDataset(m_table);
    NavigatorBar::Buttons shown;
    // The flags add up to the visible set: a kind listing Insert and Post gives Insert | Post, and
    // a button it doesn't list gets no caption here.
    for (const PanelButton &b : kind.buttons) {
        shown |= b.button;
        m_navigator->setCaption(b.button, b.caption);
    }
    m_navigator->setVisibleButtons(shown);
    m_navigator->setActionHandler([this](NavigatorBar::Button button) { return onNavigator(button); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    layout->addWidget(m_grid);
}

bool ListPanel::open()
{
    if (!m_table->open()) {
        MessageBox::databaseError(this, m_table->lastError());
        return false;
    }
    installPickLists();
    return true;
}

void ListPanel::installPickLists()
{
    for (const PanelPickList &pick : m_kind.pickLists) {
        const int column = m_grid->columnOf(pick.field);
        // A pick list whose field has no grid column is skipped. A view doesn't take ownership of
        // its delegates, so the grid is passed as parent and deletes them.
        if (column >= 0)
            m_grid->setItemDelegateForColumn(column, new PickListDelegate(pick.items, m_grid));
    }
}

bool ListPanel::onNavigator(NavigatorBar::Button button)
{
    switch (button) {
    case NavigatorBar::Post:
        // What the open cell editor holds belongs to the row being stored.
        if (!m_grid->commitEditor())
            return true;
        return false;
    // Reported as handled even when the delete fails, because deleteCurrent does the whole job,
    // including the message.
    case NavigatorBar::Delete: deleteCurrent(); return true;
    default: return false;
    }
}

void ListPanel::deleteCurrent()
{
    // An empty table stops before remove(), so only a failed delete gets past here, with
    // lastError() describing it.
    if (m_table->isEmpty() || m_table->remove())
        return;
    if (!m_kind.inUseMessage.isEmpty()
        && platform::sql::classify(m_table->lastError()) == platform::sql::ErrorKind::InUse)
        MessageBox::warning(this, m_kind.inUseMessage, QStringLiteral("提示"));
    else
        MessageBox::databaseError(this, m_table->lastError());
}

}  // namespace retail
