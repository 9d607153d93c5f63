/*
 * Shows a Dataset as an editable table with described columns, sorting, filters, a footer of
 * totals and a remembered layout. GridProxy stands between the dataset's model and the view and
 * asks the grid for texts, headers and alignment, while GridFooter paints what showFooter() has
 * prepared. Grid and dataset both have a current row: currentChanged() carries it one way and
 * followDataset() the other, with m_syncing keeping them from answering each other. Columns are
 * matched by field name, so the lookups find nothing until a dataset is set. A model reset loses
 * the header's state, so it is captured before and applied again after; the registry holds an
 * extended form of the same JSON.
 */
#include "DataGrid.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <utility>

#include "GridAccessible.h"
#include "MessageBox.h"
#include "Registry.h"

namespace platform {

namespace {

// Name of the value under m_layoutPath that holds the layout as JSON. Layouts already stored are
// not found any more if it changes.
const QString kLayoutValue = QStringLiteral("Layout");

// "0.00" → 2 places, "#,##0.00" → grouped, "0.###" → up to 3 places without
// trailing zeros; -1 places when the format gives none.
struct NumberFormat
{
    // -1 leaves the number of places to the value itself; formatDecimal() then uses its plain
    // text.
    int places = -1;
    bool grouped = false;
    int minPlaces = -1;  // places always shown; -1: all of `places`
};

// Reads just three things from the pattern: a comma for grouping, the characters behind the point
// for the places, and the zeros among them for the least number shown.
NumberFormat numberFormat(const QString &format)
{
    NumberFormat f;
    if (format.isEmpty())
        return f;
    f.grouped = format.contains(u',');
    const qsizetype dot = format.indexOf(u'.');
    // "#,##0.00" has 8 characters with the point at index 5, so 8 - 5 - 1 = 2 places. Without a
    // point there are none, and kScale is the upper limit.
    f.places = dot < 0 ? 0 : int(qMin<qsizetype>(Decimal::kScale, format.size() - dot - 1));
    // "0.0##" gives 3 places of which 1 is always shown. "0.00" has no # behind the point, so
    // minPlaces stays -1 and nothing is trimmed.
    if (dot >= 0 && format.indexOf(u'#', dot) > dot)
        f.minPlaces = int(qMin<qsizetype>(f.places, format.mid(dot + 1).count(u'0')));
    return f;
}

// Works in three steps on the text: fixed places, then trimming of optional zeros, then grouping.
// Rounding and sign are left to Decimal.
QString formatDecimal(const Decimal &value, const NumberFormat &format)
{
    QString text = format.places < 0 ? value.toPlainString() : value.toString(format.places);
    if (format.minPlaces >= 0 && format.places > format.minPlaces) {
        qsizetype end = text.size();
        // Zeros are cut back to this position at the furthest. With "0.###", 1.500 becomes "1.5";
        // 2.000 is cut to "2." and the next step removes the bare point.
        const qsizetype keep = text.indexOf(u'.') + 1 + format.minPlaces;
        while (end > keep && text.at(end - 1) == u'0')
            --end;
        if (end > 0 && text.at(end - 1) == u'.')
            --end;
        text.truncate(end);
    }
    if (!format.grouped)
        return text;
    // The sign is set aside first, or "-123" would be grouped as "-,123".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    qsizetype end = text.indexOf(u'.');
    if (end < 0)
        end = text.size();
    // Goes from right to left so that an inserted comma does not move the places still to come:
    // 1234567.89 has its point at 7, gets commas at 4 and 1 and reads 1,234,567.89.
    for (qsizetype i = end - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? u'-' + text : text;
}

}  // namespace

bool isDateFormat(const QString &format)
{
    return format.contains(u'y') || format.contains(u'd') || format.contains(u'M') || format.contains(u'h');
}

// "yes/no": the words a flag shows for a value other than 0 and for 0.
bool isFlagFormat(const QString &format)
{
    // The slash alone does not decide, since yyyy/MM/dd has one too; patterns for dates and
    // numbers are ruled out as well.
    return format.contains(u'/') && !isDateFormat(format) && !format.contains(u'0') && !format.contains(u'#');
}

// What columnShow() works out once per column, so that displayText() does not have to take the
// format apart for each cell it draws.
struct DataGrid::ColumnShow
{
    QString format;
    bool dateFormat = false;
    bool numeric = false;
    NumberFormat number;
};

// Shows the dataset's rows as the columns describe them: labels, formatted
// texts, alignment, read-only columns and the filtered columns' marks.
class GridProxy : public QIdentityProxyModel
{
public:
    explicit GridProxy(DataGrid *grid) : QIdentityProxyModel(grid), m_grid(grid) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        switch (role) {
        case Qt::DisplayRole:
            // Starts from the source's raw EditRole value, so the column's format is applied to
            // the value and not to a text that was already formatted.
            return m_grid->displayText(index.column(), QIdentityProxyModel::data(index, Qt::EditRole));
        case Qt::EditRole: {
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            // The editor gets the bare number, without grouping or padded zeros, so what the user
            // edits is not the display format. NULL stays NULL and opens an empty editor.
            if (m_grid->m_dataset && m_grid->m_dataset->isNumeric(m_grid->fieldOf(index.column())) && !v.isNull())
                return Decimal::fromVariant(v).toPlainString();
            // As text in the column's own format, so a date opens in the cell editor looking as it
            // did in the cell.
            if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
                return m_grid->displayText(index.column(), v);
            return v;
        }
        case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(index.column()));
        default: return QIdentityProxyModel::data(index, role);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            const GridColumn *c = m_grid->columnAt(section);
            // Empty when the section has no field. Where there is no label, no filter, or another
            // role is asked for, the source model's own header is used.
            const QString field = m_grid->fieldOf(section);
            const QString filter = m_grid->m_dataset ? m_grid->m_dataset->columnFilter(field) : QString();
            if (role == Qt::DisplayRole && c && !c->label.isEmpty())
                return c->label;
            if (role == Qt::ToolTipRole && !filter.isEmpty())
                return QStringLiteral("筛选: ") + filter;
            if (role == Qt::FontRole && !filter.isEmpty()) {
                QFont font = m_grid->font();
                font.setItalic(true);
                font.setUnderline(true);
                return font;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        const GridColumn *c = m_grid->columnAt(index.column());
        // Can take the right to edit away but not grant it: what the dataset's model does not
        // allow stays closed.
        if (c && c->readOnly)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // GridFooter paints with this as well, so a total lines up with the numbers above it.
    Qt::Alignment alignment(int column) const
    {
        const GridColumn *c = m_grid->columnAt(column);
        // An alignment of 0 means "not given": numbers then go to the right, everything else to
        // the left.
        if (c && c->alignment)
            return c->alignment;
        const bool number = m_grid->m_dataset && m_grid->m_dataset->isNumeric(m_grid->fieldOf(column));
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

private:
    DataGrid *m_grid;
};

// Space left of and right of a footer cell's text.
constexpr int kFooterMargin = 3;

// The footer row below the cells, one cell under each column.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("Footer"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }
    int preferredHeight() const { return fontMetrics().height() + 8; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QHeaderView *header = m_grid->horizontalHeader();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        QFont font = p.font();
        // Bold has to match widenToFooter(), which measures the texts in bold to decide how wide a
        // column must be.
        font.setBold(true);
        p.setFont(font);
        p.setPen(m_grid->m_footerColor.isValid() ? m_grid->m_footerColor : palette().color(QPalette::ButtonText));
        // Walks the logical columns in any order, because the header supplies the position of each
        // one. Those positions include horizontal scrolling, so scrolling, resizing and moving
        // columns must all repaint the footer.
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(logical) + kFooterMargin, 1,
                             header->sectionSize(logical) - 2 * kFooterMargin, height() - 1);
            // Too long for its cell: cut with an ellipsis, as the cells above are.
            p.drawText(cell, int(m_grid->m_proxy->alignment(logical)),
                       QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
        }
    }

private:
    DataGrid *m_grid;
};

// Refuses a value the column cannot hold with a message; the row keeps its value.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The write comes first: it goes through the model to the dataset, and lastValueProblem()
        // then tells how that write ended.
        QStyledItemDelegate::setModelData(editor, model, index);
        Dataset *d = m_grid->m_dataset;
        // NotEditing is no fault of the typed value, so no message is made from it.
        if (d && d->lastValueProblem() != Dataset::ValueProblem::None
            && d->lastValueProblem() != Dataset::ValueProblem::NotEditing)
            m_grid->reportRefusedValue(index.column());
    }

    // The current cell of a column with an edit button shows the button at its right.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Empty for all but the current cell of a column with an edit button, so the other cells
        // end here.
        const QRect rect = m_grid->editButtonRect(index);
        if (rect.isEmpty())
            return;
        QStyleOptionButton button;
        button.rect = rect;
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        // The button is painted and is no widget; editorEvent() finds clicks on it by asking for
        // the same rectangle.
        m_grid->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_grid);
    }

    // A click on the button is the button's, not the cell's: no editor opens.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QRect rect = m_grid->editButtonRect(index);
            if (mouse->button() == Qt::LeftButton && rect.contains(mouse->position().toPoint())) {
                // The signal goes out on release. Press and double-click on the button are
                // swallowed as well, or they would select or open the cell beneath it.
                if (type == QEvent::MouseButtonRelease)
                    emit m_grid->editButtonClicked(index.row(), m_grid->fieldOf(index.column()));
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_proxy(new GridProxy(this)), m_footerWidget(new GridFooter(this))
{
    GridAccessible::install();
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // SelectedClicked is left out, so a single click opens no editor unless a grid adds that
    // trigger; edit() treats it specially.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    QHeaderView *header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // sectionClicked does not say which keys were held, so eventFilter() notes them when the mouse
    // button goes down on the header.
    header->viewport()->installEventFilter(this);
    // Sorting goes through the dataset's query in headerClicked(); the view's own sorting is not
    // switched on.
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::headerMenu);
    // The footer takes its geometry from the header while painting, so it must be repainted when
    // sections change size or place.
    connect(header, &QHeaderView::sectionResized, m_footerWidget, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, m_footerWidget, qOverload<>(&QWidget::update));
    m_footerWidget->hide();
}

// Defined here because destroying m_shows needs ColumnShow, which is complete in this file.
DataGrid::~DataGrid() = default;

QWidget *DataGrid::footer() const { return m_footerWidget; }

// Can be called before or after setDataset(); the steps that need a dataset return early without
// one, and setDataset() runs them again.
void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_byField.clear();
    bool footer = false;
    for (int i = 0; i < m_columns.size(); ++i) {
        // Field names are matched in lower case throughout, so lookups must lower theirs too. If a
        // field is described twice, the later entry is the one found.
        m_byField.insert(m_columns.at(i).field.toLower(), i);
        footer = footer || m_columns.at(i).footer != FooterKind::None;
    }
    // Switches the footer on when a column needs it but does not switch it off again, so a footer
    // asked for by the caller stays.
    if (footer)
        setFooterVisible(true);
    // Must precede showFooter(), which uses the dataset's summary only if the items held there
    // equal this grid's.
    if (m_dataset)
        m_dataset->setSummary(footerItems());
    // The order counts: the described columns are the base, the stored layout is laid over them,
    // and the footer comes last because it may widen columns.
    applyColumns();
    restoreLayout();
    showFooter();
}

void DataGrid::setDataset(Dataset *dataset)
{
    // Otherwise a former dataset would go on moving this grid's current row, and setting the same
    // one again would double its signals.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_proxy->setSourceModel(dataset ? dataset->model() : nullptr);
    // The proxy becomes the view's model once, so these connections are made a single time. Later
    // datasets only change the proxy's source.
    if (model() != m_proxy) {
        setModel(m_proxy);
        // After the header's own handlers, which lay out its sections afresh on a reset.
        connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            // Taken while the header still has its sections; after the reset their order, widths
            // and visibility are gone.
            m_layoutBeforeReset = captureLayout();
            // The column of the cell the user is in, which the reset forgets.
            if (currentIndex().isValid())
                m_columnBeforeReset = fieldOf(currentIndex().column());
        });
        connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
            // Rebuilds the columns from their descriptions and then lays the captured state over
            // them. The sort is left out, because applying it could run setSortKeys() and with it
            // another query from inside this reset.
            applyColumns();
            applyLayout(m_layoutBeforeReset, false);
            showFooter();
        });
    }
    if (dataset) {
        // The dataset's own sort is taken over, replacing keys the grid had before;
        // restoreLayout() below may change it again.
        m_sort = dataset->sort();
        // Just a note that a new row has begun. followDataset() reads it and clears it, and then
        // opens that row in its first column.
        connect(dataset, &Dataset::stateChanged, this,
                [this](Dataset::State state) { m_newRow = state == Dataset::State::Insert; });
        connect(dataset, &Dataset::currentChanged, this, &DataGrid::followDataset);
        connect(dataset, &Dataset::summaryChanged, this, &DataGrid::showFooter);
        dataset->setSummary(footerItems());
    }
    applyColumns();
    restoreLayout();
    showFooter();
    // Comes last, since it chooses a visible column and so needs the columns laid out.
    if (dataset)
        followDataset(dataset->currentRow());
}

// A field's index in the dataset is also the logical section in the header. It is -1 without a
// dataset, so callers must check before they use it.
int DataGrid::columnOf(const QString &field) const { return m_dataset ? m_dataset->fieldIndex(field) : -1; }

QString DataGrid::fieldOf(int column) const { return m_dataset ? m_dataset->fields().fieldName(column) : QString(); }

// Null for a field without a description. The pointer leads into m_columns, so it must not be kept
// beyond the next setColumns().
const GridColumn *DataGrid::columnAt(int column) const
{
    const auto it = m_byField.constFind(fieldOf(column).toLower());
    return it == m_byField.cend() ? nullptr : &m_columns.at(it.value());
}

// Shows the described columns in their order with their widths; fields
// without a description stay hidden.
void DataGrid::applyColumns()
{
    // Emptied so that columnShow() builds the formats afresh; it would otherwise notice a change
    // only in the number of fields.
    m_shows.clear();
    QHeaderView *header = horizontalHeader();
    if (!m_dataset || header->count() == 0)
        return;
    for (int logical = 0; logical < header->count(); ++logical) {
        const GridColumn *c = columnAt(logical);
        header->setSectionHidden(logical, !c || !c->visible);
        // The described width yields to leastWidth() when the column must have room for a given
        // number of digits.
        if (c)
            header->resizeSection(logical, qMax(c->width, leastWidth(*c)));
    }
    int visual = 0;
    for (const GridColumn &c : std::as_const(m_columns)) {
        const int logical = columnOf(c.field);
        if (logical < 0)
            continue;
        // Each described column goes to the next place from the left, which pushes the others to
        // the right, so fields without a description gather at the end. A described field the
        // dataset lacks uses up no place.
        header->moveSection(header->visualIndex(logical), visual++);
    }
    m_footerWidget->update();
}

// Nothing needs refreshing: GridProxy::flags() reads the setting whenever the view asks whether a
// cell can be edited.
void DataGrid::setColumnReadOnly(const QString &field, bool readOnly)
{
    const auto it = m_byField.constFind(field.toLower());
    if (it != m_byField.cend())
        m_columns[it.value()].readOnly = readOnly;
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int logical = columnOf(field);
    if (logical < 0 || !columnAt(logical))
        return;
    QHeaderView *header = horizontalHeader();
    // A hidden section reports a size of 0, so the width is noted before hiding; captureLayout()
    // takes it from m_widths.
    if (!visible && !header->isSectionHidden(logical))
        m_widths.insert(field.toLower(), header->sectionSize(logical));
    header->setSectionHidden(logical, !visible);
    m_footerWidget->update();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int logical = columnOf(field);
    return logical >= 0 && !horizontalHeader()->isSectionHidden(logical);
}

// Keeps the keys, marks the header and reads the rows again in the new order. False means that
// there is no dataset or that the query failed, which has then been reported.
bool DataGrid::setSortKeys(const QList<SortKey> &keys)
{
    m_sort = keys;
    QHeaderView *header = horizontalHeader();
    // The header can mark one column, so the first key gets the mark; further keys sort without
    // showing one.
    const int first = keys.isEmpty() ? -1 : columnOf(keys.first().field);
    header->setSortIndicatorShown(first >= 0);
    if (first >= 0)
        header->setSortIndicator(first, keys.first().order);
    if (!m_dataset)
        return false;
    m_dataset->setSort(keys);
    // A dataset that is not open keeps the keys for when it is opened; there is nothing to read
    // again yet.
    if (!m_dataset->isActive())
        return true;
    if (!m_dataset->requery()) {
        MessageBox::databaseError(this, m_dataset->lastError());
        return false;
    }
    return true;
}

// A click sorts by the column (again: the other way round); with Shift or Ctrl
// the column is added to the sort or turned round within it.
void DataGrid::headerClicked(int section)
{
    const QString field = fieldOf(section);
    if (field.isEmpty())
        return;
    QList<SortKey> keys = m_sort;
    // Keys held when the button went down count as much as those held now, so letting go of Shift
    // a little early still adds the column.
    const bool add = (m_clickModifiers | QApplication::keyboardModifiers()) & (Qt::ShiftModifier | Qt::ControlModifier);
    qsizetype at = -1;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            at = i;
    auto turned = [](Qt::SortOrder o) { return o == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; };
    if (add) {
        // A column already in the sort is turned round in place and keeps its rank among the keys.
        if (at >= 0)
            keys[at].order = turned(keys.at(at).order);
        else
            keys.append({field, Qt::AscendingOrder});
    } else {
        // Turns round only when this column is the whole sort: sorted by A ascending, a click on A
        // gives descending. Sorted by A and then B, a click on A gives A alone, ascending.
        const Qt::SortOrder order = keys.size() == 1 && at == 0 ? turned(keys.first().order) : Qt::AscendingOrder;
        keys = {{field, order}};
    }
    setSortKeys(keys);
}

// An empty text removes the column's filter, which is how the menu's clear entry works. The rows
// are read again at once if the dataset is open.
bool DataGrid::setColumnFilter(const QString &field, const QString &text)
{
    if (!m_dataset)
        return false;
    m_dataset->setColumnFilter(field, text);
    if (!m_dataset->isActive())
        return true;
    if (!m_dataset->requery()) {
        MessageBox::databaseError(this, m_dataset->lastError());
        return false;
    }
    return true;
}

void DataGrid::headerMenu(const QPoint &pos)
{
    // Beside the last column the index is -1, which has no field name, so no menu opens there.
    const int section = horizontalHeader()->logicalIndexAt(pos);
    const QString field = fieldOf(section);
    if (field.isEmpty() || !m_dataset)
        return;
    const GridColumn *c = columnAt(section);
    const QString label = c && !c->label.isEmpty() ? c->label : field;
    QMenu menu(this);
    QAction *filter = menu.addAction(QStringLiteral("筛选..."));
    filter->setObjectName(QStringLiteral("FilterColumn"));
    QAction *clear = menu.addAction(QStringLiteral("清除筛选"));
    clear->setObjectName(QStringLiteral("ClearFilter"));
    clear->setEnabled(!m_dataset->columnFilter(field).isEmpty());
    // Null when the menu is closed without a choice; it then equals neither action and nothing
    // happens.
    QAction *chosen = menu.exec(horizontalHeader()->mapToGlobal(pos));
    if (chosen == filter) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("筛选"), label + u':', QLineEdit::Normal,
                                                   m_dataset->columnFilter(field), &ok);
        // ok tells a cancelled dialog from one confirmed with an empty text; the latter clears the
        // filter.
        if (ok)
            setColumnFilter(field, text);
    } else if (chosen == clear) {
        setColumnFilter(field, QString());
    }
}

// The one condition behind appendRow(), insertRow() and the keys that lead to them, so that Tab,
// Enter, Down and Insert agree.
bool DataGrid::canAppend() const
{
    return m_appendAllowed && m_dataset && !m_dataset->isReadOnly() && m_dataset->isActive();
}

// Goes by the order shown, not by the field order, so a column the user dragged to the front
// counts as first. With no visible column it falls back to 0.
int DataGrid::firstVisibleColumn() const
{
    QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

// False both when appending is not allowed, without a message, and when the dataset failed, with
// one.
bool DataGrid::appendRow()
{
    if (!canAppend())
        return false;
    if (!m_dataset->append()) {
        MessageBox::databaseError(this, m_dataset->lastError());
        return false;
    }
    // The row is read from the dataset after the append. As it is already the dataset's current
    // row, currentChanged() does not ask the dataset to move again.
    setCurrentIndex(model()->index(m_dataset->currentRow(), firstVisibleColumn()));
    return true;
}

bool DataGrid::insertRow()
{
    if (!canAppend())
        return false;
    if (!m_dataset->insert()) {
        MessageBox::databaseError(this, m_dataset->lastError());
        return false;
    }
    // As in appendRow(): the dataset decides where the new row stands, and the grid goes to that
    // row.
    setCurrentIndex(model()->index(m_dataset->currentRow(), firstVisibleColumn()));
    return true;
}

void DataGrid::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    // There is no selection model until a dataset has given the view its model.
    if (!selectionModel())
        return rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model lists rows in no promised order; callers get them from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The next (or previous) visible cell in the order shown, going on to the
// next row; past the last row a row is appended where that is allowed.
QModelIndex DataGrid::nextCell(const QModelIndex &from, bool forward)
{
    QHeaderView *header = horizontalHeader();
    // Logical columns in the order shown; positions in this list, and not column numbers, say what
    // comes next.
    QList<int> visible;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            visible.append(header->logicalIndex(visual));
    if (visible.isEmpty() || !from.isValid())
        return from;
    // -1 when the current column is hidden: going forward then leads to the first column of the
    // next row, going back to the last column of the row before.
    const qsizetype at = visible.indexOf(from.column());
    if (forward) {
        if (at >= 0 && at + 1 < visible.size())
            return model()->index(from.row(), visible.at(at + 1));
        if (from.row() + 1 < model()->rowCount())
            return model()->index(from.row() + 1, visible.first());
        // A search with a side effect: the row is really added. appendRow() has already made its
        // first cell current, so that index is returned.
        if (appendRow())
            return currentIndex();
        // The end of the table, with no row to add: staying on the same cell tells the caller not
        // to move.
        return from;
    }
    if (at > 0)
        return model()->index(from.row(), visible.at(at - 1));
    if (from.row() > 0)
        return model()->index(from.row() - 1, visible.last());
    return from;
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Tab arrives as MoveNext and Shift+Tab as MovePrevious, so Tab in the last cell can add a row
    // through nextCell().
    if (cursorAction == MoveNext)
        return nextCell(currentIndex(), true);
    if (cursorAction == MovePrevious)
        return nextCell(currentIndex(), false);
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Ctrl+Home and Ctrl+End go to the first and the last row, as in data
    // grids, and stay in the column (a table's own keys go to a corner cell).
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && (modifiers & Qt::ControlModifier) && to.isValid()
        && currentIndex().isValid())
        return model()->index(to.row(), currentIndex().column());
    return to;
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The delegate gives this hint when Enter ended the editing. Other ways out, such as Tab or
    // Escape, keep the table's own handling.
    if (hint != QAbstractItemDelegate::SubmitModelCache) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Enter in a cell acts as Tab without opening the next cell's editor.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Looked up after the editor has closed, because nextCell() may add a row and change the
    // current cell.
    const QModelIndex next = nextCell(currentIndex(), true);
    if (next.isValid())
        setCurrentIndex(next);
}

QRect DataGrid::editButtonRect(const QModelIndex &index) const
{
    const GridColumn *column = columnAt(index.column());
    // The button belongs to the current cell alone, so the delegate can ask for any index and gets
    // an empty rectangle for the rest.
    if (!column || !column->editButton || !index.isValid() || index != currentIndex())
        return {};
    const QRect cell = visualRect(index);
    const int side = qMin(cell.height(), 18);
    // right() is the last pixel inside, hence the + 1: for a cell from 0 to 99 and a side of 18
    // the button starts at 82 and ends at 99. It is as high as the cell.
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
}

// Stores what an open cell editor holds without moving on. True also when no editor is open, so it
// can be called before posting in either case.
bool DataGrid::commitEditor()
{
    QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor)
        return true;
    // Runs the delegate's setModelData(), so the dataset's value problem read below belongs to
    // this write.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !m_dataset || m_dataset->lastValueProblem() == Dataset::ValueProblem::None
           || m_dataset->lastValueProblem() == Dataset::ValueProblem::NotEditing;
}

bool DataGrid::focusNextPrevChild(bool next)
{
    // A list nobody types into (a pick list, a read-only list) shows a row,
    // not a cell: Tab and Shift+Tab leave it for the next field, as they leave
    // any other field, instead of walking cells whose change nobody sees.
    if (editTriggers() == NoEditTriggers)
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

// A case that returns has used the key up; one that breaks leaves it to the table's own handling.
void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In an open cell editor Enter is the editor's: it commits and moves on (closeEditor).
        if (m_enterChoosesRow && state() != EditingState) {
            // Ignoring the event passes it to the parent widget, so a window that lets the user
            // choose a row can act on Enter.
            event->ignore();
            return;
        }
        if (current.isValid() && state() != EditingState) {
            setCurrentIndex(nextCell(current, true));
            return;
        }
        break;
    case Qt::Key_Down:
        // Down has no row to go to from the last one, so it adds one there. On other rows it moves
        // as usual.
        if (event->modifiers() == Qt::NoModifier && current.isValid() && current.row() == model()->rowCount() - 1
            && canAppend()) {
            appendRow();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (event->modifiers() == Qt::NoModifier && canAppend()) {
            insertRow();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape drops the changes to the row being edited. With no edit under way it goes on to
        // the table, and a surrounding dialog can still react to it.
        if (m_dataset && m_dataset->isEditing()) {
            m_dataset->cancel();
            return;
        }
        break;
    case Qt::Key_Delete:
        // Asks for the deletion by a signal and removes nothing itself. The key is used up even
        // when there is no current row.
        if (event->modifiers() & Qt::ControlModifier) {
            if (current.isValid())
                emit deleteRequested(current.row());
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (trigger == SelectedClicked) {
        // Reads the mark and clears it in one step, so it affects just the one release that
        // follows a double-click.
        const bool afterDoubleClick = std::exchange(m_doubleClicked, false);
        // Qt would wait for a possible double-click itself and meanwhile turn
        // typed keys into a search that moves to another row; the wait is
        // kept here instead, where a key can end it. The release that ends a
        // double-click opens nothing.
        // The cell's own use of the click (its edit button) comes first.
        if (QTableView::edit(index, NoEditTriggers, event))
            return true;
        // The call above, with NoEditTriggers, opens no editor but lets the delegate's
        // editorEvent() see the click. Waiting starts only if the grid has this trigger and the
        // cell can be edited.
        if (afterDoubleClick || !(editTriggers() & SelectedClicked) || !index.isValid()
            || !(model()->flags(index) & Qt::ItemIsEditable))
            return false;
        m_clickedCell = index;
        // Opens nothing yet: timerEvent() does so after the double-click interval, unless a
        // double-click, another edit trigger or a move to another cell stops the timer first.
        m_clickEdit.start(QApplication::doubleClickInterval(), this);
        return true;
    }
    // Keys open the cell now; a plain click's release changes nothing.
    if (trigger != NoEditTriggers)
        m_clickEdit.stop();
    return QTableView::edit(index, trigger, event);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // A new press starts a new click; a mark left from an earlier double-click must not suppress
    // it.
    m_doubleClicked = false;
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The double-click is the window's (a dialog may run from it): no cell opens under it.
    m_clickEdit.stop();
    // The release that ends the double-click still reaches edit(), which finds this mark and opens
    // no editor.
    m_doubleClicked = true;
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::timerEvent(QTimerEvent *event)
{
    // Other timers belong to the table, which uses its own for scrolling and the like.
    if (event->timerId() != m_clickEdit.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    // The timer would fire again after each interval, so it is stopped the first time.
    m_clickEdit.stop();
    // The clicked cell, wherever its row has gone meanwhile; nothing once the user has moved on.
    if (m_clickedCell.isValid() && m_clickedCell == currentIndex() && state() != EditingState)
        QTableView::edit(m_clickedCell, AllEditTriggers, nullptr);
}

// In a dataset that can be written, typed keys are input for the cell; letting them search would
// carry the user to another row. Read-only lists keep the search.
void DataGrid::keyboardSearch(const QString &search)
{
    if (m_dataset && !m_dataset->isReadOnly())
        return;
    QTableView::keyboardSearch(search);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A waiting click is given up as soon as another cell becomes current.
    if (current != m_clickedCell)
        m_clickEdit.stop();
    QTableView::currentChanged(current, previous);
    // Moving within a row concerns the grid alone. m_syncing is set when the dataset is the one
    // that caused this change.
    if (m_syncing || !m_dataset || !current.isValid() || current.row() == m_dataset->currentRow())
        return;
    // While moveTo() runs, the dataset's own currentChanged signal reaches followDataset(), which
    // must not answer it.
    m_syncing = true;
    const bool moved = m_dataset->moveTo(current.row());
    m_syncing = false;
    // -1 stands for the row as a whole, so the dataset's error is reported instead of a problem
    // with one column.
    if (!moved) {
        // The row being left could not be stored: stay on it.
        if (m_dataset->lastError().isValid())
            reportRefusedValue(-1);
    }
    // After a refused move this takes the selection back to the row the dataset is still on. After
    // a successful one the rows agree and it returns at once.
    followDataset(m_dataset->currentRow());
}

void DataGrid::followDataset(int row)
{
    // A row inserted by whatever command (a navigator's 增加) opens in its first
    // column, not in the column the user worked in before.
    const bool newRow = std::exchange(m_newRow, false);
    if (m_syncing || !selectionModel())
        return;
    const QModelIndex current = currentIndex();
    // No current row, or already on it. A new row goes on even then, because its column still has
    // to be set.
    if (row < 0 || (current.row() == row && !newRow))
        return;
    // Keeps currentChanged(), which the selection below triggers, from moving the dataset again.
    m_syncing = true;
    // After a re-read the row is found again in the column the user was in; a new
    // row opens in the first column.
    int column = newRow ? firstVisibleColumn() : current.isValid() ? current.column() : columnOf(m_columnBeforeReset);
    // The remembered column may be hidden, or its field may be missing after a re-read; the first
    // visible one is used then.
    if (column < 0 || horizontalHeader()->isSectionHidden(column))
        column = firstVisibleColumn();
    // Selects the whole row and drops the earlier selection, so after a command just the dataset's
    // row is marked.
    selectionModel()->setCurrentIndex(model()->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

// With a column the text is made from the dataset's value problem; with -1 text stays empty and
// the dataset's error is shown instead.
void DataGrid::reportRefusedValue(int column)
{
    // One message at a time: refusals that follow before it has been shown are dropped, so a
    // commit that fails twice does not open two boxes.
    if (m_refusalPending || !m_dataset)
        return;
    QString text;
    if (column >= 0) {
        const GridColumn *c = columnAt(column);
        const QString label = c && !c->label.isEmpty() ? c->label : fieldOf(column);
        switch (m_dataset->lastValueProblem()) {
        case Dataset::ValueProblem::NotANumber: text = label + QStringLiteral("必须是数字."); break;
        case Dataset::ValueProblem::NotADate: text = label + QStringLiteral("必须是日期(年-月-日)."); break;
        case Dataset::ValueProblem::TooLong:
            text = label + QStringLiteral("最多%1个字符.").arg(m_dataset->maxLength(fieldOf(column)));
            break;
        case Dataset::ValueProblem::OutOfRange: text = label + QStringLiteral("超出范围."); break;
        default: return;
        }
    }
    // Copied now, because the dataset may have a different last error by the time the message is
    // shown.
    const QSqlError error = m_dataset->lastError();
    // Shown after the editor has closed, so the box does not take its focus mid-commit.
    m_refusalPending = true;
    // With the grid as context the call is dropped if the grid is destroyed first.
    QTimer::singleShot(0, this, [this, text, error] {
        // Lowered before the message opens, so a refusal that happens while it is up can be
        // reported in its turn.
        m_refusalPending = false;
        // The handler replaces the standard box for errors of the row; problems with a single
        // value keep their warning.
        if (text.isEmpty() && m_postErrorHandler)
            m_postErrorHandler(error);
        else if (text.isEmpty())
            MessageBox::databaseError(this, error);
        else
            MessageBox::warning(this, text);
    });
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footerVisible = visible;
    // The footer gets its height and the viewport its bottom margin there, so changing the flag
    // alone would show nothing.
    updateGeometries();
}

void DataGrid::setFooterColor(const QColor &color)
{
    m_footerColor = color;
    m_footerWidget->update();
}

// Keyed by logical column; an empty text for a column without a footer, which GridFooter then
// skips.
QString DataGrid::footerText(int column) const { return m_footerValues.value(column); }

// Valid just for computed footers whose result is known. Fixed texts and the notice shown while
// counting give an invalid value.
QVariant DataGrid::footerValue(int column) const
{
    const auto it = m_footerNumbers.constFind(column);
    return it == m_footerNumbers.cend() ? QVariant() : QVariant::fromValue(it.value());
}

// The computed footers (sums, averages, counts) of the described columns.
QList<QPair<QString, Aggregate>> DataGrid::footerItems() const
{
    // The order matters: results come back in it, and showFooter() hands them out while walking
    // the same columns, so both loops must leave out the same kinds.
    QList<QPair<QString, Aggregate>> items;
    for (const GridColumn &c : m_columns) {
        if (c.footer == FooterKind::Sum)
            items.append({c.field, Aggregate::Sum});
        else if (c.footer == FooterKind::Average)
            items.append({c.field, Aggregate::Average});
        else if (c.footer == FooterKind::Count)
            items.append({c.field, Aggregate::Count});
    }
    return items;
}

void DataGrid::refreshFooter()
{
    // Asks for a new calculation only if the dataset's summary is this grid's. Otherwise
    // showFooter() computes its own figures anyway.
    if (m_dataset && m_dataset->isActive() && m_dataset->summaryItems() == footerItems()
        && !m_dataset->refreshSummary())
        MessageBox::databaseError(this, m_dataset->lastError());
    showFooter();
}

// Rebuilds all footer texts from scratch. The results come from the dataset's summary if it holds
// this grid's items and from a separate aggregate() otherwise; nothing is shown while the dataset
// is closed.
void DataGrid::showFooter()
{
    m_footerValues.clear();
    m_footerNumbers.clear();
    if (!m_dataset || !m_dataset->isActive()) {
        m_footerWidget->update();
        return;
    }
    const QList<QPair<QString, Aggregate>> items = footerItems();
    // A count still running or failed must not lead to refreshSummary() below, so this case fills
    // the cells and returns.
    if (!items.isEmpty() && m_dataset->summaryItems() == items
        && (m_dataset->isCounting() || m_dataset->countError().isValid())) {
        // Counted in the background: the computed footers wait for the count
        // (saying so), and a count that failed leaves them empty.
        const QString counting = m_dataset->isCounting() ? QStringLiteral("正在统计…") : QString();
        for (const GridColumn &c : std::as_const(m_columns)) {
            const int logical = columnOf(c.field);
            if (logical >= 0 && c.footer == FooterKind::Text)
                m_footerValues.insert(logical, c.footerText);
            else if (logical >= 0 && c.footer != FooterKind::None)
                m_footerValues.insert(logical, counting);
        }
        m_footerWidget->update();
        return;
    }
    QList<Decimal> results;
    if (!items.isEmpty()) {
        if (m_dataset->summaryItems() == items) {
            // Computed with the rows; the first time after the columns were set, now.
            if (!m_dataset->isSummaryValid() && !m_dataset->refreshSummary())
                MessageBox::databaseError(this, m_dataset->lastError());
            results = m_dataset->summary();
        } else if (!m_dataset->aggregate(items, &results)) {
            // Another grid keeps its own summary on this dataset: this one asks apart.
            results.clear();
        }
    }
    // Counts the computed footers only. With the kinds None, Sum, Text and Average, Sum takes
    // result 0 and Average result 1.
    int i = 0;
    for (const GridColumn &c : std::as_const(m_columns)) {
        const int logical = columnOf(c.field);
        if (c.footer == FooterKind::None)
            continue;
        if (c.footer == FooterKind::Text) {
            if (logical >= 0)
                m_footerValues.insert(logical, c.footerText);
            continue;
        }
        // The counter moves on even if the field is not in the dataset, because footerItems()
        // asked for that column too; skipping it would give the next column a wrong total.
        const Decimal value = results.value(i++);
        // i has already moved on, so i > size means there was no result for this column. The cell
        // stays empty instead of showing the default Decimal.
        if (logical < 0 || i > results.size())
            continue;
        // A count is a whole number of rows, so the column's own format, which may have decimals,
        // is not used for it.
        const NumberFormat format = c.footer == FooterKind::Count ? NumberFormat{0, false} : numberFormat(c.format);
        m_footerValues.insert(logical, formatDecimal(value, format));
        m_footerNumbers.insert(logical, value);
    }
    // Needs the finished texts, as it measures them.
    widenToFooter();
    m_footerWidget->update();
}

// A sum cut at its column's width would show a wrong number: the column grows
// to its footer (never shrinks), as the footer cell's margins need.
void DataGrid::widenToFooter()
{
    QFont font = m_footerWidget->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    QHeaderView *header = horizontalHeader();
    for (auto it = m_footerValues.cbegin(); it != m_footerValues.cend(); ++it) {
        // The paint code leaves the text the section's size less two margins. A text 50 pixels
        // wide asks for 50 + 6 + 2 = 58, which leaves it 52.
        const int needed = metrics.horizontalAdvance(it.value()) + 2 * kFooterMargin + 2;
        if (it.key() < header->count() && header->sectionSize(it.key()) < needed)
            header->resizeSection(it.key(), needed);
    }
}

// Builds the table for all columns on the first request and keeps it until applyColumns() empties
// it or the number of fields differs. The returned reference lasts no longer than that.
const DataGrid::ColumnShow &DataGrid::columnShow(int column) const
{
    const int fields = m_dataset ? m_dataset->model()->columnCount() : 0;
    if (int(m_shows.size()) != fields) {
        m_shows.clear();
        m_shows.reserve(fields);
        for (int c = 0; c < fields; ++c) {
            ColumnShow show;
            if (const GridColumn *described = columnAt(c))
                show.format = described->format;
            show.dateFormat = isDateFormat(show.format);
            show.numeric = m_dataset->isNumeric(fieldOf(c));
            // A date pattern is not read as a number pattern, since its separators would be taken
            // for decimals.
            show.number = numberFormat(show.dateFormat ? QString() : show.format);
            m_shows.push_back(show);
        }
    }
    // Stands in for a column outside the table, so callers get plain formatting and need no check
    // of their own.
    static const ColumnShow plain;
    return column >= 0 && column < int(m_shows.size()) ? m_shows[column] : plain;
}

// The value's type decides before the column's format does: dates first, then flags, then numbers,
// and the rest as plain text. The cells and the text offered to the editor for dates both come
// from here.
QString DataGrid::displayText(int column, const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    const ColumnShow &show = columnShow(column);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        // A format that is not for dates is passed over, so a date in a number column still reads
        // as a date.
        return when.toString(show.dateFormat ? show.format : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(show.dateFormat ? show.format : QStringLiteral("yyyy-MM-dd"));
    if (isFlagFormat(show.format)) {
        const bool set = value.typeId() == QMetaType::Bool ? value.toBool() : !Decimal::fromVariant(value).isZero();
        // With the format 是/否 a value of 1 takes section 0 and shows 是, and 0 takes section 1 and
        // shows 否.
        return show.format.section(u'/', set ? 0 : 1, set ? 0 : 1);
    }
    // Asks the field's type and not the value's, so digits in a text column keep their leading
    // zeros.
    if (show.numeric)
        return formatDecimal(Decimal::fromVariant(value), show.number);
    return value.toString();
}

void DataGrid::updateGeometries()
{
    // The table sets its margins for the headers first; the footer's bottom margin has to be added
    // afterwards.
    QTableView::updateGeometries();
    // Changing the margins resizes the viewport, which leads back into this method; the flag ends
    // that round after the base class has done its part.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    const int height = m_footerVisible ? m_footerWidget->preferredHeight() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    // bottom() is the viewport's last pixel row, so the footer starts one below it, in the strip
    // that the margin has freed.
    m_footerWidget->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footerWidget->setVisible(m_footerVisible);
    m_inGeometry = false;
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling sideways moves the columns and so the footer's cells; scrolling up or down does
    // not concern it.
    if (dx != 0)
        m_footerWidget->update();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only notes the keys for headerClicked(); the event goes on, so the header still handles the
    // press.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
        m_clickModifiers = static_cast<QMouseEvent *>(event)->modifiers();
    return QTableView::eventFilter(watched, event);
}

void DataGrid::showEvent(QShowEvent *event)
{
    // Notes the window's actual class while it is whole. During destruction the type falls back to
    // that of the base class, which is how hideEvent() recognises it.
    m_windowClass = &typeid(*window());
    QTableView::showEvent(event);
}

void DataGrid::hideEvent(QHideEvent *event)
{
    // Closing the window keeps a typed change: the row is stored, not dropped.
    // A window destroyed while shown hides its grids from its base destructor,
    // when its own checks and messages are gone: the pending row goes with it.
    const bool windowDestroyed = m_windowClass && typeid(*window()) != *m_windowClass;
    // Hiding for other reasons, such as a change of tab, posts the row as well. A failure is
    // reported, but the grid is hidden all the same.
    if (!windowDestroyed && m_dataset && m_dataset->isEditing() && !m_dataset->post())
        MessageBox::databaseError(this, m_dataset->lastError());
    saveLayout();
    QTableView::hideEvent(event);
}

QString DataGrid::columnSignature() const
{
    // The names are joined in the order described, so the same fields in another order give
    // another signature. It serves as a key for stored orders: the first 16 hex digits of the
    // hash.
    QStringList fields;
    for (const GridColumn &c : m_columns)
        fields << c.field.toLower();
    return QString::fromLatin1(
        QCryptographicHash::hash(fields.join(u',').toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// The layout as shown: described columns in the order shown, each with its
// width and visibility, and the sort.
QJsonObject DataGrid::captureLayout() const
{
    QJsonObject layout;
    QHeaderView *header = horizontalHeader();
    QJsonArray columns;
    // Walks the sections as shown, so the place in the array is the column's position and needs no
    // entry of its own.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const GridColumn *c = columnAt(logical);
        if (!c)
            continue;
        const bool hidden = header->isSectionHidden(logical);
        // A hidden section has size 0; the width noted before hiding is stored instead, or the
        // described one if none was noted.
        const int width = hidden ? m_widths.value(c->field.toLower(), c->width) : header->sectionSize(logical);
        columns.append(QJsonObject{{QStringLiteral("field"), c->field.toLower()},
                                   {QStringLiteral("width"), width},
                                   {QStringLiteral("visible"), !hidden}});
    }
    layout.insert(QStringLiteral("columns"), columns);
    QJsonArray sort;
    for (const SortKey &k : m_sort)
        sort.append(QJsonObject{{QStringLiteral("field"), k.field.toLower()},
                                {QStringLiteral("descending"), k.order == Qt::DescendingOrder}});
    layout.insert(QStringLiteral("sort"), sort);
    // Lets applyLayout() see whether the order was taken from the same list of columns; widths and
    // visibility apply regardless.
    layout.insert(QStringLiteral("signature"), columnSignature());
    return layout;
}

int DataGrid::leastWidth(const GridColumn &column) const
{
    // Zeros stand in for digits when measuring: 8 digits need the width of "00000000" plus 16
    // pixels. A column without a digit count has no minimum.
    return column.digits > 0 ? fontMetrics().horizontalAdvance(QString(column.digits, u'0')) + 16 : 0;
}

// Applies a layout by field name: widths and visibility of the columns it
// names, and (when asked) the sort of fields this grid has. The order applies
// only where the layout holds one for this grid's own column list.
void DataGrid::applyLayout(const QJsonObject &layout, bool withSort)
{
    QHeaderView *header = horizontalHeader();
    if (!m_dataset || header->count() == 0 || layout.isEmpty())
        return;
    const QString signature = columnSignature();
    for (const QJsonValue &v : layout.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString field = o.value(QStringLiteral("field")).toString();
        const int logical = columnOf(field);
        if (logical < 0 || !columnAt(logical))
            continue;
        const int width = o.value(QStringLiteral("width")).toInt();
        // An entry without this key counts as visible.
        const bool visible = o.value(QStringLiteral("visible")).toBool(true);
        // A missing width reads as 0 and leaves the column as it is. The width is also noted in
        // m_widths, since the next step may hide the column.
        if (width > 0) {
            header->resizeSection(logical, qMax(width, leastWidth(*columnAt(logical))));
            m_widths.insert(field, width);
        }
        header->setSectionHidden(logical, !visible);
    }
    // A layout from the registry has one order per column list here. One that comes straight from
    // captureLayout() has no "orders", so its signature is compared and the columns array itself
    // gives the order.
    QJsonArray order = layout.value(QStringLiteral("orders")).toObject().value(signature).toArray();
    if (order.isEmpty() && layout.value(QStringLiteral("signature")).toString() == signature) {
        for (const QJsonValue &v : layout.value(QStringLiteral("columns")).toArray())
            order.append(v.toObject().value(QStringLiteral("field")));
    }
    QList<int> stored;  // logical columns in the stored order
    for (const QJsonValue &v : std::as_const(order)) {
        const int logical = columnOf(v.toString());
        if (logical >= 0 && columnAt(logical) && !stored.contains(logical))
            stored.append(logical);
    }
    // The stored columns take the places they had among themselves; the others stay put.
    QList<int> places;
    // The places are read before the first move, because moving a section shifts its neighbours.
    for (int logical : std::as_const(stored))
        places.append(header->visualIndex(logical));
    std::sort(places.begin(), places.end());
    for (int i = 0; i < stored.size(); ++i)
        header->moveSection(header->visualIndex(stored.at(i)), places.at(i));
    if (withSort) {
        QList<SortKey> keys;
        for (const QJsonValue &v : layout.value(QStringLiteral("sort")).toArray()) {
            const QJsonObject o = v.toObject();
            const QString field = o.value(QStringLiteral("field")).toString();
            // Fields that this grid does not have are dropped, since several grids can share one
            // path.
            if (columnOf(field) < 0)
                continue;
            keys.append(
                {field, o.value(QStringLiteral("descending")).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder});
        }
        // setSortKeys() reads an open dataset again, so it is called only for keys that differ. A
        // layout without usable keys leaves the sort alone.
        if (!keys.isEmpty() && keys != m_sort)
            setSortKeys(keys);
    }
    m_footerWidget->update();
}

bool DataGrid::saveLayout() const
{
    // Without sections or described columns there is nothing to record, and writing would replace
    // a useful layout with an empty one.
    if (m_layoutPath.isEmpty() || !m_dataset || horizontalHeader()->count() == 0 || m_columns.isEmpty())
        return false;
    Registry registry(Registry::Root::CurrentUser);
    if (!registry.openKey(m_layoutPath, true))
        return false;
    // Columns of other grids on the same path keep what those grids stored.
    const QJsonObject previous = QJsonDocument::fromJson(registry.readString(kLayoutValue).toUtf8()).object();
    QJsonObject layout = captureLayout();
    QJsonArray columns = layout.value(QStringLiteral("columns")).toArray();
    for (const QJsonValue &v : previous.value(QStringLiteral("columns")).toArray()) {
        const QString field = v.toObject().value(QStringLiteral("field")).toString();
        // m_byField has lower-case names, and captureLayout() writes them that way, so the
        // comparison fits.
        if (!m_byField.contains(field))
            columns.append(v);
    }
    layout.insert(QStringLiteral("columns"), columns);
    // The order of each column list that stored one; this grid's as shown.
    QJsonObject orders = previous.value(QStringLiteral("orders")).toObject();
    // Taken from the merged columns but limited to this grid's, which stand first and in the order
    // shown.
    QJsonArray order;
    for (const QJsonValue &v : layout.value(QStringLiteral("columns")).toArray())
        if (m_byField.contains(v.toObject().value(QStringLiteral("field")).toString()))
            order.append(v.toObject().value(QStringLiteral("field")));
    // Replaces the order under this grid's signature and leaves the orders of other column lists
    // as they were.
    orders.insert(columnSignature(), order);
    layout.insert(QStringLiteral("orders"), orders);
    return registry.writeString(kLayoutValue, QString::fromUtf8(QJsonDocument(layout).toJson(QJsonDocument::Compact)));
}

// Called after the columns, the dataset and the path are set, in whatever order that happens;
// until all three are there it returns false and changes nothing.
bool DataGrid::restoreLayout()
{
    if (m_layoutPath.isEmpty() || !m_dataset || horizontalHeader()->count() == 0 || m_columns.isEmpty())
        return false;
    Registry registry(Registry::Root::CurrentUser);
    if (!registry.openKey(m_layoutPath, false) || !registry.valueExists(kLayoutValue))
        return false;
    const QJsonObject layout = QJsonDocument::fromJson(registry.readString(kLayoutValue).toUtf8()).object();
    // Text that is no valid JSON gives an empty object as well, so the columns keep their
    // described state.
    if (layout.isEmpty())
        return false;
    // With the sort, unlike after a model reset; on an open dataset this can read the rows again.
    applyLayout(layout, true);
    return true;
}

void DataGrid::setLayoutPath(const QString &path)
{
    m_layoutPath = path;
    restoreLayout();
}

}  // namespace platform
