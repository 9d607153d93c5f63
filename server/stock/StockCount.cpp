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

    // Chunks are ranges of goods codes (all warehouses of a code in one chunk),
    // each ending at the code of every chunkRows-th snapshot row.
    QStringList bounds;
    Query boundaries(db, QStringLiteral("select spcode from (select spcode, row_number() over (order by spcode) as n "
                                        "from pdzcb where spcode is not null) s "
                                        "where n % :size = 0 order by n"));
    boundaries.bind(QStringLiteral("size"), qMax(1, chunkRows));
    if (!boundaries.exec())
        return fail(boundaries.error());
    while (boundaries.next())
        bounds << boundaries.value(0).toString();

    // The counted quantity of a snapshot row: the approved count documents of
    // its warehouse (NULL when none holds the goods, taken as 0). A NULL book
    // quantity counts as 0, so a counted goods never leaves its stock NULL.
    const QString range = QStringLiteral("(:first = 1 or z.spcode > :lo) and (:last = 1 or z.spcode <= :hi)");
    Query log(db, QStringLiteral("insert into pdykb (spcode, zcsl, spsl, yksl, ckcode) "
                                 "select z.spcode, z.sl, coalesce(g.kcsl, 0), coalesce(g.kcsl, 0) - z.sl, z.ckcode "
                                 "from pdzcb z left join pdgx_v g on g.ckcode = z.ckcode and g.spcode = z.spcode "
                                 "where ")
                      + range);
    Query move(db,
               QStringLiteral("update spkcda k set kcsl = coalesce(k.kcsl, 0) + d.diff "
                              "from (select z.ckcode, z.spcode, sum(coalesce(g.kcsl, 0) - coalesce(z.sl, 0)) as diff "
                              "from pdzcb z left join pdgx_v g on g.ckcode = z.ckcode and g.spcode = z.spcode "
                              "where ")
                   + range
                   + QStringLiteral(" and (:zero = 1 or g.kcsl is not null) group by z.ckcode, z.spcode) d "
                                    "where k.ckcode = d.ckcode and k.spcode = d.spcode"));
    QString lo;
    for (int chunk = 0; chunk <= bounds.size(); ++chunk) {
        const bool last = chunk == bounds.size();
        const QString hi = last ? QString() : bounds.at(chunk);
        log.bind(QStringLiteral("first"), chunk == 0);
        log.bind(QStringLiteral("lo"), lo);
        log.bind(QStringLiteral("hi"), hi);
        log.bind(QStringLiteral("last"), last);
        if (!log.exec())
            return fail(log.error());
        move.bind(QStringLiteral("first"), chunk == 0);
        move.bind(QStringLiteral("lo"), lo);
        move.bind(QStringLiteral("hi"), hi);
        move.bind(QStringLiteral("last"), last);
        move.bind(QStringLiteral("zero"), uncountedToZero);
        if (!move.exec())
            return fail(move.error());
        result.rows += log.numRowsAffected();
        if (progress)
            progress(result.rows, total);
        lo = hi;
    }
    if (!transaction.commit())
        return fail(transaction.error());
    return result;
}

}  // namespace server::stock
