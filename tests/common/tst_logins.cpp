// What the user and till logins may do in an account set that bookadmin has
// granted: rows of the tables and nothing more, no password hash, no change of
// their own role; the till only what its exchange needs. Passwords are checked
// and set through the set's own functions.
#include <QtTest>

#include "MasterDatabase.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"

using connection::Login;
using namespace Qt::StringLiterals;

// Three connections to one account set are shared by all tests: one for each login under test, and
// "su", which prepares rows and reads the catalogue. Qt Test runs the slots in declaration order
// on the same data, so a row changed by one test stays changed for the next.
class TestLogins : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::MasterDatabase> m_master;
    // Carries the process id, so that two runs at the same time on one server do not use the same
    // set.
    QString m_set;

    static QString connectionName(Login login) { return login == Login::User ? u"as-user"_s : u"as-till"_s; }

    // Only looks up a connection by name; initTestCase must have opened it under the same
    // connectionName.
    QSqlDatabase as(Login login) const { return QSqlDatabase::database(connectionName(login)); }

    // The SQLSTATE of a statement run as the login; empty when it ran.
    QString stateOf(Login login, const QString &sql) const
    {
        QSqlQuery q(as(login));
        // With the PostgreSQL driver the native error code is the SQLSTATE. No transaction is
        // opened here, so a statement that is let through takes effect on the shared set.
        return q.exec(sql) ? QString() : q.lastError().nativeErrorCode();
    }

    QVariant scalarAs(Login login, const QString &sql, const QVariantMap &values = {}) const
    {
        return testsupport::scalarOn(as(login), sql, values);
    }

private slots:
    void initTestCase()
    {
        m_master = std::make_unique<testsupport::MasterDatabase>();
        m_set = QStringLiteral("logins_%1").arg(QCoreApplication::applicationPid());
        m_master->addAccountSet(m_set, QStringLiteral("权限"));
        // The set must exist before the logins can connect to it, so this follows addAccountSet.
        for (const Login login : {Login::User, Login::Till}) {
            QSqlError error;
            QVERIFY2(connection::open(connectionName(login), QStringLiteral("."), m_set, login, &error),
                     qPrintable(error.text()));
        }
        QSqlDatabase su = testsupport::openConnection(m_set, u"su"_s);
        // The password test starts from "old pw" and replaces it, so operator 001 has to begin
        // with this hash.
        testsupport::execOn(su, u"INSERT INTO czyda (czyid, czyname, pass) VALUES ('001', '张三', :h)"_s,
                            {{u"h"_s, PasswordHash::make(u"old pw"_s)}});
        // The only cashier added: the till's count of 1 in till_readsCopiesAndUploads depends on
        // it.
        testsupport::execOn(su, u"INSERT INTO skyda (skyid, skyname) VALUES ('01', '收银一')"_s);
    }

    void cleanupTestCase()
    {
        for (const QString &name : {connectionName(Login::User), connectionName(Login::Till), u"su"_s}) {
            // The false keeps Qt from reopening a connection just to close it. The handle is a
            // temporary that is gone before removeDatabase, which warns if a connection is still
            // in use.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        // Comes after the connections are closed, as PostgreSQL does not drop a database that
        // still has sessions.
        m_master.reset();
    }

    // Every statement the logins must not run is refused by the server.
    void refused_data()
    {
        QTest::addColumn<Login>("login");
        QTest::addColumn<QString>("sql");
        // Converts from UTF-8 because some of the statements contain Chinese text.
        const auto row = [](const char *name, Login login, const char *sql) {
            QTest::newRow(name) << login << QString::fromUtf8(sql);
        };
        row("user: truncate operators", Login::User, "TRUNCATE czyda CASCADE");
        row("user: truncate goods", Login::User, "TRUNCATE spda CASCADE");
        row("user: read operator hashes", Login::User, "SELECT pass FROM czyda");
        // PostgreSQL requires the read right on every column that the star expands to, so one
        // barred column is enough to refuse the whole statement.
        row("user: read every operator column", Login::User, "SELECT * FROM czyda");
        row("user: read cashier hashes", Login::User, "SELECT skypass FROM skyda");
        row("user: read the pass code hash", Login::User, "SELECT passw FROM qx001");
        row("user: read the till's copy", Login::User, "SELECT * FROM till_skyda");
        // The hash is not in the result here, but a column used in a condition needs the read
        // right too. Without that, its value could be found by trying patterns.
        row("user: find a hash by its value", Login::User, "SELECT czyid FROM czyda WHERE pass LIKE '$2%'");
        row("user: write a hash", Login::User, "UPDATE czyda SET pass = 'x' WHERE czyid = '001'");
        row("user: trigger on a table", Login::User,
            "CREATE TRIGGER t AFTER INSERT ON spda FOR EACH ROW EXECUTE FUNCTION spxs_t()");
        row("user: own role may create databases", Login::User, "ALTER ROLE shop_user CREATEDB");
        row("user: own role may create roles", Login::User, "ALTER ROLE shop_user CREATEROLE");
        row("user: own role's connection limit", Login::User, "ALTER ROLE shop_user CONNECTION LIMIT 1");
        row("user: own role's expiry", Login::User, "ALTER ROLE shop_user VALID UNTIL 'infinity'");
        // PostgreSQL lets a role change its own password, so this row names the other login's
        // role.
        row("user: another role's password", Login::User, "ALTER ROLE shop_till PASSWORD 'x'");
        row("user: rename the till role", Login::User, "ALTER ROLE shop_till RENAME TO other_till");
        // Dropping needs ownership, which no table grant gives; logins_ownNothing checks the
        // ownership side.
        row("user: drop a table", Login::User, "DROP TABLE spda CASCADE");
        row("till: insert an operator", Login::Till, "INSERT INTO czyda (czyid, czyname) VALUES ('X1', '入侵')");
        row("till: read operators", Login::Till, "SELECT czyid FROM czyda");
        row("till: read cashiers' table", Login::Till, "SELECT * FROM skyda");
        row("till: change goods", Login::Till, "UPDATE spda SET lsj = 0");
        // The till may not write stock directly, yet its uploaded sale line does change kcsl, as
        // the last test shows.
        row("till: change stock", Login::Till, "UPDATE spkcda SET kcsl = 0");
        row("till: delete sales", Login::Till, "DELETE FROM spxs_m");
        row("till: read sale amounts", Login::Till, "SELECT xsje FROM spxs_m");
        row("till: truncate", Login::Till, "TRUNCATE spxs_s");
        // PostgreSQL lets everyone execute a new function by default, so this row and the next
        // hold only while that right is withdrawn from the till.
        row("till: check an operator password", Login::Till, "SELECT operator_password_ok('SYSTEM', '')");
        row("till: set a cashier password", Login::Till, "SELECT set_cashier_password('01', '', 'x')");
        row("till: own role may create databases", Login::Till, "ALTER ROLE shop_till CREATEDB");
    }
    void refused()
    {
        QFETCH(Login, login);
        QFETCH(QString, sql);
        // 42501 is insufficient_privilege. Comparing the exact code makes a misspelt statement or
        // a missing table fail the test, since those give other codes, instead of counting as a
        // refusal.
        QCOMPARE(stateOf(login, sql), QStringLiteral("42501"));
    }

    // Neither login owns anything it could alter: no table, function, database
    // or schema of its own; and no table gives either of them TRUNCATE, TRIGGER
    // or REFERENCES.
    void logins_ownNothing()
    {
        // Pairs each table and view of the public schema with both roles and the three rights, and
        // counts the combinations that are granted. has_table_privilege also sees rights that come
        // through PUBLIC or role membership.
        QCOMPARE(testsupport::scalarOn(QSqlDatabase::database(u"su"_s),
                                       u"SELECT count(*) FROM pg_class c, unnest(ARRAY['shop_user', 'shop_till']) r,"
                                       " unnest(ARRAY['TRUNCATE', 'TRIGGER', 'REFERENCES']) p"
                                       " WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'v')"
                                       " AND has_table_privilege(r, c.oid, p)"_s)
                     .toInt(),
                 0);
        for (const char *role : {"shop_user", "shop_till"}) {
            // Adds four counts, none of which can be negative, so a sum of 0 means that each is 0.
            const QVariant owned = testsupport::scalarOn(
                QSqlDatabase::database(u"su"_s),
                u"SELECT (SELECT count(*) FROM pg_class WHERE relowner = r.oid)"
                " + (SELECT count(*) FROM pg_proc WHERE proowner = r.oid)"
                " + (SELECT count(*) FROM pg_namespace WHERE nspowner = r.oid)"
                " + (SELECT count(*) FROM pg_database WHERE datdba = r.oid)"
                " FROM pg_roles r WHERE rolname = :role"_s,
                {{u"role"_s, QString::fromLatin1(role)}});
            QCOMPARE(owned.toInt(), 0);
        }
    }

    // The user checks and changes passwords through the set, which answers yes
    // or no; a new password is stored as the hash the program made.
    void user_checksAndSetsThroughFunctions()
    {
        const auto ok = [&](const QString &sql, const QVariantMap &values) {
            return scalarAs(Login::User, sql, values).toBool();
        };
        const QString check = u"SELECT operator_password_ok(:c, :p)"_s;
        QVERIFY(ok(check, {{u"c"_s, u"system"_s}, {u"p"_s, QString()}}));
        QVERIFY(ok(check, {{u"c"_s, u"001"_s}, {u"p"_s, u"old pw"_s}}));
        // The trailing blank makes this a different password: input must reach the check
        // untrimmed.
        QVERIFY(!ok(check, {{u"c"_s, u"001"_s}, {u"p"_s, u"old pw "_s}}));
        QVERIFY(!ok(check, {{u"c"_s, u"nobody"_s}, {u"p"_s, QString()}}));

        const QString set = u"SELECT set_operator_password(:c, :old, :new)"_s;
        const QString hash = PasswordHash::make(u"new pw"_s);
        // The wrong old password goes first. The next call still succeeds with "old pw", which
        // shows that the refused attempt changed nothing.
        QVERIFY(!ok(set, {{u"c"_s, u"001"_s}, {u"old"_s, u"wrong"_s}, {u"new"_s, hash}}));
        QVERIFY(ok(set, {{u"c"_s, u"001"_s}, {u"old"_s, u"old pw"_s}, {u"new"_s, hash}}));
        QVERIFY(ok(check, {{u"c"_s, u"001"_s}, {u"p"_s, u"new pw"_s}}));
        // Only a hash is stored: a password in clear is refused.
        QSqlQuery clear(as(Login::User));
        // Run as its own query because the failure is the expected result and its error code is
        // needed.
        QVERIFY(clear.prepare(set));
        clear.bindValue(u":c"_s, u"001"_s);
        // The old password is the right one by now, so only the new value can cause the refusal.
        clear.bindValue(u":old"_s, u"new pw"_s);
        clear.bindValue(u":new"_s, u"plain"_s);
        QVERIFY(!clear.exec());
        // 22023 is invalid_parameter_value, not 42501: the login may call the function, and it is
        // the argument that is turned down.
        QCOMPARE(clear.lastError().nativeErrorCode(), QStringLiteral("22023"));

        const QString cashier = u"SELECT cashier_password_ok(:c, :p)"_s;
        QVERIFY(ok(cashier, {{u"c"_s, u"01"_s}, {u"p"_s, QString()}}));
        QVERIFY(!ok(cashier, {{u"c"_s, u"01"_s}, {u"p"_s, u"x"_s}}));
    }

    // The till reads what it copies down (its cashiers with their hashes, to
    // check offline) and uploads a sale, whose line still moves the stock.
    void till_readsCopiesAndUploads()
    {
        QCOMPARE(scalarAs(Login::Till, u"SELECT count(*) FROM till_skyda WHERE skypass = ''"_s).toInt(), 1);
        // "$2" is how a bcrypt hash begins, so the till receives the hash and not the pass code
        // itself.
        QVERIFY(scalarAs(Login::Till, u"SELECT passw FROM till_qx001"_s).toString().startsWith(u"$2"));
        QSqlDatabase su = QSqlDatabase::database(u"su"_s);
        testsupport::execOn(su,
                            u"INSERT INTO ckda (code, name) VALUES ('01', '总仓');"
                            " INSERT INTO posck (code) VALUES ('01');"
                            " INSERT INTO spda (code, name, lb, qckc) VALUES ('A', '牛奶', '类别档案', 5)"_s);
        // The sale line is selected from the upload record's RETURNING row. If that record already
        // exists, ON CONFLICT returns no row and no line is inserted, so a repeated upload would
        // not move the stock twice.
        testsupport::execOn(
            as(Login::Till),
            u"WITH m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) VALUES "
            "(gen_random_uuid(), 'spxs_s', 1, '80011000001') ON CONFLICT DO NOTHING RETURNING 1) "
            "INSERT INTO spxs_s (xsid, spcode, dj, sl, je) SELECT '80011000001', 'A', 3, 2, 6 FROM m"_s);
        // Goods A starts with qckc 5 and the line sells sl 2, which leaves 3. trim_scale removes
        // trailing zeros, so the text is "3" whatever the column's number of decimals.
        QCOMPARE(testsupport::scalarOn(su, u"SELECT trim_scale(kcsl) FROM spkcda WHERE spcode = 'A'"_s).toString(),
                 QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestLogins)
#include "tst_logins.moc"
