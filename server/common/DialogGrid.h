#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantMap>

class QSqlQueryModel;

namespace server {

// The list grid of the document dialogs: a statement's rows with the row
// table's columns ("field:label") in their order, sorted by a header click
// (the statement runs again, ordered by that column).
class DialogGrid : public QTableView
{
    Q_OBJECT
public:
    DialogGrid(const QStringList &columns, QWidget *parent = nullptr);

    // Runs `statement` with `values`; false (with the default error box) on failure.
    bool run(const QSqlDatabase &db, const QString &statement, const QVariantMap &values);
    int rows() const;
    // The focused row's fields by lower-case name; empty when there is none.
    QVariantMap currentRow() const;

private:
    void showColumns();
    void sortBy(int logical);

    QStringList m_fields;
    QStringList m_labels;
    QSqlQueryModel *m_model;
    QSqlDatabase m_db;
    QString m_statement;
    QVariantMap m_values;
    QString m_order;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace server
