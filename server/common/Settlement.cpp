/*
 * Approves settlements and, on request, approves a goods document and writes its settlement in the
 * same transaction. Both public entry points open the transaction and pass through `approveIn`,
 * which locks the header, checks the lines and only then lets the store change the state. Each
 * step returns a WriteResult, and the first failure ends the run before the commit.
 */
#include "Settlement.h"

#include "platform/Assert.h"
#include "platform/Sql.h"

namespace server {

using platform::sql::Query;
using platform::sql::Transaction;

QString overSettledMessage(const QString &document) { return QStringLiteral("结算金额大于未结金额.单号：") + document; }

SettlementService::SettlementService(const DocumentKind &settlementKind, DocumentContext context)
    : m_kind(settlementKind), m_store(settlementKind, std::move(context))
{
    // Both names are put straight into SQL text later, so a kind without them is stopped here.
    SHOP_ASSERT(m_kind.settlement.settledTable && m_kind.settlement.partyField);
}

WriteResult SettlementService::approve(const QString &code) const
{
    Transaction transaction(m_store.context().db);
    if (!transaction.isActive())
        return failedWrite(transaction.error());
    // A failure returns before the commit, so the approval is not made permanent.
    if (WriteResult r = approveIn(code); !r)
        return r;
    if (!transaction.commit())
        return failedWrite(transaction.error());
    return {};
}

// Needs the caller's open transaction: the row locks taken here last until it ends and so cover
// both the check and the state change.
WriteResult SettlementService::approveIn(const QString &code) const
{
    // The header first, so two workstations approving one settlement queue
    // here and the second finds it approved.
    if (WriteResult r = m_store.lockHeader(code); !r)
        return r;
    if (WriteResult r = checkLines(code); !r)
        return r;
    return m_store.approveIn(code);
}

WriteResult SettlementService::checkLines(const QString &code) const
{
    const QSqlDatabase &db = m_store.context().db;
    const QString lines = QLatin1String(m_kind.lineTable);
    const QString live = QLatin1String(m_kind.settlement.settledTable);
    const QString archived = QLatin1String(m_kind.settlement.archivedTable);
    // Live documents first, then archived ones, each in number order, so two
    // settlements of the same documents lock them in the same order.
    for (const QString &table : {live, archived}) {
        // The locks keep the open amounts from changing between the check below and the approval.
        // Without a common order, one settlement could hold document A and wait for B while
        // another holds B and waits for A.
        Query lock(db, QStringLiteral("SELECT 1 FROM %1 WHERE code IN (SELECT cgdh FROM %2 WHERE code = :code) "
                                      "ORDER BY code FOR UPDATE")
                           .arg(table, lines));
        lock.bind(QStringLiteral("code"), code);
        if (!lock.exec())
            return failedWrite(lock.error());
    }
    // A document counts where it lives; an archived one only when no live
    // document holds its number (as the posting does).
    Query over(db, QStringLiteral("SELECT p.cgdh FROM (SELECT cgdh, sum(fkje) AS fkje FROM %1 "
                                  "WHERE code = :code AND fkje IS NOT NULL GROUP BY cgdh) p "
                                  "LEFT JOIN %2 h ON h.code = p.cgdh "
                                  "LEFT JOIN %3 b ON h.code IS NULL AND b.code = p.cgdh "
                                  "WHERE p.fkje > 0 AND coalesce(h.code, b.code) IS NOT NULL AND p.fkje > "
                                  "CASE WHEN h.code IS NOT NULL THEN coalesce(h.zje, 0) - coalesce(h.yfje, 0) "
                                  "ELSE coalesce(b.zje, 0) - coalesce(b.yfje, 0) END "
                                  "ORDER BY p.cgdh LIMIT 1")
                       .arg(lines, live, archived));
    // Lines naming the same document are summed first: two lines of 60 against a total of 100 with
    // nothing paid make 120 and are refused, though each alone would fit. A sum equal to the open
    // amount passes, as do sums of zero or less and numbers found in neither table. A null total
    // or paid amount counts as zero.
    over.bind(QStringLiteral("code"), code);
    if (!over.exec())
        return failedWrite(over.error());
    // At most one row comes back, the lowest document number that is exceeded.
    if (over.next()) {
        WriteResult r{WriteResult::OverSettled, {}, {}};
        r.document = over.value(0).toString();
        return r;
    }
    return {};
}

// Runs in the caller's transaction and leaves the new settlement unapproved; `code` is set only
// when header and line are both written.
WriteResult SettlementService::writeSettlement(const NewSettlement &s, const DocumentStore &goods,
                                               const QString &goodsCode, QString *code) const
{
    const QSqlDatabase &db = m_store.context().db;
    QSqlError error;
    const std::optional<QString> number = m_store.newCode(0, &error);
    if (!number)
        return failedWrite(error);
    // The store's initial values come first, so the inserts below replace any that have the same
    // key.
    QVariantMap values = m_store.initialHeader(*number);
    values.insert(QStringLiteral("ywy"), s.salesman);
    values.insert(QStringLiteral("fkfs"), s.method);
    values.insert(QStringLiteral("fkje"), s.amount.toVariant());
    // Map keys are case-sensitive, so the party column is lowered to match the style of the other
    // keys.
    values.insert(QString::fromLatin1(m_kind.settlement.partyField).toLower(), s.party);
    if (!s.remark.isEmpty())
        values.insert(QStringLiteral("bz"), s.remark);
    QStringList columns;
    QStringList holders;
    // Columns and placeholders come from the same keys, so they stay paired: `ywy` is filled from
    // `:ywy`.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        holders << u':' + it.key();
    }
    Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(m_kind.headerTable), columns.join(u", "), holders.join(u", ")));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        insert.bind(it.key(), it.value());
    if (!insert.exec())
        return failedWrite(insert.error());
    if (s.withLine) {
        // The document's total as its approval left it.
        Query line(db, QStringLiteral("INSERT INTO %1 (code, cgdh, djje, yfje, fkje) "
                                      "SELECT :code, h.code, h.zje, 0, :fkje FROM %2 h WHERE h.code = :goods")
                           .arg(QLatin1String(m_kind.lineTable), QLatin1String(goods.kind().headerTable)));
        // The total is copied from the goods header inside the database, so this must follow the
        // goods approval.
        line.bind(QStringLiteral("code"), *number);
        line.bind(QStringLiteral("fkje"), s.amount);
        line.bind(QStringLiteral("goods"), goodsCode);
        if (!line.exec())
            return failedWrite(line.error());
    }
    *code = *number;
    return {};
}

WriteResult SettlementService::approveWithSettlement(const DocumentStore &goods, const QString &goodsCode,
                                                     const std::optional<NewSettlement> &settlement,
                                                     QString *settlementCode) const
{
    Transaction transaction(m_store.context().db);
    if (!transaction.isActive())
        return failedWrite(transaction.error());
    // The goods document goes first, because the settlement line copies its total and `checkLines`
    // then compares against the amounts stored by this approval.
    if (WriteResult r = goods.approveIn(goodsCode); !r)
        return r;
    QString code;
    if (settlement) {
        if (WriteResult r = writeSettlement(*settlement, goods, goodsCode, &code); !r)
            return r;
        // Calls `approveIn` rather than `approve`, which would open a transaction of its own and
        // commit apart from the goods approval.
        if (WriteResult r = approveIn(code); !r)
            return r;
    }
    if (!transaction.commit())
        return failedWrite(transaction.error());
    // Set only after the commit, so a failure leaves the caller's variable as it was. Without a
    // settlement it receives an empty string.
    if (settlementCode)
        *settlementCode = code;
    return {};
}

}  // namespace server
