/*
 * Turns a newly made till into one that sells for its account set. prepareNewTill opens the till
 * file and goes on only if isAsMade still finds the sample store; initialSettings then reaches the
 * account set, works out the next sale number, replaces the store record and writes the number.
 * Both connections are closed before one whole exchange runs on the calling thread. Failures
 * travel back as a QSqlError or an empty optional and become a progress line for the caller.
 */
#include "TillSetup.h"

#include <atomic>
#include <memory>

#include "LinkSettings.h"
#include "SaleNumber.h"
#include "TillDatabase.h"
#include "TillExchange.h"
#include "platform/Sql.h"

using platform::sql::Query;

namespace TillSetup {

namespace {
// The sample store of a till file as it is made.
const QString kSampleStoreCode = QStringLiteral("1001");
const QString kSampleStoreName = QStringLiteral("示例超市");

// The statements of the initial settings (listed by tillStatements() and
// accountSetStatements()).
const QString kLastSaleNumber = QStringLiteral("select max(xsid) from spxs_m where posid=:posid");
// Aggregates without grouping give exactly one row, even for an empty table. With a count of 1,
// each max() is simply that row's own value.
const QString kStoreAsMade = QStringLiteral("select count(*), max(code), max(name) from mdda");
const QString kTillId = QStringLiteral("select posid from posid");
const QString kWriteSaleNumber = QStringLiteral("update xsid set xsid=:xsid");
// The store record: the account set's QYDA replaces the till's mdda.
const TillDatabase::TableCopy kStore{QStringLiteral("QYDA"), QStringLiteral("mdda"), {}};
}  // namespace

QStringList tillStatements() { return {kStoreAsMade, kTillId, kWriteSaleNumber}; }

QStringList accountSetStatements() { return {kLastSaleNumber, TillDatabase::sourceSelect(kStore.source, kStore.rows)}; }

TillDatabase::TableCopy storeCopy() { return kStore; }

// Ends in one of three ways: `number` set, `error` filled because the read failed, or `notANumber`
// holding the last number that SaleNumber::next could not continue from.
SaleNumberFound nextSaleNumber(const QSqlDatabase &accountSet, const QString &tillId)
{
    SaleNumberFound found;
    Query q(accountSet, kLastSaleNumber);
    q.bind(QStringLiteral("posid"), tillId);
    if (!q.exec() || !q.next()) {
        found.error = q.error();
        return found;
    }
    // max() over no sales still returns a row, holding NULL, so a till that never sold arrives
    // here and not in the error branch above.
    if (q.value(0).isNull()) {
        found.number = SaleNumber::first(tillId);
        return found;
    }
    const QString last = q.value(0).toString().trimmed();
    found.number = SaleNumber::next(last);
    if (!found.number)
        found.notANumber = last;
    return found;
}

bool takeStore(const QSqlDatabase &accountSet, const QSqlDatabase &till, QSqlError *error)
{
    return TillDatabase::replaceTable(accountSet, kStore.source, till, kStore.target, error, kStore.rows);
}

// Count, code and name must all match: a second store row, or code 1001 under another name,
// already means the till is in use.
bool isAsMade(const QSqlDatabase &till)
{
    Query q(till, kStoreAsMade);
    return q.exec() && q.next() && q.value(0).toInt() == 1 && q.value(1).toString().trimmed() == kSampleStoreCode
           && q.value(2).toString().trimmed() == kSampleStoreName;
}

namespace {
// 初始设置 of a till as made: the store of the account set and the sale number
// of the till's id there. False after a line saying why.
bool initialSettings(const QString &folder, const std::function<void(const QString &line)> &out)
{
    // The `false` here and below fetches the connection without opening it; prepareNewTill has
    // opened the till's, and openAccountSet opens the other.
    const QSqlDatabase till = QSqlDatabase::database(TillDatabase::kConnection, false);
    const LinkSettings::Connection server = LinkSettings::readServer(folder);
    QSqlError error;
    QString refusal;
    if (!LinkSettings::openAccountSet(folder, TillDatabase::kAccountSetConnection, &error, &refusal)) {
        out(QStringLiteral("The account set %1 cannot be reached: %2")
                .arg(server.databaseName, refusal.isEmpty() ? platform::sql::firstLine(error) : refusal));
        return false;
    }
    const QSqlDatabase accountSet = QSqlDatabase::database(TillDatabase::kAccountSetConnection, false);
    // The block ends the query before the till file is written further down, so no read of it is
    // still open then.
    QString tillId;
    {
        Query id(till, kTillId);
        if (id.exec() && id.next())
            tillId = id.value(0).toString().trimmed();
    }
    if (tillId.isEmpty()) {
        out(QStringLiteral("The till has no till id."));
        return false;
    }
    // The number is worked out before anything is written. If it cannot be had, the till still
    // holds the sample store and a later run can try again.
    const SaleNumberFound number = nextSaleNumber(accountSet, tillId);
    if (!number.number) {
        out(QStringLiteral("No sale number: ")
            + (number.notANumber.isEmpty() ? platform::sql::firstLine(number.error)
                                           : QStringLiteral("销售单号不是数字：") + number.notANumber));
        return false;
    }
    if (!takeStore(accountSet, till, &error)) {
        out(QStringLiteral("The store record cannot be taken: ") + platform::sql::firstLine(error));
        return false;
    }
    if (!platform::sql::exec(till, kWriteSaleNumber, {{QStringLiteral("xsid"), *number.number}}, &error)) {
        out(QStringLiteral("The sale number cannot be written: ") + platform::sql::firstLine(error));
        return false;
    }
    out(QStringLiteral("Till %1 takes the store of %2 and sells from number %3.")
            .arg(tillId, server.databaseName, *number.number));
    return true;
}
}  // namespace

int prepareNewTill(const QString &folder, const std::function<void(const QString &line)> &out)
{
    // `asMade` and `settled` keep apart a till that was left alone (returns 0) and one whose
    // settings failed (returns 1).
    bool asMade = false;
    bool settled = false;
    QSqlError error;
    if (TillDatabase::open(folder, &error)) {
        asMade = isAsMade(QSqlDatabase::database(TillDatabase::kConnection, false));
        settled = asMade && initialSettings(folder, out);
    } else {
        out(QStringLiteral("The till file cannot be opened: ") + platform::sql::firstLine(error));
    }
    // Qt wants no connection object or query in use when a connection is removed. Those of
    // initialSettings went out of scope when it returned, and the temporary used for close() is
    // gone before removeDatabase.
    for (const QString &name : {TillDatabase::kAccountSetConnection, TillDatabase::kConnection}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (!error.isValid() && !asMade) {
        out(QStringLiteral("The till is set up already; it is left as it is."));
        return 0;
    }
    if (!settled)
        return 1;

    // The first 数据传送, as the window runs it.
    bool done = false;
    // The worker stays on this thread, so its lines arrive by direct call and `done` is up to date
    // when BMDThread7Execute returns. Each line overwrites `done`: only kDone as the last line
    // gives 0.
    TillExchange::Worker worker(folder, std::make_shared<std::atomic_bool>(true));
    QObject::connect(&worker, &TillExchange::Worker::line, &worker, [&](const QString &text) {
        out(text);
        done = text == TillExchange::kDone;
    });
    worker.BMDThread7Execute();
    return done ? 0 : 1;
}

}  // namespace TillSetup
