#include "common/PasswordHash.h"
#include "tst_seed_restore.h"

// The rows a new, empty account set starts with, and the empty backup that
// carries them.
namespace {

// Tables with seed rows and their row counts; every other table is empty.
// The print templates in REPORT have their own tests.
const QMap<QString, int> kSeedCounts = {
    {"czyda", 1}, {"menu", 98},  {"lbda", 1},  {"dqda", 1},    {"fkfs", 3},
    {"fplx", 3},  {"syfkfs", 2}, {"qx001", 1}, {"report", 38}, {"schema_version", 1},
};

void verifyOnlySeedRows(const QString &counts)
{
    for (const QString &entry : counts.split(',')) {
        const QString table = entry.section('=', 0, 0);
        const int rows = entry.section('=', 1).toInt();
        QVERIFY2(rows == kSeedCounts.value(table, 0), qPrintable(entry));
    }
}

}  // namespace

class TestSeed : public QObject
{
    Q_OBJECT

private slots:
    // A new account set has the seed rows and nothing else.
    void newSet_hasExactlyTheSeedRows()
    {
        testsupport::AccountSet set;
        verifyOnlySeedRows(seedtest::tableCounts([&](const QString &sql) { return set.scalar(sql); }));
    }

    void seedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("operator") << "SELECT czyid || '/' || czyname FROM czyda"
                                  << "SYSTEM/系统管理员";
        QTest::newRow("category root")
            << "SELECT lbid || '/' || lbname || '/' || coalesce(sjlbid::text, 'NULL') FROM lbda"
            << "0/类别档案/NULL";
        QTest::newRow("region root")
            << "SELECT dqid || '/' || dqname || '/' || coalesce(sjdqid::text, 'NULL') FROM dqda"
            << "0/地区档案/NULL";
        QTest::newRow("settlement methods") << "SELECT string_agg(fkfs, ',' ORDER BY ctid) FROM fkfs"
                                            << "现金,支票,汇款";
        QTest::newRow("invoice kinds") << "SELECT string_agg(fpname, ',' ORDER BY ctid) FROM fplx"
                                       << "收据,普通发票,增值税发票";
        QTest::newRow("till payment methods")
            << "SELECT string_agg(code || '/' || name || '/' || yn_ce, ',' ORDER BY code) FROM syfkfs"
            << "001/现金/是,002/支票/否";
        QTest::newRow("price change at the till not set") << "SELECT coalesce(gj, 'NULL') FROM qx001"
                                                          << "NULL";
        QTest::newRow("rights: all of SYSTEM, none twice")
            << "SELECT count(*) || '/' || count(DISTINCT menuname) FROM menu"
               " WHERE czyid = 'SYSTEM' AND czyname = '系统管理员'"
            << "98/98";
        QTest::newRow("rights: stored order")
            << "SELECT string_agg(menuname, ',' ORDER BY ctid) FILTER (WHERE n IN (1, 2, 38, 97, 98))"
               " FROM (SELECT menuname, ctid, row_number() OVER (ORDER BY ctid) AS n FROM menu) AS m"
            << "企业档案,仓库档案,操作员档案,库存更正单,数据转结";
    }
    // The seed rows as the windows and the till read them.
    void seedRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        testsupport::AccountSet set;
        QCOMPARE(set.scalar(sql).toString(), expected);
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        const QString system = "SELECT pass FROM czyda WHERE czyid = 'SYSTEM'";
        const QString supervisor = "SELECT passw FROM qx001";
        QTest::newRow("SYSTEM, empty") << system << "" << true;
        QTest::newRow("SYSTEM, blank") << system << " " << false;
        QTest::newRow("supervisor, build setting") << supervisor << QString(SHOPSYS_SUPERVISOR_CODE) << true;
        QTest::newRow("supervisor, other code")
            << supervisor << QString::number((QString(SHOPSYS_SUPERVISOR_CODE).toInt() + 1) % 10000) << false;
        QTest::newRow("supervisor, empty") << supervisor << "" << false;
    }
    // Passwords are stored as bcrypt hashes: SYSTEM's empty password and the
    // supervisor pass code chosen when the template was built.
    void passwords()
    {
        QFETCH(QString, sql);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        testsupport::AccountSet set;
        const QString hash = set.scalar(sql).toString();
        QVERIFY2(hash.startsWith("$2") && hash.size() == 60, qPrintable(hash));
        QCOMPARE(set.scalar("SELECT crypt(:typed, :hash) = :hash", {{"typed", typed}, {"hash", hash}}).toBool(),
                 accepted);
    }

    // The supervisor pass code of a new set is hashed at the cost the programs
    // use for every hash they make, not at pgcrypto's lower default.
    void supervisorHash_costOfThePrograms()
    {
        testsupport::AccountSet set;
        const QString programs = PasswordHash::make(QStringLiteral("1234")).left(7);
        QCOMPARE(programs, QStringLiteral("$2a$10$"));
        QCOMPARE(set.scalar("SELECT left(passw, 7) FROM qx001").toString(), programs);
    }

    // The empty backup restores with the PostgreSQL tools, by a login that may
    // create databases but is no superuser, into a working account set with the
    // same seed rows, whose triggers post.
    void emptyBackup_restores()
    {
        seedtest::RestoredSet set("empty.backup");
        QVERIFY2(set.error().isEmpty(), qPrintable(set.error()));
        verifyOnlySeedRows(seedtest::tableCounts([&](const QString &sql) { return set.scalar(sql); }));
        QVERIFY(set.scalar("SELECT crypt('', pass) = pass FROM czyda WHERE czyid = 'SYSTEM'").toBool());
        set.exec("INSERT INTO ckda (code, name) VALUES ('01', '总仓')");
        set.exec("INSERT INTO spda (code, name, lb, qckc) VALUES ('100001', '纯牛奶', '类别档案', 5)");
        QCOMPARE(set.scalar("SELECT kcsl FROM spkcda WHERE ckcode = '01' AND spcode = '100001'").toString(),
                 QString("5.00"));
    }
};

QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
