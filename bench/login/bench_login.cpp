// The back office's operator log-in through the account set's check function
// (the login reads no hash: the set answers yes or no) against the bare read of
// the hash with the same check made on the client, as the log-in did before.
// Operators with a password the programs made (bcrypt cost 10) and SYSTEM with
// the seed's empty password. Target: a log-in under 50 ms.
#include <QCoreApplication>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "common/PasswordHash.h"
#include "platform/Sql.h"

namespace {
constexpr int kRounds = 30;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i)
        times.push_back(bench::milliseconds(work));
    return bench::median(times);
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        bench::Cluster cluster;
        cluster.createDatabase(QStringLiteral("shop"));
        cluster.psqlFile(QStringLiteral("shop"), QStringLiteral(SHOPSYS_BINARY_DIR "/database/accountset.sql"));
        const QString hash = PasswordHash::make(QStringLiteral("pw 2026"));
        cluster.psql(QStringLiteral("shop"),
                     QStringLiteral("INSERT INTO czyda (czyid, czyname, pass) VALUES ('001', '张三', '%1')").arg(hash));
        QSqlDatabase db = cluster.open(QStringLiteral("shop"), QStringLiteral("bench"));

        std::vector<bench::Figure> figures;
        struct Case
        {
            const char *what;
            QString code;
            QString password;
        };
        for (const Case &c :
             {Case{"log-in, password of the programs (cost 10)", QStringLiteral("001"), QStringLiteral("pw 2026")},
              Case{"log-in, SYSTEM (seed hash)", QStringLiteral("system"), QString()}}) {
            const double project = medianMs([&] {
                platform::sql::Query q(db, QStringLiteral("SELECT operator_password_ok(:czyid, :pass)"));
                q.bind(QStringLiteral("czyid"), c.code).bind(QStringLiteral("pass"), c.password);
                if (!q.exec() || !q.next() || !q.value(0).toBool())
                    bench::fail(QStringLiteral("the check refused a right password"));
            });
            const double bare = medianMs([&] {
                platform::sql::Query q(db, QStringLiteral("SELECT pass FROM czyda WHERE czyid = :czyid"));
                q.bind(QStringLiteral("czyid"), c.code);
                if (!q.exec() || !q.next() || !PasswordHash::check(c.password, q.value(0).toString()))
                    bench::fail(QStringLiteral("the bare check refused a right password"));
            });
            figures.push_back({c.what, project, bare, 50});
        }
        db.close();
        // The figures, then the closing `ratio: X (target 1)` line.
        bench::reportFigures(figures, 1);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
