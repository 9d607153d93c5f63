/*
 * Runs a statement as a read-only pick list and hands the focused row back as a map. The
 * constructor fixes the columns and whole-row selection; run() then puts a fresh dataset in place
 * of the old one and carries its sort and column filters over. Without a dataset, rows() gives 0
 * and currentRow() an empty map.
 */
#include "DialogGrid.h"

#include <QHeaderView>
#include <QSqlField>
#include <QSqlRecord>

#include "DocumentKinds.h"
#include "platform/MessageBox.h"

namespace server {

namespace {
bool isDocumentNumber(const QString &field)
{
    for (const char *name : {"code", "ddcode", "cgdh"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}  // namespace

DialogGrid::DialogGrid(const QList<platform::GridColumn> &columns, QWidget *parent) : platform::DataGrid(parent)
{
    QList<platform::GridColumn> rows;
    for (platform::GridColumn column : columns) {
        // Document numbers (eleven digits) show whole.
        if (isDocumentNumber(column.field))
            column.wholeDigits(11);
        rows << column.readOnlyColumn();
    }
    setColumns(rows);
    setAppendAllowed(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setEnterChoosesRow(true);
    verticalHeader()->setDefaultSectionSize(22);
}

bool DialogGrid::run(const QSqlDatabase &db, const QString &statement, const QVariantMap &values)
{
    platform::Dataset *old = dataset();
    // The new rows restore the stored layout: store the one shown first, so a
    // rerun keeps the widths, order, hidden columns and sort of this session.
    if (old)
        saveLayout();
    auto *rows = platform::Dataset::query(db, statement, values, this);
    // Sort and filters are set before open(), because they take part in the query the database
    // runs.
    rows->setSort(sortKeys());
    if (old) {
        for (const platform::GridColumn &c : columns())
            rows->setColumnFilter(c.field, old->columnFilter(c.field));
    }
    if (!rows->open()) {
        const QSqlError error = rows->lastError();
        delete rows;
        // The old dataset stays attached but closed, so rows of the earlier statement are not
        // taken for the result of the failed one.
        if (old)
            old->close();
        platform::MessageBox::databaseError(this, error);
        return false;
    }
    setDataset(rows);
    // Deleted only after setDataset(), since the grid refers to the old dataset until then.
    delete old;
    return true;
}

int DialogGrid::rows() const { return dataset() ? dataset()->rowCount() : 0; }

QVariantMap DialogGrid::currentRow() const
{
    QVariantMap row;
    const platform::Dataset *rows = dataset();
    if (!rows || rows->currentRow() < 0 || rows->currentRow() >= rows->rowCount())
        return row;
    const QSqlRecord fields = rows->fields();
    for (int i = 0; i < fields.count(); ++i)
        row.insert(fields.fieldName(i).toLower(), rows->valueAt(rows->currentRow(), i));
    return row;
}

}  // namespace server
