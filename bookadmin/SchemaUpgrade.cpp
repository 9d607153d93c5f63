#include "SchemaUpgrade.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include "AccountSets.h"
#include "platform/Assert.h"
#include "platform/Sql.h"

namespace schema {

namespace sql = platform::sql;

namespace {

// Any number will do as long as every upgrader uses it: one upgrade of a set at a time.
constexpr qint64 UpgradeLock = 0x5348'4f50'5550'4752;  // "SHOPUPGR"

// Runs SQL text as it stands (a step may hold many statements and PL/pgSQL
// bodies) through libpq, which stops at the first failing statement and reports
// that one; Qt's driver would report only the first statement's result.
bool run(const QSqlDatabase &db, const QString &statement, QSqlError *error)
{
    auto *conn = *static_cast<PGconn *const *>(db.driver()->handle().data());
    PGresult *result = PQexec(conn, statement.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
    if (!ok) {
        const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        *error = QSqlError(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), {}, QSqlError::StatementError,
                           QString::fromLatin1(state ? state : ""));
    }
    PQclear(result);
    return ok;
}

// The version inside the upgrade's transaction: a set without the table is version 0.
Version versionInTransaction(const QSqlDatabase &db)
{
    sql::Query exists(db, QStringLiteral("SELECT to_regclass('schema_version') IS NOT NULL"));
    if (!exists.exec() || !exists.next()) {
        Version failed;
        failed.error = exists.error();
        return failed;
    }
    if (!exists.value(0).toBool()) {
        Version none;
        none.status = Version::Status::Read;
        return none;
    }
    return readVersion(db);
}

}  // namespace

QList<Step> carriedSteps()
{
    static const QRegularExpression stepName(QStringLiteral("^(\\d{4})_[a-z0-9_]+\\.sql$"));
    QList<Step> steps;
    const QDir folder(QStringLiteral(":/upgrade"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = stepName.match(name);
        SHOP_ASSERT_X(match.hasMatch(), "a carried upgrade step with a badly formed name");
        QFile file(folder.filePath(name));
        if (!match.hasMatch() || !file.open(QIODevice::ReadOnly))
            continue;
        steps.append({match.captured(1).toInt(), name, QString::fromUtf8(file.readAll())});
    }
    SHOP_ASSERT_X(steps.isEmpty() || steps.last().number == ExpectedVersion,
                  "the last carried step is not the expected version");
    return steps;
}

UpgradeResult upgrade(const QSqlDatabase &db, const QList<Step> &steps,
                      const std::function<void(const Step &step)> &beforeStep)
{
    UpgradeResult result;
    const int target = steps.isEmpty() ? 0 : steps.last().number;
    Version version = readVersion(db);
    if (version.status == Version::Status::Failed) {
        result.error = version.error;
        return result;
    }
    if (version.status == Version::Status::Damaged) {
        result.outcome = UpgradeResult::Outcome::Damaged;
        result.problem = version.problem;
        return result;
    }
    result.from = result.to = version.number;
    if (version.number > target) {
        result.outcome = UpgradeResult::Outcome::Newer;
        return result;
    }

    for (const Step &step : steps) {
        if (step.number <= result.to)
            continue;
        SHOP_ASSERT_X(step.number == result.to + 1, "a gap in the upgrade steps");
        if (beforeStep)
            beforeStep(step);
        result.failedStep = step.name;
        sql::Transaction transaction(db);
        if (!transaction.isActive()) {
            result.error = transaction.error();
            return result;
        }
        // A large set may take longer than the connection's statement time-out;
        // another bookadmin upgrading the same set waits here.
        if (!run(db, QStringLiteral("SET LOCAL statement_timeout = 0"), &result.error)
            || !run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(UpgradeLock), &result.error))
            return result;
        version = versionInTransaction(db);
        if (version.status != Version::Status::Read) {
            result.error = version.error;
            result.problem = version.problem;
            return result;
        }
        if (version.number >= step.number) {  // another bookadmin ran it meanwhile
            result.to = version.number;
            continue;
        }
        if (!run(db, step.sql, &result.error))
            return result;
        sql::Query update(db, QStringLiteral("UPDATE schema_version SET version = :to WHERE version = :from"));
        update.bind(QStringLiteral("to"), step.number).bind(QStringLiteral("from"), step.number - 1);
        if (!update.exec()) {
            result.error = update.error();
            return result;
        }
        if (update.numRowsAffected() != 1) {
            result.problem = QStringLiteral("版本行没有更新");
            return result;
        }
        if (!transaction.commit()) {
            result.error = transaction.error();
            return result;
        }
        result.to = step.number;
    }
    // A step may change what the logins need: they get it anew.
    if (result.to > result.from && !accountsets::grantLogins(db, &result.error))
        return result;
    result.failedStep.clear();
    result.outcome = result.to == result.from ? UpgradeResult::Outcome::UpToDate : UpgradeResult::Outcome::Upgraded;
    return result;
}

}  // namespace schema
