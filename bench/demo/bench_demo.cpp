// How long a new account set takes from each carried backup, and how long the
// demonstration generator takes to build a large account set, each against the
// nearest lower bound measured in the same private cluster:
//   restoring a backup      vs copying an account set at file level (CREATE DATABASE ... TEMPLATE)
//   building the large set  vs inserting the same numbers of goods, stock rows,
//                              sale heads and sale lines with bare INSERT ... SELECT,
//                              triggers and key checks off
//
// usage: bench_demo [--goods N] [--sale-lines N] [--scale S]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

const QString kSource = QStringLiteral(SHOPSYS_SOURCE_DIR);
const QString kBinary = QStringLiteral(SHOPSYS_BINARY_DIR);

QString g_socket;

// A failed step ends the run through main, so the cluster is stopped and its
// folder removed on the way out.
[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

void run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + " " + arguments.join(' ') + ": " + QString::fromUtf8(p.readAllStandardError()));
}

QStringList client(const QStringList &rest) { return QStringList{"-h", g_socket, "-U", "postgres"} + rest; }

void sql(const QString &database, const QString &statement)
{
    run("psql", client({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", statement}));
}

void createEmpty(const QString &name)
{
    run("createdb", client({"-T", "template0", "-E", "UTF8", "--locale-provider=icu", "--icu-locale=zh-CN",
                            "--locale=C.UTF-8", name}));
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

void report(const char *what, double measured, const char *bound, double lower)
{
    std::printf("%-44s %9.2f s   %-40s %8.2f s   ratio %6.1f\n", what, measured, bound, lower, measured / lower);
    std::fflush(stdout);
}

}  // namespace

int runBenchmark(int argc, char *argv[]);

int main(int argc, char *argv[])
{
    try {
        return runBenchmark(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_demo: %s\n", e.what());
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
    parser.process(app);
    const QString goods = parser.value("goods");
    const QString lines = parser.value("sale-lines");
    const QString scale = parser.value("scale");

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("cannot make a temporary folder");
    // The cluster's own folder: as root the server runs as postgres, which must own it.
    const QString cluster = dir.path();
    g_socket = cluster + "/socket";
    const QString pgcluster = kSource + "/scripts/pgcluster.sh";
    run(pgcluster, {"start", cluster});

    struct Stop
    {
        QString script, cluster;
        ~Stop() { QProcess::execute(script, {"stop", cluster}); }
    } stop{pgcluster, cluster};

    std::printf("account-set backups and the demonstration generator (private cluster in %s)\n", qPrintable(cluster));

    for (const char *backup : {"empty.backup", "demo.backup"}) {
        const QString name = QString(backup).section('.', 0, 0);
        const QString file = kBinary + "/database/" + backup;
        const double restore = seconds([&] {
            createEmpty("r_" + name);
            run("pg_restore", client({"--no-owner", "--no-acl", "--exit-on-error", "-d", "r_" + name, file}));
        });
        const double copy = seconds([&] { sql("postgres", "CREATE DATABASE c_" + name + " TEMPLATE r_" + name); });
        report(qPrintable("restore " + QString(backup) + " into a new database"), restore,
               "file copy of the restored database", copy);
    }

    // The large account set from a copy of the empty one.
    sql("postgres", "CREATE DATABASE large TEMPLATE r_empty");
    const double build = seconds([&] {
        run("psql",
            client({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", "large", "-v", "seed=1", "-v", "scale=" + scale, "-v",
                    "goods=" + goods, "-v", "sale_lines=" + lines, "-f", kSource + "/database/demo/demo.sql"}));
    });
    sql("postgres", "CREATE DATABASE bare TEMPLATE r_empty");
    const double bare = seconds([&] {
        sql("bare",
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
    report(qPrintable(QString("build %1 goods, %2 sale lines").arg(goods, lines)), build,
           "bare inserts of the same rows", bare);
    return 0;
}
