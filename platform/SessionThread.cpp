#include "SessionThread.h"

#include <libpq-fe.h>

#include <QMutex>
#include <QThread>
#include <atomic>

#include "BackgroundQuery.h"
#include "Sql.h"

namespace platform::sql {

// What the thread and the owner share.
struct SessionThread::Shared
{
    QString connectionName;  // the connection copied
    QStringList setup;       // its session settings
    QString name;            // this session's connection
    QSqlDatabase db;         // opened and used in the thread only
    bool opened = false;

    QMutex mutex;
    PGcancel *cancel = nullptr;  // for the connection as it is now
    std::atomic<bool> stopped{false};
    std::atomic<bool> finished{false};

    // The connection, opened on the first job; the cancel key follows it (a
    // connection opened again after it was lost has a new one).
    QSqlDatabase &connection()
    {
        if (!opened) {
            opened = true;
            db = QSqlDatabase::cloneDatabase(connectionName, name);
            openSession(db, setup);
        }
        QMutexLocker lock(&mutex);
        if (cancel)
            PQfreeCancel(cancel);
        PGconn *conn = db.isOpen() ? pgConnection(db) : nullptr;
        cancel = conn ? PQgetCancel(conn) : nullptr;
        return db;
    }

    void close()
    {
        {
            QMutexLocker lock(&mutex);
            if (cancel)
                PQfreeCancel(cancel);
            cancel = nullptr;
        }
        db.close();
        db = QSqlDatabase();
        if (opened)
            QSqlDatabase::removeDatabase(name);
    }

    // Asks the server to stop what runs (harmless when nothing does).
    void interrupt()
    {
        stopped = true;
        QMutexLocker lock(&mutex);
        if (cancel) {
            char message[256];
            PQcancel(cancel, message, sizeof message);
        }
    }
};

SessionThread::SessionThread(const QSqlDatabase &db, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    static std::atomic<int> counter{0};
    m_shared->connectionName = db.connectionName();
    m_shared->setup = sessionSetup(db);
    m_shared->name = QStringLiteral("session-%1").arg(++counter);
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
    QMetaObject::invokeMethod(
        m_context, [shared] { shared->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void SessionThread::run(const QString &statement, const Job &job)
{
    if (!statement.isEmpty())
        StatementLog::note(statement);
    std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_context, [shared, &job] { job(shared->connection()); }, Qt::BlockingQueuedConnection);
}

void SessionThread::start(const QString &statement, Job job, std::function<void()> done)
{
    Q_ASSERT(!m_done);
    if (!statement.isEmpty())
        StatementLog::note(statement);
    m_shared->stopped = false;
    m_shared->finished = false;
    m_done = std::move(done);
    std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_context,
        [shared, job = std::move(job), self = this, hold = BackgroundQuery::holdStatement()] {
            QSqlDatabase &db = shared->connection();
            if (!hold.isEmpty())
                Query(db, hold).exec();
            if (!shared->stopped)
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
    if (!m_done || !m_shared->finished)
        return;
    const std::function<void()> done = std::exchange(m_done, {});
    done();
}

void SessionThread::wait()
{
    if (!m_done)
        return;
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
        m_shared->interrupt();
        QThread::msleep(20);
    }
    wait();
}

bool SessionThread::stopped() const { return m_shared->stopped; }

}  // namespace platform::sql
