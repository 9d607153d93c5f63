#include "BackgroundQuery.h"

#include <libpq-fe.h>

#include <QMutex>
#include <QSqlRecord>
#include <QThread>
#include <atomic>

#include "Sql.h"

namespace platform::sql {

namespace {

QString &hold()
{
    static QString statement;
    return statement;
}

}  // namespace

// What the thread and the owner share; the thread may outlive nothing of the
// owner but this.
struct BackgroundQuery::Shared
{
    QString connectionName;  // the connection copied
    QStringList setup;       // its session settings
    QString statement;
    QVariantMap values;
    QString hold;

    QMutex mutex;
    PGcancel *cancel = nullptr;  // while the statement may be running
    bool stopped = false;
    QVariantList row;
    QSqlError error;

    void run();
    void stop();
};

void BackgroundQuery::Shared::run()
{
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("background-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
        QSqlError failure;
        bool ok = openSession(db, setup, &failure);
        if (ok) {
            QMutexLocker lock(&mutex);
            ok = !stopped;
            if (ok)
                cancel = PQgetCancel(pgConnection(db));
        }
        if (ok && !hold.isEmpty()) {
            Query q(db, hold);
            ok = q.exec();
            failure = q.error();
        }
        QVariantList first;
        if (ok) {
            Query q(db, statement);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                q.bind(it.key(), it.value());
            ok = q.exec();
            failure = q.error();
            if (ok && q.next())
                for (int i = 0; i < q.raw().record().count(); ++i)
                    first.append(q.value(i));
        }
        QMutexLocker lock(&mutex);
        if (cancel)
            PQfreeCancel(cancel);
        cancel = nullptr;
        row = first;
        error = ok ? QSqlError() : failure;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Asks the server to stop the statement (harmless when none runs).
void BackgroundQuery::Shared::stop()
{
    QMutexLocker lock(&mutex);
    stopped = true;
    if (cancel) {
        char message[256];
        PQcancel(cancel, message, sizeof message);
    }
}

BackgroundQuery::BackgroundQuery(const QSqlDatabase &db, const QString &statement, const QVariantMap &values,
                                 QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->connectionName = db.connectionName();
    // The window's own limit is for statements a user waits on; nobody waits on
    // this one (the rows show, the window stays usable) and it is cancelled with
    // its window, so it gets a longer one.
    m_shared->setup = sessionSetup(db) << QStringLiteral("SET statement_timeout = %1").arg(kTimeLimitMs);
    m_shared->statement = statement;
    m_shared->values = values;
    m_shared->hold = hold();
}

BackgroundQuery::~BackgroundQuery()
{
    if (!m_thread)
        return;
    // A cancel that reaches the server between the connection's opening and
    // the statement's start finds nothing to stop: it is sent again until the
    // thread ends.
    m_shared->stop();
    while (!m_thread->wait(50))
        m_shared->stop();
    delete m_thread;
}

void BackgroundQuery::start()
{
    if (m_thread)
        return;
    StatementLog::note(m_shared->statement);
    std::shared_ptr<Shared> shared = m_shared;
    m_thread = QThread::create([shared] { shared->run(); });
    connect(m_thread, &QThread::finished, this, &BackgroundQuery::deliver);
    m_thread->start();
}

bool BackgroundQuery::isRunning() const { return m_thread && !m_delivered; }

void BackgroundQuery::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    deliver();
}

void BackgroundQuery::deliver()
{
    if (m_delivered)
        return;
    m_delivered = true;
    QVariantList row;
    QSqlError error;
    {
        QMutexLocker lock(&m_shared->mutex);
        row = m_shared->row;
        error = m_shared->error;
    }
    emit finished(row, error);
}

void BackgroundQuery::setHoldStatement(const QString &statement) { hold() = statement; }

QString BackgroundQuery::holdStatement() { return hold(); }

}  // namespace platform::sql
