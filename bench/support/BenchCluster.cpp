/*
 * Starts a private PostgreSQL server through a shell script, runs statements on it and times and
 * prints the results. A Cluster must exist first: its folder holds the socket that the
 * command-line clients and the Qt connections both reach the server by. Errors from the clients,
 * the script and the SQL helpers end in fail(), whose exception unwinds to the caller, so a
 * finished Cluster is stopped on that path too. The timing helpers take the work as a function and
 * return plain numbers, which the caller collects and hands to the printing functions.
 */
#include "BenchCluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

namespace bench {

namespace {
QString clusterScript() { return QStringLiteral(SHOPSYS_SOURCE_DIR "/scripts/pgcluster.sh"); }
}  // namespace

void fail(const QString &what) { throw Failure{what}; }

void run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // The wait has no time limit, as a restore or a generator run can take minutes. Merged
    // channels put the program's error text into the failure message.
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(program + u' ' + arguments.join(u' ') + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()));
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, Cursor cursor)
{
    QSqlQuery q(db);
    // Must be set before the statement runs, since the driver chooses how to fetch the result at
    // that point.
    q.setForwardOnly(cursor == Cursor::ForwardOnly);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        fail(q.lastError().text() + QStringLiteral(" | ") + sql);
    return q;
}

QString scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = exec(db, sql);
    return q.next() ? q.value(0).toString() : QString();
}

int readAll(const QSqlDatabase &db, const QString &sql, Cursor cursor)
{
    QSqlQuery q = exec(db, sql, cursor);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        // Taking each value out makes the driver convert it, so the time covers more than stepping
        // through the rows.
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

void report(const QString &what, double measured, const QString &bound, double lower)
{
    std::printf("%-48s %9.3f s   %-40s %8.3f s   ratio %6.2f\n", qPrintable(what), measured, qPrintable(bound), lower,
                lower > 0 ? measured / lower : 0.0);
    std::fflush(stdout);
}

void reportFigures(const std::vector<Figure> &figures, double targetRatio)
{
    double project = 0, bare = 0;
    bool within = true;
    for (const Figure &f : figures) {
        std::printf("%-42s project %8.2f ms   bare SQL %8.2f ms   limit %6.0f ms%s\n", f.what, f.project, f.bare,
                    f.limit, f.project <= f.limit ? "" : "   OVER");
        // The closing ratio is of the sums, so long operations weigh more: 10 ms against 5 and 1
        // ms against 1 give 11 / 6 = 1.83, not the mean 1.5.
        project += f.project;
        bare += f.bare;
        within = within && f.project <= f.limit;
    }
    std::printf("every operation within its limit: %s\n", within ? "yes" : "no");
    std::printf("ratio: %.2f (target %.0f)\n", bare > 0 ? project / bare : 0.0, targetRatio);
}

Cluster::Cluster(Durability durability) : m_dir(QDir::tempPath() + QStringLiteral("/shopsys-bench-XXXXXX"))
{
    if (!m_dir.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (durability == Durability::FastUnsafe)
        env.insert(QStringLiteral("FAST_UNSAFE"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("FAST_UNSAFE"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(clusterScript(), {QStringLiteral("start"), m_dir.path()});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("starting the cluster: ") + QString::fromLocal8Bit(p.readAll()));
}

// The body runs before m_dir is destroyed, so the server is told to stop while its folder still
// exists.
Cluster::~Cluster() { QProcess::execute(clusterScript(), {QStringLiteral("stop"), m_dir.path()}); }

QStringList Cluster::client() const
{
    // libpq takes a host that begins with a slash as the folder of a Unix socket, so no TCP port
    // is involved.
    return {QStringLiteral("-h"), socket(), QStringLiteral("-U"), QStringLiteral("postgres")};
}

void Cluster::createDatabase(const QString &name) const
{
    // PostgreSQL accepts an encoding or locale other than the template's only when copying
    // template0.
    run(QStringLiteral("createdb"), client()
                                        + QStringList{"-T", "template0", "-E", "UTF8", "--locale-provider=icu",
                                                      "--icu-locale=zh-CN", "--locale=C.UTF-8", name});
}

void Cluster::dropDatabase(const QString &name) const
{
    // --force ends sessions still connected, which would otherwise make the drop fail.
    run(QStringLiteral("dropdb"), client() + QStringList{"--if-exists", "--force", name});
}

void Cluster::psql(const QString &database, const QString &statement) const
{
    run(QStringLiteral("psql"),
        client() + QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database, "-c", statement});
}

void Cluster::psqlFile(const QString &database, const QString &file, const QStringList &variables) const
{
    QStringList args = client() + QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", database};
    // Each entry is a whole name=value pair, such as seed=1.
    for (const QString &v : variables)
        args << QStringLiteral("-v") << v;
    run(QStringLiteral("psql"), args << QStringLiteral("-f") << file);
}

QSqlDatabase Cluster::open(const QString &database, const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(socket());
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(database);
    if (!db.open())
        fail(QStringLiteral("cannot open %1: %2").arg(database, db.lastError().text()));
    // As the programs' own connections (common/Connection.cpp).
    QSqlQuery(db).exec(QStringLiteral("SET jit = off"));
    return db;
}

}  // namespace bench
