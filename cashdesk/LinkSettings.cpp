#include "LinkSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include "platform/Ini.h"

using platform::IniKey;

namespace LinkSettings {

namespace {
// Each key with the value written into a new file and the value read when the key is absent.
struct LinkKey
{
    IniKey key;           // section, key, reading default
    const char *written;  // written when the file is missing
};

constexpr LinkKey kPosServer{{"POS", "SERVER NAME", "127.0.0.1"}, "127.0.0.1"};
constexpr LinkKey kPosUser{{"POS", "USER NAME", "sa"}, "sa"};
constexpr LinkKey kPosPassword{{"POS", "PASSWORD", ""}, ""};
constexpr LinkKey kServerDatabase{{"SERVER", "DATABASE NAME", "qmv"}, "server"};
constexpr LinkKey kServerServer{{"SERVER", "SERVER NAME", "."}, "127.0.0.1"};
constexpr LinkKey kServerUser{{"SERVER", "USER NAME", "sa"}, "sa"};
constexpr LinkKey kServerPassword{{"SERVER", "PASSWORD", ""}, ""};

constexpr const LinkKey *kAll[] = {&kPosServer, &kPosUser, &kPosPassword, &kServerDatabase,
                                   &kServerServer, &kServerUser, &kServerPassword};
}  // namespace

QString path(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Link.ini")); }

bool ensure(const QString &folder)
{
    platform::IniFile ini(path(folder));
    if (ini.exists())
        return true;
    ini.setOwnerOnly(true);   // it holds database passwords
    for (const LinkKey *k : kAll)
        if (!k->key.write(ini, QString::fromUtf8(k->written)))
            return false;
    return true;
}

Connection readPos(const QString &folder)
{
    const platform::IniFile ini(path(folder));
    return {QStringLiteral("pos"), kPosServer.key.read(ini), kPosUser.key.read(ini), kPosPassword.key.read(ini)};
}

Connection readServer(const QString &folder)
{
    const platform::IniFile ini(path(folder));
    return {kServerDatabase.key.read(ini), kServerServer.key.read(ini), kServerUser.key.read(ini),
            kServerPassword.key.read(ini)};
}

QString serviceFolder()
{
    const QString dir = qEnvironmentVariable("SHOPSYS_SERVICE_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DATFILE"));
}

bool openAccountSet(const QString &folder, const QString &connectionName, QSqlError *error)
{
    const Connection c = readServer(folder);
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    const QString server = c.serverName.trimmed();
    if (server == QLatin1String(".") || server.isEmpty()) {
        db.setHostName(QDir(serviceFolder()).filePath(QStringLiteral("socket")));
    } else {
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
        db.setHostName(ok ? server.left(colon) : server);
        if (ok)
            db.setPort(port);
    }
    db.setDatabaseName(c.databaseName);
    db.setUserName(c.userName);
    db.setPassword(c.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET statement_timeout = 15000"))) {
        if (error)
            *error = q.lastError();
        db.close();
        return false;
    }
    return true;
}

}  // namespace LinkSettings
