#include "BackgroundQuery.h"

#include <QMutex>
#include <QSqlRecord>
#include <QThread>

#include "SessionThread.h"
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
    Shared(const QSqlDatabase &db, const QStringList &extraSetup) : copy(db, extraSetup) {}
    ConnectionCopy copy;
    QString statement;
    QVariantMap values;
    QString hold;

    QMutex mutex;
    QVariantList row;
    QSqlError error;

    void run();
};

void BackgroundQuery::Shared::run()
{
    QSqlError failure;
    QSqlDatabase &db = copy.open(&failure);
    bool ok = db.isOpen() && !copy.stopped();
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
    {
        QMutexLocker lock(&mutex);
        row = first;
        error = ok ? QSqlError() : failure;
    }
    copy.close();
}

BackgroundQuery::BackgroundQuery(const QSqlDatabase &db, const QString &statement, const QVariantMap &values,
                                 QObject *parent)
    // The window's own limit is for statements a user waits on; nobody waits on
    // this one (the rows show, the window stays usable) and it is cancelled with
    // its window, so it gets a longer one.
    : QObject(parent),
      m_shared(
          std::make_shared<Shared>(db, QStringList{QStringLiteral("SET statement_timeout = %1").arg(kTimeLimitMs)}))
{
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
    m_shared->copy.interrupt();
    while (!m_thread->wait(50))
        m_shared->copy.interrupt();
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
