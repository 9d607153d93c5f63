#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// A private database cluster for one benchmark run and the few steps every
// benchmark takes on it. Any failure throws bench::Failure; a benchmark's main
// catches it, prints it and returns 1, and the cluster is stopped on the way out.
namespace bench {

struct Failure
{
    QString what;
};

[[noreturn]] void fail(const QString &what);

// Runs a program to its end; fails with its output unless it exits with 0.
void run(const QString &program, const QStringList &arguments);

// Seconds the work takes on the wall clock.
double seconds(const std::function<void()> &work);
// Milliseconds the work takes on the wall clock.
double milliseconds(const std::function<void()> &work);

// The middle value of a benchmark's runs.
double median(std::vector<double> values);

// How a statement's rows are read: a scrollable result is held whole on the
// client, a forward-only one is read row by row.
enum class Cursor { Scrollable, ForwardOnly };

// Runs one statement (numerics read exactly, as strings); fails with the
// statement and the server's message.
QSqlQuery exec(const QSqlDatabase &db, const QString &sql, Cursor cursor = Cursor::Scrollable);
// The first value of a statement's first row as text; empty without rows.
QString scalar(const QSqlDatabase &db, const QString &sql);
// Reads every value of every row, as a window showing them must; returns the rows.
int readAll(const QSqlDatabase &db, const QString &sql, Cursor cursor = Cursor::Scrollable);

// Prints one figure against its lower bound.
void report(const QString &what, double measured, const QString &bound, double lower);

// One timed operation of a benchmark in milliseconds: the project's, the bare
// SQL's and the limit the project's must keep.
struct Figure
{
    const char *what;
    double project;
    double bare;
    double limit;
};
// Prints every figure, whether all keep their limits, and as the last line the
// summed project time against the summed bare time.
void reportFigures(const std::vector<Figure> &figures, double targetRatio);

// FastUnsafe runs without fsync and synchronous commit, as a benchmark's data
// need not survive a crash; Safe keeps the server's durable defaults, for
// benchmarks whose figures include the cost of committing.
enum class Durability { FastUnsafe, Safe };

class Cluster
{
public:
    // A new cluster in a temporary folder.
    explicit Cluster(Durability durability = Durability::FastUnsafe);
    ~Cluster();
    Cluster(const Cluster &) = delete;
    Cluster &operator=(const Cluster &) = delete;

    QString folder() const { return m_dir.path(); }
    QString socket() const { return m_dir.path() + QStringLiteral("/socket"); }
    // Connection options of the command-line clients (socket, superuser).
    QStringList client() const;

    // An empty database as account sets are made (UTF-8, ICU zh-CN collation).
    void createDatabase(const QString &name) const;
    void dropDatabase(const QString &name) const;
    // Runs SQL text (several statements allowed) through psql; stops at the first error.
    void psql(const QString &database, const QString &statement) const;
    // Runs an SQL file through psql with psql variables.
    void psqlFile(const QString &database, const QString &file, const QStringList &variables = {}) const;
    // A Qt connection to a database of the cluster, under `connectionName`.
    QSqlDatabase open(const QString &database, const QString &connectionName) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace bench
