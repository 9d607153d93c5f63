// Upgrading a large account set in place, against the bare statements of the
// same change, and the version check that the back office's log-in runs:
//   upgrade through a step that adds a column with a default and an index to the
//   till sale lines and the goods   vs the same statements in one transaction
//   the log-in's version check       (target: under 5 ms)
// Each side works on its own file-level copy of the same large set.
//
// usage: bench_upgrade [--goods N] [--sale-lines N] [--scale S]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "bookadmin/SchemaUpgrade.h"
#include "common/SchemaVersion.h"

namespace {

const QString kSource = QStringLiteral(SHOPSYS_SOURCE_DIR);
const QString kBinary = QStringLiteral(SHOPSYS_BINARY_DIR);
QString g_socket;

[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

void run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + " " + arguments.join(' ') + ": " + QString::fromUtf8(p.readAllStandardError()));
}

QStringList client(const QStringList &rest) { return QStringList{"-h", g_socket, "-U", "postgres"} + rest; }

void sql(const QString &database, const QString &statement)
{
    run("psql", client({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", statement}));
}

QSqlDatabase open(const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", database);
    db.setHostName(g_socket);
    db.setUserName("postgres");
    db.setDatabaseName(database);
    if (!db.open())
        fail("cannot open " + database + ": " + db.lastError().text());
    return db;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The step under test: a column with a default and an index on each of the two largest tables.
const QString kStep = QStringLiteral(
    "ALTER TABLE spxs_s ADD COLUMN bench_flag smallint NOT NULL DEFAULT 0;\n"
    "CREATE INDEX spxs_s_bench_flag ON spxs_s (bench_flag);\n"
    "ALTER TABLE spda ADD COLUMN bench_note varchar(20) NOT NULL DEFAULT '';\n"
    "CREATE INDEX spda_bench_note ON spda (bench_note);\n");

int runBenchmark(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"goods", "Goods in the large account set.", "n", "200000"});
    parser.addOption({"sale-lines", "Till sale lines in the large account set.", "n", "1000000"});
    parser.addOption({"scale", "Scale of everything else in the large account set.", "s", "170"});
    parser.process(app);

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("cannot make a temporary folder");
    const QString cluster = dir.path();
    g_socket = cluster + "/socket";
    const QString pgcluster = kSource + "/scripts/pgcluster.sh";
    run(pgcluster, {"start", cluster});
    struct Stop
    {
        QString script, cluster;
        ~Stop() { QProcess::execute(script, {"stop", cluster}); }
    } stop{pgcluster, cluster};

    std::printf("upgrading a large account set (private cluster in %s)\n", qPrintable(cluster));
    run("createdb", client({"-T", "template0", "-E", "UTF8", "--locale-provider=icu", "--icu-locale=zh-CN",
                            "--locale=C.UTF-8", "large"}));
    run("pg_restore",
        client({"--no-owner", "--no-acl", "--exit-on-error", "-d", "large", kBinary + "/database/empty.backup"}));
    const double build = seconds([&] {
        run("psql", client({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", "large", "-v", "seed=1", "-v",
                            "scale=" + parser.value("scale"), "-v", "goods=" + parser.value("goods"), "-v",
                            "sale_lines=" + parser.value("sale-lines"), "-f", kSource + "/database/demo/demo.sql"}));
    });
    std::printf("built %s goods, %s sale lines in %.1f s\n", qPrintable(parser.value("goods")),
                qPrintable(parser.value("sale-lines")), build);
    sql("large", "VACUUM ANALYZE");
    sql("postgres", "CREATE DATABASE bare TEMPLATE large");
    sql("postgres", "CREATE DATABASE upgraded TEMPLATE large");

    // The bare statements: the step and the version update in one transaction.
    QSqlDatabase bare = open("bare");
    const double bareSeconds = seconds([&] {
        QSqlQuery q(bare);
        if (!q.exec("BEGIN") || !q.exec(kStep)
            || !q.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(schema::ExpectedVersion + 1))
            || !q.exec("COMMIT"))
            fail("bare statements: " + q.lastError().text());
    });

    QList<schema::Step> steps = schema::carriedSteps();
    steps.append({schema::ExpectedVersion + 1, QStringLiteral("9999_bench.sql"), kStep});
    QSqlDatabase upgraded = open("upgraded");
    schema::UpgradeResult result;
    const double upgradeSeconds = seconds([&] { result = schema::upgrade(upgraded, steps); });
    if (result.outcome != schema::UpgradeResult::Outcome::Upgraded)
        fail("upgrade: " + result.failedStep + " " + result.error.text() + result.problem);
    std::printf("%-52s %8.3f s\n", "upgrade through the step (bookadmin)", upgradeSeconds);
    std::printf("%-52s %8.3f s\n", "bare statements in one transaction", bareSeconds);

    // The log-in's version check, one statement on an open connection.
    const int rounds = 2000;
    QSqlDatabase current = open("large");
    QString refusal;
    const double check = seconds([&] {
        for (int i = 0; i < rounds; ++i)
            refusal = schema::checkAccountSet(current, "large");
    });
    if (!refusal.isEmpty())
        fail("version check refused the set: " + refusal);
    std::printf("%-52s %8.3f ms (target under 5 ms)\n", "log-in version check, per log-in", check * 1000 / rounds);
    std::printf("ratio: %.2f (target 1.20)\n", upgradeSeconds / bareSeconds);
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    try {
        return runBenchmark(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_upgrade: %s\n", e.what());
        return 1;
    }
}
