#include "StockCount.h"

#include <QStringList>

#include "platform/Sql.h"

namespace server::stock {

using platform::sql::Query;
using platform::sql::Transaction;

namespace {

// The list build and the posting exclude each other: a posting never sees a
// half-built list, and no list is rebuilt under a running posting.
bool lockCount(const QSqlDatabase &db, QSqlError *error)
{
    Query lock(db, QStringLiteral("LOCK TABLE pdzcb IN SHARE ROW EXCLUSIVE MODE"));
    if (lock.exec())
        return true;
    *error = lock.error();
    return false;
}

bool run(const QSqlDatabase &db, const QString &statement, QSqlError *error)
{
    Query q(db, statement);
    if (q.exec())
        return true;
    *error = q.error();
    return false;
}

}  // namespace

bool buildCountList(const QSqlDatabase &db, QSqlError *error)
{
    QSqlError ignored;
    QSqlError &e = error ? *error : ignored;
    Transaction transaction(db);
    if (!transaction.isActive()) {
        e = transaction.error();
        return false;
    }
    if (!lockCount(db, &e))
        return false;
    // The count documents go with their lines (the key cascades).
    for (const char *statement : {"delete from SPSJ001", "delete from pdykb", "delete from pdzcb",
                                  "insert into pdzcb select ckcode,spcode,kcsl from spkcda"}) {
        if (!run(db, QString::fromLatin1(statement), &e))
            return false;
    }
    if (!transaction.commit()) {
        e = transaction.error();
        return false;
    }
    return true;
}

CountPosting postCount(const QSqlDatabase &db, bool uncountedToZero, const std::function<void(int, int)> &progress,
                       int chunkRows)
{
    CountPosting result;
    auto fail = [&result](const QSqlError &error) {
        result.status = CountPosting::Failed;
        result.error = error;
        return result;
    };
    Transaction transaction(db);
    if (!transaction.isActive())
        return fail(transaction.error());
    QSqlError error;
    if (!lockCount(db, &error))
        return fail(error);

    Query posted(db, QStringLiteral("select exists (select 1 from pdykb)"));
    if (!posted.exec() || !posted.next())
        return fail(posted.error());
    if (posted.value(0).toBool()) {
        result.status = CountPosting::AlreadyPosted;
        return result;
    }
    Query count(db, QStringLiteral("select count(*) from pdzcb"));
    if (!count.exec() || !count.next())
        return fail(count.error());
    const int total = count.value(0).toInt();
    if (total == 0) {
        result.status = CountPosting::NoList;
        return result;
    }

    // The snapshot rows with their counted quantity (NULL when no approved
    // count document of the warehouse holds the goods), read once and
    // numbered; the chunks are ranges of these numbers, so each statement
    // reads only its own rows. Dropped with the transaction.
    for (const char *statement : {"create temp table pd_work on commit drop as "
                                  "select row_number() over () as n, z.ckcode, z.spcode, z.sl, g.kcsl as counted "
                                  "from pdzcb z left join pdgx_v g on g.ckcode = z.ckcode and g.spcode = z.spcode",
                                  "create index on pd_work (n)", "analyze pd_work"}) {
        if (!run(db, QString::fromLatin1(statement), &error))
            return fail(error);
    }
    // A NULL counted quantity is logged as 0; a NULL book quantity counts as 0
    // in the stock, so a counted goods never leaves its stock NULL. Stock rows
    // the count leaves as they are are not written again.
    Query log(db, QStringLiteral("insert into pdykb (spcode, zcsl, spsl, yksl, ckcode) "
                                 "select spcode, sl, coalesce(counted, 0), coalesce(counted, 0) - sl, ckcode "
                                 "from pd_work where n > :lo and n <= :hi"));
    Query move(db, QStringLiteral("update spkcda k set kcsl = coalesce(k.kcsl, 0) + d.diff "
                                  "from (select ckcode, spcode, sum(coalesce(counted, 0) - coalesce(sl, 0)) as diff "
                                  "from pd_work where n > :lo and n <= :hi and (:zero = 1 or counted is not null) "
                                  "group by ckcode, spcode) d "
                                  "where k.ckcode = d.ckcode and k.spcode = d.spcode "
                                  "and (d.diff <> 0 or k.kcsl is null)"));
    const int size = qMax(1, chunkRows);
    for (int lo = 0; lo < total; lo += size) {
        const int hi = lo + size;
        log.bind(QStringLiteral("lo"), lo);
        log.bind(QStringLiteral("hi"), hi);
        if (!log.exec())
            return fail(log.error());
        move.bind(QStringLiteral("lo"), lo);
        move.bind(QStringLiteral("hi"), hi);
        move.bind(QStringLiteral("zero"), uncountedToZero);
        if (!move.exec())
            return fail(move.error());
        result.rows += log.numRowsAffected();
        if (progress)
            progress(result.rows, total);
    }
    if (!transaction.commit())
        return fail(transaction.error());
    return result;
}

}  // namespace server::stock
