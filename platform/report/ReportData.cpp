/*
 * Holds the rows a report prints and finds them by dataset and field name. Tables are filled from
 * a query or a model, or by a fetch function when the dataset follows another one. Table reads go
 * through tableOf(), which first brings a linked dataset in line with the current row of its
 * parent, so moving the parent loads nothing until the next read. Read a linked dataset after
 * moving its parent and before setting its own current row, because switching to another key puts
 * that row back to 0.
 */
#include "ReportData.h"

#include <QAbstractItemModel>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/Decimal.h"

namespace platform::report {

// All column names are tried before the labels, so a label that equals another column's name
// cannot hide that column. Empty labels are skipped and match nothing.
int DataTable::fieldIndex(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < labels.size(); ++i)
        if (!labels.at(i).isEmpty() && labels.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row or column out of range, or a row shorter than the column list, reads as a null value.
QVariant DataTable::value(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    const QVariantList &r = rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QVariant();
}

void DataTable::addColumn(const QString &name, const QString &label)
{
    columns.append(name);
    labels.append(label);
    for (QVariantList &r : rows)
        r.append(QVariant());
}

DataTable DataTable::fromQuery(QSqlQuery &query, const QHash<QString, QString> &labels)
{
    DataTable t;
    const QSqlRecord record = query.record();
    // Lowering the keys here and the field names below makes the lookup ignore case; a column
    // without an entry gets an empty label.
    QHash<QString, QString> lower;
    for (auto it = labels.begin(); it != labels.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    for (int i = 0; i < record.count(); ++i) {
        t.columns.append(record.fieldName(i));
        t.labels.append(lower.value(record.fieldName(i).toLower()));
    }
    const int n = record.count();
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(query.value(i));
        t.rows.append(row);
    }
    return t;
}

DataTable DataTable::fromModel(const QAbstractItemModel *model, const QStringList &columnNames)
{
    DataTable t;
    const int n = model->columnCount();
    for (int c = 0; c < n; ++c) {
        const QString label = model->headerData(c, Qt::Horizontal).toString();
        t.columns.append(c < columnNames.size() ? columnNames.at(c) : label);
        t.labels.append(label);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < n; ++c)
            row.append(model->data(model->index(r, c)));
        t.rows.append(row);
    }
    return t;
}

void DataContext::addTable(const QStringList &names, const DataTable &table)
{
    Entry e;
    e.names = names;
    e.table = table;
    m_entries.append(e);
}

void DataContext::addLinked(const QStringList &names, const QString &parent, const QString &keyField, Fetch fetch)
{
    Entry e;
    e.names = names;
    e.linked = true;
    e.parent = parent;
    e.keyField = keyField;
    e.fetch = std::move(fetch);
    // The cache is held by pointer, so copies of this context share it and a key fetched through
    // one copy is not fetched again through another.
    e.cache = std::make_shared<QHash<QString, DataTable>>();
    m_entries.append(e);
}

QStringList DataContext::datasetNames() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        names += e.names;
    return names;
}

QList<QStringList> DataContext::datasetAliases() const
{
    QList<QStringList> all;
    for (const Entry &e : m_entries)
        all.append(e.names);
    return all;
}

QString DataContext::sum(const FieldRef &ref) const
{
    if (!ref.isValid())
        return {};
    const DataTable &t = tableOf(ref.dataset);
    Decimal total;
    // The most decimals seen in a text value set the decimals of the result: “1.5” and “2.25” make
    // this 2. The final value is capped at Decimal::kScale.
    int places = 0;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QVariant v = t.value(r, ref.column);
        const QString text = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString();
        if (const auto d = Decimal::parse(text)) {
            total += *d;
            const int dot = int(text.indexOf(QLatin1Char('.')));
            if (dot >= 0 && v.typeId() != QMetaType::Double)
                places = qMax(places, int(text.size()) - dot - 1);
        }
    }
    return total.toString(qMin(places, Decimal::kScale));
}

QStringList DataContext::fieldNames(const QString &dataset) const
{
    const DataTable *t = table(dataset);
    QStringList names;
    if (!t)
        return names;
    for (int i = 0; i < t->columns.size(); ++i) {
        const QString label = i < t->labels.size() ? t->labels.at(i) : QString();
        names.append(label.isEmpty() ? t->columns.at(i) : label);
    }
    return names;
}

int DataContext::find(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        for (const QString &n : m_entries.at(i).names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

const DataTable &DataContext::tableOf(int index) const
{
    Entry &e = m_entries[index];
    if (!e.linked)
        return e.table;
    QVariant key;
    const int parent = find(e.parent);
    // The parent is read through tableOf() as well, so a chain of links is refreshed from the top
    // down. With an unknown parent, or the dataset naming itself, the key stays null.
    if (parent >= 0 && parent != index) {
        const DataTable &pt = tableOf(parent);
        key = pt.value(m_entries.at(parent).current, pt.fieldIndex(e.keyField));
    }
    const QString keyText = key.toString();
    // The loaded flag is needed beside the key: a first key with empty text equals the initial
    // loadedKey and would otherwise skip the first fetch.
    if (!e.loaded || e.loadedKey != keyText) {
        auto it = e.cache->constFind(keyText);
        if (it == e.cache->constEnd())
            it = e.cache->insert(keyText, e.fetch(key));
        e.table = it.value();
        e.loadedKey = keyText;
        e.loaded = true;
        e.current = 0;
    }
    return e.table;
}

const DataTable *DataContext::table(const QString &name) const
{
    const int i = find(name);
    return i < 0 ? nullptr : &tableOf(i);
}

int DataContext::rowCount(const QString &name) const
{
    const DataTable *t = table(name);
    return t ? t->rowCount() : 0;
}

void DataContext::setCurrentRow(const QString &name, int row)
{
    const int i = find(name);
    if (i >= 0)
        m_entries[i].current = row;
}

DataContext::FieldRef DataContext::resolve(const QString &dataset, const QString &field) const
{
    FieldRef ref;
    const int i = find(dataset);
    if (i < 0)
        return ref;
    const DataTable &t = tableOf(i);
    int column = t.fieldIndex(field);
    if (column < 0 && m_entries.at(i).linked && t.columns.isEmpty()) {
        // A linked dataset with nothing read yet: look at any result for its columns.
        for (const DataTable &other : *m_entries.at(i).cache) {
            if (!other.columns.isEmpty()) {
                column = other.fieldIndex(field);
                break;
            }
        }
    }
    // The dataset index is returned even when the field was not found; isValid() still fails then,
    // because the column is -1.
    ref.dataset = i;
    ref.column = column;
    return ref;
}

QVariant DataContext::value(const FieldRef &ref) const
{
    if (!ref.isValid())
        return {};
    const DataTable &t = tableOf(ref.dataset);
    return t.value(m_entries.at(ref.dataset).current, ref.column);
}

}  // namespace platform::report
