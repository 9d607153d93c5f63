/*
 * Shows the till's sale lines from a dataset the grid itself owns, and moves between them on keys
 * handed in by another field, since it takes no focus. open() has to come first: it makes the
 * dataset that the row and field lookups go through, and until then they answer with 0, -1 or
 * nothing. reload() rereads the rows after the table has changed and picks the current row through
 * setCurrentRow(), which keeps dataset and selection on the same row.
 */
#include "SaleGrid.h"

#include <QDebug>
#include <QHeaderView>

using platform::FooterKind;
using platform::GridColumn;

SaleGrid::SaleGrid(QWidget *parent) : DataGrid(parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAppendAllowed(false);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // The order of the lines is the order they were added in.
    horizontalHeader()->setSectionsClickable(false);
    setColumns({
        GridColumn(QStringLiteral("spcode"), QStringLiteral("商品编码"), 110).withFooterText(QStringLiteral("合计")),
        GridColumn(QStringLiteral("spname"), QStringLiteral("商品名称"), 200),
        GridColumn(QStringLiteral("unit"), QStringLiteral("单位"), 60),
        GridColumn(QStringLiteral("dj"), QStringLiteral("单价"), 80).withFormat(QStringLiteral("0.00")),
        GridColumn(QStringLiteral("sl"), QStringLiteral("数量"), 70)
            .withFormat(QStringLiteral("0.###"))
            .withFooter(FooterKind::Sum),
        GridColumn(QStringLiteral("je"), QStringLiteral("金额"), 90)
            .withFormat(QStringLiteral("0.00"))
            .withFooter(FooterKind::Sum),
        GridColumn(QStringLiteral("zkje"), QStringLiteral("折扣金额"), 90)
            .withFormat(QStringLiteral("0.00"))
            .withFooter(FooterKind::Sum),
    });
    setFooterVisible(true);
}

bool SaleGrid::open(const QSqlDatabase &db)
{
    // Detach first: assigning m_lines destroys the former dataset, and the grid would otherwise
    // still point at it.
    setDataset(nullptr);
    m_lines = std::make_unique<platform::Dataset>(db, QStringLiteral("spxs_t"));
    m_lines->setSort(QStringLiteral("id"));
    setDataset(m_lines.get());
    return m_lines->open();
}

void SaleGrid::reload(std::optional<qint64> current)
{
    // A dataset that is not active yet is opened here instead of refreshed; on failure the current
    // row is left alone.
    if (!m_lines || !(m_lines->isActive() ? m_lines->refresh() : m_lines->open())) {
        qWarning() << "sale grid" << (m_lines ? m_lines->lastError().text() : QString());
        return;
    }
    // With three lines row starts at 2 and moves only when the id is found, so the id of a deleted
    // line also ends on the last one; an empty grid gives -1, which setCurrentRow() ignores.
    int row = lineCount() - 1;
    if (current) {
        const int id = m_lines->fieldIndex(QStringLiteral("id"));
        for (int i = 0; i < lineCount(); ++i)
            if (m_lines->valueAt(i, id).toLongLong() == *current)
                row = i;
    }
    setCurrentRow(row);
}

int SaleGrid::lineCount() const { return m_lines ? m_lines->rowCount() : 0; }

int SaleGrid::currentRow() const { return m_lines && lineCount() > 0 ? m_lines->currentRow() : -1; }

void SaleGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= lineCount())
        return;
    m_lines->moveTo(row);
    selectRow(row);
}

std::optional<qint64> SaleGrid::currentId() const
{
    if (currentRow() < 0)
        return std::nullopt;
    return m_lines->value(QStringLiteral("id")).toLongLong();
}

QString SaleGrid::currentText(const QString &field) const
{
    return currentRow() < 0 ? QString() : m_lines->text(field);
}

void SaleGrid::passKey(int key)
{
    const int rows = lineCount();
    if (rows == 0)
        return;
    // Rows that fit in the view, at least 1: a 300 pixel viewport with 30 pixel rows pages by 10,
    // so PgUp from row 4 stops at 0.
    const int page = qMax(1, viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()));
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
