#include "Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

#include "platform/Sql.h"

namespace connection {

namespace {
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}
}  // namespace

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
        return {serviceFolder() + QStringLiteral("/socket"), 5432};
    Endpoint result{name, 5432};
    // host:port; an IPv6 address without a port has several colons and stays whole.
    const int colon = name.lastIndexOf(u':');
    if (colon > 0 && name.count(u':') == 1) {
        bool ok = false;
        const int port = name.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            result.host = name.left(colon);
            result.port = port;
        }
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
    if (!db.open()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    QSqlError setError;
    if (!platform::sql::exec(db, QStringLiteral("SET statement_timeout = %1").arg(StatementTimeoutMs), {}, &setError)) {
        if (error)
            *error = setError;
        db.close();
        return false;
    }
    return true;
}

QStringList setUpStatements()
{
    const auto role = [](Login login) {
        QString statement =
            QStringLiteral("CREATE ROLE %1 LOGIN").arg(platform::sql::quoteIdentifier(loginName(login)));
        if (login == Login::Administrator)
            statement += QStringLiteral(" CREATEDB");
        if (!password(login).isEmpty())
            statement += QStringLiteral(" PASSWORD ") + literal(password(login));
        return statement;
    };
    return {role(Login::Administrator), role(Login::User),
            QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                           "ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                .arg(platform::sql::quoteIdentifier(masterDatabase()),
                     platform::sql::quoteIdentifier(loginName(Login::Administrator)))};
}

}  // namespace connection
