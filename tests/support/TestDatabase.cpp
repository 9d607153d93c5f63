/*
 * Gives tests databases of their own on a shared PostgreSQL cluster, with helpers to run SQL on
 * them and a private settings folder. AccountSet clones a template under a unique name, keeps one
 * named connection to the clone and drops it at the end. Its query methods pass that connection to
 * execOn and scalarOn, which also serve other connections. Trouble with connecting, cloning or
 * preparing ends the program, while a statement that fails to execute only fails the running test.
 */
#include "TestDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace testsupport {

namespace {
QAtomicInt s_counter;

// Prepares and binds but does not execute; that is left to the caller. Keys come without the
// colon, so "bz" fills :bz.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    QSqlQuery q(db);
    // Fetches numerics as text, so they are not rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        qFatal("prepare failed: %s | %s", qPrintable(q.lastError().text()), qPrintable(sql));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    return q;
}
}  // namespace

QString clusterHost()
{
    const QString host = qEnvironmentVariable("SHOPSYS_TEST_PGHOST");
    if (host.isEmpty())
        qFatal("SHOPSYS_TEST_PGHOST is not set: run the tests through ctest");
    return host;
}

QString clusterUser() { return QStringLiteral("postgres"); }

QSqlDatabase openConnection(const QString &database, const QString &connectionName)
{
    // Adding a name already in use replaces that connection, so callers pick distinct names and
    // remove them when done.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(clusterHost());
    db.setUserName(clusterUser());
    db.setDatabaseName(database);
    if (!db.open())
        qFatal("cannot connect to %s: %s", qPrintable(database), qPrintable(db.lastError().text()));
    return db;
}

AccountSet::AccountSet()
{
    // The counter separates sets within one process, the process id separates programs.
    const int n = s_counter.fetchAndAddRelaxed(1);
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(QCoreApplication::applicationPid())
                 .arg(n)
                 .arg(QRandomGenerator::global()->bounded(1000000));
    {
        QSqlDatabase admin = openConnection(QStringLiteral("postgres"), m_name + QStringLiteral("_admin"));
        QSqlQuery q(admin);
        // A template in use by a concurrent clone refuses for a moment: try again briefly.
        bool created = false;
        // Up to 50 tries with 100 ms after each failure, about five seconds of waiting; any error
        // is retried and the last one is reported.
        for (int attempt = 0; attempt < 50 && !created; ++attempt) {
            created = q.exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE acct_template").arg(m_name));
            if (!created)
                QThread::msleep(100);
        }
        if (!created)
            qFatal("cannot create account set: %s", qPrintable(q.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_name + QStringLiteral("_admin"));
    m_connection = m_name;
    openConnection(m_name, m_connection);
}

AccountSet::~AccountSet()
{
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    {
        // A database cannot be dropped from a connection to itself, hence the detour through
        // postgres. Failure only warns, so cleanup does not change the test's outcome.
        QSqlDatabase admin = openConnection(QStringLiteral("postgres"), m_name + QStringLiteral("_drop"));
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name)))
            qWarning("cannot drop %s: %s", qPrintable(m_name), qPrintable(q.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_name + QStringLiteral("_drop"));
}

QSqlDatabase AccountSet::db() const { return QSqlDatabase::database(m_connection); }

bool runRolledBack(const QSqlDatabase &db, const QString &statement, QString *error, QSqlRecord *record)
{
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().text();
        return false;
    }
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    bool ok = q.prepare(statement);
    if (ok) {
        // The lookbehind skips a colon that follows another colon or a word character: in "a::text
        // = :id" only :id matches.
        static const QRegularExpression placeholder(QStringLiteral(R"((?<![:\w]):([A-Za-z_]\w*))"));
        for (auto it = placeholder.globalMatch(statement); it.hasNext();)
            q.bindValue(u':' + it.next().captured(1), QVariant());
        ok = q.exec();
    }
    *error = q.lastError().text();
    if (record)
        *record = q.record();
    connection.rollback();
    return ok;
}

QSqlQuery execOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values, bool *ok)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Without values the text goes out unprepared, since PostgreSQL prepares just one command at a
    // time. With values, q is replaced by the query from run, which sets the precision policy
    // itself.
    const bool ran = values.isEmpty() ? q.exec(sql) : (q = run(db, sql, values)).exec();
    // qFail records the failure and returns, so callers learn of it through `ok`.
    if (!ran)
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" | ") + sql), __FILE__, __LINE__);
    if (ok)
        *ok = ran;
    return q;
}

QVariant scalarOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    bool ok = false;
    QSqlQuery q = execOn(db, sql, values, &ok);
    return ok && q.next() ? q.value(0) : QVariant();
}

QSqlQuery AccountSet::exec(const QString &sql, const QVariantMap &values) const { return execOn(db(), sql, values); }

QVariant AccountSet::scalar(const QString &sql, const QVariantMap &values) const { return scalarOn(db(), sql, values); }

QString AccountSet::failingState(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery q(db());
    // With values the statement must at least prepare, as run ends the program otherwise; what is
    // tested is a failure on execution, such as 23505 for a duplicate key.
    const bool ok = values.isEmpty() ? q.exec(sql) : (q = run(db(), sql, values)).exec();
    if (ok) {
        QTest::qFail(qPrintable(QStringLiteral("statement ran but should have failed: ") + sql), __FILE__, __LINE__);
        return {};
    }
    return q.lastError().nativeErrorCode();
}

QString fingerprint(const AccountSet &set)
{
    // The first query writes a subselect for each public table, the second evaluates them joined
    // by '#'. Rows are sorted as text, so their physical order does not matter. The coalesce is
    // needed because an empty table aggregates to NULL, which would turn the whole concatenation
    // into NULL.
    const QString parts =
        set.scalar(
               "SELECT string_agg(format('(SELECT coalesce(string_agg(t::text, ''|'' ORDER BY t::text), '''')"
               " FROM %I t)', tablename), ' || ''#'' || ' ORDER BY tablename)"
               " FROM pg_tables WHERE schemaname = 'public'")
            .toString();
    return set.scalar("SELECT md5(" + parts + ")").toString();
}

// The old value is read in the initializer, before the body overwrites it. The variable belongs to
// the whole process, so nested sandboxes must end in reverse order.
SettingsSandbox::SettingsSandbox() : m_previous(qgetenv("SHOPSYS_SETTINGS_DIR"))
{
    qputenv("SHOPSYS_SETTINGS_DIR", m_dir.path().toUtf8());
}

SettingsSandbox::~SettingsSandbox()
{
    // qgetenv gives an empty result for an unset variable, so empty is restored as unset.
    if (m_previous.isEmpty())
        qunsetenv("SHOPSYS_SETTINGS_DIR");
    else
        qputenv("SHOPSYS_SETTINGS_DIR", m_previous);
}

}  // namespace testsupport
