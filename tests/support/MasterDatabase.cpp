/*
 * Builds a throwaway master database on the test cluster and writes connection settings that lead
 * to it. The settings sandbox is a member, so it is in place before the constructor writes the
 * first setting and outlives the drops in the destructor. Creating and dropping go through short
 * superuser connections, while queries share one connection that db() opens on first use. A
 * failure during setup ends the test program; a failing query only fails the running test.
 */
#include "MasterDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "common/Connection.h"

namespace testsupport {

namespace {
void superuserExec(const QString &database, const QString &sql)
{
    // The inner block destroys the query and the connection handle first, because removeDatabase
    // must not run while either is still in use.
    const QString name = QStringLiteral("master-fixture-%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = openConnection(database, name);
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s | %s", qPrintable(q.lastError().text()), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void setSetting(const platform::RegistryValue &setting, const QString &value)
{
    if (!setting.write(value))
        qFatal("cannot write the connection settings");
}
}  // namespace

MasterDatabase::MasterDatabase(bool withTable)
{
    // Process id plus random number, as in master_4711_52, keeps programs running side by side
    // apart.
    m_name = QStringLiteral("master_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->bounded(100000000));
    // The parent of the socket folder is stored: /tmp/run/sock gives /tmp/run.
    setSetting(connection::ServiceFolder, QFileInfo(clusterHost()).path());
    setSetting(connection::MasterDatabase, m_name);
    setSetting(connection::AdminLogin, QStringLiteral("shop_admin"));
    setSetting(connection::AdminPassword, QStringLiteral("test-admin"));
    setSetting(connection::UserLogin, QStringLiteral("shop_user"));
    setSetting(connection::UserPassword, QStringLiteral("test-user"));
    setSetting(connection::TillLogin, QStringLiteral("shop_till"));
    setSetting(connection::TillPassword, QStringLiteral("test-till"));
    // PostgreSQL accepts an encoding and locale other than the template's only when cloning
    // template0.
    superuserExec(QStringLiteral("postgres"),
                  QStringLiteral("CREATE DATABASE \"%1\" OWNER shop_admin TEMPLATE template0 ENCODING 'UTF8' "
                                 "LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                      .arg(m_name));
    if (withTable) {
        // The table as the programs create it, from its one source.
        QFile source(qEnvironmentVariable("SHOPSYS_TEST_SOURCE_DIR")
                     + QStringLiteral("/database/master/server_db.sql"));
        if (!source.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(source.fileName()));
        // SET ROLE makes shop_admin the owner of what the script creates. The semicolon before
        // GRANT ends the script's last statement in case it has none of its own.
        superuserExec(m_name, QStringLiteral("SET ROLE shop_admin;") + QString::fromUtf8(source.readAll())
                                  + QStringLiteral(";GRANT SELECT ON Server_db TO PUBLIC"));
    }
}

MasterDatabase::~MasterDatabase()
{
    const QString connection = m_name + QStringLiteral("_own");
    // The connection exists only if db() was called. Passing false keeps the lookup from opening
    // it again just to close it.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    for (const QString &set : std::as_const(m_sets))
        dropDatabase(set);
    dropDatabase(m_name);
}

void MasterDatabase::dropDatabase(const QString &name)
{
    // Doubling the quotes keeps the name a single identifier: a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    superuserExec(QStringLiteral("postgres"),
                  QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(quoted));
}

QSqlDatabase MasterDatabase::db() const
{
    const QString connection = m_name + QStringLiteral("_own");
    if (QSqlDatabase::contains(connection))
        return QSqlDatabase::database(connection);
    return openConnection(m_name, connection);
}

bool MasterDatabase::exec(const QString &sql, const QVariantMap &values) const
{
    bool ok = false;
    execOn(db(), sql, values, &ok);
    return ok;
}

QVariant MasterDatabase::scalar(const QString &sql, const QVariantMap &values) const
{
    return scalarOn(db(), sql, values);
}

void MasterDatabase::addAccountSet(const QString &dbname, const QString &bz)
{
    QString quoted = dbname;
    quoted.replace(u'"', QStringLiteral("\"\""));
    superuserExec(QStringLiteral("postgres"),
                  QStringLiteral("CREATE DATABASE \"%1\" OWNER shop_admin TEMPLATE acct_template").arg(quoted));
    // The user and till logins get what bookadmin grants them on a new set.
    superuserExec(dbname, QStringLiteral("SELECT grant_logins('shop_user', 'shop_till')"));
    // Noted as soon as the database exists, so it is dropped even if the insert below fails.
    m_sets << dbname;
    // Needs the Server_db table, so a fixture made with withTable false must create it first.
    exec(QStringLiteral("INSERT INTO Server_db (dbname, bz, jlrq, mrdb) VALUES (:dbname, :bz, now(), '1')"),
         {{QStringLiteral("dbname"), dbname}, {QStringLiteral("bz"), bz}});
}

}  // namespace testsupport
