#include <QSqlRecord>
#include <ctime>

#include "TestDatabase.h"
#include "platform/Sql.h"

using namespace platform::sql;

// The query wrapper: placeholders found as the server will see them, unbound
// values refused, errors classified by SQLSTATE, transactions undone unless committed.
class TestSql : public QObject
{
    Q_OBJECT

private slots:
    // Only what the server sees as a placeholder is one: not text in quotes, quoted
    // identifiers, comments, dollar-quoted bodies or casts.
    void placeholders_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("cast and repeat") << "SELECT a::int FROM t WHERE b = :code AND d = :code" << QStringList{"code"};
        QTest::newRow("quoted text") << "SELECT ':no', 'it''s :no' WHERE x = :x" << QStringList{"x"};
        QTest::newRow("escape string") << "SELECT E'it\\'s :no', :x" << QStringList{"x"};
        QTest::newRow("quoted identifier")
            << "UPDATE t SET x = :x_1, \"a:b\" = 1 WHERE id = :id" << QStringList{"x_1", "id"};
        QTest::newRow("line comment") << "SELECT :a -- and :no\n, :b" << QStringList{"a", "b"};
        QTest::newRow("block comment") << "SELECT /* :no /* nested :no */ :no */ :a" << QStringList{"a"};
        QTest::newRow("dollar body") << "SELECT $$ :no ' $$, :a" << QStringList{"a"};
        QTest::newRow("tagged dollar body") << "SELECT $f$ :no $$ :no $f$ || :a" << QStringList{"a"};
        QTest::newRow("positional parameter") << "SELECT $1, :a" << QStringList{"a"};
        QTest::newRow("array slice") << "SELECT (ARRAY[1,2,3])[1:2], :a" << QStringList{"a"};
        QTest::newRow("none") << "SELECT 1::numeric(19,4)" << QStringList{};
    }
    void placeholders()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        QCOMPARE(Query::placeholders(statement), names);
    }

    // Text that looks like a placeholder reaches the server unchanged, and only the
    // real placeholders take values.
    void exec_placeholderLookalikesKeptAsText()
    {
        testsupport::AccountSet set;
        Query q(set.db(),
                "SELECT $$a :b ? 'c'$$ AS t, E'd\\'s :e' AS u, :x::int AS v, ':f' AS w, "
                "(ARRAY[1,2,3])[2:3] AS s /* :y ? */ -- :z ?\n");
        q.bind("x", 5);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.error().text()));
        QCOMPARE(q.text("t"), QStringLiteral("a :b ? 'c'"));
        QCOMPARE(q.text("u"), QStringLiteral("d's :e"));
        QCOMPARE(q.value("v").toInt(), 5);
        QCOMPARE(q.text("w"), QStringLiteral(":f"));
        QCOMPARE(q.text("s"), QStringLiteral("{2,3}"));
    }

    // Every kind of value reads back as bound: 64-bit integers whole (20261130001 came
    // back negative), decimals exact, dates and times to the millisecond in another
    // zone than the server's, flags as 0/1.
    void bind_typesRoundTrip()
    {
        testsupport::AccountSet set;
        set.exec(
            "CREATE TABLE t (i int, b bigint, l bigint, u bigint, n numeric(19,4), d date, "
            "ts timestamp(3), tm time(3), f smallint, g smallint)");
        // Local time far from the server's: a wall-clock time must not shift by the offset.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        const QDateTime stamp(QDate(2026, 11, 30), QTime(23, 59, 58, 123));
        const qint64 code = 20261130001;
        Query insert(set.db(), "INSERT INTO t VALUES (:i, :b, :l, :u, :n, :d, :ts, :tm, :f, :g)");
        insert.bind("i", 7)
            .bind("b", code)
            .bind("l", 20261130002LL)
            .bind("u", std::size_t(20261130003))
            .bind("n", Decimal::fromString(u"123456789012.3456"))
            .bind("d", QDate(2026, 2, 28))
            .bind("ts", stamp)
            .bind("tm", QTime(8, 30, 0, 5))
            .bind("f", true)
            .bind("g", QVariant(false));
        const bool inserted = insert.exec();
        Query read(set.db(),
                   "SELECT b, b::text AS btext, l, u, n, n::text AS ntext, d, ts, ts::text AS tstext, tm, f, "
                   "g, i FROM t");
        const bool readOk = read.exec() && read.next();
        const QDateTime readStamp = read.value("ts").toDateTime();
        if (oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
        QVERIFY2(inserted, qPrintable(insert.error().text()));
        QVERIFY(readOk);
        QCOMPARE(read.text("btext"), QStringLiteral("20261130001"));
        QCOMPARE(read.value("b").toLongLong(), code);
        QCOMPARE(read.value("l").toLongLong(), 20261130002LL);
        QCOMPARE(read.value("u").toLongLong(), 20261130003LL);
        QCOMPARE(read.text("ntext"), QStringLiteral("123456789012.3456"));
        QCOMPARE(read.decimal("n"), Decimal::fromString(u"123456789012.3456"));
        QCOMPARE(read.value("d").toDate(), QDate(2026, 2, 28));
        QCOMPARE(read.text("tstext"), QStringLiteral("2026-11-30 23:59:58.123"));
        QCOMPARE(readStamp.date(), stamp.date());
        QCOMPARE(readStamp.time(), stamp.time());
        QCOMPARE(read.value("tm").toTime(), QTime(8, 30, 0, 5));
        QCOMPARE(read.value("f").toInt(), 1);
        QCOMPARE(read.value("g").toInt(), 0);
        QCOMPARE(read.value("i").toInt(), 7);
    }

    // A statement run into a temporary table takes its values as exec() does:
    // typed by the statement, a quote in a text staying text, NULL as NULL.
    void execIntoTable_valuesAsBound()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE src (name text, n numeric(19,4), ts timestamp(3))");
        set.exec(
            "INSERT INTO src VALUES ('O''Brien; DROP TABLE src; --', 1.5, '2026-11-30 23:59:58.123'), "
            "('b', 2, '2026-12-01 00:00:00'), (NULL, 3, NULL)");
        Query into(set.db(),
                   "SELECT name, n, ts FROM src WHERE (name = :name OR (CAST(:name2 AS text) IS NULL AND name IS NULL) "
                   "OR n > :n) AND (ts IS NULL OR ts <= :ts)");
        into.bind("name", "O'Brien; DROP TABLE src; --")
            .bind("name2", QVariant())
            .bind("n", Decimal::fromString(u"2.5"))
            .bind("ts", QDateTime(QDate(2026, 11, 30), QTime(23, 59, 58, 123)));
        QVERIFY2(into.execIntoTable("into_t"), qPrintable(into.error().text()));
        Query read(set.db(), "SELECT string_agg(coalesce(name, '-') || '/' || n::text, ',' ORDER BY n) FROM into_t");
        QVERIFY(read.exec() && read.next());
        QCOMPARE(read.text(read.raw().record().fieldName(0)),
                 QStringLiteral("O'Brien; DROP TABLE src; --/1.5000,-/3.0000"));
        Query missing(set.db(), "SELECT n FROM src WHERE n > :n");
        QVERIFY(!missing.execIntoTable("into_u"));
    }

    // A kept statement is prepared once per server session and run by one
    // EXECUTE after, its values bound as exec() binds them (a quote stays
    // text, NULL is NULL); on a new session (the connection opened again) it is
    // prepared anew; the cache frees its statements when it goes.
    void statementCache_preparedOncePerSession()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE kt (k int PRIMARY KEY, name text, n numeric(19,4))");
        QSqlDatabase db = set.db();
        // Statements prepared on this session for kt, and their runs.
        const auto kept = [&db] {
            QSqlQuery q(db);
            if (!q.exec("SELECT count(*), coalesce(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements "
                        "WHERE statement LIKE 'PREPARE shop_stmt_% INSERT INTO kt%'")
                || !q.next())
                return QStringLiteral("failed: ") + q.lastError().text();
            return QStringLiteral("%1 statements, %2 runs").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        };
        const QString insert = QStringLiteral("INSERT INTO kt VALUES (:k, :name, :n) RETURNING name, n");
        {
            StatementCache cache(db);
            for (int k = 1; k <= 3; ++k) {
                Query q(cache, insert);
                q.bind("k", k)
                    .bind("name", k == 2 ? QVariant() : QVariant(QStringLiteral("O'Brien; --")))
                    .bind("n", Decimal::fromString(u"1.25"));
                QVERIFY2(q.exec() && q.next(), qPrintable(q.error().text()));
                QCOMPARE(q.value("name").isNull(), k == 2);
                QCOMPARE(q.decimal("n"), Decimal::fromString(u"1.25"));
            }
            QCOMPARE(kept(), QStringLiteral("1 statements, 3 runs"));
            db.close();
            QVERIFY(db.open());
            Query q(cache, insert);
            q.bind("k", 4).bind("name", "d").bind("n", Decimal());
            QVERIFY2(q.exec(), qPrintable(q.error().text()));
            QCOMPARE(kept(), QStringLiteral("1 statements, 1 runs"));
        }
        QCOMPARE(kept(), QStringLiteral("0 statements, 0 runs"));
        Query rows(db, "SELECT string_agg(coalesce(name, '-'), ',' ORDER BY k) FROM kt");
        QVERIFY(rows.exec() && rows.next());
        QCOMPARE(rows.value(0).toString(), QStringLiteral("O'Brien; --,-,O'Brien; --,d"));
    }

    // A value bound to a name the statement does not hold is a programming slip
    // (a misspelt name would otherwise leave the real one unbound or NULL): refused,
    // naming it, and nothing runs.
    void bind_unknownNameRefused()
    {
        testsupport::AccountSet set;
        set.exec("CREATE TABLE t (a int)");
        Query q(set.db(), "INSERT INTO t VALUES (:a) -- :b is no placeholder");
        q.bind("a", 1).bind("b", 2);
        QVERIFY(!q.exec());
        QVERIFY2(q.error().text().contains(":b"), qPrintable(q.error().text()));
        Query plain(set.db(), "INSERT INTO t VALUES (1)");
        plain.bind("a", 1);
        QVERIFY(!plain.exec());
        QVERIFY(plain.error().text().contains(":a"));
        QCOMPARE(set.scalar("SELECT count(*) FROM t").toInt(), 0);
        QVERIFY(!exec(set.db(), "INSERT INTO t VALUES (:a)", {{"a", 1}, {"extra", 2}}));
        Query huge(set.db(), "INSERT INTO t VALUES (:a)");
        huge.bind("a", ~quint64(0));
        QVERIFY(!huge.exec());
        QCOMPARE(set.scalar("SELECT count(*) FROM t").toInt(), 0);
    }

    // PostgreSQL numeric and double precision read exactly, with the query's own
    // precision policy and with a bare query's doubles; the connection's policy is left alone.
    void decimal_readsPostgresValues()
    {
        testsupport::AccountSet set;
        const QString statement =
            "SELECT 100000.0::float8, 0.1::float8, 1e15::float8, 12345678901.2345::numeric(19,4), "
            "20261130001::bigint, -0.5::numeric";
        const QString expected[] = {"100000", "0.1", "1000000000000000", "12345678901.2345", "20261130001", "-0.5"};
        const QSql::NumericalPrecisionPolicy before = set.db().numericalPrecisionPolicy();
        Query q(set.db(), statement);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(set.db().numericalPrecisionPolicy(), before);
        QSqlQuery bare(set.db());
        bare.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        QVERIFY(bare.exec(statement) && bare.next());
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(q.decimal(i), Decimal::fromString(expected[i]));
            if (i != 3)  // a 15-digit numeric is beyond a double's exact digits
                QCOMPARE(Decimal::fromVariant(bare.value(i)), Decimal::fromString(expected[i]));
        }
    }

    // The till database (SQLite): REAL, INTEGER and TEXT columns read exactly, and
    // bound decimals and 64-bit integers keep their value.
    void decimal_readsSqliteValues()
    {
        const QString name = QStringLiteral("tst_sql_sqlite");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QVERIFY(exec(db, "CREATE TABLE t (r REAL, i INTEGER, x TEXT, n NUMERIC)"));
            Query insert(db, "INSERT INTO t VALUES (:r, :i, :x, :n)");
            insert.bind("r", Decimal(100000)).bind("i", qint64(20261130001)).bind("x", "12.3400");
            insert.bind("n", Decimal::fromString(u"0.1"));
            QVERIFY2(insert.exec(), qPrintable(insert.error().text()));
            QVERIFY(exec(db, "INSERT INTO t VALUES (0.1 + 0.2, -7, '1e+05', 2.5)"));
            const QString expected[2][4] = {{"100000", "20261130001", "12.34", "0.1"}, {"0.3", "-7", "100000", "2.5"}};
            Query q(db, "SELECT r, i, x, n FROM t ORDER BY rowid");
            QSqlQuery bare(db);
            QVERIFY(q.exec() && bare.exec("SELECT r, i, x, n FROM t ORDER BY rowid"));
            for (const auto &row : expected) {
                QVERIFY(q.next() && bare.next());
                for (int c = 0; c < 4; ++c) {
                    QCOMPARE(q.decimal(c), Decimal::fromString(row[c]));
                    QCOMPARE(Decimal::fromVariant(bare.value(c)), Decimal::fromString(row[c]));
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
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
