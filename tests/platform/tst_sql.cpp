#include "TestDatabase.h"
#include "platform/Sql.h"

using namespace platform::sql;

// The query wrapper: placeholders found as the server will see them, unbound
// values refused, errors classified by SQLSTATE, transactions undone unless committed.
class TestSql : public QObject
{
    Q_OBJECT

private slots:
    void placeholders()
    {
        QCOMPARE(Query::placeholders("SELECT a::int FROM t WHERE b = :code AND c = ':no' AND d = :code"),
                 QStringList{"code"});
        QCOMPARE(Query::placeholders("UPDATE t SET x = :x_1, y = \"a:b\" WHERE id = :id"), (QStringList{"x_1", "id"}));
    }

    void exec_refusesUnboundValue()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE t (a int)");
        Query q(set.db(), "INSERT INTO t VALUES (:a)");
        QVERIFY(!q.exec());
        QCOMPARE(set.scalar("SELECT count(*) FROM t").toInt(), 0);
        q.bind("a", 5);
        QVERIFY(q.exec());
    }

    // A statement on a closed connection fails as a connection error, prepared or not.
    void exec_closedConnection()
    {
        testsupport::AccountSet set;
        QSqlDatabase db = set.db();
        db.close();
        Query prepared(db, "SELECT 1 WHERE 1 = :a");
        prepared.bind("a", 1);
        QVERIFY(!prepared.exec());
        QCOMPARE(prepared.errorKind(), platform::sql::ErrorKind::Connection);
        Query plain(db, "SELECT 1");
        QVERIFY(!plain.exec());
        QCOMPARE(plain.errorKind(), platform::sql::ErrorKind::Connection);
    }

    void classify_bySqlState()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE p (k text PRIMARY KEY); CREATE TABLE c (k text REFERENCES p, n varchar(3) NOT NULL)");
        set.exec("INSERT INTO p VALUES ('a'); INSERT INTO c VALUES ('a', 'x')");
        const struct
        {
            const char *sql;
            ErrorKind kind;
        } cases[] = {
            {"INSERT INTO p VALUES ('a')", ErrorKind::Duplicate},
            {"DELETE FROM p", ErrorKind::InUse},
            {"INSERT INTO c VALUES ('a', NULL)", ErrorKind::NotNull},
            {"INSERT INTO c VALUES ('a', 'long')", ErrorKind::TooLong},
            {"SELECT nonsense FROM p", ErrorKind::Other},
        };
        for (const auto &c : cases) {
            Query q(set.db(), c.sql);
            QVERIFY2(!q.exec(), c.sql);
            QCOMPARE(q.errorKind(), c.kind);
            QVERIFY(!firstLine(q.error()).contains(u'\n'));
        }
    }

    void transaction_rollsBackUnlessCommitted()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE t (a int)");
        {
            Transaction tx(set.db());
            QVERIFY(tx.isActive());
            QVERIFY(exec(set.db(), "INSERT INTO t VALUES (1)"));
        }
        QCOMPARE(set.scalar("SELECT count(*) FROM t").toInt(), 0);
        {
            Transaction tx(set.db());
            QVERIFY(exec(set.db(), "INSERT INTO t VALUES (:v)", {{"v", 2}}));
            QVERIFY(tx.commit());
        }
        QCOMPARE(set.scalar("SELECT a FROM t").toInt(), 2);
        Query q(set.db(), "SELECT 12.345678::numeric(19,4)");
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.decimal(0), Decimal::fromString(u"12.3457"));
    }
};

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
