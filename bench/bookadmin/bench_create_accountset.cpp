// How long creating an account set takes from each carried backup, through the
// same code as bookadmin's 新　建 (write the backup out, copy the template
// database restored from it, grant, list), against the bare restore: CREATE
// DATABASE and pg_restore of the same file. The first creation of each kind
// also restores the template; the median is over the rounds after it. Runs
// its own local database service in a temporary folder. Last line: the empty
// set against its bare restore (target 0.5, and under 0.5 s).
//   bench_create_accountset [rounds]
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "bookadmin/AccountSets.h"
#include "common/Connection.h"
#include "common/ResToFile.h"
#include "common/Tztgl.h"
#include "platform/LocalService.h"
#include "platform/Sql.h"

namespace {
QTextStream out(stdout);

// Gives the lower bound for one round by creating the database and then filling it with
// pg_restore. Returns false when either step fails. A failed restore leaves the created database
// behind.
bool bareRestore(const QSqlDatabase &master, const QString &name, const QString &file)
{
    // PostgreSQL accepts an encoding and locale other than the template's only with template0. A
    // database name cannot be a bound parameter, hence quoteIdentifier.
    if (!platform::sql::exec(master, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                                    "LOCALE_PROVIDER icu ICU_LOCALE 'zh-CN' LOCALE 'C.UTF-8'")
                                         .arg(platform::sql::quoteIdentifier(name))))
        return false;
    // pg_restore is a separate process and cannot use the connection behind master, so it gets the
    // host and login of the same "." server that main opens.
    const connection::Endpoint target = connection::endpoint(QStringLiteral("."));
    // With --single-transaction the first error rolls the whole restore back and gives a non-zero
    // exit code. QProcess::execute returns a negative number when the program cannot start or
    // crashes, so the test against 0 covers that too.
    return QProcess::execute(
               platform::LocalService::binary(QStringLiteral("pg_restore")),
               {QStringLiteral("--no-owner"), QStringLiteral("--no-acl"), QStringLiteral("--single-transaction"),
                QStringLiteral("-h"), target.host, QStringLiteral("-U"),
                connection::loginName(connection::Login::Administrator), QStringLiteral("-d"), name, file})
           == 0;
}

// Sorts its own copy. An even count gives the upper of the two middle values: six values yield
// index 3, the fourth smallest. An empty list gives 0, which happens when the first round fails.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 in atoi and is raised to 1, as are negative counts.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir work;
    qputenv("SHOPSYS_SETTINGS_DIR", (work.path() + QStringLiteral("/settings")).toUtf8());
    connection::ServiceFolder.write(work.path() + QStringLiteral("/service"));
    // PostgreSQL refuses to run as root, and QTemporaryDir makes a folder that only its owner may
    // enter, so under root the folder is handed to the postgres user before the service starts.
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), work.path()});

    platform::LocalService service(connection::serviceFolder());
    if (QString error; !connection::startService(service, nullptr, &error)) {
        out << "cannot start the database service: " << error << Qt::endl;
        return 1;
    }
    // Failures inside the rounds are kept here instead of returning at once, so the connection is
    // still removed and the service stopped.
    int rc = 0;
    {
        if (!connection::open(QStringLiteral("bench"), QStringLiteral("."), connection::masterDatabase(),
                              connection::Login::Administrator)
            || !platform::sql::exec(QSqlDatabase::database(QStringLiteral("bench")), Tztgl::createTableStatement())) {
            out << "cannot open master" << Qt::endl;
            service.stop();
            return 1;
        }
        QSqlDatabase master = QSqlDatabase::database(QStringLiteral("bench"));
        const QString restoreFile = work.path() + QStringLiteral("/QMV.DAT");
        out << "Creating an account set, median of " << rounds << " rounds after the first\n";
        out << "backup          first (ms)   bookadmin (ms)   bare restore (ms)   ratio\n";
        double emptyRatio = 0;
        double emptyMs = 0;
        for (const auto kind : {accountsets::Template::Empty, accountsets::Template::Demonstration}) {
            const bool demo = kind == accountsets::Template::Demonstration;
            QList<double> ours;
            QList<double> bare;
            double first = 0;
            // Runs rounds + 1 times. Round 0 goes into first and not into ours, but its bare
            // restore does count: with 5 rounds ours holds 5 values and bare holds 6.
            for (int round = 0; round <= rounds; ++round) {
                const QString name = QStringLiteral("BENCH_%1_%2").arg(demo ? "D" : "E").arg(round);
                QElapsedTimer timer;
                timer.start();
                accountsets::Failure failure;
                if (!accountsets::create(master, name, QStringLiteral("bench"), kind, restoreFile, &failure)) {
                    out << "creation failed: " << failure.error.text() << failure.text << Qt::endl;
                    rc = 1;
                    // Leaves only this kind's rounds: its row is still printed from the values
                    // gathered so far, and the next kind still runs.
                    break;
                }
                if (round == 0)
                    first = timer.nsecsElapsed() / 1e6;
                else
                    ours << timer.nsecsElapsed() / 1e6;

                // Lower bound: the same backup file already on disk, restored bare.
                ResToFile(QStringLiteral("DatBase"), demo ? QStringLiteral("FILE1") : QStringLiteral("FILE2"),
                          restoreFile);
                // Restarted after the backup is on disk, so writing the file is not part of the
                // bare time.
                timer.restart();
                if (!bareRestore(master, name + QStringLiteral("_BARE"), restoreFile)) {
                    out << "bare restore failed" << Qt::endl;
                    rc = 1;
                    break;
                }
                bare << timer.nsecsElapsed() / 1e6;
                QSqlError ignored;
                // Both databases of the round are dropped outside the timed parts. The outcome is
                // not checked, and the round number in the name keeps a leftover from clashing
                // with the next round.
                accountsets::drop(master, name, &ignored);
                platform::sql::exec(master, QStringLiteral("DROP DATABASE %1")
                                                .arg(platform::sql::quoteIdentifier(name + QStringLiteral("_BARE"))));
            }
            const double o = median(ours);
            const double b = median(bare);
            // Negative widths align to the left and match the columns of the heading above: 16,
            // 13, 17 and 20 characters. The ratio is 0 when there is no bare time.
            out << QStringLiteral("%1%2%3%4%5\n")
                       .arg(demo ? QStringLiteral("demonstration") : QStringLiteral("empty"), -16)
                       .arg(first, -13, 'f', 1)
                       .arg(o, -17, 'f', 1)
                       .arg(b, -20, 'f', 1)
                       .arg(b > 0 ? o / b : 0, 0, 'f', 2);
            if (!demo) {
                emptyMs = o;
                emptyRatio = b > 0 ? o / b : 0;
            }
        }
        out << "empty set: " << QString::number(emptyMs, 'f', 1)
            << " ms (target under 500 ms: " << (emptyMs < 500 ? "met" : "NOT met") << ")\n";
        out << "ratio: " << QString::number(emptyRatio, 'f', 2) << " (target 0.5)" << Qt::endl;
        master.close();
    }
    // Comes after the block because Qt wants no QSqlDatabase handle, such as master, to be alive
    // when its connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    service.stop();
    return rc;
}
