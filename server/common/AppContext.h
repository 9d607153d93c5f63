#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "common/Connection.h"

class QWidget;

// What every back-office window works with after the log-in: the main
// connection to the account set, the operator, the working period and the
// rights test. Windows reach these through this object only, never through
// another window's widgets.
class AppContext : public QObject
{
    Q_OBJECT

public:
    // The name of the main connection to the chosen account set.
    static QString connectionName() { return QStringLiteral("ADOConnection1"); }

    explicit AppContext(QObject *parent = nullptr);
    ~AppContext() override;

    // The main connection (invalid until the first log-in has connected it).
    QSqlDatabase db() const;
    bool isConnected() const;
    // Connects the main connection to `database` on `serverName` with `login`
    // (time-outs as every connection has). The new connection is tried first;
    // only once it opens does it replace the current one, so a failure leaves
    // the current one as it was, and `error` says why.
    bool connectTo(const QString &serverName, const QString &database, connection::Login login,
                   QSqlError *error = nullptr);
    QString databaseName() const;

    // The code of the operator logged in (empty before the first log-in).
    QString operatorCode() const { return m_operatorCode; }
    void setOperatorCode(const QString &code);

    // The working period: WorkDateFrom is its first day at 00:00:00, WorkDateTo
    // its last day at 23:59:59, so a comparison with WorkDateTo as the upper
    // bound takes in the whole last day.
    QDateTime workDateFrom() const { return m_workDateFrom; }
    QDateTime workDateTo() const { return m_workDateTo; }
    void setWorkDateFrom(QDate day);
    void setWorkDateTo(QDate day);

    // The rights test: true when table menu holds a row for the operator and
    // `rightsName`. Read at every call, so rights saved meanwhile count at once.
    // A failing query answers false and sets `error`.
    bool hasMenuRight(const QString &rightsName, QSqlError *error = nullptr) const;

    // ExistForm: the shown window whose form name (objectName) is `formName`,
    // letters compared without regard to case; null when none is open.
    static QWidget *findForm(const QString &formName);
    static bool existForm(const QString &formName) { return findForm(formName) != nullptr; }

    // Runs a main-menu command (such as "N20") as if the operator chose it:
    // its rights test, then its window brought forward or created
    // (MenuCommands::OpenWithRight). Returns the window of that command when it
    // is open afterwards; null when refused, unknown or not available.
    QWidget *runCommand(const QString &item);

signals:
    void operatorChanged(const QString &code);
    void workingPeriodChanged();

private:
    QString m_operatorCode;
    QDateTime m_workDateFrom;
    QDateTime m_workDateTo;
};
