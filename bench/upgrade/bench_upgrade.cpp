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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bookadmin/SchemaUpgrade.h"
#include "common/SchemaVersion.h"

using namespace bench;

namespace {

const QString kSource = QStringLiteral(SHOPSYS_SOURCE_DIR);
const QString kBinary = QStringLiteral(SHOPSYS_BINARY_DIR);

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

    Cluster cluster(Durability::Safe);
    std::printf("upgrading a large account set (private cluster in %s)\n", qPrintable(cluster.folder()));
    cluster.createDatabase("large");
    run("pg_restore", cluster.client()
                          + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-d", "large",
                                        kBinary + "/database/empty.backup"});
    const double build = seconds([&] {
        cluster.psqlFile("large", kSource + "/database/demo/demo.sql",
                         {"seed=1", "scale=" + parser.value("scale"), "goods=" + parser.value("goods"),
                          "sale_lines=" + parser.value("sale-lines")});
    });
    std::printf("built %s goods, %s sale lines in %.1f s\n", qPrintable(parser.value("goods")),
                qPrintable(parser.value("sale-lines")), build);
    cluster.psql("large", "VACUUM ANALYZE");
    cluster.psql("postgres", "CREATE DATABASE bare TEMPLATE large");
    cluster.psql("postgres", "CREATE DATABASE upgraded TEMPLATE large");

    // The bare statements: the step and the version update in one transaction.
    QSqlDatabase bare = cluster.open("bare", "bare");
    const double bareSeconds = seconds([&] {
        QSqlQuery q(bare);
        if (!q.exec("BEGIN") || !q.exec(kStep)
            || !q.exec(QStringLiteral("UPDATE schema_version SET version = %1").arg(schema::ExpectedVersion + 1))
            || !q.exec("COMMIT"))
            fail("bare statements: " + q.lastError().text());
    });

    QList<schema::Step> steps = schema::carriedSteps();
    steps.append({schema::ExpectedVersion + 1, QStringLiteral("9999_bench.sql"), kStep});
    QSqlDatabase upgraded = cluster.open("upgraded", "upgraded");
    schema::UpgradeResult result;
    const double upgradeSeconds = seconds([&] { result = schema::upgrade(upgraded, steps); });
    if (result.outcome != schema::UpgradeResult::Outcome::Upgraded)
        fail("upgrade: " + result.failedStep + " " + result.error.text() + result.problem);
    std::printf("%-52s %8.3f s\n", "upgrade through the step (bookadmin)", upgradeSeconds);
    std::printf("%-52s %8.3f s\n", "bare statements in one transaction", bareSeconds);

    // The log-in's version check, one statement on an open connection.
    const int rounds = 2000;
    QSqlDatabase current = cluster.open("large", "large");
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
    } catch (const Failure &e) {
        std::fprintf(stderr, "bench_upgrade: %s\n", qPrintable(e.what));
        return 1;
    }
}
