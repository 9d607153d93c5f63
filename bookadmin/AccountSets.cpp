#include "AccountSets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include "common/Connection.h"
#include "common/ResToFile.h"
#include "platform/LocalService.h"
#include "platform/Sql.h"

namespace accountsets {

namespace sql = platform::sql;

namespace {

bool restore(const QString &name, const QString &file, QString *problem)
{
    const connection::Endpoint target = connection::endpoint(QStringLiteral("."));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), connection::password(connection::Login::Administrator));
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(connection::ConnectTimeoutSeconds));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(platform::LocalService::binary(QStringLiteral("pg_restore")),
                  {QStringLiteral("--no-owner"), QStringLiteral("--no-acl"), QStringLiteral("--single-transaction"),
                   QStringLiteral("-h"), target.host, QStringLiteral("-p"), QString::number(target.port),
                   QStringLiteral("-U"), connection::loginName(connection::Login::Administrator), QStringLiteral("-d"),
                   QStringLiteral("dbname=") + connection::conninfoValue(name), file});
    if (!process.waitForFinished(10 * 60 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        *problem = output.isEmpty() ? process.errorString() : output.section(u'\n', 0, 0);
        return false;
    }
    return true;
}

}  // namespace

// The user and till logins get what the set's own grant_logins gives them
// (see its upgrade step): rows of the tables, no hash, nothing more.
bool grantUser(const QString &name, QSqlError *error)
{
    const QString connectionName = QStringLiteral("bookadmin-grant-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        if (connection::open(connectionName, QStringLiteral("."), name, connection::Login::Administrator, error))
            ok = grantLogins(QSqlDatabase::database(connectionName, false), error);
        QSqlDatabase::database(connectionName, false).close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

bool grantLogins(const QSqlDatabase &set, QSqlError *error)
{
    // A set older than the logins' own grants keeps what it has.
    sql::Query has(set, QStringLiteral("SELECT to_regprocedure('grant_logins(text, text)') IS NOT NULL"));
    if (!has.exec() || !has.next()) {
        *error = has.error();
        return false;
    }
    if (!has.value(0).toBool())
        return true;
    return sql::exec(set, QStringLiteral("SELECT grant_logins(:user, :till)"),
                     {{QStringLiteral("user"), connection::loginName(connection::Login::User)},
                      {QStringLiteral("till"), connection::loginName(connection::Login::Till)}},
                     error);
}

QString restoreFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/QMV.DAT"); }

QString nameProblem(const QString &name)
{
    bool control = false;
    for (const QChar c : name)
        control = control || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    if (name.size() > MaxNameLength || name.toUtf8().size() > MaxNameBytes || control)
        return QStringLiteral("数据库名太长或含有不能使用的字符,请重新输入.");
    return {};
}

bool isListed(const QSqlDatabase &master, const QString &name, QSqlError *error)
{
    sql::Query query(master, QStringLiteral("SELECT 1 FROM Server_db WHERE dbname = :dbname"));
    query.bind(QStringLiteral("dbname"), name);
    if (!query.exec()) {
        *error = query.error();
        return false;
    }
    return query.next();
}

bool create(const QSqlDatabase &master, const QString &name, const QString &description, Template kind,
            const QString &restoreFile, Failure *failure)
{
    const QString database = sql::quoteIdentifier(name);
    if (!sql::exec(master,
                   QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                  "ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                       .arg(database),
                   {}, &failure->error))
        return false;  // nothing was made

    const auto undo = [&] {
        QSqlError ignored;
        sql::exec(master, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), {}, &ignored);
        return false;
    };

    const QString type = kind == Template::Demonstration ? QStringLiteral("FILE1") : QStringLiteral("FILE2");
    if (!ResToFile(QStringLiteral("DatBase"), type, restoreFile)) {
        failure->text = QStringLiteral("Cannot write the carried backup %1 to %2").arg(type, restoreFile);
        return undo();
    }
    if (!restore(name, restoreFile, &failure->text))
        return undo();
    if (!grantUser(name, &failure->error))
        return undo();
    if (!sql::exec(master,
                   QStringLiteral("INSERT INTO Server_db (dbname, bz, jlrq, mrdb) VALUES (:dbname, :bz, :jlrq, :mrdb)"),
                   {{QStringLiteral("dbname"), name},
                    {QStringLiteral("bz"), description},
                    {QStringLiteral("jlrq"), QDateTime::currentDateTime()},
                    {QStringLiteral("mrdb"), QStringLiteral("1")}},
                   &failure->error))
        return undo();
    return true;
}

bool drop(const QSqlDatabase &master, const QString &name, QSqlError *error)
{
    if (!sql::exec(master, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(sql::quoteIdentifier(name)), {}, error))
        return false;
    return sql::exec(master, QStringLiteral("DELETE FROM Server_db WHERE dbname = :dbname"),
                     {{QStringLiteral("dbname"), name}}, error);
}

}  // namespace accountsets
