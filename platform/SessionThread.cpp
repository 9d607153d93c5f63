/*
 * Gives a copied database connection its own thread and feeds it jobs through that thread's event
 * queue. The owner posts a job to m_context; the worker opens the connection, runs the job, sets
 * `finished` and posts deliver() back. Both sides hold Shared, whose flags are atomic and whose
 * cancel handle is guarded by a mutex. The blocking calls belong on the owner's thread: made from
 * inside a job, they would wait for themselves.
 */
#include "SessionThread.h"

#include <libpq-fe.h>

#include <QMutex>
#include <QThread>
#include <atomic>

#include "BackgroundQuery.h"
#include "Sql.h"

namespace platform::sql {

ConnectionCopy::ConnectionCopy(const QSqlDatabase &source, const QStringList &extraSetup)
    : m_source(source.connectionName()), m_setup(sessionSetup(source) + extraSetup)
{
    // Qt registers connections by name, so each copy needs its own; the atomic counter allows
    // copies to be made on several threads.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("copy-%1").arg(++counter);
}

ConnectionCopy::~ConnectionCopy()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
}

QSqlDatabase &ConnectionCopy::open(QSqlError *error)
{
    if (!m_opened) {
        // Set even if opening then fails, so that close() still removes the registered name.
        m_opened = true;
        m_db = QSqlDatabase::cloneDatabase(m_source, m_name);
        openSession(m_db, m_setup, error);
    }
    // The handle is replaced under the lock, so interrupt() cannot use one that is being freed.
    QMutexLocker lock(&m_mutex);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    PGconn *conn = m_db.isOpen() ? pgConnection(m_db) : nullptr;
    m_cancel = conn ? PQgetCancel(conn) : nullptr;
    return m_db;
}

void ConnectionCopy::close()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_cancel)
            PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
    m_db.close();
    // The member must let go of the connection before removeDatabase(), which expects no handle to
    // it in use.
    m_db = QSqlDatabase();
    if (m_opened)
        QSqlDatabase::removeDatabase(m_name);
    m_opened = false;
}

void ConnectionCopy::interrupt()
{
    // Raised before the request, so a job between two statements sees the stop even if the server
    // has nothing to cancel.
    m_stopped = true;
    QMutexLocker lock(&m_mutex);
    if (m_cancel) {
        char message[256];
        PQcancel(m_cancel, message, sizeof message);
    }
}

// What the thread and the owner share.
struct SessionThread::Shared
{
    explicit Shared(const QSqlDatabase &db) : copy(db) {}
    ConnectionCopy copy;
    std::atomic<bool> finished{false};
};

SessionThread::SessionThread(const QSqlDatabase &db, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>(db))
{
    m_thread = new QThread;
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

SessionThread::~SessionThread()
{
    cancel();
    std::shared_ptr<Shared> shared = m_shared;
    // Closed on the worker, because a Qt connection may be used only by the thread that created
    // it.
    QMetaObject::invokeMethod(
        m_context, [shared] { shared->copy.close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void SessionThread::run(const QString &statement, const Job &job)
{
    if (!statement.isEmpty())
        StatementLog::note(statement);
    std::shared_ptr<Shared> shared = m_shared;
    // The job can be captured by reference because this call blocks until it has run.
    QMetaObject::invokeMethod(
        m_context, [shared, &job] { job(shared->copy.open()); }, Qt::BlockingQueuedConnection);
}

void SessionThread::start(const QString &statement, Job job, std::function<void()> done)
{
    Q_ASSERT(!m_done);
    if (!statement.isEmpty())
        StatementLog::note(statement);
    m_shared->copy.clearStopped();
    m_shared->finished = false;
    m_done = std::move(done);
    std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_context,
        [shared, job = std::move(job), self = this, hold = BackgroundQuery::holdStatement()] {
            // If opening fails, the job still runs and gets a closed connection.
            QSqlDatabase &db = shared->copy.open();
            if (!hold.isEmpty())
                Query(db, hold).exec();
            if (!shared->copy.stopped())
                job(db);
            shared->finished = true;
            // Dropped when the owner is gone (it waits for this thread first).
            QMetaObject::invokeMethod(
                self, [self] { self->deliver(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SessionThread::deliver()
{
    // After wait() has delivered, the queued call finds m_done empty, or finds a newer job
    // unfinished, and does nothing.
    if (!m_done || !m_shared->finished)
        return;
    // Emptied before the call, so `done` may itself start the next job.
    const std::function<void()> done = std::exchange(m_done, {});
    done();
}

void SessionThread::wait()
{
    if (!m_done)
        return;
    // An empty call queued behind the started job: when it returns, that job has ended.
    QMetaObject::invokeMethod(
        m_context, [] {}, Qt::BlockingQueuedConnection);
    deliver();
}

void SessionThread::cancel()
{
    if (!m_done)
        return;
    // A cancel that reaches the server before the job's statement starts finds
    // nothing to stop: it is sent again until the job ends.
    while (!m_shared->finished) {
        m_shared->copy.interrupt();
        QThread::msleep(20);
    }
    wait();
}

bool SessionThread::stopped() const { return m_shared->copy.stopped(); }

}  // namespace platform::sql
