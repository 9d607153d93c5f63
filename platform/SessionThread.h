#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace platform::sql {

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
