#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QSqlQuery;

// The data a report prints: named tables of rows, fields found by column name or
// display label (letters compared without regard to case).
namespace platform::report {

struct DataTable
{
    QStringList columns;
    QStringList labels;  // display label per column (may be empty)
    QList<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    // The column whose name or display label is `field`, ignoring case; -1 when none.
    int fieldIndex(const QString &field) const;
    QVariant value(int row, int column) const;
    void addColumn(const QString &name, const QString &label = {});

    // Every row of an executed query; `labels` maps column names (any case) to labels.
    static DataTable fromQuery(QSqlQuery &query, const QHash<QString, QString> &labels = {});
    // The rows of a model as it shows them: headers are the labels, `columnNames`
    // (optional, per model column) the names.
    static DataTable fromModel(const QAbstractItemModel *model, const QStringList &columnNames = {});
};

// The named datasets offered to one report run. A dataset may answer to several
// names; a linked dataset is re-read for each row of the dataset it follows.
class DataContext
{
public:
    using Fetch = std::function<DataTable(const QVariant &key)>;

    // Offers `table` under every name of `names`.
    void addTable(const QStringList &names, const DataTable &table);
    // Offers a dataset re-read by `fetch` with the value of `keyField` in the current
    // row of the dataset `parent` (results are kept per key for the run).
    void addLinked(const QStringList &names, const QString &parent, const QString &keyField, Fetch fetch);

    bool hasDataset(const QString &name) const { return find(name) >= 0; }
    // All names offered, in the order they were added.
    QStringList datasetNames() const;
    // The names of each dataset, one list per dataset (the last is the descriptive one).
    QList<QStringList> datasetAliases() const;
    // Field names of a dataset (labels where given, else column names); for the designer.
    QStringList fieldNames(const QString &dataset) const;

    // The table of a dataset as it stands for the current rows (linked: re-read).
    const DataTable *table(const QString &name) const;
    int rowCount(const QString &name) const;
    void setCurrentRow(const QString &name, int row);

    // A handle to a resolved field, for fast reading in a loop.
    struct FieldRef
    {
        int dataset = -1;
        int column = -1;
        bool isValid() const { return dataset >= 0 && column >= 0; }
    };
    FieldRef resolve(const QString &dataset, const QString &field) const;
    QVariant value(const FieldRef &ref) const;
    // The exact sum of a field over every row of its dataset (non-numbers count 0).
    QString sum(const FieldRef &ref) const;

private:
    struct Entry
    {
        QStringList names;
        DataTable table;  // plain table, or a linked dataset's last result
        int current = 0;
        bool linked = false;
        QString parent;
        QString keyField;
        Fetch fetch;
        std::shared_ptr<QHash<QString, DataTable>> cache;
        QString loadedKey;
        bool loaded = false;
    };
    int find(const QString &name) const;
    const DataTable &tableOf(int index) const;

    mutable QList<Entry> m_entries;
};

}  // namespace platform::report
