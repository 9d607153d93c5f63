#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

#include "TillDatabase.h"

class QSqlDatabase;
class QThread;

// The data exchange of a till with its account set: master data down into the
// till file, finished sales up into the account set. One exchange runs at a
// time on a worker thread with connections of its own; its progress lines reach
// the user-interface thread by queued signals.
namespace TillExchange {

inline const QString kConnectionFailed = QStringLiteral(
    "连接数据库失败,请检查数据库是否启动或配置文件 Link.ini 是否正确.");
inline const QString kOk = QStringLiteral("OK...");
inline const QString kDone = QStringLiteral("数据传送完毕,按取消键退出...");
inline const QString kRowError = QStringLiteral("错误：ID=");
inline const QString kUploadSales = QStringLiteral("正在上传销售数据...");
// The login of Link.ini may not read the cashiers' and pass code's copies (a
// till set up with the back office's login): the till keeps the copy it has.
inline const QString kCopyKept = QStringLiteral(
    "Link.ini 的登录不能读取收银员和权限密码，收银机保留原有数据；请在 Link.ini 中改用收银机登录。");
inline const QString kInsufficientPrivilege = QStringLiteral("42501");

// Sales uploaded in one account-set transaction (after a refusal, each sale in a
// savepoint of its own).
inline constexpr int kBatchSales = 100;

// The master-data copies of an exchange, in order.
QList<TillDatabase::TableCopy> copies();
// Every statement an exchange sends: the sales read and removed in the till
// file; the copies read and the sales written in the account set (a test
// prepares each one).
QStringList tillStatements();
QStringList accountSetStatements();

// The worker: runs every step once, in order, then ends. Lives on the worker
// thread; it never touches a window.
class Worker : public QObject
{
    Q_OBJECT
public:
    // `windowShowing` tells whether an exchange window is still showing (the
    // goods are copied only then).
    Worker(const QString &folder, std::shared_ptr<std::atomic_bool> windowShowing);

    void BMDThread7Execute();

    // Test hook: called at named points of the work ("copy spda", "sales
    // written", "sales committed", "sales deleted", ...). Returning true ends
    // the worker there at once, as a crash of the program would: open
    // transactions roll back, nothing more is written or listed.
    using FailurePoint = std::function<bool(const QString &point)>;
    static void setFailurePoint(FailurePoint hook);

signals:
    void line(const QString &text);

private:
    struct Stop
    {
    };
    void reach(const QString &point);
    void run();
    void uploadSales(const QSqlDatabase &server, const QSqlDatabase &till, const QString &identity);

    QString m_folder;
    std::shared_ptr<std::atomic_bool> m_windowShowing;
};

// A running (or finished) exchange, owned by the user-interface thread.
class Run : public QObject
{
    Q_OBJECT
public:
    QStringList lines() const { return m_lines; }
    bool isRunning() const;
    void setWindowShowing(bool showing) { *m_windowShowing = showing; }
    // Blocks until the worker has ended.
    void wait();

signals:
    void lineAdded(const QString &text);
    void finished();

private:
    friend Run *start(const QString &folder);
    Run() = default;
    QStringList m_lines;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_windowShowing = std::make_shared<std::atomic_bool>(true);
};

// The exchange running now, or nullptr.
Run *running();
// Starts an exchange (there must be none running).
Run *start(const QString &folder);
// Quitting: waits for a running exchange to end.
void waitForEnd();

}  // namespace TillExchange
