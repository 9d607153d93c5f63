// The back office's connection after the database service restarted: the first
// statement once the service is back (the lost connection found, opened again
// with the session's settings, the statement run) against the bare work it
// implies: a new connection, the same settings and the same statement.
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "common/Connection.h"
#include "platform/LocalService.h"
#include "platform/Sql.h"

namespace {
// Restarts a local database service once per round and times two ways back to a working statement:
// a query on the connection that was already open, which has to recover by itself, and a fresh
// connection set up by hand. Both timings of a round are taken against the same service run, the
// recovering query first. The medians are compared at the end. Only a failure changes the exit
// code; a missed limit or ratio is just printed.
constexpr int Rounds = 7;
constexpr double LimitMs = 1000;

QString superuser() { return ::geteuid() == 0 ? QStringLiteral("postgres") : qEnvironmentVariable("USER"); }

// The connection is registered under the name but not opened. Adding a name already in use
// replaces that connection, so the two measured here need different names.
QSqlDatabase connectionTo(const platform::LocalService &service, const QString &name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // libpq takes a host that starts with a slash as the folder of a Unix socket, not as a network
    // name.
    db.setHostName(service.socketFolder());
    db.setUserName(superuser());
    db.setDatabaseName(QStringLiteral("postgres"));
    return db;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        if (::geteuid() == 0 && QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), dir.path()}))
            bench::fail(QStringLiteral("cannot hand the folder to postgres"));
        platform::LocalService service(dir.filePath(QStringLiteral("DATFILE")));
        if (!service.start())
            bench::fail(service.errorText());
        // Declared after the folder and the service, so it is destroyed before them: the service
        // stops while its files still exist, also when a failure is thrown.
        struct Stop
        {
            platform::LocalService &service;
            ~Stop() { service.stop(); }
        } stop{service};

        QSqlDatabase db = connectionTo(service, QStringLiteral("main"));
        QSqlError error;
        if (!platform::sql::openSession(db, connection::sessionSetup(), &error))
            bench::fail(error.text());
        std::vector<double> project, bare;
        for (int round = 0; round < Rounds; ++round) {
            // The restart stays outside both timings.
            if (!service.stop() || !service.start())
                bench::fail(service.errorText());
            // The service is back: the program's next statement.
            project.push_back(bench::milliseconds([&] {
                platform::sql::Query q(db, QStringLiteral("SELECT count(*) FROM pg_class"));
                if (!q.exec() || !q.next())
                    bench::fail(q.error().text());
            }));
            // The bare work: a new connection, its settings, the statement.
            bare.push_back(bench::milliseconds([&] {
                QSqlDatabase fresh = connectionTo(service, QStringLiteral("bare"));
                if (!fresh.open())
                    bench::fail(fresh.lastError().text());
                for (const QString &statement : connection::sessionSetup())
                    bench::exec(fresh, statement);
                bench::exec(fresh, QStringLiteral("SELECT count(*) FROM pg_class"));
                fresh.close();
            }));
            // Qt wants no copy of a connection left when its name is removed; `fresh` ended with
            // the lambda, and the name is free for the next round.
            QSqlDatabase::removeDatabase(QStringLiteral("bare"));
            std::printf("round %d: reconnection and statement %7.2f ms   bare new connection %7.2f ms\n", round + 1,
                        project.back(), bare.back());
        }
        // Seven restarts must give generation 7; a lower count would mean some round timed a query
        // without a reconnection.
        if (platform::sql::generation(db) != quint64(Rounds))
            bench::fail(QStringLiteral("the connection was not opened again at every restart"));
        const double p = bench::median(project), b = bench::median(bare);
        std::printf("median: reconnection %.2f ms (limit %.0f ms%s), bare %.2f ms\n", p, LimitMs,
                    p <= LimitMs ? "" : ", OVER", b);
        std::printf("ratio: %.2f (target 2)\n", b > 0 ? p / b : 0.0);
        return 0;
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "bench_reconnect: %s\n", qPrintable(f.what));
        return 1;
    }
}
