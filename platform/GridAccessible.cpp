/*
 * Presents a DataGrid to assistive technology as a table whose children are cells, header sections
 * and a corner, numbered row by row with the headers included. GridAccessible creates a child when
 * it is first asked for, registers it with QAccessible and keeps its id under its row, so later
 * requests return the same object. Each kept row has one persistent index that its cells share,
 * which lets them follow the row as it moves. Model change events shift or drop kept rows, and
 * follow and rowAt check against the model before a child is handed out, for changes that came
 * without an event.
 */
#include "GridAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "DataGrid.h"

namespace platform {

namespace {

using Anchor = std::shared_ptr<const QPersistentModelIndex>;

// Id 0 stands for a child not made yet. A null result makes child() create one.
QAccessibleInterface *existing(QAccessible::Id id) { return id ? QAccessible::accessibleInterface(id) : nullptr; }

// Registration passes ownership to QAccessible, so the object must later go through
// deleteAccessibleInterface and never be deleted directly.
QAccessible::Id keep(QAccessibleInterface *iface) { return QAccessible::registerAccessibleInterface(iface); }

// A null rectangle stays null; moving it would give an item without a place a position on screen.
QRect globalRect(const QWidget *widget, QRect rect)
{
    return rect.isNull() ? rect : rect.translated(widget->mapToGlobal(QPoint(0, 0)));
}

// One cell of the grid: its row by the row's shared anchor, its column by number.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface
{
public:
    GridCell(QTableView *view, Anchor anchor, int column) : m_view(view), m_anchor(std::move(anchor)), m_column(column)
    {}

    // Resolved anew on each call, since a client may hold the cell after its row, model or view is
    // gone. An invalid index means exactly that, and the other methods test for it first.
    QModelIndex index() const
    {
        if (!m_view || !m_anchor->isValid() || m_anchor->model() != m_view->model())
            return {};
        return m_anchor->sibling(m_anchor->row(), m_column);
    }

    // The casts matter because the result is a void pointer: each interface is a separate base at
    // its own address, and the caller converts straight to that type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    bool isValid() const override { return index().isValid(); }
    // No QObject stands behind a cell; it is known to QAccessible by its id alone.
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const QModelIndex i = index();
        if (!i.isValid())
            return {};
        if (t == QAccessible::Name) {
            const QString text = i.data(Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? i.data(Qt::DisplayRole).toString() : text;
        }
        if (t == QAccessible::Description)
            return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    // Goes through the model's setData, so the model decides whether the new text is taken.
    void setText(QAccessible::Text t, const QString &text) override
    {
        const QModelIndex i = index();
        if (t == QAccessible::Name && i.isValid() && (i.flags() & Qt::ItemIsEditable))
            m_view->model()->setData(i, text);
    }
    QRect rect() const override
    {
        const QModelIndex i = index();
        return i.isValid() ? globalRect(m_view->viewport(), m_view->visualRect(i)) : QRect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        const QModelIndex i = index();
        if (!i.isValid())
            return st;
        // Covers cells scrolled out of sight as well as hidden ones, whose null rectangle
        // intersects nothing.
        if (!globalRect(m_view, m_view->rect()).intersects(rect()))
            st.invisible = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        st.selected = selection && selection->isSelected(i);
        // Marks the view's current cell, whether or not the view itself has keyboard focus.
        st.focused = selection && selection->currentIndex() == i;
        const QVariant check = i.data(Qt::CheckStateRole);
        st.checked = check.toInt() == Qt::Checked;
        const Qt::ItemFlags flags = i.flags();
        // The flag alone isn't enough: a cell without a check value isn't offered as a check box.
        st.checkable = (flags & Qt::ItemIsUserCheckable) && check.isValid();
        if (flags & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
            st.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
            st.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        st.editable = bool(flags & Qt::ItemIsEditable);
        return st;
    }

    bool isSelected() const override
    {
        const QModelIndex i = index();
        return i.isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(i);
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return index().isValid() ? m_column : -1; }
    int rowIndex() const override { return index().isValid() ? m_anchor->row() : -1; }
    // Header cells are the first row of the table's numbering, so column 2 is child 3 when a
    // vertical header takes the first place.
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        QAccessibleInterface *header = table && isValid() && m_view->horizontalHeader()
                                           ? table->child(m_column + (m_view->verticalHeader() ? 1 : 0))
                                           : nullptr;
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        if (!table || !isValid() || !m_view->verticalHeader())
            return {};
        // The extra one is the vertical header, known to exist here. With 4 columns the width is
        // 5, and row 2 under a horizontal header has its header at (2 + 1) * 5 = 15.
        const int width = m_view->model()->columnCount() + 1;
        QAccessibleInterface *header = table->child((rowIndex() + (m_view->horizontalHeader() ? 1 : 0)) * width);
        return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
    }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override { return {toggleAction()}; }
    // Toggles the selection in the unit the view selects by. Rows and columns go through the table
    // interface, so the rules in selectLine apply to them; single cells are handled here.
    void doAction(const QString &name) override
    {
        const QModelIndex i = index();
        if (name != toggleAction() || !i.isValid() || m_view->selectionMode() == QAbstractItemView::NoSelection)
            return;
        QAccessibleInterface *table = parent();
        QAccessibleTableInterface *t = table ? table->tableInterface() : nullptr;
        const bool selected = isSelected();
        switch (m_view->selectionBehavior()) {
        case QAbstractItemView::SelectRows:
            if (t)
                selected ? t->unselectRow(i.row()) : t->selectRow(i.row());
            return;
        case QAbstractItemView::SelectColumns:
            if (t)
                selected ? t->unselectColumn(i.column()) : t->selectColumn(i.column());
            return;
        case QAbstractItemView::SelectItems: break;
        }
        if (selected) {
            m_view->selectionModel()->select(i, QItemSelectionModel::Deselect);
            return;
        }
        // Select only adds to the selection, so the previous cell has to be cleared first to keep
        // a single one.
        if (m_view->selectionMode() == QAbstractItemView::SingleSelection)
            m_view->clearSelection();
        m_view->selectionModel()->select(i, QItemSelectionModel::Select);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QPointer<QTableView> m_view;
    Anchor m_anchor;
    int m_column;
};

// A section of a header: a column's by number (columns change only with the
// whole model, when every cell is dropped), a row's by the row's anchor.
class GridHeaderCell : public QAccessibleInterface
{
public:
    GridHeaderCell(QTableView *view, int column) : m_view(view), m_column(column) {}
    GridHeaderCell(QTableView *view, Anchor anchor) : m_view(view), m_anchor(std::move(anchor)) {}

    // The section, -1 when gone.
    int section() const
    {
        if (!m_view || !m_view->model())
            return -1;
        // Without an anchor this is a column header, valid as long as the model still has that
        // many columns.
        if (!m_anchor)
            return m_column < m_view->model()->columnCount() ? m_column : -1;
        return m_anchor->isValid() && m_anchor->model() == m_view->model() ? m_anchor->row() : -1;
    }
    Qt::Orientation orientation() const { return m_anchor ? Qt::Vertical : Qt::Horizontal; }
    // Needs a live view: call it only after section() has given 0 or more, as state() and rect()
    // do.
    QHeaderView *header() const { return m_anchor ? m_view->verticalHeader() : m_view->horizontalHeader(); }

    bool isValid() const override { return section() >= 0; }
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return m_anchor ? QAccessible::RowHeader : QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        QHeaderView *h = isValid() ? header() : nullptr;
        // A section merely scrolled out of sight doesn't count as invisible here; only a hidden
        // header or section does.
        st.invisible = !h || !h->isVisible() || h->isSectionHidden(section());
        return st;
    }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const int s = section();
        if (s < 0)
            return {};
        const QAbstractItemModel *model = m_view->model();
        if (t == QAccessible::Name) {
            const QString text = model->headerData(s, orientation(), Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? model->headerData(s, orientation(), Qt::DisplayRole).toString() : text;
        }
        if (t == QAccessible::Description)
            return model->headerData(s, orientation(), Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const int s = section();
        QHeaderView *h = s >= 0 ? header() : nullptr;
        if (!h || h->isHidden())
            return {};
        const QPoint zero = h->mapToGlobal(QPoint(0, 0));
        // The position is relative to the header's viewport and so already allows for scrolling: a
        // section scrolled 30 pixels past the left edge gives -30.
        const int position = h->sectionViewportPosition(s), size = h->sectionSize(s);
        return orientation() == Qt::Horizontal ? QRect(zero.x() + position, zero.y(), size, h->height())
                                               : QRect(zero.x(), zero.y() + position, h->width(), size);
    }

    QPointer<QTableView> m_view;
    Anchor m_anchor;  // set for a row's header
    int m_column = -1;
};

// The button where the two headers meet.
class GridCorner : public QAccessibleInterface
{
public:
    // Has no text and no rectangle. It fills child 0, so that the numbering stays a full rectangle
    // when both headers exist.
    explicit GridCorner(QTableView *view) : m_view(view) {}
    bool isValid() const override { return m_view; }
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Pane; }
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return {}; }

    QPointer<QTableView> m_view;
};

// Qt offers the class names of an object from its own class up through its bases, so a class
// derived from DataGrid is matched too. A null result leaves the object to other factories.
QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(DataGrid::staticMetaObject.className()))
        if (auto *grid = qobject_cast<DataGrid *>(object))
            return new GridAccessible(grid);
    return nullptr;
}

}  // namespace

GridAccessible::GridAccessible(QTableView *view) : QAccessibleWidget(view, QAccessible::Table) {}

// QAccessible holds the children, not this object, so they have to be released here or they would
// outlive the table.
GridAccessible::~GridAccessible() { dropAll(); }

void GridAccessible::install()
{
    // The static makes repeated calls install the factory once; the comma expression only supplies
    // a value to initialise it with.
    static const bool installed = (QAccessible::installFactory(gridFactory), true);
    Q_UNUSED(installed);
}

// The constructor accepts nothing but a QTableView, which is what the cast relies on.
QTableView *GridAccessible::view() const { return static_cast<QTableView *>(widget()); }

int GridAccessible::headerColumns() const { return view()->verticalHeader() ? 1 : 0; }

int GridAccessible::headerRows() const { return view()->horizontalHeader() ? 1 : 0; }

// Numbers the table row by row, headers included; -1 as row or column means the header. With 4
// columns and both headers, cell (2, 1) is (2 + 1) * 5 + 1 + 1 = 17, the header of column 1 is 2
// and that of row 2 is 15. Needs a model.
int GridAccessible::logicalIndex(int row, int column) const
{
    return (row + headerRows()) * (view()->model()->columnCount() + headerColumns()) + column + headerColumns();
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int GridAccessible::childCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? (model->rowCount() + headerRows()) * (model->columnCount() + headerColumns()) : 0;
}

// Undoes logicalIndex: with 4 columns and both headers, 17 / 5 - 1 gives row 2 and 17 % 5 - 1
// gives column 1. The interface returned belongs to QAccessible and lasts until its row or the
// whole table is dropped.
QAccessibleInterface *GridAccessible::child(int index) const
{
    const QAbstractItemModel *model = view()->model();
    if (!model || index < 0 || index >= childCount())
        return nullptr;
    // Must run before any kept id is used: it drops or moves entries that no longer fit the model,
    // and sets the column count by which rowAt sizes a new row.
    follow();
    const int width = model->columnCount() + headerColumns();
    const int row = index / width - headerRows(), column = index % width - headerColumns();
    if (row < 0) {
        if (column < 0) {
            if (QAccessibleInterface *iface = existing(m_corner))
                return iface;
            auto *corner = new GridCorner(view());
            m_corner = keep(corner);
            return corner;
        }
        // The list grows only as far as the highest column asked for; 0 marks headers not made
        // yet.
        if (m_columnHeaders.size() <= size_t(column))
            m_columnHeaders.resize(column + 1, 0);
        if (QAccessibleInterface *iface = existing(m_columnHeaders[column]))
            return iface;
        auto *header = new GridHeaderCell(view(), column);
        m_columnHeaders[column] = keep(header);
        return header;
    }
    Row &r = rowAt(row);
    // A vertical header takes the first slot of the row, so column -1 lands on slot 0.
    QAccessible::Id &id = r.ids[column + headerColumns()];
    if (QAccessibleInterface *iface = existing(id))
        return iface;
    QAccessibleInterface *iface = column < 0 ? static_cast<QAccessibleInterface *>(new GridHeaderCell(view(), r.anchor))
                                             : new GridCell(view(), r.anchor, column);
    id = keep(iface);
    return iface;
}

// Works from the child's present index or section rather than the number it was created under, so
// the answer stays right after rows have moved. Children of another grid, or whose row is gone,
// give -1.
int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !view()->model())
        return -1;
    if (const auto *cell = dynamic_cast<const GridCell *>(child)) {
        const QModelIndex index = cell->index();
        return cell->m_view == view() && index.isValid() ? logicalIndex(index.row(), index.column()) : -1;
    }
    if (const auto *header = dynamic_cast<const GridHeaderCell *>(child)) {
        const int section = header->section();
        if (header->m_view != view() || section < 0)
            return -1;
        return header->orientation() == Qt::Horizontal ? logicalIndex(-1, section) : logicalIndex(section, -1);
    }
    if (const auto *corner = dynamic_cast<const GridCorner *>(child))
        return corner->m_view == view() && headerRows() && headerColumns() ? 0 : -1;
    return -1;
}

// Finds cells only; a point over a header gives null.
QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    if (!view()->model())
        return nullptr;
    const QPoint inViewport = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(inViewport);
    // The viewport test keeps a point over a header or scroll bar from matching a cell scrolled
    // beneath it.
    return index.isValid() && view()->viewport()->rect().contains(inViewport)
               ? child(logicalIndex(index.row(), index.column()))
               : nullptr;
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    const QModelIndex index = view()->currentIndex();
    return index.isValid() ? child(logicalIndex(index.row(), index.column())) : nullptr;
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    const QAbstractItemModel *model = view()->model();
    // The range check matters because numbers run on from row to row: with 4 columns, cell (0, 4)
    // would give 10, the header of row 1.
    if (!model || row < 0 || column < 0 || row >= model->rowCount() || column >= model->columnCount())
        return nullptr;
    return child(logicalIndex(row, column));
}

int GridAccessible::selectedCellCount() const
{
    return view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view()->selectionModel())
        return cells;
    // Makes an interface for each selected cell that has none yet, so a large selection costs an
    // object per cell.
    for (const QModelIndex &index : view()->selectionModel()->selectedIndexes())
        if (QAccessibleInterface *cell = child(logicalIndex(index.row(), index.column())))
            cells.append(cell);
    return cells;
}

QString GridAccessible::columnDescription(int column) const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->headerData(column, Qt::Horizontal).toString() : QString();
}

QString GridAccessible::rowDescription(int row) const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->headerData(row, Qt::Vertical).toString() : QString();
}

int GridAccessible::selectedColumnCount() const { return int(selectedColumns().size()); }

int GridAccessible::selectedRowCount() const { return int(selectedRows().size()); }

int GridAccessible::columnCount() const { return view()->model() ? view()->model()->columnCount() : 0; }

int GridAccessible::rowCount() const { return view()->model() ? view()->model()->rowCount() : 0; }

// Qt lists here only columns selected in every row, so a few selected cells in a column don't
// count; selectedRows works the same way across columns.
QList<int> GridAccessible::selectedColumns() const
{
    QList<int> columns;
    if (view()->selectionModel())
        for (const QModelIndex &index : view()->selectionModel()->selectedColumns())
            columns.append(index.column());
    return columns;
}

QList<int> GridAccessible::selectedRows() const
{
    QList<int> rows;
    if (view()->selectionModel())
        for (const QModelIndex &index : view()->selectionModel()->selectedRows())
            rows.append(index.row());
    return rows;
}

bool GridAccessible::isColumnSelected(int column) const
{
    return view()->selectionModel() && view()->selectionModel()->isColumnSelected(column, view()->rootIndex());
}

bool GridAccessible::isRowSelected(int row) const
{
    return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
}

// Selects (or clears) a whole row or column as Qt's table does: refused where
// the view's selection rules forbid it.
bool GridAccessible::selectLine(Qt::Orientation orientation, int line, bool select)
{
    // The orientation is the direction the line runs in: horizontal is a row, vertical a column.
    const bool rows = orientation == Qt::Horizontal;
    QItemSelectionModel *selection = view()->selectionModel();
    const QAbstractItemModel *model = view()->model();
    // The line's first cell stands for all of it, and the Rows or Columns flag widens the
    // selection to the rest. A line out of range gives an invalid index and is refused.
    const QModelIndex index = model ? model->index(rows ? line : 0, rows ? 0 : line, view()->rootIndex())
                                    : QModelIndex();
    if (!selection || !index.isValid() || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const QItemSelectionModel::SelectionFlags whole = rows ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    // Clearing skips the checks on selection behaviour below, which apply to selecting only.
    if (!select) {
        selection->select(index, QItemSelectionModel::Deselect | whole);
        return true;
    }
    const auto own = rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectColumns;
    const auto other = rows ? QAbstractItemView::SelectColumns : QAbstractItemView::SelectRows;
    if (view()->selectionBehavior() == other)
        return false;
    auto selected = [&](int n) { return rows ? isRowSelected(n) : isColumnSelected(n); };
    switch (view()->selectionMode()) {
    case QAbstractItemView::SingleSelection:
        // In a single-selection view that selects items, a whole line is allowed only if it has
        // just one cell.
        if (view()->selectionBehavior() != own && (rows ? columnCount() : rowCount()) > 1)
            return false;
        view()->clearSelection();
        break;
    case QAbstractItemView::ContiguousSelection:
        // A contiguous selection may only grow at its edge: with rows 3 and 4 selected, row 5
        // joins them, while row 8 replaces them.
        if (!selected(line - 1) && !selected(line + 1))
            view()->clearSelection();
        break;
    // The remaining modes add the line to what is already selected.
    default: break;
    }
    selection->select(index, QItemSelectionModel::Select | whole);
    return true;
}

bool GridAccessible::selectRow(int row) { return selectLine(Qt::Horizontal, row, true); }
bool GridAccessible::selectColumn(int column) { return selectLine(Qt::Vertical, column, true); }
bool GridAccessible::unselectRow(int row) { return selectLine(Qt::Horizontal, row, false); }
bool GridAccessible::unselectColumn(int column) { return selectLine(Qt::Vertical, column, false); }

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    const QAbstractItemModel *model = view()->model();
    // The kept rows belong to another model, so the event's row numbers mean nothing for them;
    // follow starts over with the present one.
    if (!model || model != m_model) {
        follow();
        return;
    }
    const int first = event->firstRow(), count = event->lastRow() - event->firstRow() + 1;
    switch (event->modelChangeType()) {
    case QAccessibleTableModelChangeEvent::RowsInserted:
        // The rows after the new ones move down; their cells follow by their anchors.
        if (first >= 0 && size_t(first) < m_rows.size()) {
            // Empty slots open at the insertion point: two rows inserted at 2 move the entry in
            // slot 2 to slot 4. An insertion past the last slot needs nothing, as m_rows reaches
            // only as far as rows were asked for. The slots are moved in because unique_ptr can't
            // be copied.
            std::vector<std::unique_ptr<Row>> gap(static_cast<size_t>(count));
            m_rows.insert(m_rows.begin() + first, std::make_move_iterator(gap.begin()),
                          std::make_move_iterator(gap.end()));
        }
        // Recording the new count keeps follow() below from rebuilding the list for a change
        // already handled.
        m_modelRows = model->rowCount();
        break;
    case QAccessibleTableModelChangeEvent::RowsRemoved:
        if (first >= 0 && size_t(first) < m_rows.size()) {
            // The removed range may reach past the kept slots: for rows 2 to 4 the end is 5, cut
            // to 4 when only four slots exist.
            const auto end = m_rows.begin() + qMin(size_t(first + count), m_rows.size());
            // The ids are released before the erase, since destroying an entry would lose the
            // numbers and leave its interfaces registered.
            for (auto it = m_rows.begin() + first; it != end; ++it)
                if (*it)
                    dropRow(**it);
            m_rows.erase(m_rows.begin() + first, end);
        }
        m_modelRows = model->rowCount();
        break;
    case QAccessibleTableModelChangeEvent::DataChanged: break;  // cells read their values when asked
    default:
        // A reset, a new layout or other columns: no kept cell can be trusted.
        dropAll();
        break;
    }
    follow();
}

// Counts filled slots, which are the rows some client has asked for, not the rows of the model.
int GridAccessible::keptRows() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto &row) { return row != nullptr; }));
}

// Compares the model with what was recorded last. Another model or column count drops everything,
// as each row's id list is sized by the columns; another row count only sends the rows to their
// new slots. A move or sort that keeps both counts goes unseen here and is caught by rowAt.
void GridAccessible::follow() const
{
    const QAbstractItemModel *model = view()->model();
    if (model != m_model || (model && model->columnCount() != m_modelColumns)) {
        dropAll();
        m_model = model;
        m_modelColumns = model ? model->columnCount() : 0;
        m_modelRows = model ? model->rowCount() : 0;
        return;
    }
    if (model && model->rowCount() != m_modelRows)
        place();
}

// Expects follow() to have run and `row` to lie within the model. Gives the entry whose anchor is
// at `row` now, making one without any cells if none is kept there.
GridAccessible::Row &GridAccessible::rowAt(int row) const
{
    if (size_t(row) < m_rows.size() && m_rows[row]) {
        const QPersistentModelIndex &anchor = *m_rows[row]->anchor;
        if (anchor.isValid() && anchor.row() == row)
            return *m_rows[row];
        place();  // rows moved without an event (accessibility off): find each row's place again
    }
    if (size_t(row) >= m_rows.size())
        m_rows.resize(row + 1);
    // Looked up again by number, because place() and the resize above can both replace the slots.
    std::unique_ptr<Row> &r = m_rows[row];
    if (!r || !r->anchor->isValid() || r->anchor->row() != row) {
        if (r)
            dropRow(*r);
        r = std::make_unique<Row>();
        // One persistent index on column 0 serves the whole row; cells reach their own column
        // through sibling(), so the model tracks one index per kept row and not one per cell.
        r->anchor = std::make_shared<const QPersistentModelIndex>(m_model->index(row, 0, view()->rootIndex()));
        r->ids.assign(m_modelColumns + headerColumns(), 0);
    }
    return *r;
}

// Rebuilds the list from the anchors: an entry from slot 2 whose anchor now says row 7 goes to
// slot 7 with its cells intact.
void GridAccessible::place() const
{
    std::vector<std::unique_ptr<Row>> rows;
    for (std::unique_ptr<Row> &r : m_rows) {
        if (!r)
            continue;
        const int at = r->anchor->isValid() ? r->anchor->row() : -1;
        // Two entries can claim one row: a moved row's new slot may still be empty when rowAt
        // fills it with a fresh entry. The one met first is kept, and the other is released
        // together with entries whose row is gone.
        if (at < 0 || (size_t(at) < rows.size() && rows[at])) {
            dropRow(*r);
            continue;
        }
        if (size_t(at) >= rows.size())
            rows.resize(at + 1);
        rows[at] = std::move(r);
    }
    m_rows = std::move(rows);
    m_modelRows = m_model ? m_model->rowCount() : 0;
}

// Deletes the row's interfaces, so pointers handed out earlier for them are dead afterwards.
// Clearing the ids makes a second call harmless, but the entry has no slots left and must be
// discarded or replaced.
void GridAccessible::dropRow(Row &row) const
{
    for (QAccessible::Id id : row.ids)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    row.ids.clear();
}

// Leaves the recorded model and counts alone; follow() renews those. It doesn't touch the view,
// which may already be going away when the destructor calls it.
void GridAccessible::dropAll() const
{
    for (std::unique_ptr<Row> &r : m_rows)
        if (r)
            dropRow(*r);
    m_rows.clear();
    for (QAccessible::Id id : m_columnHeaders)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    m_columnHeaders.clear();
    if (m_corner)
        QAccessible::deleteAccessibleInterface(m_corner);
    m_corner = 0;
}

}  // namespace platform
