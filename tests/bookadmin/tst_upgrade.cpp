// bookadmin upgrading account sets in place at its start: a set of the first
// version (restored from a fixture made before versions were recorded) ends equal
// in schema to a new set; a failing step leaves its set at its old version while
// the others are upgraded; newer and damaged sets are named and left alone.
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "MasterDatabase.h"
#include "MessageRecorder.h"
#include "bookadmin/AccountSets.h"
#include "bookadmin/BookAdmin.h"
#include "bookadmin/SchemaUpgrade.h"
#include "common/Tztgl.h"

using testsupport::MasterDatabase;
using testsupport::MessageRecorder;

namespace {

// The sets a test makes, dropped when it ends.
struct Sets
{
    QStringList names;
    ~Sets()
    {
        for (const QString &name : std::as_const(names))
            MasterDatabase::dropDatabase(name);
    }
};

QString uniqueName(const char *stem)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(stem))
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// A new set, made as 新　建 makes it.
void createSet(Tztgl &window, Sets &sets, const QString &name)
{
    QTemporaryDir dir;
    accountsets::Failure failure;
    QVERIFY2(accountsets::create(window.masterConnection(), name, QStringLiteral("测试"), accountsets::Template::Empty,
                                 dir.filePath(QStringLiteral("QMV.DAT")), &failure),
             qPrintable(failure.error.text() + failure.text));
    sets.names << name;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), qPrintable(output.left(2000)));
    return output;
}

// The set's schema as pg_dump writes it, without the lines that differ between any two dumps.
QString schemaDump(const QString &name)
{
    const QString dump = run(QStringLiteral("pg_dump"),
                             {QStringLiteral("-h"), testsupport::clusterHost(), QStringLiteral("-U"),
                              testsupport::clusterUser(), QStringLiteral("--schema-only"), name});
    static const QRegularExpression varying(QStringLiteral("^(\\\\restrict|\\\\unrestrict|-- Dumped).*$"),
                                            QRegularExpression::MultilineOption);
    // The default of CZYDA.pass is the hash of the initial password, salted anew at every build.
    static const QRegularExpression hash(QStringLiteral("\\$2a\\$\\d\\d\\$[./A-Za-z0-9]{53}"));
    return QString(dump).remove(varying).replace(hash, QStringLiteral("<bcrypt hash>"));
}

int version(const QString &name)
{
    const QString connection = QStringLiteral("version-") + name;
    int result = -1;
    {
        QSqlDatabase db = testsupport::openConnection(name, connection);
        result = schema::readVersion(db).number;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

void superuser(const QString &database, const QString &statement)
{
    const QString connection = QStringLiteral("su-") + database;
    {
        QSqlDatabase db = testsupport::openConnection(database, connection);
        testsupport::execOn(db, statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool hasTable(const QString &database, const QString &table)
{
    const QString connection = QStringLiteral("table-") + database;
    bool result = false;
    {
        QSqlDatabase db = testsupport::openConnection(database, connection);
        result = testsupport::scalarOn(db, QStringLiteral("SELECT to_regclass(:t) IS NOT NULL"),
                                       {{QStringLiteral("t"), table}})
                     .toBool();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

}  // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    // A set made before versions were recorded, upgraded at bookadmin's start,
    // has the schema of a set made now, and the user login can read its version.
    void firstVersion_upgradedEqualsNewSet()
    {
        MasterDatabase master;
        MessageRecorder messages;
        Tztgl window(Tztgl::Variant::BookAdmin);
        Sets sets;
        const QString fresh = uniqueName("NEWSET");
        const QString old = uniqueName("OLDSET");
        createSet(window, sets, fresh);

        // The old set as a bookadmin of that version left it: restored, granted, listed.
        superuser(QStringLiteral("postgres"),
                  QStringLiteral("CREATE DATABASE \"%1\" OWNER shop_admin TEMPLATE template0 ENCODING 'UTF8' "
                                 "LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                      .arg(old));
        sets.names << old;
        run(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("--single-transaction"), QStringLiteral("-h"), testsupport::clusterHost(),
             QStringLiteral("-U"), QStringLiteral("shop_admin"), QStringLiteral("-d"), old, QStringLiteral("-f"),
             qEnvironmentVariable("SHOPSYS_TEST_SOURCE_DIR")
                 + QStringLiteral("/tests/bookadmin/fixtures/accountset-v0.sql")});
        QVERIFY(!hasTable(old, QStringLiteral("schema_version")));
        QVERIFY(hasTable(old, QStringLiteral("spda")));
        // The grants of that version: everything on every table for the user login.
        superuser(old, QStringLiteral("GRANT USAGE ON SCHEMA public TO shop_user;"
                                      "GRANT ALL ON ALL TABLES IN SCHEMA public TO shop_user;"
                                      "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO shop_user;"
                                      "ALTER DEFAULT PRIVILEGES FOR ROLE shop_admin IN SCHEMA public "
                                      "GRANT ALL ON TABLES TO shop_user;"
                                      "ALTER DEFAULT PRIVILEGES FOR ROLE shop_admin IN SCHEMA public "
                                      "GRANT ALL ON SEQUENCES TO shop_user"));
        QVERIFY(master.exec(
            QStringLiteral("INSERT INTO Server_db (dbname, bz, jlrq, mrdb) VALUES (:n, '旧账套', now(), '1')"),
            {{QStringLiteral("n"), old}}));

        QCOMPARE(version(old), 0);
        QCOMPARE(version(fresh), schema::ExpectedVersion);
        BookAdmin commands(&window);
        commands.upgradeAccountSets();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(version(old), schema::ExpectedVersion);
        // The dumps hold the grants too: the upgraded set's logins have what a new set's have.
        const QString expected = schemaDump(fresh);
        QVERIFY(expected.contains(QStringLiteral("schema_version")));
        QVERIFY(expected.contains(QStringLiteral("GRANT SELECT,INSERT ON TABLE public.till_upload TO shop_till")));
        QCOMPARE(schemaDump(old), expected);

        // The programs' login reads the version of the upgraded set.
        QVERIFY(connection::open(QStringLiteral("user"), QStringLiteral("."), old, connection::Login::User));
        QCOMPARE(schema::checkAccountSet(QSqlDatabase::database(QStringLiteral("user")), old), QString());
        QSqlDatabase::database(QStringLiteral("user")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("user"));
    }

    // One set's failing step rolls back and leaves it at its version; the other
    // sets are upgraded, a newer and a damaged one are left as they are; one
    // message names each set not upgraded.
    void failingStep_leavesItsSetOthersUpgraded()
    {
        MasterDatabase master;
        MessageRecorder messages;
        Tztgl window(Tztgl::Variant::BookAdmin);
        Sets sets;
        const QString good = uniqueName("GOOD");
        const QString failing = uniqueName("FAILING");
        const QString newer = uniqueName("NEWER");
        const QString damaged = uniqueName("DAMAGED");
        for (const QString &name : {good, failing, newer, damaged})
            createSet(window, sets, name);
        window.refreshList();
        const int current = schema::ExpectedVersion;
        superuser(failing, QStringLiteral("CREATE TABLE upgrade_clash (id integer)"));
        superuser(newer, QStringLiteral("UPDATE schema_version SET version = %1").arg(current + 7));
        superuser(damaged, QStringLiteral("DELETE FROM schema_version"));

        QList<schema::Step> steps = schema::carriedSteps();
        QCOMPARE(steps.size(), current);
        const QString stepName = QStringLiteral("%1_probe.sql").arg(current + 1, 4, 10, QLatin1Char('0'));
        steps.append(
            {current + 1, stepName,
             QStringLiteral("CREATE TABLE upgrade_probe (id integer);\nCREATE TABLE upgrade_clash (id integer);")});
        // What the progress window shows while the steps run.
        QStringList shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("UpgradeProgress"));
                progress && progress->isVisible() && !shown.contains(progress->labelText()))
                shown << progress->labelText();
        });
        watch.start(0);
        BookAdmin commands(&window);
        commands.upgradeAccountSets(steps);
        watch.stop();
        QVERIFY2(shown.contains(QStringLiteral("正在升级账套 %1：步骤 %2（版本 %3 → %4）")
                                    .arg(good, stepName)
                                    .arg(current)
                                    .arg(current + 1)),
                 qPrintable(shown.join(u'|')));

        QCOMPARE(version(good), current + 1);
        QVERIFY(hasTable(good, QStringLiteral("upgrade_probe")));
        QCOMPARE(version(failing), current);
        QVERIFY(!hasTable(failing, QStringLiteral("upgrade_probe")));
        QCOMPARE(version(newer), current + 7);
        QVERIFY(!hasTable(newer, QStringLiteral("upgrade_probe")));
        QVERIFY(!hasTable(damaged, QStringLiteral("upgrade_probe")));
        QCOMPARE(testsupport::scalarOn(testsupport::openConnection(damaged, QStringLiteral("d")),
                                       QStringLiteral("SELECT count(*) FROM schema_version"))
                     .toInt(),
                 0);
        QSqlDatabase::database(QStringLiteral("d")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("d"));

        QCOMPARE(messages.messages().size(), 1);
        const QString text = messages.last().text;
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QVERIFY2(text.contains(failing) && text.contains(stepName)
                     && text.contains(QStringLiteral("仍为版本 %1").arg(current)),
                 qPrintable(text));
        QVERIFY2(text.contains(newer) && text.contains(damaged) && !text.contains(good), qPrintable(text));
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
