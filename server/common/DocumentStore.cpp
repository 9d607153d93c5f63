/*
 * Reads and writes the documents of one kind, building its SQL from the table names, columns and
 * statements that the kind supplies. A document can be changed only while it is in its initial
 * state: header writes test zt in their WHERE clause, while line writes first lock the header row
 * through lockHeader(). The helpers putHeader(), putLine(), approveIn() and refreshTotal() never
 * commit, so that approve() and the other public writes can join several of them in one
 * transaction. Results travel as a WriteResult, where a default one means success, and reads
 * report failures through an optional error pointer.
 */
#include "DocumentStore.h"

#include <QSqlRecord>

#include "platform/Assert.h"
#include "platform/Decimal.h"
#include "platform/Sql.h"

namespace server {

using platform::sql::ErrorKind;
using platform::sql::Query;
using platform::sql::Transaction;

namespace {

QString ident(const char *name) { return QString::fromLatin1(name); }

// Keeps the database error and singles out a duplicate key, so that a caller can tell a number
// already in use from other failures.
WriteResult failed(const QSqlError &error)
{
    WriteResult r;
    switch (platform::sql::classify(error)) {
    case ErrorKind::Duplicate: r.status = WriteResult::Duplicate; break;
    default: r.status = WriteResult::Failed; break;
    }
    r.error = error;
    return r;
}

// Carries no database error, because the statement itself ran; the stored state is what refused
// the write.
WriteResult locked() { return {WriteResult::Locked, {}, {}}; }

// Runs a write that depends on the stored state and commits it: no row written
// means another workstation changed the document first.
WriteResult commitConditional(Query &write, Transaction &transaction)
{
    if (!write.exec())
        return failed(write.error());
    if (write.numRowsAffected() != 1)
        return locked();
    // Committing comes after the row count, so a write that did not hit exactly one row is never
    // made permanent here.
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Turns the current row into a map keyed by lower-case field name, so lookups do not depend on the
// case the driver reports. The record is passed in, which lets lines() fetch it once for all rows.
QVariantMap recordOf(const Query &q, const QSqlRecord &record)
{
    QVariantMap row;
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), q.value(i));
    return row;
}

}  // namespace

WriteResult failedWrite(const QSqlError &error) { return failed(error); }

DocumentStore::DocumentStore(const DocumentKind &kind, DocumentContext context)
    : m_kind(kind), m_context(std::move(context))
{}

// Proposes a number from the work day and the count of that day's documents. With 12 documents on
// 5 March 2024 the base is 20240305001 and the first candidate 20240305013. Nothing reserves the
// number: until a row is stored, another call can return the same one. An empty result means a
// query failed.
std::optional<QString> DocumentStore::newCode(int depth, QSqlError *error) const
{
    const QString table = ident(m_kind.headerTable);
    const QDate day = m_context.workDay;
    // The eleven-digit base yyyymmdd001; the day's count is added to the whole number.
    const qint64 base = qint64(day.year()) * 10000000 + day.month() * 100000 + day.day() * 1000 + 1;
    // After deletions or renumbering the count can point at a number still in use. Each further
    // round raises depth by one and counts again, so the candidate moves on until it is free. A
    // caller can start with a higher depth to skip numbers.
    for (;; ++depth) {
        // The range includes the start of the day and excludes the start of the next, so documents
        // stamped with a time of day are counted too.
        Query count(m_context.db,
                    QStringLiteral("SELECT count(*) FROM %1 WHERE kdrq >= :day AND kdrq < :next").arg(table));
        count.bind(QStringLiteral("day"), QVariant(day.startOfDay()));
        count.bind(QStringLiteral("next"), QVariant(day.addDays(1).startOfDay()));
        if (!count.exec() || !count.next()) {
            if (error)
                *error = count.error();
            return std::nullopt;
        }
        const QString candidate = QString::number(base + count.value(0).toLongLong() + depth);
        Query exists(m_context.db, QStringLiteral("SELECT count(*) FROM %1 WHERE code = :code").arg(table));
        exists.bind(QStringLiteral("code"), candidate);
        if (!exists.exec() || !exists.next()) {
            if (error)
                *error = exists.error();
            return std::nullopt;
        }
        if (exists.value(0).toLongLong() == 0)
            return candidate;
    }
}

// Gives the columns a new header starts with. The date is the context's work day, which need not
// be today's, and the creator goes into whichever column the kind names.
QVariantMap DocumentStore::initialHeader(const QString &code) const
{
    QVariantMap values;
    values.insert(QStringLiteral("code"), code);
    values.insert(QStringLiteral("kdrq"), m_context.workDay.startOfDay());
    values.insert(ident(m_kind.creatorColumn), m_context.operatorCode);
    for (const InitialValue &v : m_kind.initialValues)
        values.insert(QLatin1String(v.column), QString::fromUtf8(v.value));
    // Inserted last, so an initial value for zt in the kind's list cannot replace the state that
    // the later conditional writes look for.
    values.insert(QStringLiteral("zt"), QString::fromUtf8(m_kind.initialState));
    return values;
}

// Takes a free number and stores the header as a single INSERT. Another workstation can take the
// number between the two steps; a duplicate key error then comes back as Duplicate instead of
// being retried here.
WriteResult DocumentStore::createDocument(QString *code) const
{
    QSqlError error;
    const std::optional<QString> number = newCode(0, &error);
    if (!number)
        return failed(error);
    const QVariantMap values = initialHeader(*number);
    QStringList columns;
    QStringList holders;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        holders << u':' + it.key();
    }
    Query insert(m_context.db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(ident(m_kind.headerTable), columns.join(u", "), holders.join(u", ")));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        insert.bind(it.key(), it.value());
    if (!insert.exec())
        return failed(insert.error());
    // The caller's variable is set only after the insert succeeded, so it keeps its old value on
    // failure.
    if (code)
        *code = *number;
    return {};
}

// Writes the given columns if the document is still in its initial state, and reports Locked if it
// has moved on or is gone. It neither opens nor commits a transaction, and changes must not be
// empty, since the SET list would be empty too.
WriteResult DocumentStore::putHeader(const QString &code, const QVariantMap &changes) const
{
    QStringList sets;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Names come from the kind's editors, never from input.
        SHOP_ASSERT_X(!DocumentKind::protectedColumns().contains(it.key(), Qt::CaseInsensitive),
                      "header write of a protected column");
        // The condition binds :old_code and :old_zt, so a column with that prefix could share a
        // placeholder with it and mix the new value with the condition.
        SHOP_ASSERT_X(!it.key().startsWith(u"old_"), "header write of a reserved name");
        sets << QStringLiteral("%1 = :%1").arg(it.key());
    }
    Query update(m_context.db, QStringLiteral("UPDATE %1 SET %2 WHERE code = :old_code AND zt = :old_zt")
                                   .arg(ident(m_kind.headerTable), sets.join(u", ")));
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        update.bind(it.key(), it.value());
    update.bind(QStringLiteral("old_code"), code);
    update.bind(QStringLiteral("old_zt"), QString::fromUtf8(m_kind.initialState));
    if (!update.exec())
        return failed(update.error());
    if (update.numRowsAffected() != 1)
        return locked();
    return {};
}

WriteResult DocumentStore::saveHeader(const QString &code, const QVariantMap &changes) const
{
    // Nothing to save counts as success and keeps putHeader() from building an UPDATE without
    // columns.
    if (changes.isEmpty())
        return {};
    Transaction transaction(m_context.db);
    if (WriteResult r = putHeader(code, changes); !r)
        return r;
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

WriteResult DocumentStore::approve(const QString &code) const { return approve(code, {}, {}); }

// Saves what is still pending in the window and approves the document as one unit. The order
// matters: the header and the line can be written only before approveIn() changes the state, and
// the total must include the pending line. A failure at any step returns before the commit.
WriteResult DocumentStore::approve(const QString &code, const QVariantMap &headerChanges, const PendingLine &line) const
{
    Transaction transaction(m_context.db);
    if (!transaction.isActive())
        return failed(transaction.error());
    // With nothing pending the lock is skipped, as the state condition in approveIn() is enough to
    // refuse a document that has changed.
    if (!headerChanges.isEmpty() || !line.values.isEmpty()) {
        if (WriteResult r = lockHeader(code); !r)
            return r;
    }
    if (!headerChanges.isEmpty()) {
        if (WriteResult r = putHeader(code, headerChanges); !r)
            return r;
    }
    if (!line.values.isEmpty()) {
        // A line whose goods code is not found gives NotStored, and the approval goes on without
        // it. Any other failure stops the approval.
        const WriteResult r = putLine(code, line.id, line.values, nullptr);
        if (!r && r.status != WriteResult::NotStored)
            return r;
    }
    if (WriteResult r = approveIn(code); !r)
        return r;
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Moves the document from the initial to the final state and records the work day and the
// operator. It must run inside the caller's transaction, so that the recomputed total and the new
// state are committed together.
WriteResult DocumentStore::approveIn(const QString &code) const
{
    // The posting trigger adds up zje: recompute it first, since deleting a
    // line does not (some path may have missed the window's recomputation).
    if (WriteResult r = refreshTotal(code); !r)
        return r;
    // The condition on the old state lets only one of two simultaneous approvals succeed: the
    // second finds no row in the initial state and gets Locked.
    Query update(m_context.db, QStringLiteral("UPDATE %1 SET shrq = :shrq, shr = :shr, zt = :zt "
                                              "WHERE code = :code AND zt = :initial")
                                   .arg(ident(m_kind.headerTable)));
    update.bind(QStringLiteral("shrq"), QVariant(m_context.workDay.startOfDay()));
    update.bind(QStringLiteral("shr"), m_context.operatorCode);
    update.bind(QStringLiteral("zt"), QString::fromUtf8(m_kind.finalState));
    update.bind(QStringLiteral("code"), code);
    update.bind(QStringLiteral("initial"), QString::fromUtf8(m_kind.initialState));
    if (!update.exec())
        return failed(update.error());
    if (update.numRowsAffected() != 1)
        return locked();
    return {};
}

// The state is tested in the DELETE itself, leaving no gap between checking and deleting. An
// approved or missing document gives Locked.
WriteResult DocumentStore::deleteDocument(const QString &code) const
{
    Transaction transaction(m_context.db);
    Query del(m_context.db,
              QStringLiteral("DELETE FROM %1 WHERE code = :code AND zt = :initial").arg(ident(m_kind.headerTable)));
    del.bind(QStringLiteral("code"), code);
    del.bind(QStringLiteral("initial"), QString::fromUtf8(m_kind.initialState));
    return commitConditional(del, transaction);
}

// Changes the number only in the initial state. A number already taken comes back as Duplicate
// where the table's key rejects it.
WriteResult DocumentStore::renumber(const QString &code, const QString &newCode) const
{
    Transaction transaction(m_context.db);
    Query update(m_context.db, QStringLiteral("UPDATE %1 SET code = :newcode WHERE code = :code AND zt = :initial")
                                   .arg(ident(m_kind.headerTable)));
    update.bind(QStringLiteral("newcode"), newCode);
    update.bind(QStringLiteral("code"), code);
    update.bind(QStringLiteral("initial"), QString::fromUtf8(m_kind.initialState));
    return commitConditional(update, transaction);
}

// An empty result stands both for a failed query and for a document that does not exist.
std::optional<QString> DocumentStore::state(const QString &code, QSqlError *error) const
{
    Query q(m_context.db, QStringLiteral("SELECT zt FROM %1 WHERE code = :code").arg(ident(m_kind.headerTable)));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.error();
        return std::nullopt;
    }
    return q.value(0).toString();
}

// Runs the kind's own total statement for this document and does nothing, successfully, for a kind
// without one. It uses the store's connection, so inside a transaction it sees the line changes
// made just before.
WriteResult DocumentStore::refreshTotal(const QString &code) const
{
    if (!m_kind.totalStatement)
        return {};
    Query total(m_context.db, QString::fromUtf8(m_kind.totalStatement));
    total.bind(QStringLiteral("code"), code);
    if (!total.exec())
        return failed(total.error());
    return {};
}

// Holds the header row until the transaction ends, so another workstation cannot approve the
// document while its lines are being changed. Outside a transaction the lock would not last until
// the next statement.
WriteResult DocumentStore::lockHeader(const QString &code) const
{
    Query q(m_context.db,
            QStringLiteral("SELECT zt FROM %1 WHERE code = :code FOR UPDATE").arg(ident(m_kind.headerTable)));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec())
        return failed(q.error());
    // A missing header is reported like a locked one: in both cases its lines must not be written.
    if (!q.next() || isLocked(q.value(0).toString()))
        return locked();
    return {};
}

// Stores one line in its own transaction: an id above zero updates that line, any other id inserts
// a new one. The header is locked first, because putLine() does not look at the document's state.
WriteResult DocumentStore::writeLine(const QString &code, int id, const QVariantMap &values, int *newId) const
{
    Transaction transaction(m_context.db);
    if (!transaction.isActive())
        return failed(transaction.error());
    if (WriteResult r = lockHeader(code); !r)
        return r;
    if (WriteResult r = putLine(code, id, values, newId); !r)
        return r;
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Writes a line for a caller that already holds the header lock and commits afterwards. values may
// hold just the changed columns when updating.
WriteResult DocumentStore::putLine(const QString &code, int id, const QVariantMap &values, int *newId) const
{
    const QString spcode = values.value(QStringLiteral("spcode")).toString();
    // The check runs only when the goods code is among the values, so editing just a quantity does
    // not look the goods up again. An unknown code gives NotStored with no database error.
    if (m_kind.goodsCheckStatement && values.contains(QStringLiteral("spcode"))) {
        Query check(m_context.db, QString::fromUtf8(m_kind.goodsCheckStatement));
        check.bind(QStringLiteral("code"), spcode);
        if (!check.exec())
            return failed(check.error());
        if (!check.next())
            return {WriteResult::NotStored, {}, {}};
    }
    const QString table = ident(m_kind.lineTable);
    if (id > 0) {
        // Columns watched by a trigger are named only when their value changes.
        QVariantMap changed = values;
        for (const QString &column : m_kind.updateOnlyWhenChanged) {
            if (!changed.contains(column))
                continue;
            Query stored(m_context.db,
                         QStringLiteral("SELECT %1 FROM %2 WHERE id = :id AND code = :code").arg(column, table));
            stored.bind(QStringLiteral("id"), id);
            stored.bind(QStringLiteral("code"), code);
            if (!stored.exec())
                return failed(stored.error());
            // Compared as decimals, so a stored 5.00 and a typed "5" are equal and the column is
            // dropped. A stored null never counts as equal, so typing 0 over it is still written.
            if (stored.next() && !stored.value(0).isNull()
                && Decimal::fromVariant(stored.value(0)) == Decimal::fromVariant(changed.value(column)))
                changed.remove(column);
        }
        // All values were dropped as unchanged, or none were given: success without an UPDATE,
        // which would have had an empty SET list.
        if (changed.isEmpty())
            return {};
        const QVariantMap &values = changed;
        QStringList sets;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            sets << QStringLiteral("%1 = :%1").arg(it.key());
        Query update(
            m_context.db,
            QStringLiteral("UPDATE %1 SET %2 WHERE id = :line_id AND code = :line_code").arg(table, sets.join(u", ")));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            update.bind(it.key(), it.value());
        update.bind(QStringLiteral("line_id"), id);
        update.bind(QStringLiteral("line_code"), code);
        if (!update.exec())
            return failed(update.error());
        // The line was deleted meanwhile or belongs to another document, so the write is refused
        // as Locked.
        if (update.numRowsAffected() != 1)
            return locked();
    } else {
        QVariantMap row = values;
        // Set after copying the values, so the line belongs to this document even if the values
        // carry another code.
        row.insert(QStringLiteral("code"), code);
        QStringList columns;
        QStringList holders;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            columns << it.key();
            holders << u':' + it.key();
        }
        Query insert(m_context.db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
                                       .arg(table, columns.join(u", "), holders.join(u", ")));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            insert.bind(it.key(), it.value());
        if (!insert.exec() || !insert.next())
            return failed(insert.error());
        if (newId)
            *newId = insert.value(0).toInt();
    }
    return {};
}

// Removes a line under the header lock and recomputes the total before committing, so both change
// together. A line that is already gone is no error, since the number of deleted rows is not
// tested.
WriteResult DocumentStore::deleteLine(const QString &code, int id) const
{
    Transaction transaction(m_context.db);
    if (!transaction.isActive())
        return failed(transaction.error());
    if (WriteResult r = lockHeader(code); !r)
        return r;
    Query del(m_context.db,
              QStringLiteral("DELETE FROM %1 WHERE id = :id AND code = :code").arg(ident(m_kind.lineTable)));
    del.bind(QStringLiteral("id"), id);
    del.bind(QStringLiteral("code"), code);
    if (!del.exec())
        return failed(del.error());
    if (WriteResult r = refreshTotal(code); !r)
        return r;
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Finds the goods for a text typed into a line. An empty map can mean no statement for this kind,
// no match, an ambiguous match or a failed query; only the failure sets error.
QVariantMap DocumentStore::lookUpTypedCode(const QString &typed, const QVariantMap &header, QSqlError *error) const
{
    if (!m_kind.typedCodeStatement)
        return {};
    // Typed codes are compared without their trailing blanks, as keys are stored.
    QString text = typed;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    Query q(m_context.db, QString::fromUtf8(m_kind.typedCodeStatement));
    // The same text is bound as code and as barcode, so one statement can accept either. Leading
    // blanks are kept.
    q.bind(QStringLiteral("code"), text);
    q.bind(QStringLiteral("barcode"), text);
    for (const HeaderValue &p : m_kind.typedCodeParameters)
        q.bind(QLatin1String(p.placeholder), header.value(QLatin1String(p.field)).toString());
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return {};
    }
    if (!q.next())
        return {};
    // The row is copied before the uniqueness test, because the next call to next() moves the
    // query off it.
    const QVariantMap goods = recordOf(q, q.raw().record());
    // Where the text must name exactly one goods, a second row cancels it too.
    if (m_kind.typedCodeUnique && q.next())
        return {};
    return goods;
}

// Replaces the settlement lines with the party's open documents under the header lock. A party
// with none leaves the document without lines. The kind must have an open documents statement, as
// the assertion demands.
WriteResult DocumentStore::refillSettlementLines(const QString &code, const QString &party) const
{
    SHOP_ASSERT(m_kind.settlement.openDocumentsStatement);
    Transaction transaction(m_context.db);
    if (!transaction.isActive())
        return failed(transaction.error());
    if (WriteResult r = lockHeader(code); !r)
        return r;
    Query del(m_context.db, QStringLiteral("DELETE FROM %1 WHERE code = :code").arg(ident(m_kind.lineTable)));
    del.bind(QStringLiteral("code"), code);
    if (!del.exec())
        return failed(del.error());
    // One line per open document, settled now 0, in the listing's order.
    Query insert(m_context.db,
                 QStringLiteral("INSERT INTO %1 (code, cgdh, djje, yfje, fkje) "
                                "SELECT :code, o.code, o.zje, o.yfje, 0 FROM (%2) o")
                     .arg(ident(m_kind.lineTable), QString::fromUtf8(m_kind.settlement.openDocumentsStatement)));
    // :code is the settlement's own number, while :party belongs to the kind's statement nested in
    // the FROM clause; both are bound on the one query.
    insert.bind(QStringLiteral("code"), code);
    insert.bind(QStringLiteral("party"), party);
    if (!insert.exec())
        return failed(insert.error());
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Returns the first row's price for these goods and this customer. No value means no statement, no
// earlier price or a failed query, whereas a row whose price is null returns a null variant.
std::optional<QVariant> DocumentStore::lastPrice(const QString &spcode, const QString &customer, QSqlError *error) const
{
    if (!m_kind.lastPriceStatement)
        return std::nullopt;
    Query q(m_context.db, QString::fromUtf8(m_kind.lastPriceStatement));
    q.bind(QStringLiteral("spcode"), spcode);
    q.bind(QStringLiteral("kh"), customer);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

// Runs the kind's check before approval and returns the first column of its first row. An empty
// text also results from a failed query, so the caller must look at error before taking it as no
// objection.
QString DocumentStore::approveCheck(const QString &code, const QVariantMap &header, QSqlError *error) const
{
    if (!m_kind.approveCheckStatement)
        return {};
    Query q(m_context.db, QString::fromUtf8(m_kind.approveCheckStatement));
    q.bind(QStringLiteral("code"), code);
    for (const HeaderValue &p : m_kind.approveCheckParameters)
        q.bind(QLatin1String(p.placeholder), header.value(QLatin1String(p.field)).toString());
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}

// Pulls the lines of a source document into this one: sets the party, clears the old lines,
// inserts the new ones and recomputes the total. All of it is one transaction, so a failing insert
// does not cost the user the old lines.
WriteResult DocumentStore::replaceLines(const QString &code, const QString &partyColumn, const QVariant &party,
                                        const QString &insertLines, const QString &source) const
{
    Transaction transaction(m_context.db);
    if (!transaction.isActive())
        return failed(transaction.error());
    if (WriteResult r = lockHeader(code); !r)
        return r;
    // The party column comes from the kind's row, never from input.
    SHOP_ASSERT_X(!DocumentKind::protectedColumns().contains(partyColumn, Qt::CaseInsensitive),
                  "party write to a protected column");
    Query header(
        m_context.db,
        QStringLiteral("UPDATE %1 SET %2 = :party WHERE code = :code").arg(ident(m_kind.headerTable), partyColumn));
    header.bind(QStringLiteral("party"), party);
    header.bind(QStringLiteral("code"), code);
    if (!header.exec())
        return failed(header.error());
    Query del(m_context.db, QStringLiteral("DELETE FROM %1 WHERE code = :code").arg(ident(m_kind.lineTable)));
    del.bind(QStringLiteral("code"), code);
    if (!del.exec())
        return failed(del.error());
    // The statement comes from the caller and has to use :code for this document and :source for
    // the one the lines are taken from.
    Query insert(m_context.db, insertLines);
    insert.bind(QStringLiteral("code"), code);
    insert.bind(QStringLiteral("source"), source);
    if (!insert.exec())
        return failed(insert.error());
    // The total trigger ignores deletes: with nothing pulled it would keep the old total.
    if (WriteResult r = refreshTotal(code); !r)
        return r;
    if (!transaction.commit())
        return failed(transaction.error());
    return {};
}

// Returns the document's lines in the kind's order. A failed query gives an empty list just as a
// document without lines does, so error is what tells them apart.
QList<QVariantMap> DocumentStore::lines(const QString &code, QSqlError *error) const
{
    QList<QVariantMap> rows;
    Query q(m_context.db, QStringLiteral("SELECT * FROM %1 WHERE code = :code ORDER BY %2")
                              .arg(ident(m_kind.lineTable), QLatin1String(m_kind.lineOrder)));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return rows;
    }
    const QSqlRecord record = q.raw().record();
    while (q.next())
        rows.append(recordOf(q, record));
    return rows;
}

// Translates a chosen goods row into line values by the kind's list of writes, without storing
// anything. A write without a source, or naming a field the goods row lacks, yields an empty value
// that still goes into the map.
QVariantMap goodsLineValues(const LineWrites &writes, const QVariantMap &goods)
{
    QVariantMap values;
    for (const LineWrite &w : writes) {
        const QString column = QLatin1String(w.field);
        const QVariant source = w.source ? goods.value(QLatin1String(w.source)) : QVariant();
        switch (w.from) {
        case LineWrite::From::Column: values.insert(column, source); break;
        // Turns the sign through Decimal rather than a floating-point number, so 3.50 becomes
        // exactly -3.50.
        case LineWrite::From::Negated: values.insert(column, (-Decimal::fromVariant(source)).toVariant()); break;
        case LineWrite::From::Zero:
            // As a typed "0" reaches the line.
            values.insert(column, QStringLiteral("0"));
            break;
        }
    }
    return values;
}

}  // namespace server
