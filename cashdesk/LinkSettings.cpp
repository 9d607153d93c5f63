#include "LinkSettings.h"

#include <QDir>
#include <QFile>

#include "common/Connection.h"
#include "common/SchemaVersion.h"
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

constexpr const LinkKey *kAll[] = {&kPosServer,    &kPosUser,    &kPosPassword,   &kServerDatabase,
                                   &kServerServer, &kServerUser, &kServerPassword};
}  // namespace

QString path(const QString &folder) { return QDir(folder).filePath(QStringLiteral("Link.ini")); }

bool ensure(const QString &folder)
{
    platform::IniFile ini(path(folder));
    // It holds a database password: for its owner only, also when it was made
    // by hand or by an earlier program.
    if (ini.exists())
        return QFile::setPermissions(path(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.setOwnerOnly(true);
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

bool openAccountSet(const QString &folder, const QString &connectionName, QSqlError *error, QString *refusal)
{
    const Connection c = readServer(folder);
    // An empty server name means this computer, as "." does.
    const QString server = c.serverName.trimmed().isEmpty() ? QStringLiteral(".") : c.serverName;
    if (!connection::open(connectionName, server, c.databaseName, c.userName, c.password, error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QString refused = schema::checkAccountSet(db, c.databaseName);
    if (refused.isEmpty())
        return true;
    db.close();
    if (error)
        *error = QSqlError(refused, {}, QSqlError::ConnectionError);
    if (refusal)
        *refusal = refused;
    return false;
}

}  // namespace LinkSettings
