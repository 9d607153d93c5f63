#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QThread;

namespace platform::sql {

// One read-only statement run on a connection of its own, in a thread of its
// own, while the window goes on (the count and sums of a large result whose
// first rows are already shown). The connection is a copy of `db` (same server,
// account set and login) opened with the same session settings, so it is opened
// again when lost as any session is. The statement's first row comes back
// through finished(), on the thread that started it. Destroying the object
// stops the statement on the server at once and waits for its thread: no answer
// follows, nothing keeps running.
class BackgroundQuery : public QObject
{
    Q_OBJECT

public:
    BackgroundQuery(const QSqlDatabase &db, const QString &statement, const QVariantMap &values,
                    QObject *parent = nullptr);
    // The server ends a background statement running longer than this.
    static constexpr int kTimeLimitMs = 5 * 60 * 1000;
    ~BackgroundQuery() override;

    void start();
    bool isRunning() const;
    // Waits for the answer and delivers it now: finished() is emitted before
    // this returns (when it was not emitted before).
    void wait();

    // For tests: a statement the background connection runs before each
    // statement, and a session thread before each job it starts (a lock wait
    // that holds the statement back); empty: none.
    static void setHoldStatement(const QString &statement);
    static QString holdStatement();

signals:
    void finished(const QVariantList &row, const QSqlError &error);

private:
    struct Shared;
    void deliver();

    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    bool m_delivered = false;
};

}  // namespace platform::sql
