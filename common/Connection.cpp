/*
 * Turns a server name and a login into an open Qt SQL session, and brings up the local service
 * that the name "." stands for. open() gets host and port from endpoint(), the time-out and TLS
 * options from connectOptions() and the opening statements from sessionSetup(), and passes them to
 * platform::sql::openSession. startService() applies the result of serviceAccess() before the
 * service starts, then sees to the logins and last to the master database, which the administrator
 * login owns.
 */
#include "Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include "platform/Sql.h"

namespace connection {

namespace {
const RegistryValue &loginSetting(Login login)
{
    // There is no default case, so a compiler can warn when a new Login lacks one. Such a value
    // would otherwise get the till's setting.
    switch (login) {
    case Login::Administrator: return AdminLogin;
    case Login::User: return UserLogin;
    case Login::Till: break;
    }
    return TillLogin;
}

const RegistryValue &passwordSetting(Login login)
{
    switch (login) {
    case Login::Administrator: return AdminPassword;
    case Login::User: return UserPassword;
    case Login::Till: break;
    }
    return TillPassword;
}

constexpr Login AllLogins[] = {Login::Administrator, Login::User, Login::Till};
}  // namespace

QString conninfoValue(const QString &value)
{
    QString quoted = value;
    // Backslashes are doubled before quotes are escaped. The other way round, the backslash added
    // for a quote would itself be doubled and the quote would end the value early. For example,
    // a\b'c becomes 'a\\b\'c'.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

QString loginName(Login login) { return loginSetting(login).read(); }

QString password(Login login) { return passwordSetting(login).read(); }

QString connectOptions(const QString &serverName)
{
    QString options = QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds);
    if (serverName.trimmed() == u".")
        return options;  // the socket, in a folder only the service's owner enters
    // Over the network the traffic is encrypted, never in clear; a copy of the
    // server's certificate makes the server prove who it is as well.
    const QString certificate = ServerCertificate.read().trimmed();
    if (certificate.isEmpty())
        return options + QStringLiteral(";sslmode=require");
    // The parts are joined by semicolons, as Qt's QPSQL driver expects. verify-ca checks the
    // server's certificate against this file but not the host name, so a server may be given by
    // its IP address. The path is quoted so that spaces in it survive.
    return options + QStringLiteral(";sslmode=verify-ca;sslrootcert=") + conninfoValue(certificate);
}

QString serviceFolder()
{
    const QString folder = ServiceFolder.read();
    if (!folder.isEmpty())
        return QDir(folder).absolutePath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DATFILE");
}

QString masterDatabase() { return MasterDatabase.read(); }

Endpoint endpoint(const QString &serverName)
{
    const QString name = serverName.trimmed();
    // libpq takes a host that begins with a slash as a socket folder, and the port is part of the
    // socket's file name. The port is read through readAccess, as in serviceAccess(), so client
    // and service get the same number from the setting.
    if (name == u".")
        return {serviceFolder() + QStringLiteral("/socket"),
                platform::LocalService::readAccess({}, {}, ServicePort.read(), nullptr).port};
    // The result for a name without a usable port: the whole name and 5432. So "shop:5433" gives
    // shop and 5433, "[::1]:5433" gives ::1 and 5433, "[::1]" gives ::1 and 5432, and "::1" stays
    // whole. A port out of range, as in "shop:70000", leaves the name uncut with 5432.
    Endpoint result{name, 5432};
    // host:port, or [IPv6]:port; a bare IPv6 address has several colons and stays whole.
    const int colon = name.lastIndexOf(u':');
    const bool bracketed = name.startsWith(u'[');
    if (bracketed) {
        const int close = name.indexOf(u']');
        if (close < 0)
            return result;
        result.host = name.mid(1, close - 1);
        if (close + 1 == name.size() || name.at(close + 1) != u':')
            return result;
    } else if (colon <= 0 || name.count(u':') != 1) {
        return result;
    }
    bool ok = false;
    const int port = name.mid(colon + 1).toInt(&ok);
    if (ok && port > 0 && port < 65536) {
        if (!bracketed)
            result.host = name.left(colon);
        result.port = port;
    }
    return result;
}

bool open(const QString &connectionName, const QString &serverName, const QString &database, Login login,
          QSqlError *error)
{
    return open(connectionName, serverName, database, loginName(login), password(login), error);
}

bool open(const QString &connectionName, const QString &serverName, const QString &database, const QString &userName,
          const QString &password, QSqlError *error)
{
    // Closed first, so that the values set below apply to a new session. The false keeps Qt from
    // opening the connection merely because it is looked up. A registered name is reused, since
    // addDatabase would replace the existing connection.
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    const Endpoint target = endpoint(serverName);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(database);
    db.setUserName(userName);
    db.setPassword(password);
    db.setConnectOptions(connectOptions(serverName));
    return platform::sql::openSession(db, sessionSetup(), error);
}

QStringList sessionSetup()
{
    return {
        QStringLiteral("SET statement_timeout = %1").arg(StatementTimeoutMs),
        QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(IdleInTransactionTimeoutMs),
        // No just-in-time compilation: the reports' grouping statements are
        // misestimated by far and would spend seconds compiling what runs in less.
        QStringLiteral("SET jit = off"),
    };
}

platform::LocalService::Access serviceAccess(QStringList *problems)
{
    // Problems are gathered here even if the caller passes null, because they decide below whether
    // the network is opened.
    QStringList found;
    platform::LocalService::Access access = platform::LocalService::readAccess(
        ListenAddresses.read(), AllowedNetworks.read(), ServicePort.read(), &found);
    for (const Login login : AllLogins)
        access.logins << loginName(login);
    // Empty passwords count as a problem only when network access is asked for; a service on its
    // socket alone starts without this check.
    if (!access.listenAddresses.isEmpty()) {
        for (const Login login : AllLogins) {
            if (password(login).isEmpty())
                found << QStringLiteral(
                             "the login %1 has no password: the network stays closed, "
                             "since nothing on the network is let in without one")
                             .arg(loginName(login));
        }
        if (access.networks.isEmpty())
            found << QStringLiteral("listen addresses are set but no allowed network: the network stays closed");
    }
    // All or nothing: one problem closes the network for all three logins. With listen addresses
    // set and only the till's password empty, both lists are cleared and the service is left on
    // its socket.
    if (!found.isEmpty()) {
        access.listenAddresses.clear();
        access.networks.clear();
    }
    if (problems)
        *problems << found;
    return access;
}

bool startService(platform::LocalService &service, QStringList *problems, QString *error)
{
    // Problems with the access settings do not stop the start; they only narrow the access and are
    // passed on to the caller.
    service.setAccess(serviceAccess(problems));
    // The chain stops at the first step that fails, so errorText() is read right after it. The
    // owner's login has to exist before the database is created for it. PostgreSQL accepts an
    // encoding and locale that differ from the template's only with template0.
    const bool ok = service.start()
                    && service.ensureLogin(loginName(Login::Administrator), password(Login::Administrator), true)
                    && service.ensureLogin(loginName(Login::User), password(Login::User), false)
                    && service.ensureLogin(loginName(Login::Till), password(Login::Till), false)
                    && service.ensureDatabase(masterDatabase(), loginName(Login::Administrator),
                                              QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                                             "ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"));
    if (!ok && error)
        *error = service.errorText();
    return ok;
}

}  // namespace connection
