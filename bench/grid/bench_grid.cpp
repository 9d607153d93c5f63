// A data grid over 200,000 goods: opening, sorting by a column, filtering a
// column, the footer and saving one edited row, each beside the bare SQL that
// reads or writes the same rows (the row count and the first page the grid
// shows, the aggregate, the one-row update). Runs in a private cluster.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/DataGrid.h"

namespace {

// Builds a filled database, hangs one dataset and one grid on it, and times a table of paired
// closures: the grid's way of doing a step and the plain statements for it. The pairs share the
// connection, the dataset, the grid and a counter of edits, so a step that changes the grid's
// state undoes it before its next run. Medians are compared pair by pair, and the largest ratio
// becomes the closing line. A failed step throws Failure, which unwinds through the cluster's
// destructor to main and ends the program with code 1.
constexpr int kGoods = 200000;
constexpr int kRuns = 9;
constexpr int kPage = 200;

struct Failure
{
    QString what;
};

// Throws instead of exiting, so that destructors on the way up still run and a started cluster is
// stopped.
[[noreturn]] void fail(const QString &what) { throw Failure{what}; }

void runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // waitForFinished also returns false when the program could not start or is still running
    // after 600,000 ms (ten minutes). The merged channels put its error output into the message.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + ' ' + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()));
}

// Ties the server's life to a scope. The folder member is built before the constructor's body and
// destroyed after the destructor's, so it exists for both the start and the stop.
class Cluster
{
public:
    Cluster()
    {
        if (!m_dir.isValid())
            fail("no temporary folder");
        runProgram(script(), {"start", m_dir.path()});
    }
    ~Cluster() { QProcess::execute(script(), {"stop", m_dir.path()}); }
    // A host that begins with a slash is taken by libpq as a socket directory, so this path serves
    // both psql's -h and setHostName.
    QString socket() const { return m_dir.path() + "/socket"; }

private:
    static QString script() { return QStringLiteral(SHOPSYS_SOURCE_DIR "/scripts/pgcluster.sh"); }
    QTemporaryDir m_dir{QDir::tempPath() + "/bench-grid-XXXXXX"};
};

QSqlQuery exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Must be set before the statement runs; numerics then arrive as text and not as rounded
    // doubles.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        fail(q.lastError().text() + " | " + sql);
    return q;
}

// Reads every row and column of a statement's result, as the grid does for its page.
int readAll(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = exec(db, sql);
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        // The value is dropped on purpose: asking for it makes the driver convert the field, a
        // cost the grid pays too.
        for (int i = 0; i < columns; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

// Takes a copy, so the caller's order survives the sort. It needs at least one value; with nine
// runs it returns index 4, the fifth smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Measure
{
    const char *what;
    std::function<void()> grid;
    std::function<void()> bare;
    std::function<void()> after = [] {};  // puts the grid back, untimed
};

void benchmark()
{
    Cluster cluster;
    // ON_ERROR_STOP makes psql end with a non-zero code at the first failing statement, which
    // runProgram turns into a Failure. -X keeps a user's psqlrc out.
    const QStringList psql{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", cluster.socket(), "-U", "postgres"};
    // template0 is needed because PostgreSQL refuses an encoding or locale that differs from
    // another template's.
    runProgram("psql", psql
                           + QStringList{"-d", "postgres", "-c",
                                         "CREATE DATABASE bench TEMPLATE template0 ENCODING 'UTF8'"
                                         " LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"});
    runProgram("psql", psql + QStringList{"-d", "bench", "-f", SHOPSYS_ACCOUNTSET_SQL});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "bench");
        db.setHostName(cluster.socket());
        db.setUserName("postgres");
        db.setDatabaseName("bench");
        if (!db.open())
            fail(db.lastError().text());
        exec(db, "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING");
        // 7919 shares no factor with 200,000, so each name is unique and their order differs from
        // the codes': 1 gives 货品7919, 26 gives 货品5894. The largest product, 1,583,800,000, still
        // fits a 32-bit integer.
        exec(db, QStringLiteral("INSERT INTO spda (code, name, lb, jldw, jhj, lsj, barcode, pybm) "
                                "SELECT lpad(i::text, 8, '0'), '货品' || (i * 7919 % %1), '类别档案', '个', "
                                "(i % 1000) / 10.0, (i % 997) / 7.0, '69' || lpad(i::text, 11, '0'), 'HP' || i "
                                "FROM generate_series(1, %1) AS i")
                     .arg(kGoods));
        // Gives the planner its statistics and marks pages as all-visible before anything is
        // timed, so this work does not fall into a measured run.
        exec(db, "VACUUM ANALYZE spda");

        platform::Dataset ds(db, "spda");
        ds.setSort("code");
        ds.setPageSize(kPage);
        platform::DataGrid grid;
        using platform::FooterKind;
        using platform::GridColumn;
        grid.setColumns({GridColumn("code", "货品编码", 90).withFooterText("合计"),
                         GridColumn("name", "货品名称", 160).withFooter(FooterKind::Count),
                         GridColumn("jhj", "进货价", 80).withFormat("0.00").withFooter(FooterKind::Average),
                         GridColumn("lsj", "零售价", 80).withFormat("0.00").withFooter(FooterKind::Sum),
                         GridColumn("barcode", "条码", 120)});
        // The grid is declared after the dataset, so it is destroyed first and its pointer stays
        // valid to the end.
        grid.setDataset(&ds);
        const QString page = QStringLiteral(" LIMIT %1").arg(kPage);
        // Shared by both save closures, so every save writes a new price: run 0 writes 1 then 2,
        // run 1 writes 3 then 4.
        int edits = 0;

        // The grid reads the row count with its footer in one statement, and the
        // page it shows; a new sort reads the page alone (the count is the same).
        const std::vector<Measure> measures = {
            {"open (count, footer, page)",
             [&] {
                 if (!ds.open())
                     fail(ds.lastError().text());
             },
             [&] {
                 readAll(db, "SELECT count(*) FROM spda");
                 readAll(db, "SELECT * FROM spda ORDER BY code" + page);
             }},
            {"sort by name",
             [&] {
                 if (!grid.setSortKeys({{"name", Qt::AscendingOrder}}))
                     fail(ds.lastError().text());
             },
             [&] { readAll(db, "SELECT * FROM spda ORDER BY name, code" + page); },
             [&] {
                 grid.setSortKeys({{"code", Qt::AscendingOrder}});
             }},
            {"filter a column (name)",
             [&] {
                 // The pattern matches 1999, 19990 to 19999 and 199900 to 199999: 111 rows, fewer
                 // than one page.
                 if (!grid.setColumnFilter("name", "货品1999"))
                     fail(ds.lastError().text());
             },
             [&] {
                 readAll(db, "SELECT count(*) FROM spda WHERE name LIKE '%货品1999%'");
                 readAll(db, "SELECT * FROM spda WHERE name LIKE '%货品1999%' ORDER BY code" + page);
             },
             [&] { grid.setColumnFilter("name", QString()); }},
            {"footer (sum, average, count)", [&] { grid.refreshFooter(); },
             [&] { readAll(db, "SELECT sum(lsj), avg(jhj), count(*) FROM spda"); }},
            {"save one edited row",
             [&] {
                 ds.moveTo(5);
                 if (!ds.edit() || !ds.setValue("lsj", QString::number(++edits)) || !ds.post())
                     fail(ds.lastError().text());
             },
             [&] { exec(db, QStringLiteral("UPDATE spda SET lsj = %1 WHERE code = '00000006'").arg(++edits)); }},
        };

        // An untimed first open, so that the sort, footer and save steps have rows and the first
        // timed open is not the first read.
        ds.open();
        std::printf("data grid over %d goods (page of %d rows), median of %d runs\n", kGoods, kPage, kRuns);
        double worst = 0;
        for (const Measure &m : measures) {
            std::vector<double> g, b;
            for (int run = 0; run < kRuns; ++run) {
                // Alternate which goes first so neither profits from warmer caches.
                if (run % 2 == 0) {
                    g.push_back(timed(m.grid));
                    // Outside the timed call. Without it the next sort or filter would ask for
                    // what is already set.
                    m.after();
                    b.push_back(timed(m.bare));
                } else {
                    b.push_back(timed(m.bare));
                    g.push_back(timed(m.grid));
                    m.after();
                }
            }
            const double gm = median(g), bm = median(b), ratio = gm / bm;
            // The worst pair counts, so a fast step cannot hide a slow one: 30 ms against 20 ms is
            // 1.50.
            worst = std::max(worst, ratio);
            std::printf("%-30s grid %8.2f ms   bare SQL %8.2f ms   ratio %5.2f%s\n", m.what, gm, bm, ratio,
                        gm < 1000 ? "" : "   (over 1 s)");
        }
        std::printf("footer: %s (sum of 零售价)\n", qPrintable(grid.footerText(grid.columnOf("lsj"))));
        std::printf("ratio: %.2f (target 2)\n", worst);
        db.close();
    }
    // Comes after the inner scope, where the handle, dataset and grid have gone; Qt warns if a
    // connection is removed while still in use.
    QSqlDatabase::removeDatabase("bench");
}

}  // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin on construction. It replaces any
    // value the caller has set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_grid: %s\n", qPrintable(failure.what));
        return 1;
    }
    return 0;
}
