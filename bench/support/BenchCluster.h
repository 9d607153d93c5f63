#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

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

// Prints one figure against its lower bound.
void report(const QString &what, double measured, const QString &bound, double lower);

class Cluster
{
public:
    // A new cluster in a temporary folder; fast and unsafe (no fsync), as a
    // benchmark's data need not survive a crash.
    Cluster();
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
