#include <libpq-fe.h>
#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "TestDatabase.h"
#include "platform/BackgroundQuery.h"
#include "platform/LocalService.h"
#include "platform/Sql.h"

using namespace platform::sql;

namespace {
const QStringList kSetup = {QStringLiteral("SET statement_timeout = 4321")};
}  // namespace

// A connection the server dropped (the service restarted, the network went) is
// opened again on its next statement: what never reached the server runs, a
// read cut off on its way runs once more, a write cut off is never sent twice,
// and a transaction that lost its connection is reported not done, with
// nothing of it written.
class TestReconnect : public QObject
{
    Q_OBJECT

    testsupport::AccountSet *m_set = nullptr;

    // A session on the test's account set as the programs open theirs.
    QSqlDatabase session()
    {
        if (QSqlDatabase::contains("session"))
            return QSqlDatabase::database("session", false);
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "session");
        db.setHostName(testsupport::clusterHost());
        db.setUserName(testsupport::clusterUser());
        db.setDatabaseName(m_set->name());
        QSqlError error;
        if (!openSession(db, kSetup, &error))
            qWarning() << error.text();
        return db;
    }
    static int backend(const QSqlDatabase &db) { return PQbackendPID(pgConnection(db)); }
    // Ends the session's server process as a stopping service does, and waits until it is gone.
    void terminate(const QSqlDatabase &db)
    {
        const int pid = backend(db);
        QVERIFY(pid > 0);
        m_set->exec("SELECT pg_terminate_backend(:pid)", {{"pid", pid}});
        QTRY_COMPARE(m_set->scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = :pid", {{"pid", pid}}).toInt(),
                     0);
    }
    int rows() { return m_set->scalar("SELECT count(*) FROM t").toInt(); }

private slots:
    void init()
    {
        m_set = new testsupport::AccountSet;
        m_set->exec("CREATE TABLE t (a int)");
    }
    void cleanup()
    {
        QSqlDatabase::database("session", false).close();
        QSqlDatabase::removeDatabase("session");
        delete m_set;
    }

    // Found dead before it is sent, a statement outside a transaction runs on the
    // new connection, exactly once, with the session's settings made again; a
    // statement prepared before the drop is prepared anew.
    void droppedWhileIdle_nextStatementRuns_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("preparedBefore");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("read") << "SELECT count(*) FROM t" << false << 0;
        QTest::newRow("read with a value") << "SELECT count(*) FROM t WHERE a <> :v" << false << 0;
        QTest::newRow("write") << "INSERT INTO t VALUES (1)" << false << 1;
        QTest::newRow("write with a value") << "INSERT INTO t VALUES (:v)" << false << 1;
        QTest::newRow("write prepared before the drop") << "INSERT INTO t VALUES (:v)" << true << 1;
    }
    void droppedWhileIdle_nextStatementRuns()
    {
        QFETCH(QString, statement);
        QFETCH(bool, preparedBefore);
        QFETCH(int, rowsAfter);
        QSqlDatabase db = session();
        QSignalSpy reopened(Reconnections::instance(), &Reconnections::reopened);
        std::optional<Query> early;
        if (preparedBefore)
            early.emplace(db, statement);
        terminate(db);
        Query q = preparedBefore ? std::move(*early) : Query(db, statement);
        if (statement.contains(":v"))
            q.bind("v", 5);
        QVERIFY2(q.exec(), qPrintable(q.error().text()));
        QCOMPARE(rows(), rowsAfter);
        QCOMPARE(generation(db), 1u);
        QCOMPARE(reopened.count(), 1);
        QCOMPARE(reopened.first().at(0).toString(), QString("session"));
        Query shown(db, "SHOW statement_timeout");
        QVERIFY(shown.exec() && shown.next());
        QCOMPARE(shown.value(0).toString(), QString("4321ms"));
    }

    // A transaction whose connection went is not done: its statements and its
    // commit fail saying so, none of them lands on the new connection, and the
    // next transaction works.
    void droppedInTransaction_notDone_data()
    {
        QTest::addColumn<bool>("statementAfterDrop");
        QTest::newRow("a statement after the drop") << true;
        QTest::newRow("the commit after the drop") << false;
    }
    void droppedInTransaction_notDone()
    {
        QFETCH(bool, statementAfterDrop);
        QSqlDatabase db = session();
        {
            Transaction tx(db);
            QVERIFY(tx.isActive());
            QVERIFY(exec(db, "INSERT INTO t VALUES (1)"));
            terminate(db);
            if (statementAfterDrop) {
                Query second(db, "INSERT INTO t VALUES (:v)");
                second.bind("v", 2);
                QVERIFY(!second.exec());
                QCOMPARE(second.errorKind(), ErrorKind::Connection);
                QCOMPARE(firstLine(second.error()), transactionNotDoneText());
                QSqlError error;
                QVERIFY(!exec(db, "INSERT INTO t VALUES (3)", {}, &error));
                QCOMPARE(firstLine(error), transactionNotDoneText());
            }
            QVERIFY(!tx.commit());
            QCOMPARE(firstLine(tx.error()), transactionNotDoneText());
        }
        QCOMPARE(rows(), 0);
        {
            Transaction tx(db);
            QVERIFY2(tx.isActive(), qPrintable(tx.error().text()));
            QVERIFY(exec(db, "INSERT INTO t VALUES (4)"));
            QVERIFY2(tx.commit(), qPrintable(tx.error().text()));
        }
        QCOMPARE(m_set->scalar("SELECT string_agg(a::text, ',') FROM t").toString(), QString("4"));
    }

    // Cut off while it runs: a read runs once more on the new connection; a
    // write's outcome is unknown, so it is never sent again and says so.
    void droppedOnTheWay_readRepeatedWriteNot_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("repeated");
        QTest::newRow("read") << "SELECT 7 FROM pg_sleep(0.6)" << true;
        QTest::newRow("write") << "INSERT INTO t SELECT 1 FROM pg_sleep(0.6)" << false;
        QTest::newRow("write inside a function") << "SELECT write_one() FROM pg_sleep(0.6)" << false;
    }
    void droppedOnTheWay_readRepeatedWriteNot()
    {
        QFETCH(QString, statement);
        QFETCH(bool, repeated);
        m_set->exec("CREATE FUNCTION write_one() RETURNS int LANGUAGE sql AS 'INSERT INTO t VALUES (1) RETURNING a'");
        QSqlDatabase db = session();
        // Another session ends this one while its statement runs.
        const QByteArray info = QStringLiteral("host=%1 user=%2 dbname=%3")
                                    .arg(testsupport::clusterHost(), testsupport::clusterUser(), m_set->name())
                                    .toUtf8();
        PGconn *killer = PQconnectdb(info.constData());
        QCOMPARE(PQstatus(killer), CONNECTION_OK);
        QVERIFY(PQsendQuery(killer, QByteArray("SELECT pg_sleep(0.2), pg_terminate_backend(")
                                        .append(QByteArray::number(backend(db)))
                                        .append(")")
                                        .constData()));
        Query q(db, statement);
        const bool ok = q.exec();
        while (PGresult *r = PQgetResult(killer))
            PQclear(r);
        PQfinish(killer);
        QCOMPARE(generation(db), 1u);
        if (repeated) {
            QVERIFY2(ok, qPrintable(q.error().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 7);
        } else {
            QVERIFY(!ok);
            QCOMPARE(q.errorKind(), ErrorKind::Connection);
            QCOMPARE(firstLine(q.error()), outcomeUnknownText());
            QCOMPARE(rows(), 0);  // cut off before its commit, and never sent again
        }
        // The next statement works on the new connection.
        QVERIFY(exec(db, "INSERT INTO t VALUES (9)"));
        QCOMPARE(rows(), 1);
    }

    // The database service stopped and started under an open connection: while it
    // is down a statement says the connection could not be made again; once it is
    // back the next statement runs.
    // A statement run in the background has the session's settings but a longer
    // limit than the window's own statements: a count over a million lines
    // outlasts the window's 15 s.
    void backgroundStatement_sessionSettingsWithALongerLimit()
    {
        QSqlDatabase db = session();
        BackgroundQuery query(db, QStringLiteral("SELECT current_setting('statement_timeout')"), {});
        QSignalSpy finished(&query, &BackgroundQuery::finished);
        query.start();
        query.wait();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).value<QSqlError>().isValid(), false);
        const QVariantList row = finished.at(0).at(0).toList();
        QCOMPARE(row.value(0).toString(), QStringLiteral("5min"));
        Query own(db, "SHOW statement_timeout");
        QVERIFY(own.exec() && own.next());
        QCOMPARE(own.value(0).toString(), QStringLiteral("4321ms"));
    }

    void serviceRestarted()
    {
        QTemporaryDir dir;
        if (::geteuid() == 0)
            QCOMPARE(QProcess::execute("chown", {"postgres", dir.path()}), 0);
        platform::LocalService service(dir.filePath("DATFILE"));
        service.setAccess({{}, {}, {}, 5432});
        QVERIFY2(service.start(), qPrintable(service.errorText()));
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "service");
        db.setHostName(service.socketFolder());
        db.setUserName(::geteuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER"));
        db.setDatabaseName("postgres");
        QSqlError error;
        QVERIFY2(openSession(db, kSetup, &error), qPrintable(error.text()));
        QVERIFY(exec(db, "CREATE TABLE kept (a int)"));

        QVERIFY2(service.stop(), qPrintable(service.errorText()));
        Query down(db, "INSERT INTO kept VALUES (1)");
        QVERIFY(!down.exec());
        QCOMPARE(down.errorKind(), ErrorKind::Connection);
        QCOMPARE(firstLine(down.error()).isEmpty(), false);
        QVERIFY2(service.start(), qPrintable(service.errorText()));
        Query back(db, "INSERT INTO kept VALUES (2)");
        QVERIFY2(back.exec(), qPrintable(back.error().text()));
        Query read(db, "SELECT string_agg(a::text, ',') FROM kept");
        QVERIFY(read.exec() && read.next());
        QCOMPARE(read.value(0).toString(), QString("2"));
        db.close();
        db = {};
        QSqlDatabase::removeDatabase("service");
        QVERIFY(service.stop());
    }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
