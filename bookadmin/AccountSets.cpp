#include "AccountSets.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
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

QString resourceType(Template kind)
{
    return kind == Template::Demonstration ? QStringLiteral("FILE1") : QStringLiteral("FILE2");
}

// The carried backups are restored once into template databases of the
// service, and new sets are copies of them (CREATE DATABASE … TEMPLATE), far
// quicker than a restore. A template's name holds its kind and a hash of the
// backup it was restored from, so other programs (another backup) restore
// theirs anew. Templates are never listed in Server_db, take no connections
// (a copy needs none on its source) and hold only what the restore made: the
// grants of a set are given to each copy as to a restored set.
const QString kTemplatePrefix = QStringLiteral("shopsys_tpl_");

QString templatePrefix(Template kind)
{
    return kTemplatePrefix + (kind == Template::Demonstration ? QStringLiteral("demo_") : QStringLiteral("empty_"));
}

// The template of the carried backup of `kind`; empty when the backup cannot be read.
QString templateName(Template kind)
{
    QFile resource(QStringLiteral(":/%1/DatBase").arg(resourceType(kind)));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&resource))
        return {};
    return templatePrefix(kind) + QString::fromLatin1(hash.result().toHex().left(16));
}

bool databaseExists(const QSqlDatabase &master, const QString &name, QSqlError *error)
{
    sql::Query query(master, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    query.bind(QStringLiteral("name"), name);
    if (!query.exec()) {
        *error = query.error();
        return false;
    }
    return query.next();
}

// Drops a database, also one marked as a template.
void dropDatabase(const QSqlDatabase &master, const QString &name)
{
    const QString database = sql::quoteIdentifier(name);
    QSqlError ignored;
    sql::exec(master, QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE false").arg(database), {}, &ignored);
    sql::exec(master, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), {}, &ignored);
}

const QString kCreateDatabase = QStringLiteral(
    "CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'");

// Makes the template `name` from the backup written to `backupFile`, unless it
// stands already. It is restored under a name of its own and renamed when
// whole, so a program creating a set meanwhile never copies a half-restored
// one; of two programs building it at once, the second keeps the first's.
// Templates of other backups of the kind go.
bool ensureTemplate(const QSqlDatabase &master, Template kind, const QString &name, const QString &backupFile)
{
    QSqlError error;
    if (databaseExists(master, name, &error))
        return true;
    if (error.isValid())
        return false;
    const QString building =
        QStringLiteral("shopsys_build_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
    QString problem;
    if (!sql::exec(master, kCreateDatabase.arg(sql::quoteIdentifier(building)), {}, &error))
        return false;
    if (!restore(building, backupFile, &problem)
        || !sql::exec(master,
                      QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false IS_TEMPLATE true")
                          .arg(sql::quoteIdentifier(building)),
                      {}, &error)) {
        dropDatabase(master, building);
        return false;
    }
    if (!sql::exec(master,
                   QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                       .arg(sql::quoteIdentifier(building), sql::quoteIdentifier(name)),
                   {}, &error)) {
        dropDatabase(master, building);
        return databaseExists(master, name, &error);
    }
    sql::Query stale(master, QStringLiteral("SELECT datname FROM pg_database WHERE datistemplate "
                                            "AND starts_with(datname, :prefix) AND datname <> :name"));
    stale.bind(QStringLiteral("prefix"), templatePrefix(kind));
    stale.bind(QStringLiteral("name"), name);
    if (stale.exec()) {
        QStringList names;
        while (stale.next())
            names << stale.value(0).toString();
        for (const QString &old : std::as_const(names))
            dropDatabase(master, old);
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
    const QString type = resourceType(kind);
    // A copy of the template of the carried backup, made first when it is missing;
    // without one (or when the copy fails) the backup is restored as it stands.
    const QString source = templateName(kind);
    const bool written = ResToFile(QStringLiteral("DatBase"), type, restoreFile);
    bool copied = false;
    if (written && !source.isEmpty() && ensureTemplate(master, kind, source, restoreFile)) {
        QSqlError ignored;
        copied = sql::exec(master,
                           QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(database, sql::quoteIdentifier(source)),
                           {}, &ignored);
    }
    if (!copied && !sql::exec(master, kCreateDatabase.arg(database), {}, &failure->error))
        return false;  // nothing was made

    const auto undo = [&] {
        QSqlError ignored;
        sql::exec(master, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database), {}, &ignored);
        return false;
    };

    if (!written) {
        failure->text = QStringLiteral("Cannot write the carried backup %1 to %2").arg(type, restoreFile);
        return undo();
    }
    if (!copied && !restore(name, restoreFile, &failure->text))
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
