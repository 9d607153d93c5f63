#include "Dataset.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "Assert.h"
#include "BackgroundQuery.h"
#include "SessionThread.h"
#include "Sql.h"

namespace platform {

namespace {

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

enum Kind { TextKind, IntegerKind, NumberKind, DateKind, DateTimeKind, OtherKind };

Kind kindOf(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return IntegerKind;
    case QMetaType::Double:
    case QMetaType::Float: return NumberKind;
    case QMetaType::QDate: return DateKind;
    case QMetaType::QDateTime: return DateTimeKind;
    case QMetaType::QString: return TextKind;
    default: return OtherKind;
    }
}

int integerDigits(int64_t raw)
{
    int64_t whole = raw < 0 ? -(raw / Decimal::kOne) : raw / Decimal::kOne;
    int digits = 0;
    while (whole > 0) {
        ++digits;
        whole /= 10;
    }
    return digits;
}

}  // namespace

// The rows of a dataset as a table model. Cells read through the dataset (the
// edit buffer for the row being edited); a cell edit puts the row into edit and
// changes the buffer, and the row is stored when the grid leaves it or posts.
class DatasetModel : public QAbstractTableModel
{
public:
    explicit DatasetModel(Dataset *dataset) : QAbstractTableModel(dataset), m_dataset(dataset) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_dataset->rowCount() + (m_dataset->showsBlankRow() ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_dataset->m_fields.count();
    }
    // Every cell carries a scrambled key of its row and column. Qt hashes an
    // index as (row << 4) + column + internalId, so in a grid of more than 16
    // columns the cells of neighbouring rows share hashes and the model's
    // persistent indexes (one per cell an accessibility client has read) pile
    // into one long run of its hash table: each row inserted or removed then
    // moves every index through that run, minutes for a read goods list.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, cellKey(row, column));
    }
    static quintptr cellKey(int row, int column)
    {
        // The finaliser of a 64-bit mixer: neighbouring cells get unrelated low bits.
        quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53ULL;
        key ^= key >> 33;
        return quintptr(key);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return m_dataset->valueAt(index.row(), index.column());
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_dataset->canFetchMore();
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (!parent.isValid())
            m_dataset->fetchMore();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_dataset->m_fields.count())
            return m_dataset->m_fields.fieldName(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && !m_dataset->isLookupField(m_dataset->m_fields.fieldName(index.column()))
            && (m_dataset->mayEdit(index.row())
                || (m_dataset->m_state == Dataset::State::Insert && index.row() == m_dataset->m_row)))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        Dataset &d = *m_dataset;
        if (!index.isValid() || role != Qt::EditRole || d.isReadOnly())
            return false;
        if (index.row() != d.m_row && !d.moveTo(index.row()))
            return false;
        const QString field = d.m_fields.fieldName(index.column());
        d.m_valueProblem = Dataset::ValueProblem::None;
        if (const Dataset::TextHandler handler = d.m_textHandlers.value(field.toLower())) {
            // The field's rule takes the text as typed.
            const bool started = !d.isEditing();
            if (started && !d.edit())
                return false;
            const bool took = handler(value.toString());
            if (!took && started && d.m_state == Dataset::State::Edit && !d.m_set.contains(true))
                d.cancel();  // nothing taken: the row stays browsed
            return took;
        }
        if (!d.isEditing()) {
            QVariant normal = value;
            d.m_valueProblem = d.checkValue(field, normal);
            if (d.m_valueProblem != Dataset::ValueProblem::None)
                return false;  // refused before the row goes into edit
            if (normal.toString() == d.valueAt(d.m_row, index.column()).toString())
                return true;  // nothing changed: the row stays browsed
            if (!d.edit())
                return false;
        }
        return d.setValue(field, value);
    }

    void resetBegin() { beginResetModel(); }
    void resetEnd() { endResetModel(); }
    void insertBegin(int row, int last = -1) { beginInsertRows({}, row, qMax(row, last)); }
    void insertEnd() { endInsertRows(); }
    void removeBegin(int row, int last = -1) { beginRemoveRows({}, row, qMax(row, last)); }
    void removeEnd() { endRemoveRows(); }
    bool moveBegin(int from, int to) { return beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); }
    void moveEnd() { endMoveRows(); }
    void rowChanged(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    }

private:
    Dataset *m_dataset;
};

Dataset::Dataset(const QSqlDatabase &db, const QString &table, QObject *parent)
    : QObject(parent), m_db(db), m_table(table), m_model(new DatasetModel(this))
{
    SHOP_ASSERT_X(isPlainIdentifier(table), "a dataset over a table name that is not a plain name");
    m_sqlite = db.driverName() == u"QSQLITE";
}

Dataset::Dataset(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, Tag, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_statement(statement),
      m_statementValues(values),
      m_readOnly(true),
      m_model(new DatasetModel(this))
{
    m_sqlite = db.driverName() == u"QSQLITE";
}

Dataset *Dataset::query(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, QObject *parent)
{
    return new Dataset(db, statement, values, Tag{}, parent);
}

Dataset::~Dataset()
{
    stopBuilding();
    dropSnapshot();
}

QAbstractItemModel *Dataset::model() const { return m_model; }

void Dataset::setFilter(const QString &condition, const QVariantMap &values)
{
    m_condition = condition.trimmed();
    m_conditionValues = values;
}

void Dataset::setColumnFilter(const QString &field, const QString &text)
{
    if (text.isEmpty())
        m_columnFilters.remove(field.toLower());
    else
        m_columnFilters.insert(field.toLower(), text);
}

void Dataset::setSort(const QString &column, Qt::SortOrder order)
{
    m_sort.clear();
    if (!column.isEmpty())
        m_sort.append({column, order});
}

void Dataset::setSort(const QList<SortKey> &keys) { m_sort = keys; }

bool Dataset::fail(const QSqlError &error)
{
    m_error = error;
    return false;
}

bool Dataset::fail(const QString &text) { return fail(QSqlError(QString(), text, QSqlError::StatementError)); }

QString Dataset::ident(const QString &field) const
{
    return isPlainIdentifier(field) ? field : m_db.driver()->escapeIdentifier(field, QSqlDriver::FieldName);
}

QString Dataset::source() const
{
    if (!m_statement.isEmpty())
        return u'(' + m_statement + QStringLiteral(") AS ds_q");
    if ((m_excluded.isEmpty() && m_lookups.isEmpty()) || m_fields.isEmpty())
        return m_table;
    return QStringLiteral("(SELECT %1 FROM %2) AS ds_t").arg(selectList(), m_table);
}

// The fields read back: every field, or the listed ones when some are
// excluded, then the look-up fields.
QString Dataset::selectList() const
{
    if (m_excluded.isEmpty() && m_lookups.isEmpty())
        return QStringLiteral("*");
    QStringList names;
    if (m_excluded.isEmpty()) {
        names << m_table + QStringLiteral(".*");
    } else {
        for (int i = 0; i < m_fields.count(); ++i)
            if (!isLookupField(m_fields.fieldName(i)))
                names << ident(m_fields.fieldName(i));
    }
    for (const Lookup &l : m_lookups)
        names << l.expression + QStringLiteral(" AS ") + ident(l.name);
    return names.join(QStringLiteral(", "));
}

void Dataset::addLookupField(const QString &name, const QString &table, const QString &keyField,
                             const QString &resultField, const QString &localField)
{
    m_lookups.append({name, QStringLiteral("(SELECT ds_l.%1 FROM %2 ds_l WHERE ds_l.%3 = %4.%5 LIMIT 1)")
                                .arg(ident(resultField), table, ident(keyField), m_table, ident(localField))});
}

bool Dataset::isLookupField(const QString &field) const
{
    for (const Lookup &l : m_lookups)
        if (l.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Dataset::isExcluded(const QString &field) const { return m_excluded.contains(field, Qt::CaseInsensitive); }

// The fields of the table or query, then the look-up fields (text, unlimited).
bool Dataset::readStructure()
{
    if (!readTableStructure())
        return false;
    for (const Lookup &l : m_lookups) {
        m_fields.append(QSqlField(l.name, QMetaType(QMetaType::QString), m_table));
        m_maxLength.append(0);
        m_digits.append(0);
    }
    return true;
}

// Reads the fields of the table or query, its key and what each field holds.
bool Dataset::readTableStructure()
{
    if (!m_statement.isEmpty()) {
        sql::Query q(m_db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source()));
        for (auto it = m_statementValues.cbegin(); it != m_statementValues.cend(); ++it)
            q.bind(it.key(), it.value());
        if (!q.exec())
            return fail(q.error());
        m_fields = q.raw().record();
        m_keys.clear();
    } else if (m_db.driverName() == u"QPSQL") {
        return readPostgresStructure();
    } else {
        m_fields = m_db.record(m_table);
        if (m_fields.isEmpty())
            return fail(m_db.lastError().isValid() ? m_db.lastError().text()
                                                   : QStringLiteral("no table %1").arg(m_table));
        for (int i = m_fields.count() - 1; i >= 0; --i)
            if (isExcluded(m_fields.fieldName(i)))
                m_fields.remove(i);
        m_keys.clear();
        const QSqlIndex key = m_db.primaryIndex(m_table);
        for (int i = 0; i < key.count(); ++i)
            if (const int f = m_fields.indexOf(key.fieldName(i)); f >= 0)
                m_keys.append(f);
    }
    const int n = m_fields.count();
    m_maxLength = QList<int>(n, 0);
    m_digits = QList<int>(n, 0);
    for (int i = 0; i < n; ++i)
        m_maxLength[i] = qMax(0, m_fields.field(i).length());
    if (m_statement.isEmpty() && m_sqlite) {
        // SQLite keeps the declared types as written ("date", "datetime", "money");
        // it holds text of any length whatever the declaration says, so no length
        // is taken. Money and decimal columns are numbers, read exactly as Decimal.
        sql::Query q(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"));
        q.bind(QStringLiteral("t"), m_table);
        if (!q.exec())
            return fail(q.error());
        while (q.next()) {
            const int f = m_fields.indexOf(q.value(0).toString());
            if (f < 0)
                continue;
            const QString type = q.value(1).toString().toLower();
            QMetaType meta;
            if (type.contains(u"datetime") || type.contains(u"timestamp"))
                meta = QMetaType(QMetaType::QDateTime);
            else if (type.contains(u"date"))
                meta = QMetaType(QMetaType::QDate);
            else if (type.contains(u"money") || type.contains(u"decimal") || type.contains(u"numeric"))
                meta = QMetaType(QMetaType::Double);
            if (meta.isValid()) {
                QSqlField field = m_fields.field(f);
                field.setMetaType(meta);
                m_fields.replace(f, field);
            }
        }
    }
    return true;
}

// Fields, key, text lengths and number sizes of a PostgreSQL table in one
// catalog statement. Text columns are length-checked domains: their length is
// the domain's check; number and date domains are taken as their base type.
bool Dataset::readPostgresStructure()
{
    sql::Query q(m_db, QStringLiteral(R"(
        SELECT a.attname,
               format_type(coalesce(nullif(t.typbasetype, 0), a.atttypid),
                           CASE WHEN t.typbasetype <> 0 THEN t.typtypmod ELSE a.atttypmod END),
               (SELECT substring(pg_get_constraintdef(k.oid) from 'length\(.*<=\s*(\d+)')
                  FROM pg_constraint k WHERE k.contypid = t.oid AND k.contype = 'c' LIMIT 1),
               EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary
                          AND a.attnum = ANY (i.indkey::int2[])),
               a.attnotnull
          FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid
         WHERE a.attrelid = to_regclass(:t) AND a.attnum > 0 AND NOT a.attisdropped
         ORDER BY a.attnum)"));
    q.bind(QStringLiteral("t"), m_table);
    if (!q.exec())
        return fail(q.error());
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)(?:,(\\d+))?\\)"));
    m_fields = QSqlRecord();
    m_keys.clear();
    m_maxLength.clear();
    m_digits.clear();
    while (q.next()) {
        if (isExcluded(q.value(0).toString()))
            continue;
        const QString type = q.value(1).toString();
        const QRegularExpressionMatch size = sized.match(type);
        int length = q.value(2).isNull() ? 0 : q.value(2).toInt();
        int digits = 0;
        QMetaType::Type meta = QMetaType::QString;
        if (type.startsWith(u"numeric")) {
            meta = QMetaType::Double;
            if (size.hasMatch())
                digits = size.captured(1).toInt() - size.captured(2).toInt();
        } else if (type == u"real" || type == u"double precision") {
            meta = QMetaType::Double;
        } else if (type == u"smallint" || type == u"integer" || type == u"bigint") {
            meta = QMetaType::LongLong;
            digits = type == u"smallint" ? 4 : type == u"integer" ? 9 : 18;
        } else if (type == u"date") {
            meta = QMetaType::QDate;
        } else if (type.startsWith(u"timestamp")) {
            meta = QMetaType::QDateTime;
        } else if (type == u"boolean") {
            meta = QMetaType::Bool;
        } else if (type == u"bytea") {
            meta = QMetaType::QByteArray;
        } else if (type.startsWith(u"character") && size.hasMatch()) {
            length = size.captured(1).toInt();
        }
        if (q.value(3).toBool())
            m_keys.append(m_fields.count());
        QSqlField field(q.value(0).toString(), QMetaType(meta), m_table);
        field.setRequired(q.value(4).toBool());
        m_fields.append(field);
        m_maxLength.append(length);
        m_digits.append(digits);
    }
    if (m_fields.isEmpty())
        return fail(QStringLiteral("no table %1").arg(m_table));
    return true;
}

int Dataset::maxLength(const QString &field) const
{
    const int f = m_fields.indexOf(field);
    return f < 0 ? 0 : m_maxLength.value(f);
}

bool Dataset::isNumeric(const QString &field) const
{
    const int f = m_fields.indexOf(field);
    if (f < 0)
        return false;
    const Kind kind = kindOf(m_fields.field(f).metaType());
    return kind == IntegerKind || kind == NumberKind;
}

// The fields that order the rows: the sort keys, then the key (every field when
// there is none), so that pages follow one another without gaps or repeats.
QList<int> Dataset::orderFields() const
{
    QList<int> result;
    for (const SortKey &k : m_sort)
        if (const int f = m_fields.indexOf(k.field); f >= 0 && !result.contains(f))
            result.append(f);
    QList<int> tail = m_keys;
    if (tail.isEmpty())
        for (int i = 0; i < m_fields.count(); ++i)
            tail.append(i);
    for (int f : tail)
        if (!result.contains(f))
            result.append(f);
    return result;
}

static Qt::SortOrder orderOf(const QList<SortKey> &sort, const QString &field)
{
    for (const SortKey &k : sort)
        if (k.field.compare(field, Qt::CaseInsensitive) == 0)
            return k.order;
    return Qt::AscendingOrder;
}

// The sort, then the key. Fields of the type `foldedType` (a case-insensitive
// text) are ordered through their lower-case form, which orders exactly as the
// column's own comparison and sorts far faster (the database can shorten the keys).
QString Dataset::orderBy(int foldedType) const
{
    QStringList parts;
    for (int f : orderFields()) {
        const QString name = m_fields.fieldName(f);
        const QString column = foldedType != 0 && m_fields.field(f).typeID() == foldedType
                                   ? QStringLiteral("lower(CAST(%1 AS text))").arg(ident(name))
                                   : ident(name);
        // A column without NULLs takes no NULLS clause (the same order): the
        // server then reads an index on it in either direction instead of sorting.
        const bool notNull = m_fields.field(f).requiredStatus() == QSqlField::Required;
        parts << column
                     + (orderOf(m_sort, name) == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
                     + (notNull ? QString() : QStringLiteral(" NULLS LAST"));
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString Dataset::where(QVariantMap &values) const
{
    QStringList conditions;
    if (!m_condition.isEmpty()) {
        conditions << u'(' + m_condition + u')';
        values.insert(m_conditionValues);
    }
    for (auto it = m_columnFilters.cbegin(); it != m_columnFilters.cend(); ++it) {
        const int f = m_fields.indexOf(it.key());
        if (f < 0)
            continue;
        const QString name = QStringLiteral("ds_f%1").arg(f);
        const bool text = kindOf(m_fields.field(f).metaType()) == TextKind;
        const QString column = text ? ident(m_fields.fieldName(f))
                                    : QStringLiteral("CAST(%1 AS text)").arg(ident(m_fields.fieldName(f)));
        conditions << column + QStringLiteral(" LIKE :") + name + (m_sqlite ? QString() : QStringLiteral(" ESCAPE ''"));
        values.insert(name, text ? u'%' + it.value() + u'%' : it.value() + u'%');
    }
    if (!m_statement.isEmpty())
        values.insert(m_statementValues);
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

static bool run(sql::Query &q, const QVariantMap &values);

// Where the rows of the current filter are read: the statement or table with
// its conditions, or the snapshot holding them.
QString Dataset::rowSource(QVariantMap &values) const
{
    return m_snapTable.isEmpty() ? source() + where(values) : m_snapTable;
}

// The order of the pages: the sort, or the snapshot's numbering (made in that sort).
QString Dataset::pageOrder() const { return m_snapTable.isEmpty() ? orderBy() : QStringLiteral(" ORDER BY ds_n"); }

// The sort as the snapshot numbers its rows, case-insensitive text folded
// (its type is looked up once per dataset).
QString Dataset::snapshotOrder() const
{
    if (m_foldedType < 0) {
        m_foldedType = 0;
        sql::Query q(m_db, QStringLiteral("SELECT CAST(to_regtype('citext') AS oid)"));
        if (!m_sqlite && q.exec() && q.next())
            m_foldedType = q.value(0).toInt();
    }
    return orderBy(m_foldedType);
}

// Writes `rows` with their `values` into a new temporary `table` of the session.
static bool fillTable(QSqlDatabase &db, const QString &rows, const QVariantMap &values, const QString &table,
                      QSqlError *error)
{
    sql::Query q(db, rows);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    if (q.execIntoTable(table))
        return true;
    *error = q.error();
    return false;
}

// Reads the rows into a new temporary table numbered in the sort order: from
// the statement (a new filter), or from the snapshot taken before (a new
// sort of the same rows). The old table goes once the new one stands.
bool Dataset::takeSnapshot(bool fromStatement)
{
    const QString table = newSnapshotName();
    QVariantMap values;
    const QString anew = snapshotStatement(values);
    QString again;
    if (!fromStatement && !m_snapTable.isEmpty()) {
        QStringList names;
        for (int i = 0; i < m_fields.count(); ++i)
            names << ident(m_fields.fieldName(i));
        again = QStringLiteral("SELECT %1, row_number() OVER (%2) AS ds_n FROM %3")
                    .arg(names.join(QStringLiteral(", ")), snapshotOrder(), m_snapTable);
    }
    QSqlError error;
    quint64 generation = 0;
    const bool ok = onSnapshotConnection(again.isEmpty() ? anew : again, [&](QSqlDatabase &db) {
        // A connection opened again since has lost the old snapshot with its session.
        const bool fromRows = again.isEmpty() || m_snapGeneration != sql::generation(db);
        const bool filled = fillTable(db, fromRows ? anew : again, fromRows ? values : QVariantMap(), table, &error);
        generation = sql::generation(db);
        return filled;
    });
    if (!ok)
        return fail(error);
    dropSnapshot();
    m_snapTable = table;
    m_snapGeneration = generation;
    return true;
}

QString Dataset::newSnapshotName()
{
    static int counter = 0;
    return QStringLiteral("ds_snap_%1").arg(++counter);
}

// The rows of the current filter numbered in the sort order, as a snapshot holds them.
QString Dataset::snapshotStatement(QVariantMap &values) const
{
    return QStringLiteral("SELECT *, row_number() OVER (%1) AS ds_n FROM %2%3")
        .arg(snapshotOrder(), source(), where(values));
}

void Dataset::dropSnapshot()
{
    if (m_snapTable.isEmpty())
        return;
    dropTable(m_snapTable);
    m_snapTable.clear();
}

void Dataset::dropTable(const QString &table) const
{
    const QString drop = QStringLiteral("DROP TABLE IF EXISTS ") + table;
    onSnapshotConnection(drop, [&](QSqlDatabase &db) { return db.isOpen() && sql::Query(db, drop).exec(); });
}

bool Dataset::onSnapshotConnection(const QString &statement, const std::function<bool(QSqlDatabase &)> &work) const
{
    if (!m_snapSession) {
        QSqlDatabase db = m_db;
        return work(db);
    }
    bool ok = false;
    m_snapSession->run(statement, [&](QSqlDatabase &db) { ok = work(db); });
    return ok;
}

bool Dataset::readFirstRow(const QString &statement, const QVariantMap &values,
                           const std::function<void(const sql::Query &)> &take) const
{
    QSqlError error;
    if (onSnapshotConnection(statement, [&](QSqlDatabase &db) {
            sql::Query q(db, statement);
            if (!run(q, values) || !q.next()) {
                error = q.error();
                return false;
            }
            take(q);
            return true;
        }))
        return true;
    m_error = error;
    return false;
}

bool Dataset::snapshotInBackground() const
{
    return m_snapshot && m_countInBackground && !m_sqlite && !m_firstPage.isEmpty() && m_sort == m_firstPageSort;
}

// The first page from the first-page statement, and the snapshot built on a
// session of its own meanwhile: its count and summary follow (rowsCounted).
bool Dataset::buildInBackground()
{
    dropSnapshot();
    if (!m_snapSession)
        m_snapSession = std::make_unique<sql::SessionThread>(m_db);
    QVariantMap values;
    const QString rows = snapshotStatement(values);
    const QString table = newSnapshotName();
    const QString count = countStatement(table);
    auto built = std::make_shared<Built>();
    built->table = table;
    sql::SessionThread *session = m_snapSession.get();
    m_building = true;
    session->start(
        rows,
        [=](QSqlDatabase &db) {
            if (!fillTable(db, rows, values, table, &built->error))
                return;
            built->made = true;
            built->generation = sql::generation(db);
            sql::Query c(db, count);
            if (session->stopped() || !c.exec() || !c.next()) {
                built->error = c.error();
                return;
            }
            for (int i = 0; i < c.raw().record().count(); ++i)
                built->count.append(c.value(i));
        },
        [this, built] { snapshotBuilt(*built); });
    m_countedFilter = filterKey();
    if (!readPage(0, &m_rows, true)) {
        stopBuilding();
        return false;
    }
    return true;
}

void Dataset::snapshotBuilt(const Built &built)
{
    // A build stopped (stopBuilding) ends here too, before another can start.
    const bool current = m_building;
    if (!current || built.error.isValid() || built.count.isEmpty()) {
        // Stopped, or failed after the table was made: it goes.
        if (built.made)
            dropTable(built.table);
        if (!current)
            return;
    }
    m_building = false;
    if (!built.error.isValid() && !built.count.isEmpty()) {
        m_snapTable = built.table;
        m_snapGeneration = built.generation;
    }
    takeCount(built.count, built.error);
}

void Dataset::stopBuilding()
{
    if (!m_building)
        return;
    m_building = false;  // what the stopped job delivers is dropped
    m_snapSession->cancel();
}

void Dataset::finishBuilding() const
{
    if (m_building)
        m_snapSession->wait();
}

// A condition that finds `row` again: by its key, or by all its values when the table has none.
QString Dataset::identity(const QVariantList &row, QVariantMap &values) const
{
    QList<int> fields = m_keys;
    if (fields.isEmpty())
        for (int i = 0; i < m_fields.count(); ++i)
            fields.append(i);
    QStringList parts;
    for (int f : fields) {
        const QString column = ident(m_fields.fieldName(f));
        if (row.value(f).isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            const QString name = QStringLiteral("ds_k%1").arg(f);
            parts << column + QStringLiteral(" = :") + name;
            values.insert(name, row.value(f));
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

static bool run(sql::Query &q, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    return q.exec();
}

// The structure is read anew at open, so a table that was rebuilt opens with its new columns.
bool Dataset::open() { return load(true, true); }

bool Dataset::requery()
{
    if (isEditing() && !post())
        return false;
    return load(!isActive() || m_fields.isEmpty(), false);
}

bool Dataset::load(bool structure, bool countAgain)
{
    // Another order of the rows of a snapshot being built: it is finished first.
    if (m_building && !structure && !countAgain && filterKey() == m_countedFilter)
        finishBuilding();
    // Another order of the rows being counted: the count goes on.
    const bool keepCount = !structure && !countAgain && isCounting() && filterKey() == m_countedFilter;
    if (!keepCount) {
        m_counting.reset();
        stopBuilding();
        m_countError = {};
    }
    if (m_pending >= 0)
        dropPending();
    const qsizetype previousCount = m_rows.size();
    m_model->resetBegin();
    m_rows.clear();
    m_buffer.clear();
    m_set.clear();
    m_row = -1;
    // Statements kept from before would read a rebuilt table's old columns.
    if (structure)
        m_statements.clear();
    bool ok = !structure || readStructure();
    if (ok && structure && m_keys.isEmpty())
        for (const QString &field : std::as_const(m_keyFields))
            if (const int f = m_fields.indexOf(field); f >= 0)
                m_keys.append(f);
    if (ok && keepCount) {
        ok = readPage(0, &m_rows);
    } else if (ok && !structure && !countAgain && filterKey() == m_countedFilter) {
        m_rows = QList<QVariantList>(previousCount);  // another order of the same rows
        if (m_snapshot)
            ok = takeSnapshot(false);
    } else if (ok && snapshotInBackground()) {
        ok = buildInBackground();
    } else if (ok && m_countInBackground && !m_snapshot) {
        // The first page, and the count after it: in the background when more rows follow.
        ok = readPage(0, &m_rows, true);
        m_countedFilter = filterKey();
        if (ok && m_moreRows) {
            QVariantMap values;
            const QString rows = rowSource(values);
            m_counting = std::make_unique<sql::BackgroundQuery>(m_db, countStatement(rows), values);
            connect(m_counting.get(), &sql::BackgroundQuery::finished, this, &Dataset::takeCount);
            m_counting->start();
            m_summaryValid = false;
        } else if (ok && !m_summary.isEmpty()) {
            ok = refreshSummary();
        }
    } else if (ok) {
        if (m_snapshot)
            ok = takeSnapshot(true);
        if (ok) {
            QVariantMap values;
            const QString count = countStatement(rowSource(values));
            ok = readFirstRow(count, values, [&](const sql::Query &q) {
                m_rows = QList<QVariantList>(q.value(0).toLongLong());
                readSummary(q, 1);
            });
            if (ok)
                m_countedFilter = filterKey();
        }
    }
    if (ok && !m_rows.isEmpty())
        ok = ensureLoaded(0);
    if (!ok) {
        m_rows.clear();
        m_model->resetEnd();
        setState(State::Inactive);
        showBindings();
        return false;
    }
    m_error = {};
    m_row = m_rows.isEmpty() ? -1 : 0;
    // Active before the views ask for the rows at the end of the reset.
    const State was = m_state;
    m_state = State::Browse;
    m_model->resetEnd();
    if (was != m_state)
        emit stateChanged(m_state);
    emit currentChanged(m_row);
    showBindings();
    return true;
}

// The page of rows from `offset` in the current order, and whether more
// follow (m_moreRows); false, with m_error set, when the statement fails.
// `fromFirstPage`: from the first-page statement, if there is one for this
// order (the first page of a query, and the next while its snapshot is built).
bool Dataset::readPage(qsizetype offset, QList<QVariantList> *page, bool fromFirstPage)
{
    QVariantMap values;
    const QString rows = fromFirstPage && !m_firstPage.isEmpty() && m_sort == m_firstPageSort
                             ? u'(' + m_firstPage + QStringLiteral(") AS ds_q")
                             : source();
    sql::Query q(m_db, QStringLiteral("SELECT * FROM ") + rows + where(values) + orderBy()
                           + QStringLiteral(" LIMIT :ds_limit OFFSET :ds_offset"));
    values.insert(QStringLiteral("ds_limit"), m_pageSize + 1);
    values.insert(QStringLiteral("ds_offset"), offset);
    if (!run(q, values)) {
        m_moreRows = false;
        return fail(q.error());
    }
    const int n = m_fields.count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        page->append(row);
    }
    m_moreRows = page->size() > m_pageSize;
    if (m_moreRows)
        page->removeLast();
    return true;
}

bool Dataset::isCounting() const { return m_building || (m_counting && m_counting->isRunning()); }

bool Dataset::canFetchMore() const { return isActive() && m_moreRows && isCounting(); }

// The next page while the rows are being counted: the view has reached the last row read.
void Dataset::fetchMore()
{
    QList<QVariantList> page;
    // While its snapshot is being built, a page of the first-page statement.
    if (!canFetchMore() || !readPage(m_rows.size(), &page, m_building) || page.isEmpty())
        return;
    m_model->insertBegin(int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    m_model->insertEnd();
}

// The count read in the background: the rows not read yet join (or, changed
// meanwhile, rows read leave), and the summary shows.
void Dataset::takeCount(const QVariantList &row, const QSqlError &error)
{
    m_moreRows = false;
    if (error.isValid() || row.isEmpty()) {
        m_countError = error.isValid() ? error
                                       : QSqlError(QString(), QStringLiteral("The count returned no row."),
                                                   QSqlError::StatementError);
        m_error = m_countError;
        emit rowsCounted(m_countError);
        return;
    }
    const qsizetype count = row.value(0).toLongLong();
    if (count > m_rows.size()) {
        m_model->insertBegin(int(m_rows.size()), int(count - 1));
        m_rows.resize(count);
        m_model->insertEnd();
    } else if (count < m_rows.size()) {
        m_model->removeBegin(int(count), int(m_rows.size() - 1));
        m_rows.resize(count);
        m_model->removeEnd();
        if (m_row >= count) {
            m_row = int(count) - 1;
            emit currentChanged(m_row);
            showBindings();
        }
    }
    readSummary(row, 1);
    emit rowsCounted({});
}

bool Dataset::waitForCount()
{
    finishBuilding();
    if (isCounting())
        m_counting->wait();
    return !m_countError.isValid();
}

void Dataset::close()
{
    m_counting.reset();
    stopBuilding();
    m_countError = {};
    m_moreRows = false;
    dropSnapshot();
    m_model->resetBegin();
    m_rows.clear();
    m_pending = -1;
    m_buffer.clear();
    m_set.clear();
    m_row = -1;
    m_model->resetEnd();
    setState(State::Inactive);
    showBindings();
}

bool Dataset::refresh()
{
    if (isEditing() && !post())
        return false;
    const int row = m_row;
    if (!load(!isActive() || m_fields.isEmpty(), true))
        return false;
    if (row >= 0 && row < rowCount())
        moveTo(row);
    return true;
}

// Reads the page holding `row` when it has not been read yet.
bool Dataset::ensureLoaded(int row) const
{
    if (row < 0 || row >= m_rows.size() || row == m_pending || !m_rows.at(row).isEmpty())
        return true;
    // Rows after the pending insert sit one further down than in the database.
    const int offset = row - (m_pending >= 0 && row > m_pending ? 1 : 0);
    const int first = offset / m_pageSize * m_pageSize;
    QVariantMap values;
    // A snapshot's page is a range of its numbers.
    const QString statement = m_snapTable.isEmpty()
                                  ? QStringLiteral("SELECT * FROM ") + source() + where(values) + orderBy()
                                        + QStringLiteral(" LIMIT :ds_limit OFFSET :ds_offset")
                                  : QStringLiteral(
                                        "SELECT * FROM %1 WHERE ds_n > :ds_offset AND ds_n <= :ds_end ORDER BY ds_n")
                                        .arg(m_snapTable);
    if (m_snapTable.isEmpty())
        values.insert(QStringLiteral("ds_limit"), m_pageSize);
    else
        values.insert(QStringLiteral("ds_end"), first + m_pageSize);
    values.insert(QStringLiteral("ds_offset"), first);
    QSqlError error;
    const bool ok = onSnapshotConnection(statement, [&](QSqlDatabase &db) {
        sql::Query q(db, statement);
        if (!run(q, values)) {
            error = q.error();
            return false;
        }
        const int n = m_fields.count();
        int at = first;
        while (q.next()) {
            const int pos = at + (m_pending >= 0 && at >= m_pending ? 1 : 0);
            ++at;
            if (pos >= m_rows.size())
                break;
            if (!m_rows.at(pos).isEmpty() || pos == m_pending)
                continue;
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(q.value(i));
            m_rows[pos] = row;
        }
        return true;
    });
    if (!ok)
        m_error = error;
    return ok;
}

int Dataset::locate(const QString &field, const QString &prefix) const
{
    const int f = m_fields.indexOf(field);
    if (!isActive() || f < 0)
        return -1;
    finishBuilding();
    QVariantMap values;
    const QString column = ident(m_fields.fieldName(f));
    // Row numbers in the order the pages are read, then the first match.
    const QString statement =
        QStringLiteral(
            "SELECT ds_n FROM (SELECT row_number() OVER (%1) - 1 AS ds_n, %2 AS ds_v FROM %3%4) AS ds_l "
            "WHERE substr(lower(CAST(ds_v AS text)), 1, length(:ds_prefix)) = lower(:ds_prefix) "
            "ORDER BY ds_n LIMIT 1")
            .arg(pageOrder().mid(1), column, rowSource(values), QString());
    values.insert(QStringLiteral("ds_prefix"), prefix);
    int row = -1;
    QSqlError error;
    if (!onSnapshotConnection(statement, [&](QSqlDatabase &db) {
            sql::Query q(db, statement);
            if (!run(q, values)) {
                error = q.error();
                return false;
            }
            if (q.next())
                row = q.value(0).toInt();
            return true;
        })) {
        m_error = error;
        return -1;
    }
    if (row < 0)
        return -1;
    // A pending new row sits before the rows that follow it.
    return row + (m_pending >= 0 && row >= m_pending ? 1 : 0);
}

bool Dataset::readAll(const std::function<void(const QVariantList &)> &visit) const
{
    if (!isActive())
        return false;
    finishBuilding();
    QVariantMap values;
    const QString statement = QStringLiteral("SELECT * FROM ") + rowSource(values) + pageOrder();
    // Read where the snapshot lives, a thousand rows at a time, each visited here.
    std::unique_ptr<sql::Query> q;
    QSqlError error;
    const bool ok = onSnapshotConnection(statement, [&](QSqlDatabase &db) {
        q = std::make_unique<sql::Query>(db, statement);
        q->raw().setForwardOnly(true);
        if (run(*q, values))
            return true;
        error = q->error();
        q.reset();
        return false;
    });
    if (!ok) {
        m_error = error;
        return false;
    }
    const int n = m_fields.count();
    QList<QVariantList> rows;
    for (bool more = true; more;) {
        rows.clear();
        onSnapshotConnection({}, [&](QSqlDatabase &) {
            while (rows.size() < 1000 && (more = q->next())) {
                QVariantList row;
                row.reserve(n);
                for (int i = 0; i < n; ++i)
                    row.append(q->value(i));
                rows.append(row);
            }
            if (!more)
                q.reset();  // on the thread of its connection
            return true;
        });
        for (const QVariantList &row : std::as_const(rows))
            visit(row);
    }
    return true;
}

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= m_rows.size())
        return {};
    if (row == m_row && isEditing())
        return m_buffer.value(fieldIndex);
    ensureLoaded(row);
    return m_rows.at(row).value(fieldIndex);
}

bool Dataset::moveTo(int row)
{
    if (m_dropping)
        return true;
    if (!isActive())
        return false;
    if (showsBlankRow() && row >= rowCount()) {
        // Onto the blank row: a new row, unless the current one is a new row still blank.
        if (m_state == State::Insert && !m_set.contains(true) && m_pending == rowCount() - 1)
            return true;
        return mayEdit(rowCount()) && append();
    }
    if (rowCount() == 0)
        return false;
    row = qBound(0, row, rowCount() - 1);
    if (row == m_row)
        return true;
    if (m_state == State::Insert && !m_set.contains(true)) {
        // An inserted row that nothing was typed into is dropped on leaving it.
        const int was = m_pending;
        dropPending();
        if (row > was)
            --row;
    } else if (isEditing()) {
        // Storing the row may move it to its sorted place; the target row moves with it.
        const int from = m_row;
        const int before = rowCount();
        if (!post())
            return false;
        const int to = m_row;
        if (row > from)
            --row;
        if (rowCount() == before && row >= to)
            ++row;
    }
    if (rowCount() == 0)
        return false;
    row = qBound(0, row, rowCount() - 1);
    if (row != m_row) {
        m_row = row;
        emit currentChanged(m_row);
        showBindings();
    }
    return true;
}

QVariant Dataset::value(const QString &field) const
{
    const int f = m_fields.indexOf(field);
    if (f < 0 || m_row < 0 || !isActive())
        return {};
    return valueAt(m_row, f);
}

Dataset::ValueProblem Dataset::checkValue(const QString &field, QVariant &value) const
{
    const int f = m_fields.indexOf(field);
    if (f < 0)
        return ValueProblem::NoSuchField;
    const Kind kind = kindOf(m_fields.field(f).metaType());
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    if (kind != TextKind && kind != OtherKind && (value.isNull() || (isText && text.isEmpty()))) {
        value = QVariant();  // an emptied number or date is no value
        return ValueProblem::None;
    }
    switch (kind) {
    case IntegerKind:
    case NumberKind: {
        std::optional<Decimal> d;
        if (value.typeId() == qMetaTypeId<Decimal>())
            d = value.value<Decimal>();
        else if (isText)
            d = Decimal::parse(text);
        else if (value.canConvert<qlonglong>())
            d = Decimal::fromRaw(value.toLongLong() * Decimal::kOne);
        if (!d)
            return ValueProblem::NotANumber;
        if (kind == IntegerKind && d->raw() % Decimal::kOne != 0)
            return ValueProblem::NotANumber;
        if (m_digits.value(f) > 0 && integerDigits(d->raw()) > m_digits.value(f))
            return ValueProblem::OutOfRange;
        value = kind == IntegerKind ? QVariant(qlonglong(d->raw() / Decimal::kOne)) : d->toVariant();
        return ValueProblem::None;
    }
    case DateKind:
    case DateTimeKind: {
        if (!isText)
            return value.canConvert<QDateTime>() ? ValueProblem::None : ValueProblem::NotADate;
        QDateTime when = QDateTime::fromString(text, Qt::ISODate);
        if (!when.isValid())
            when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!when.isValid())
            when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!when.isValid()) {
            const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (day.isValid())
                when = day.startOfDay();
        }
        if (!when.isValid())
            return ValueProblem::NotADate;
        value = kind == DateKind ? QVariant(when.date()) : QVariant(when);
        return ValueProblem::None;
    }
    case TextKind:
        if (m_maxLength.value(f) > 0 && value.toString().size() > m_maxLength.value(f))
            return ValueProblem::TooLong;
        return ValueProblem::None;
    case OtherKind: return ValueProblem::None;
    }
    return ValueProblem::None;
}

bool Dataset::setValue(const QString &field, const QVariant &value)
{
    m_valueProblem = ValueProblem::None;
    if (!isEditing()) {
        m_valueProblem = ValueProblem::NotEditing;
        return false;
    }
    if (isLookupField(field)) {
        m_valueProblem = ValueProblem::NotEditing;
        return false;
    }
    QVariant normal = value;
    m_valueProblem = checkValue(field, normal);
    if (m_valueProblem != ValueProblem::None)
        return false;
    const int f = m_fields.indexOf(field);
    m_buffer[f] = normal;
    m_set[f] = true;
    for (const Binding &b : std::as_const(m_bindings))
        if (b.edit && b.field.compare(field, Qt::CaseInsensitive) == 0 && b.edit->text() != value.toString())
            b.edit->setText(value.toString());
    m_model->rowChanged(m_row);
    return true;
}

bool Dataset::beginTyping()
{
    if (isEditing())
        return true;
    if (!m_editOnTyping || !isActive() || m_readOnly)
        return false;
    return isEmpty() ? append() : edit();
}

bool Dataset::edit()
{
    if (isEditing())
        return true;
    if (m_state != State::Browse || m_row < 0 || !mayEdit(m_row))
        return false;
    ensureLoaded(m_row);
    m_buffer = m_rows.at(m_row);
    m_set = QList<bool>(m_fields.count(), false);
    setState(State::Edit);
    showBindings();
    return true;
}

bool Dataset::insertAt(int row)
{
    m_model->insertBegin(row);
    m_rows.insert(row, QVariantList());
    m_pending = row;
    m_row = row;
    m_buffer = QVariantList(m_fields.count());
    m_set = QList<bool>(m_fields.count(), false);  // unset fields take the table's defaults
    m_state = State::Insert;
    m_model->insertEnd();
    emit stateChanged(m_state);
    emit currentChanged(m_row);
    showBindings();
    return true;
}

bool Dataset::insert()
{
    if (!isActive() || m_readOnly)
        return false;
    if (m_state == State::Insert && !m_set.contains(true))
        return true;
    if (isEditing() && !post())
        return false;
    return insertAt(qMax(0, m_row));
}

bool Dataset::append()
{
    if (!isActive() || m_readOnly)
        return false;
    if (m_state == State::Insert && !m_set.contains(true) && m_pending == rowCount() - 1)
        return true;
    if (m_state == State::Insert && !m_set.contains(true))
        dropPending();
    if (isEditing() && !post())
        return false;
    return insertAt(rowCount());
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (m_postCheck) {
        m_error = QSqlError();
        if (!m_postCheck())
            return false;
    }
    if (m_postHandler)
        return postThroughOwner();
    const QList<int> order = orderFields();
    QVariantMap values;
    QString statement;
    bool positionMayChange = m_state == State::Insert;
    if (m_state == State::Edit) {
        const QVariantList original = m_rows.at(m_row);
        QStringList sets;
        for (int i = 0; i < m_fields.count(); ++i) {
            if (!m_set.at(i))
                continue;
            const QString name = QStringLiteral("ds_v%1").arg(i);
            sets << ident(m_fields.fieldName(i)) + QStringLiteral(" = :") + name;
            values.insert(name, m_buffer.at(i));
            positionMayChange = positionMayChange || order.contains(i);
        }
        if (sets.isEmpty()) {
            cancel();
            return true;
        }
        statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                        .arg(m_table, sets.join(QStringLiteral(", ")), identity(original, values), selectList());
    } else {
        QStringList columns, placeholders;
        for (int i = 0; i < m_fields.count(); ++i) {
            if (!m_set.at(i))
                continue;
            const QString name = QStringLiteral("ds_v%1").arg(i);
            columns << ident(m_fields.fieldName(i));
            placeholders << u':' + name;
            values.insert(name, m_buffer.at(i));
        }
        statement = columns.isEmpty()
                        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_table, selectList())
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                              .arg(m_table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")),
                                   selectList());
    }
    sql::Query q(m_statements, statement);
    if (!run(q, values))
        return fail(q.error());
    if (!q.next())
        return fail(QStringLiteral("该记录已被其他用户修改或删除，请刷新后再试。"));
    // The row as stored: defaults, generated numbers and triggers' changes included.
    const QSqlRecord stored = q.raw().record();
    QVariantList row;
    for (int i = 0; i < m_fields.count(); ++i)
        row.append(q.value(stored.indexOf(m_fields.fieldName(i))));
    q.raw().finish();
    finishPost(row, positionMayChange);
    return true;
}

// The owner stores the row; the dataset reads it back by the key it names.
bool Dataset::postThroughOwner()
{
    PostRequest request;
    request.inserting = m_state == State::Insert;
    bool positionMayChange = request.inserting;
    const QList<int> order = orderFields();
    for (int i = 0; i < m_fields.count(); ++i) {
        if (!m_set.at(i))
            continue;
        request.changes.insert(m_fields.fieldName(i), m_buffer.at(i));
        positionMayChange = positionMayChange || order.contains(i);
    }
    if (request.changes.isEmpty()) {
        // Nothing typed: nothing for the owner to store (a new row is dropped).
        cancel();
        return true;
    }
    if (!request.inserting)
        request.originalKey = keyOf(m_rows.at(m_row));
    const PostResult result = m_postHandler(request);
    if (!result.stored) {
        m_error = result.error;
        return false;
    }
    QVariantList row;
    if (!readRow(result.key.isEmpty() ? request.originalKey : result.key, &row)) {
        // Stored, but not found again (the owner changed its key): shown as typed.
        row = m_buffer;
    }
    finishPost(row, positionMayChange);
    return true;
}

// A row was stored: it takes its place among the rows and the summary follows it.
void Dataset::finishPost(const QVariantList &row, bool positionMayChange)
{
    const bool wasInsert = m_state == State::Insert;
    m_pending = -1;
    m_buffer.clear();
    m_set.clear();
    m_error = {};
    m_state = State::Browse;
    const QVariantList before = wasInsert ? QVariantList() : m_rows.at(m_row);
    const int sizeBefore = int(m_rows.size());
    placeRow(m_row, row, positionMayChange);
    carrySummary(before, int(m_rows.size()) == sizeBefore ? row : QVariantList());
    emit stateChanged(m_state);
    emit currentChanged(m_row);
    emit rowsWritten();
    showBindings();
}

// The key of a row by field name: its key fields, or all its fields when it has none.
QVariantMap Dataset::keyOf(const QVariantList &row) const
{
    QVariantMap key;
    if (m_keys.isEmpty())
        for (int i = 0; i < m_fields.count(); ++i)
            key.insert(m_fields.fieldName(i), row.value(i));
    for (int f : m_keys)
        key.insert(m_fields.fieldName(f), row.value(f));
    return key;
}

// Reads one row of the table by its key, whatever the filter.
bool Dataset::readRow(const QVariantMap &key, QVariantList *row)
{
    if (key.isEmpty())
        return false;
    QStringList parts;
    QVariantMap values;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        const int f = m_fields.indexOf(it.key());
        if (f < 0)
            return false;
        if (it.value().isNull()) {
            parts << ident(m_fields.fieldName(f)) + QStringLiteral(" IS NULL");
            continue;
        }
        const QString name = QStringLiteral("ds_r%1").arg(f);
        parts << ident(m_fields.fieldName(f)) + QStringLiteral(" = :") + name;
        values.insert(name, it.value());
    }
    sql::Query q(
        m_statements,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selectList(), m_table, parts.join(QStringLiteral(" AND "))));
    if (!run(q, values) || !q.next())
        return false;
    const QSqlRecord stored = q.raw().record();
    row->clear();
    for (int i = 0; i < m_fields.count(); ++i)
        row->append(q.value(stored.indexOf(m_fields.fieldName(i))));
    return true;
}

void Dataset::setTextHandler(const QString &field, TextHandler handler)
{
    if (handler)
        m_textHandlers.insert(field.toLower(), std::move(handler));
    else
        m_textHandlers.remove(field.toLower());
}

void Dataset::setBlankRow(bool on)
{
    if (on == m_blankRow)
        return;
    const bool shownBefore = showsBlankRow();
    const bool shownAfter = on && !m_readOnly && !m_fields.isEmpty();
    const int at = int(m_rows.size());
    if (shownAfter)
        m_model->insertBegin(at);
    else if (shownBefore)
        m_model->removeBegin(at);
    m_blankRow = on;
    if (shownAfter)
        m_model->insertEnd();
    else if (shownBefore)
        m_model->removeEnd();
}

// Puts a stored row where the sort order places it among the other rows, or
// takes it out of view when it no longer meets the filter. Asks the database
// only when the row's place or membership may have changed.
bool Dataset::placeRow(int from, const QVariantList &row, bool positionMayChange)
{
    const bool filtered = !m_condition.isEmpty() || !m_columnFilters.isEmpty() || !m_statement.isEmpty();
    int to = from;
    bool visible = true;
    if (positionMayChange || filtered) {
        QVariantMap values;
        const QString w = where(values);
        const QString self = identity(row, values);
        QString before = QStringLiteral("1 = 0");
        if (positionMayChange) {
            QStringList terms, equal;
            for (int f : orderFields()) {
                const QString column = ident(m_fields.fieldName(f));
                const QString name = QStringLiteral("ds_b%1").arg(f);
                const bool desc = orderOf(m_sort, m_fields.fieldName(f)) == Qt::DescendingOrder;
                const bool null = row.value(f).isNull();
                if (!null)
                    values.insert(name, row.value(f));
                // Nulls sort last in either direction.
                const QString earlier = null ? column + QStringLiteral(" IS NOT NULL")
                                             : column + (desc ? QStringLiteral(" > :") : QStringLiteral(" < :")) + name;
                terms << u'('
                             + (equal.isEmpty() ? QString()
                                                : equal.join(QStringLiteral(" AND ")) + QStringLiteral(" AND "))
                             + earlier + u')';
                equal << (null ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = :") + name);
            }
            if (!terms.isEmpty())
                before = terms.join(QStringLiteral(" OR "));
        }
        sql::Query q(m_db, QStringLiteral("SELECT coalesce(sum(CASE WHEN %1 THEN 1 ELSE 0 END), 0), "
                                          "coalesce(sum(CASE WHEN %2 THEN 1 ELSE 0 END), 0) FROM %3%4")
                               .arg(before, self, source(), w));
        if (run(q, values) && q.next()) {
            if (positionMayChange)
                to = int(q.value(0).toLongLong());
            visible = q.value(1).toLongLong() > 0;
        } else {
            m_error = q.error();
        }
    }
    if (!visible) {
        m_model->removeBegin(from);
        m_rows.removeAt(from);
        m_model->removeEnd();
        m_row = qMin(from, int(m_rows.size()) - 1);
        return true;
    }
    to = qBound(0, to, int(m_rows.size()) - 1);
    if (to == from) {
        m_rows[from] = row;
        m_row = from;
        m_model->rowChanged(from);
        return true;
    }
    m_model->moveBegin(from, to);
    m_rows.move(from, to);
    m_rows[to] = row;
    m_row = to;
    m_model->moveEnd();
    m_model->rowChanged(to);
    return true;
}

void Dataset::dropPending()
{
    const int row = m_pending;
    if (row < 0)
        return;
    // A view moving its cursor off the row being removed must not store the
    // dropped row: moves wait until the row is gone.
    m_dropping = true;
    m_model->removeBegin(row);
    m_rows.removeAt(row);
    m_pending = -1;
    m_buffer.clear();
    m_set.clear();
    m_state = State::Browse;
    m_row = qMin(row, int(m_rows.size()) - 1);
    m_model->removeEnd();
    m_dropping = false;
    emit stateChanged(m_state);
    emit currentChanged(m_row);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        dropPending();
    } else {
        m_buffer.clear();
        m_set.clear();
        setState(State::Browse);
        m_model->rowChanged(m_row);
    }
    showBindings();
}

bool Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (isEditing())
        cancel();
    if (m_state != State::Browse || m_row < 0 || m_readOnly)
        return false;
    ensureLoaded(m_row);
    QVariantMap values;
    sql::Query q(m_statements,
                 QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, identity(m_rows.at(m_row), values)));
    if (!run(q, values))
        return fail(q.error());
    m_error = {};
    const int row = m_row;
    const QVariantList gone = m_rows.at(row);
    m_model->removeBegin(row);
    m_rows.removeAt(row);
    m_model->removeEnd();
    carrySummary(gone, QVariantList());
    m_row = qMin(row, rowCount() - 1);
    emit currentChanged(m_row);
    emit rowsWritten();
    showBindings();
    return true;
}

bool Dataset::aggregate(const QList<QPair<QString, Aggregate>> &items, QList<Decimal> *results)
{
    results->clear();
    if (items.isEmpty())
        return true;
    QStringList columns;
    for (const auto &[field, kind] : items) {
        const int f = m_fields.indexOf(field);
        if (kind == Aggregate::Count)
            columns << QStringLiteral("count(*)");
        else if (f < 0)
            columns << QStringLiteral("NULL");
        else
            columns << (kind == Aggregate::Sum ? QStringLiteral("sum(%1)") : QStringLiteral("avg(%1)"))
                           .arg(ident(m_fields.fieldName(f)));
    }
    finishBuilding();
    QVariantMap values;
    const QString statement = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                              + rowSource(values);
    return readFirstRow(statement, values, [&](const sql::Query &q) {
        for (int i = 0; i < items.size(); ++i)
            results->append(q.decimal(i));
    });
}

// The number of `rows` and the summary's figures over them.
QString Dataset::countStatement(const QString &rows) const
{
    return QStringLiteral("SELECT count(*)") + summaryColumns() + QStringLiteral(" FROM ") + rows;
}

// What the summary adds to a statement: a sum, and for averages the count of values too.
QString Dataset::summaryColumns() const
{
    QString columns;
    for (const SummaryItem &item : m_summary) {
        const int f = m_fields.indexOf(item.field);
        if (f < 0 || item.kind == Aggregate::Count)  // counts are the number of rows
            columns += QStringLiteral(", 0, 0");
        else
            columns += QStringLiteral(", sum(%1), count(%1)").arg(ident(m_fields.fieldName(f)));
    }
    return columns;
}

void Dataset::readSummary(const QVariantList &row, int firstColumn)
{
    for (int i = 0; i < m_summary.size(); ++i) {
        m_summary[i].sum = Decimal::fromVariant(row.value(firstColumn + 2 * i));
        m_summary[i].values = row.value(firstColumn + 2 * i + 1).toLongLong();
    }
    m_summaryValid = true;
    emit summaryChanged();
}

void Dataset::readSummary(const sql::Query &q, int firstColumn)
{
    for (int i = 0; i < m_summary.size(); ++i) {
        m_summary[i].sum = q.decimal(firstColumn + 2 * i);
        m_summary[i].values = q.value(firstColumn + 2 * i + 1).toLongLong();
    }
    m_summaryValid = true;
    emit summaryChanged();
}

// Replaces a row's part of the summary by its new values (an empty list: no row).
void Dataset::carrySummary(const QVariantList &before, const QVariantList &after)
{
    if (!m_summaryValid || m_summary.isEmpty())
        return;
    for (SummaryItem &item : m_summary) {
        const int f = m_fields.indexOf(item.field);
        if (f < 0 || item.kind == Aggregate::Count)
            continue;
        if (!before.isEmpty() && !before.value(f).isNull()) {
            item.sum -= Decimal::fromVariant(before.value(f));
            --item.values;
        }
        if (!after.isEmpty() && !after.value(f).isNull()) {
            item.sum += Decimal::fromVariant(after.value(f));
            ++item.values;
        }
    }
    emit summaryChanged();
}

QString Dataset::filterKey() const
{
    QStringList parts{m_condition};
    for (auto it = m_conditionValues.cbegin(); it != m_conditionValues.cend(); ++it)
        parts << it.key() << it.value().toString();
    for (auto it = m_columnFilters.cbegin(); it != m_columnFilters.cend(); ++it)
        parts << it.key() << it.value();
    return parts.join(QChar(0x1f));
}

void Dataset::setSummary(const QList<QPair<QString, Aggregate>> &items)
{
    // The same summary again (a grid taking a dataset opened with it) keeps
    // what the count read: no second pass over the rows.
    if (items == summaryItems())
        return;
    m_summary.clear();
    for (const auto &[field, kind] : items)
        m_summary.append({field, kind, Decimal(), 0});
    m_summaryValid = false;
}

bool Dataset::refreshSummary()
{
    if (!isActive() || m_summary.isEmpty())
        return true;
    finishBuilding();
    QVariantMap values;
    const QString statement = countStatement(rowSource(values));
    return readFirstRow(statement, values, [&](const sql::Query &q) { readSummary(q, 1); });
}

QList<QPair<QString, Aggregate>> Dataset::summaryItems() const
{
    QList<QPair<QString, Aggregate>> items;
    for (const SummaryItem &item : m_summary)
        items.append({item.field, item.kind});
    return items;
}

QList<Decimal> Dataset::summary() const
{
    QList<Decimal> result;
    const qint64 rows = m_rows.size() - (m_pending >= 0 ? 1 : 0);
    for (const SummaryItem &item : m_summary) {
        switch (item.kind) {
        case Aggregate::Sum: result.append(m_summaryValid ? item.sum : Decimal()); break;
        case Aggregate::Average:
            result.append(m_summaryValid && item.values > 0 ? item.sum / Decimal::fromRaw(item.values * Decimal::kOne)
                                                            : Decimal());
            break;
        case Aggregate::Count: result.append(Decimal::fromRaw(rows * Decimal::kOne)); break;
        }
    }
    return result;
}

void Dataset::bind(QLineEdit *edit, const QString &field, bool readOnly)
{
    m_bindings.append({edit, field, readOnly});
    if (!readOnly)
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (isEditing())
                setValue(field, text);
        });
    showBindings();
}

void Dataset::bind(QAbstractItemView *view)
{
    view->setModel(m_model);
    m_views.append(view);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && current.row() != m_row && !moveTo(current.row()))
            showBindings();  // the move was refused: the grid goes back to the current row
    });
    showBindings();
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::showBindings()
{
    for (const QPointer<QAbstractItemView> &view : std::as_const(m_views)) {
        if (!view || !view->selectionModel())
            continue;
        const QModelIndex index = m_row >= 0 ? m_model->index(m_row, qMax(0, view->currentIndex().column()))
                                             : QModelIndex();
        if (view->currentIndex().row() != m_row)
            view->selectionModel()->setCurrentIndex(index,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!b.edit)
            continue;
        b.edit->setText(value(b.field).toString());
        b.edit->setReadOnly(b.readOnly || !isEditing());
    }
}

}  // namespace platform
