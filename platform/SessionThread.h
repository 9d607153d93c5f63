#pragma once

#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
struct pg_cancel;

namespace platform::sql {

// A copy of a connection for another thread: the same server, account set and
// login, opened with the same session settings and then `extraSetup`, by the
// thread that uses it; what runs on it can be stopped from any thread.
class ConnectionCopy
{
public:
    explicit ConnectionCopy(const QSqlDatabase &source, const QStringList &extraSetup = {});
    ~ConnectionCopy();
    ConnectionCopy(const ConnectionCopy &) = delete;
    ConnectionCopy &operator=(const ConnectionCopy &) = delete;

    // On the using thread: the connection, opened at the first call (closed,
    // with `error`, when it cannot be). The key that stops its statements
    // follows it: a connection opened again after it was lost has a new one.
    QSqlDatabase &open(QSqlError *error = nullptr);
    // On the using thread: closed and forgotten.
    void close();
    // From any thread: the server is asked to stop the statement running on
    // the connection (nothing when none runs), and stopped() holds until
    // clearStopped(): statements not sent yet should not be.
    void interrupt();
    bool stopped() const { return m_stopped; }
    void clearStopped() { m_stopped = false; }

private:
    QString m_source;     // the connection copied
    QStringList m_setup;  // its session settings
    QString m_name;       // this copy's connection
    QSqlDatabase m_db;    // opened and used on the using thread only
    bool m_opened = false;
    QMutex m_mutex;
    pg_cancel *m_cancel = nullptr;
    std::atomic<bool> m_stopped{false};
};

// A connection of its own in a thread of its own, kept while the object lives:
// what is built there (a temporary table of the session) stays for the later
// statements sent there. The connection is a copy of `db` (same server, account
// set and login) opened, on its first job, with the same session settings.
// Jobs run one after another, in the order given: run() waits for its job,
// start() lets the caller go on. Destroying the object stops the statement
// running there at once and waits for its thread.
class SessionThread : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<void(QSqlDatabase &db)>;

    explicit SessionThread(const QSqlDatabase &db, QObject *parent = nullptr);
    ~SessionThread() override;

    // Runs `job` there and waits for it (after what was started before).
    // `statement` is what a StatementLog of the calling thread notes ("" : none).
    void run(const QString &statement, const Job &job);
    // Starts `job` there; `done` runs on this thread after it, from the event
    // loop or from wait(), whichever comes first, and never after destruction.
    // One started job at a time: the one before must be done.
    void start(const QString &statement, Job job, std::function<void()> done);
    // A started job whose `done` has not run yet.
    bool isBusy() const { return bool(m_done); }
    // Waits for the started job and runs its `done` now.
    void wait();
    // Stops the started job: the server is asked to stop the statement it runs
    // (again until the job ends), the job's later statements see stopped() and
    // should not be sent; then as wait().
    void cancel();
    // The started job was cancelled (read it from the job, between statements).
    bool stopped() const;

private:
    struct Shared;
    void deliver();

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr;  // lives in the thread; the jobs run through it
    std::function<void()> m_done;
};

}  // namespace platform::sql
