#include "SaleGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
enum Column { Code, Name, Unit, Price, Quantity, Amount, Discount, ColumnCount };
const char *const kTitles[ColumnCount] = {"商品编码", "商品名称", "单位", "单价", "数量", "金额", "折扣金额"};
}  // namespace

void SaleLinesModel::setLines(const QList<SaleLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int SaleLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

int SaleLinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant SaleLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Price ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const SaleLine &line = m_lines.at(index.row());
    switch (index.column()) {
    case Code: return line.spcode;
    case Name: return line.spname;
    case Unit: return line.unit;
    case Price: return SaleText::amount(line.dj);
    case Quantity: return SaleText::quantity(line.sl);
    case Amount: return SaleText::amount(line.je);
    case Discount: return SaleText::amount(line.zkje);
    default: return {};
    }
}

QVariant SaleLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString SaleLinesModel::footer(int column) const
{
    Decimal sum;
    for (const SaleLine &line : m_lines)
        sum += column == Quantity ? line.sl : column == Amount ? line.je : line.zkje;
    switch (column) {
    case Code: return QStringLiteral("合计");
    case Quantity: return SaleText::quantity(sum);
    case Amount:
    case Discount: return SaleText::amount(sum);
    default: return {};
    }
}

SaleGrid::SaleGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    setFocusPolicy(Qt::NoFocus);
    m_model = new SaleLinesModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DBGridEh1View"));
    m_view->setModel(m_model);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    const int widths[ColumnCount] = {110, 200, 60, 80, 70, 90, 90};
    for (int c = 0; c < ColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c]);

    m_footerModel = new QStandardItemModel(1, ColumnCount, this);
    m_footer = new QTableView(this);
    m_footer->setObjectName(QStringLiteral("DBGridEh1Footer"));
    m_footer->setModel(m_footerModel);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->horizontalHeader()->setStretchLastSection(true);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setFixedHeight(m_footer->verticalHeader()->defaultSectionSize() + 4);
    // The footer follows the grid's column widths and horizontal scrolling.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { m_footer->setColumnWidth(section, size); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer->horizontalScrollBar(),
            &QScrollBar::setValue);
    for (int c = 0; c < ColumnCount; ++c)
        m_footer->setColumnWidth(c, m_view->columnWidth(c));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    updateFooter();
}

void SaleGrid::setLines(const QList<SaleLine> &lines, std::optional<qint64> current)
{
    m_model->setLines(lines);
    updateFooter();
    int row = int(lines.size()) - 1;
    if (current)
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).id == *current)
                row = i;
    setCurrentRow(row);
}

int SaleGrid::currentRow() const { return m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1; }

void SaleGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_view->setCurrentIndex(m_model->index(row, 0));
    m_view->selectRow(row);
}

std::optional<qint64> SaleGrid::currentId() const
{
    const int row = currentRow();
    if (row < 0 || row >= m_model->lines().size())
        return std::nullopt;
    return m_model->lines().at(row).id;
}

QString SaleGrid::footerText(int column) const { return m_footerModel->index(0, column).data().toString(); }

void SaleGrid::passKey(int key)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const int page = qMax(1, m_view->viewport()->height() / qMax(1, m_view->verticalHeader()->defaultSectionSize()));
    int row = currentRow();
    switch (key) {
    case Qt::Key_Up: row = qMax(0, row - 1); break;
    case Qt::Key_Down: row = qMin(rows - 1, row + 1); break;
    case Qt::Key_PageUp: row = qMax(0, row - page); break;
    case Qt::Key_PageDown: row = qMin(rows - 1, row + page); break;
    default: return;
    }
    setCurrentRow(row);
}

void SaleGrid::updateFooter()
{
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QStandardItem(m_model->footer(c));
        if (c >= Price)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_footerModel->setItem(0, c, item);
    }
}
