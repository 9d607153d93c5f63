#include "Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include "platform/Sql.h"

namespace connection {

QString loginName(Login login) { return (login == Login::Administrator ? AdminLogin : UserLogin).read(); }

QString password(Login login) { return (login == Login::Administrator ? AdminPassword : UserPassword).read(); }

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
    if (name == u".")
        return {serviceFolder() + QStringLiteral("/socket"),
                platform::LocalService::readAccess({}, {}, ServicePort.read(), nullptr).port};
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
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds));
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
    QStringList found;
    platform::LocalService::Access access = platform::LocalService::readAccess(
        ListenAddresses.read(), AllowedNetworks.read(), ServicePort.read(), &found);
    access.logins = {loginName(Login::Administrator), loginName(Login::User)};
    if (!access.listenAddresses.isEmpty()) {
        for (const Login login : {Login::Administrator, Login::User}) {
            if (password(login).isEmpty())
                found << QStringLiteral(
                             "the login %1 has no password: the network stays closed, "
                             "since nothing on the network is let in without one")
                             .arg(loginName(login));
        }
        if (access.networks.isEmpty())
            found << QStringLiteral("listen addresses are set but no allowed network: the network stays closed");
    }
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
    service.setAccess(serviceAccess(problems));
    const bool ok = service.start()
                    && service.ensureLogin(loginName(Login::Administrator), password(Login::Administrator), true)
                    && service.ensureLogin(loginName(Login::User), password(Login::User), false)
                    && service.ensureDatabase(masterDatabase(), loginName(Login::Administrator),
                                              QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                                             "ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"));
    if (!ok && error)
        *error = service.errorText();
    return ok;
}

}  // namespace connection
