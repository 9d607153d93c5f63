#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <functional>

#include "TestDatabase.h"

// The carried backups and the demonstration generator as a person uses them:
// a new database created from template0 with the account sets' locale, the
// backup restored into it with pg_restore, or the generator run with psql.
namespace seedtest {

inline QString binaryDir() { return qEnvironmentVariable("SHOPSYS_TEST_BINARY_DIR"); }
inline QString sourceDir() { return qEnvironmentVariable("SHOPSYS_TEST_SOURCE_DIR"); }
inline QString backupFile(const QString &name) { return binaryDir() + "/database/" + name; }
inline QString demoScript() { return sourceDir() + "/database/demo/demo.sql"; }

// Runs a PostgreSQL client program against the test cluster; returns its
// error output when it fails, an empty text when it succeeds.
inline QString runClient(const QString &program, QStringList arguments,
                         const QString &user = testsupport::clusterUser())
{
    arguments.prepend(user);
    arguments.prepend("-U");
    arguments.prepend(testsupport::clusterHost());
    arguments.prepend("-h");
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(600000))
        return program + " did not finish";
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + " failed: " + QString::fromUtf8(p.readAllStandardError());
    return {};
}

// Runs the demonstration generator on an account set with the given settings.
inline QString runGenerator(const QString &database, const QStringList &variables)
{
    QStringList args{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-f", demoScript()};
    for (const QString &v : variables)
        args << "-v" << v;
    return runClient("psql", args);
}

// The login that creates account sets: it may create databases, nothing more.
inline const QString kCreatingLogin = QStringLiteral("shop_admin");

// A database restored from one of the carried backups by the login that creates
// account sets, dropped when the object goes.
class RestoredSet
{
public:
    explicit RestoredSet(const QString &backup)
    {
        static int counter = 0;
        m_name = QString("r_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        m_error = runClient("createdb",
                            {"-T", "template0", "-E", "UTF8", "--locale-provider=icu", "--icu-locale=zh-CN",
                             "--locale=C.UTF-8", m_name},
                            kCreatingLogin);
        if (m_error.isEmpty())
            m_error = runClient("pg_restore",
                                {"--no-owner", "--no-acl", "--exit-on-error", "-d", m_name, backupFile(backup)},
                                kCreatingLogin);
        if (m_error.isEmpty())
            testsupport::openConnection(m_name, m_name);
    }
    ~RestoredSet()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        runClient("dropdb", {"--if-exists", "--force", m_name});
    }
    RestoredSet(const RestoredSet &) = delete;
    RestoredSet &operator=(const RestoredSet &) = delete;

    // Empty when the restore succeeded, otherwise what went wrong.
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    void exec(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql))
            QTest::qFail(qPrintable(q.lastError().text() + " | " + sql), __FILE__, __LINE__);
    }

    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql) || !q.next()) {
            QTest::qFail(qPrintable(q.lastError().text() + " | " + sql), __FILE__, __LINE__);
            return {};
        }
        return q.value(0);
    }

private:
    QString m_name;
    QString m_error;
};

// The row count of every table of an account set, "table=count" sorted by name.
inline QString tableCounts(const std::function<QVariant(const QString &)> &scalar)
{
    const QString sql =
        scalar(
            "SELECT string_agg(format('SELECT %L || ''='' || count(*) FROM %I', tablename, tablename), ' UNION ALL '"
            " ORDER BY tablename) FROM pg_tables WHERE schemaname = 'public'")
            .toString();
    return scalar("SELECT string_agg(c, ',' ORDER BY c) FROM (" + sql + ") AS t(c)").toString();
}

}  // namespace seedtest
