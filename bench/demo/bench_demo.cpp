// How long a new account set takes from each carried backup, how long the
// demonstration generator takes to build the large account set, and how long
// that set takes to restore from the backup kept for later benchmarks, each
// against the nearest lower bound measured in the same private cluster:
//   restoring a backup      vs copying an account set at file level (CREATE DATABASE ... TEMPLATE)
//   building the large set  vs inserting the same numbers of goods, stock rows,
//                              sale heads and sale lines with bare INSERT ... SELECT,
//                              triggers and key checks off
//   restoring the large set vs copying it at file level
//
// usage: bench_demo [--goods N] [--sale-lines N] [--scale S]
// For scripts/load-large-set.sh, instead of the benchmark:
//   bench_demo --kept-backup        prints the kept backup's path, generating the
//                                   large set and keeping it first when there is none
//   bench_demo --receipt-lines-sql  prints the statements that add the 1,000,000
//                                   receipt lines the report benchmarks add
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "bench/support/LargeSet.h"

using namespace bench;

namespace {

const QString kBinary = QStringLiteral(SHOPSYS_BINARY_DIR);

}  // namespace

int runBenchmark(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    try {
        return runBenchmark(argc, argv);
    } catch (const Failure &e) {
        std::fprintf(stderr, "bench_demo: %s\n", qPrintable(e.what));
        return 1;
    }
}

int runBenchmark(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"goods", "Goods in the large account set.", "n", "200000"});
    parser.addOption({"sale-lines", "Till sale lines in the large account set.", "n", "1000000"});
    parser.addOption({"scale", "Scale of everything else in the large account set.", "s", "170"});
    parser.addOption(
        {"kept-backup", "Print the kept large set's backup path (made first when missing); no benchmark."});
    parser.addOption({"receipt-lines-sql", "Print the statements that add the receipt lines; no benchmark."});
    parser.process(app);
    if (parser.isSet("kept-backup")) {
        std::printf("%s\n", qPrintable(keptLargeSet()));
        return 0;
    }
    if (parser.isSet("receipt-lines-sql")) {
        std::printf("%s\n", receiptLinesSql().toUtf8().constData());
        return 0;
    }
    LargeSetSize size;
    size.goods = parser.value("goods").toInt();
    size.saleLines = parser.value("sale-lines").toInt();
    size.scale = parser.value("scale").toInt();
    const QString goods = QString::number(size.goods);
    const QString lines = QString::number(size.saleLines);

    Cluster cluster;
    std::printf("account-set backups and the demonstration generator (private cluster in %s)\n",
                qPrintable(cluster.folder()));

    for (const char *backup : {"empty.backup", "demo.backup"}) {
        const QString name = QString(backup).section('.', 0, 0);
        const QString file = kBinary + "/database/" + backup;
        const double restore = seconds([&] {
            cluster.createDatabase("r_" + name);
            run("pg_restore",
                cluster.client() + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-d", "r_" + name, file});
        });
        const double copy = seconds(
            [&] { cluster.psql("postgres", "CREATE DATABASE c_" + name + " TEMPLATE r_" + name); });
        report("restore " + QString(backup) + " into a new database", restore, "file copy of the restored database",
               copy);
    }

    const double build = seconds([&] { generateLargeSet(cluster, "large", size); });
    cluster.psql("postgres", "CREATE DATABASE bare TEMPLATE r_empty");
    const double bare = seconds([&] {
        cluster.psql("bare",
            "SET session_replication_role = replica;"
            "INSERT INTO ckda (code, name) VALUES ('01', '总仓');"
            "INSERT INTO spda (code, name, lb) SELECT (100000 + i)::text, '货品' || i, '类别档案'"
            " FROM generate_series(1, " + goods + ") i;"
            "INSERT INTO spkcda (ckcode, spcode, kcsl, kkdl) SELECT '01', code, 100, 0 FROM spda;"
            "INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)"
            " SELECT '01', '01', (8011000000 + i)::text, '2026-11-30', '001', 10, 0, '08'"
            " FROM generate_series(1, round(" + lines + " * 1327.0 / 1814)::int) i;"
            "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)"
            " SELECT (8011000000 + i * 1327 / 1814)::text, (100001 + i % " + goods + ")::text, 10, 1, 10, 0, 0,"
            " '2026-11-30', '否', 8 FROM generate_series(1, " + lines + ") i;");
    });
    report(QString("build %1 goods, %2 sale lines").arg(goods, lines), build, "bare inserts of the same rows", bare);

    // Later benchmarks restore the kept backup instead of generating the set again.
    keepLargeSet(cluster, "large", size);
    const double restore = seconds([&] { restoreLargeSet(cluster, "large_restored", size); });
    const double copy = seconds([&] { cluster.psql("postgres", "CREATE DATABASE large_copy TEMPLATE large"); });
    report("restore the kept large set", restore, "file copy of the large set", copy);
    std::printf("ratio: %.1f (target 10)\n", restore / copy);
    return 0;
}
