// Two questions of the administration windows, each against the bare SQL of
// the same work in the same private cluster:
// - the data carry-over of a year of all fifteen document kinds (2,000
//   documents of 20 lines per kind) in one run of the window, each kind timed
//   beside the same four statements run bare (no lock, no archive check);
// - "select * from spda" over 200,000 goods shown in the SQL query window,
//   beside the same query fetched whole through libpq.
#include <libpq-fe.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/shell/Tquery.h"
#include "server/shell/Tsjzj.h"

namespace {

constexpr int kDocuments = 2000;  // per kind, dated through 2025
constexpr int kLines = 20;        // per document
constexpr int kLater = 200;       // per kind, dated 2026: stay current
constexpr int kGoods = 200000;
constexpr int kQueryRuns = 5;

// Thrown rather than exiting on the spot, so that unwinding runs the destructor of Cluster and the
// database service is stopped.
struct Failure
{
    QString what;
};

[[noreturn]] void fail(const QString &what) { throw Failure{what}; }

// Waits at most ten minutes. A program that cannot start, runs too long, crashes or returns
// non-zero ends the benchmark, and the merged channels put its error output into the message.
void runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + ' ' + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()));
}

// Owns one private database service and its folder. The constructor starts it and the destructor
// stops it; m_dir is destroyed after the destructor's body, so the folder outlives the stop
// command.
class Cluster
{
public:
    Cluster()
    {
        if (!m_dir.isValid())
            fail("no temporary folder");
        runProgram(script(), {"start", m_dir.path()});
    }
    // Uses QProcess::execute and not runProgram, because an exception leaving a destructor would
    // end the program.
    ~Cluster() { QProcess::execute(script(), {"stop", m_dir.path()}); }
    // The folder of the socket, not a host name: libpq takes a host that begins with a slash as a
    // Unix socket directory.
    QString socket() const { return m_dir.path() + "/socket"; }

private:
    static QString script() { return QStringLiteral(SHOPSYS_SOURCE_DIR "/scripts/pgcluster.sh"); }
    QTemporaryDir m_dir{QDir::tempPath() + "/bench-carryover-XXXXXX"};
};

// Opens a named connection. The caller must let the returned handle go out of scope before it
// calls removeDatabase with that name.
QSqlDatabase connect(const Cluster &cluster, const QString &name, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(cluster.socket());
    db.setUserName("postgres");
    db.setDatabaseName(database);
    if (!db.open())
        fail(db.lastError().text());
    return db;
}

void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(q.lastError().text() + " | " + sql);
}

// First column of the first row as text; no row and NULL both come back as an empty string.
QString scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        fail(q.lastError().text() + " | " + sql);
    return q.next() ? q.value(0).toString() : QString();
}

void loadData(const QSqlDatabase &db)
{
    // In the replica role ordinary triggers do not fire, and neither do foreign key checks, which
    // are triggers too. The rows go in as written; the setting lasts for this session until it is
    // reset below.
    exec(db, "SET session_replication_role = replica");
    int k = 0;
    for (const Tsjzj::Kind &kind : Tsjzj::kinds()) {
        // The number of the kind starts each document code and keeps codes apart between kinds:
        // document 12 of the third kind is 30000012.
        ++k;
        auto sql = [&](QString text) {
            return text.replace("{p}", kind.prefix)
                .replace("{k}", QString::number(k))
                .replace("{documents}", QString::number(kDocuments))
                .replace("{later}", QString::number(kLater))
                .replace("{lines}", QString::number(kLines));
        };
        // 2,000 documents spread over 2025, then some of 2026.
        exec(db, sql("INSERT INTO {p}001 (code, kdrq) SELECT '{k}' || lpad(i::text, 7, '0'),"
                     " timestamp '2025-01-01' + (i - 1) * interval '1 day' * 365 / {documents} + interval '9 hours'"
                     " FROM generate_series(1, {documents}) i"));
        // Numbering goes on at 2001, so no code repeats. The dates run hourly from 01:00 on 1
        // January 2026 to 08:00 on 9 January, past the end date set in the window.
        exec(db, sql("INSERT INTO {p}001 (code, kdrq) SELECT '{k}' || lpad(({documents} + i)::text, 7, '0'),"
                     " timestamp '2026-01-01' + i * interval '1 hour' FROM generate_series(1, {later}) i"));
        // The join pairs each head with 20 numbers: 2,200 heads give 44,000 lines per kind. The
        // order stores the lines of a document next to each other.
        exec(db, sql("INSERT INTO {p}002 (code) SELECT h.code FROM {p}001 h, generate_series(1, {lines}) g"
                     " ORDER BY h.code, g"));
    }
    exec(db, "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING");
    exec(db, QStringLiteral("INSERT INTO spda (code, name, lb, barcode) SELECT 'P' || lpad(i::text, 7, '0'),"
                            " '货品' || i, '类别档案', '69' || lpad(i::text, 11, '0') FROM generate_series(1, %1) i")
                 .arg(kGoods));
    exec(db, "SET session_replication_role = DEFAULT");
    // Done before the database is copied, so both copies start with the same statistics. VACUUM
    // cannot run inside a transaction block, so the load must not be wrapped in one.
    exec(db, "VACUUM ANALYZE");
}

// The four statements of each kind, bare: one transaction per kind, no lock, no check.
std::vector<double> bareCarryOver(const QSqlDatabase &db)
{
    std::vector<double> ms;
    for (const Tsjzj::Kind &kind : Tsjzj::kinds()) {
        // The upper bound is exclusive, so the whole of 31 December counts whatever the time of
        // day. This is the same year that windowCarryOver sets in the date fields.
        auto sql = [&](QString text) {
            return text.replace("{p}", kind.prefix).replace("{range}", "kdrq >= '2025-01-01' AND kdrq < '2026-01-01'");
        };
        QElapsedTimer t;
        t.start();
        exec(db, "BEGIN");
        // The lines have no date in these statements and are found through their heads. Both line
        // statements must therefore run before the heads are deleted; otherwise the subquery finds
        // nothing and the lines stay behind.
        exec(db, sql("INSERT INTO {p}001bak SELECT * FROM {p}001 WHERE {range}"));
        exec(db,
             sql("INSERT INTO {p}002bak SELECT * FROM {p}002 WHERE code IN (SELECT code FROM {p}001 WHERE {range})"));
        exec(db, sql("DELETE FROM {p}002 WHERE code IN (SELECT code FROM {p}001 WHERE {range})"));
        exec(db, sql("DELETE FROM {p}001 WHERE {range}"));
        exec(db, "COMMIT");
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// Fills in the window, calls its button handler directly and returns the milliseconds per kind,
// with the whole run in totalMs.
std::vector<double> windowCarryOver(AppContext &context, double *totalMs)
{
    Tsjzj window(context);
    // DateTimePicker2 takes the first day and DateTimePicker1 the last; the numbers do not follow
    // the order of the dates.
    window.findChild<QDateEdit *>("DateTimePicker2")->setDate(QDate(2025, 1, 1));
    window.findChild<QDateEdit *>("DateTimePicker1")->setDate(QDate(2025, 12, 31));
    for (const Tsjzj::Kind &kind : Tsjzj::kinds())
        window.findChild<QCheckBox *>(kind.checkBox)->setChecked(true);
    std::vector<qint64> marks;
    QElapsedTimer t;
    // The split into kinds relies on one progress signal as each kind begins. Time before the
    // first signal belongs to no kind but is part of the total.
    QObject::connect(&window, &Tsjzj::progress, [&] { marks.push_back(t.nsecsElapsed()); });
    QStringList messages;
    // Answers message boxes with OK so that the run does not wait for a user, and keeps their
    // texts. It refers to local variables, so it is taken out again before this function returns.
    platform::MessageBox::setAnswerer([&](const platform::MessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });
    t.start();
    window.BitBtn1Click();
    const qint64 end = t.nsecsElapsed();
    platform::MessageBox::setAnswerer({});
    // Exactly one message, the success text, is accepted. An error or an additional message makes
    // the timing worthless and ends the benchmark.
    if (messages != QStringList{"数据转结成功."})
        fail("carry-over said: " + messages.join(" / "));
    // The end closes the last kind. Marks at 100, 180 and 300 ms give two kinds of 80 and 120 ms.
    marks.push_back(end);
    std::vector<double> ms;
    for (size_t i = 0; i + 1 < marks.size(); ++i)
        ms.push_back(double(marks[i + 1] - marks[i]) / 1e6);
    *totalMs = double(end) / 1e6;
    return ms;
}

// Row counts of the current and the bak tables, four per kind. The two ways are compared by these
// numbers, not by the contents of the rows.
QString state(const QSqlDatabase &db)
{
    QStringList parts;
    for (const Tsjzj::Kind &kind : Tsjzj::kinds())
        parts << scalar(
            db, QStringLiteral("SELECT (SELECT count(*) FROM {p}001) || '/' || (SELECT count(*) FROM {p}002)"
                               " || '/' || (SELECT count(*) FROM {p}001bak) || '/' || (SELECT count(*) FROM {p}002bak)")
                    .replace("{p}", kind.prefix));
    return parts.join(' ');
}

// Needs at least one value. The five query runs give index 2, the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void benchmark()
{
    Cluster cluster;
    // ON_ERROR_STOP makes psql return non-zero at the first failing statement of a script, which
    // runProgram turns into a failure; -X keeps a user's psqlrc out.
    const QStringList psql{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", cluster.socket(), "-U", "postgres"};
    runProgram("psql", psql
                           + QStringList{"-d", "postgres", "-c",
                                         "CREATE DATABASE bench TEMPLATE template0 ENCODING 'UTF8'"
                                         " LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'"});
    runProgram("psql", psql + QStringList{"-d", "bench", "-f", SHOPSYS_ACCOUNTSET_SQL});
    {
        QSqlDatabase db = connect(cluster, "load", "bench");
        loadData(db);
        // CREATE DATABASE refuses a template that has other sessions connected, so this connection
        // must be closed before bench is copied.
        db.close();
    }
    QSqlDatabase::removeDatabase("load");
    // The carry-over moves rows and can run only once on the same data, so each way gets its own
    // copy.
    for (const char *copy : {"bench_bare", "bench_window"})
        runProgram(
            "psql",
            psql + QStringList{"-d", "postgres", "-c", QStringLiteral("CREATE DATABASE %1 TEMPLATE bench").arg(copy)});

    // Carry-over: bare statements on one copy, the window on the other.
    std::vector<double> bare, shown;
    double windowTotal = 0;
    QString bareState, windowState;
    {
        QSqlDatabase db = connect(cluster, "bare", "bench_bare");
        bare = bareCarryOver(db);
        bareState = state(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("bare");
    // Declared after the cluster and therefore destroyed before it, while the database service is
    // still running.
    AppContext context;
    {
        // Opened under the name the context uses, so the windows work on this database. It is not
        // closed at the end of the block, since the query part goes on with it.
        QSqlDatabase db = connect(cluster, AppContext::connectionName(), "bench_window");
        // A single statement running longer than 15 seconds is cancelled by the server; the
        // carry-over then lacks its success message and the benchmark fails.
        exec(db, "SET statement_timeout = 15000");
        shown = windowCarryOver(context, &windowTotal);
        windowState = state(db);
    }
    if (bareState != windowState)
        fail("states differ: " + bareState + " vs " + windowState);
    // Must hold before the loop below, which reads both lists with one index and takes the name of
    // the kind from the same position in kinds().
    if (shown.size() != bare.size())
        fail("kinds timed differ");
    std::printf("carry-over of %d documents of %d lines per kind, 15 kinds (%d heads, %d lines)\n", kDocuments, kLines,
                kDocuments * 15, kDocuments * kLines * 15);
    double bareTotal = 0, worst = 0;
    for (size_t i = 0; i < bare.size(); ++i) {
        std::printf("  %-6s window %8.1f ms   bare %8.1f ms\n", qPrintable(Tsjzj::kinds()[int(i)].prefix), shown[i],
                    bare[i]);
        bareTotal += bare[i];
        worst = std::max(worst, shown[i]);
    }
    std::printf("carry-over total: window %.1f ms (slowest kind %.1f ms, limit 15000), bare %.1f ms\n", windowTotal,
                worst, bareTotal);
    // The window's side is its whole run, including the time outside the kinds; the bare side is
    // the sum of the kinds' transactions.
    const double carryRatio = windowTotal / bareTotal;
    std::printf("carry-over ratio: %.2f (target 1.5)\n", carryRatio);

    // The query window: the grid holds every row once 查询 returns.
    exec(context.db(), "SELECT 1");
    std::vector<double> windowQuery, bareQuery;
    {
        QSqlDatabase db = context.db();
        exec(db, "INSERT INTO czyda (czyid, czyname, pass) VALUES ('B1', 'bench', '') ON CONFLICT DO NOTHING");
        exec(db, "INSERT INTO menu (czyid, czyname, menuname) VALUES ('B1', 'bench', '查询分析器')");
        // The operator, its czyda row and its menu row are in place before the query window is
        // built.
        context.setOperatorCode("B1");
        Tquery window(context);
        window.show();
        window.findChild<QPlainTextEdit *>("dxMemo1")->setPlainText("select * from spda");
        auto *grid = window.findChild<QTableView *>("DBGridEh1");
        // A direct connection to the same database the window reads, so both sides fetch the same
        // rows.
        PGconn *conn = PQconnectdb(
            QStringLiteral("host=%1 user=postgres dbname=bench_window").arg(cluster.socket()).toUtf8());
        if (PQstatus(conn) != CONNECTION_OK)
            fail(PQerrorMessage(conn));
        for (int run = 0; run < kQueryRuns; ++run) {
            QElapsedTimer t;
            t.start();
            window.BitBtn5Click();
            // repaint() paints at once where update() would only queue it, so drawing the visible
            // rows is part of the time. It has an effect only because the window was shown.
            grid->viewport()->repaint();
            windowQuery.push_back(double(t.nsecsElapsed()) / 1e6);
            if (grid->model()->rowCount() != kGoods)
                fail(QStringLiteral("grid holds %1 rows").arg(grid->model()->rowCount()));
            t.restart();
            // PQexec returns once the whole result is in the client's memory, which matches a grid
            // that holds all the rows. Freeing the result is left out of the time.
            PGresult *r = PQexec(conn, "select * from spda");
            if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != kGoods)
                fail(PQresultErrorMessage(r));
            bareQuery.push_back(double(t.nsecsElapsed()) / 1e6);
            PQclear(r);
        }
        PQfinish(conn);
    }
    const double wq = median(windowQuery), bq = median(bareQuery);
    std::printf("select * from spda, %d goods: window %.1f ms (limit 1000), bare libpq %.1f ms (median of %d)\n",
                kGoods, wq, bq, kQueryRuns);
    std::printf("query ratio: %.2f\n", wq / bq);
    std::printf("ratio: %.2f (target 1.5)\n", carryRatio);
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this must come first. A
    // value already set by the caller is kept, for example to watch the windows on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_carryover: %s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
