// The local database service: scm makes and starts it with the two logins and the
// master database, a restart keeps them, and bookadmin's start-up check starts a
// stopped service without waiting for it.
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "TestDatabase.h"
#include "bookadmin/BookAdmin.h"
#include "common/Connection.h"
#include "platform/LocalService.h"

using platform::LocalService;

namespace {
// Waits for the scm program beside the test binary and returns its exit code. The tests expect 0
// when action 1 or 2 succeeds; action 3 gives 4 for a missing service and 3 for a stopped one.
int scm(const QString &action, const QString &folder)
{
    return QProcess::execute(QCoreApplication::applicationDirPath() + QStringLiteral("/scm"),
                             {QStringLiteral("-action"), action, QStringLiteral("-service"),
                              QStringLiteral("postgresql"), QStringLiteral("-folder"), folder});
}

// Returns an empty list when the connection fails, so a caller's comparison with the expected
// names fails too.
QStringList rolesAndMaster(const LocalService &service)
{
    QStringList found;
    {
        // The inner scope destroys the handle and the query before removeDatabase, which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
        // libpq takes a host that begins with a slash as the folder of a Unix socket.
        db.setHostName(service.socketFolder());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            // The suffix puts the right to create databases into the compared text: shop_admin
            // with rolcreatedb becomes shop_admin+createdb. ORDER BY sorts the whole union, so
            // master comes before the shop logins.
            q.exec(
                QStringLiteral("SELECT rolname || CASE WHEN rolcreatedb THEN '+createdb' ELSE '' END FROM pg_roles "
                               "WHERE rolname LIKE 'shop%' UNION ALL SELECT datname FROM pg_database "
                               "WHERE datname = 'master' ORDER BY 1"));
            while (q.next())
                found << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return found;
}
}  // namespace

class TestServiceCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase and shared by the tests, which depend on their order: the second
    // one stops and restarts the service the first one made.
    QString m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // PostgreSQL refuses to run as root, and a temporary folder is open to its owner only, so
        // under root the postgres account must own it.
        if (::geteuid() == 0)
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), m_dir.path()}), 0);
        m_folder = m_dir.path() + QStringLiteral("/DATFILE");
    }

    // Stops the server before m_dir is destroyed and removes the files under it.
    void cleanupTestCase() { LocalService(m_folder).stop(); }

    // scm makes the service with its three logins and master; a stop and a second start keep them.
    void scm_startsAndStops()
    {
        testsupport::SettingsSandbox settings;
        const LocalService service(m_folder);
        QCOMPARE(service.state(), LocalService::State::Missing);
        QCOMPARE(scm(QStringLiteral("3"), m_folder), 4);
        QCOMPARE(scm(QStringLiteral("1"), m_folder), 0);
        QCOMPARE(service.state(), LocalService::State::Running);
        const QStringList expected{QStringLiteral("master"), QStringLiteral("shop_admin+createdb"),
                                   QStringLiteral("shop_till"), QStringLiteral("shop_user")};
        QCOMPARE(rolesAndMaster(service), expected);
        QCOMPARE(scm(QStringLiteral("2"), m_folder), 0);
        QCOMPARE(scm(QStringLiteral("3"), m_folder), 3);
        QCOMPARE(scm(QStringLiteral("1"), m_folder), 0);
        QCOMPARE(rolesAndMaster(service), expected);
    }

    // At start bookadmin starts a stopped service through scm and goes on at once.
    void startupCheck_startsStoppedService()
    {
        testsupport::SettingsSandbox settings;
        QVERIFY(connection::ServiceFolder.write(m_folder));
        LocalService service(m_folder);
        QVERIFY2(service.stop(), qPrintable(service.errorText()));
        QCOMPARE(service.state(), LocalService::State::Stopped);
        BookAdmin::checkDatabaseService();
        QDeadlineTimer deadline(60000);
        // The socket file appears once the server listens. If 60 seconds pass without it, the loop
        // ends and the state comparison decides the result.
        while (!deadline.hasExpired() && !QFile::exists(service.socketFolder() + QStringLiteral("/.s.PGSQL.5432")))
            QTest::qWait(100);
        QCOMPARE(service.state(), LocalService::State::Running);
    }
};

QTEST_MAIN(TestServiceCheck)
#include "tst_servicecheck.moc"
