#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/DataGrid.h"

namespace server {

// The list grid of the document dialogs: the platform data grid over a
// statement's rows, read-only, showing the row table's columns in their order. Sorting by a header click and the
// per-column filter of the header menu run in the database; the layout is kept under the dialog's path.
class DialogGrid : public platform::DataGrid
{
    Q_OBJECT
public:
    DialogGrid(const QList<platform::GridColumn> &columns, QWidget *parent = nullptr);

    // Runs `statement` with `values` (keeping the sort and the column filters);
    // false (with the default error box) on failure.
    bool run(const QSqlDatabase &db, const QString &statement, const QVariantMap &values);
    int rows() const;
    // The focused row's fields by lower-case name; empty when there is none.
    QVariantMap currentRow() const;
};

}  // namespace server
