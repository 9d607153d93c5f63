#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "MasterDatabase.h"

class AppContext;

namespace shelltest {

// One account set listed in a master database of the test's own (with the
// connection settings pointing at the test cluster), readable and writable by
// the back office's login, as the account-set program leaves it.
class AccountSetFixture
{
public:
    explicit AccountSetFixture(const QString &bz = QStringLiteral("测试账套"));
    ~AccountSetFixture();

    QString dbname() const { return m_dbname; }
    QString bz() const { return m_bz; }
    testsupport::MasterDatabase &master() { return m_master; }

    // Another account set listed in the same master database, prepared the same way.
    QString addSet(const QString &dbname, const QString &bz);

    // Runs a statement as the superuser on the set (or on `dbname`, one of the
    // fixture's sets); fails the test when it does not run.
    bool exec(const QString &sql, const QVariantMap &values = {}, const QString &dbname = {}) const;
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;

    // An operator with its password (stored as a hash) and rights.
    void addOperator(const QString &code, const QString &password, const QStringList &rights = {},
                     const QString &dbname = {});
    void grant(const QString &code, const QString &rightsName, const QString &dbname = {});
    void revoke(const QString &code, const QString &rightsName);

    // Connects `context` to the set as the back office does and sets the operator.
    void logIn(AppContext &context, const QString &code) const;

private:
    QSqlDatabase db(const QString &dbname = {}) const;
    static void grantUser(const QString &dbname);

    testsupport::MasterDatabase m_master;
    QString m_dbname;
    QString m_bz;
    QStringList m_sets;
};

// Acts on the next modal window once it is up (as a user would), without
// blocking the code that opens it. The action runs at most once.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> action);
    ~ModalDriver();
    bool ran() const { return m_ran; }

private:
    QTimer m_timer;
    std::function<void(QWidget *)> m_action;
    bool m_ran = false;
};

// A small window kind of the tests' own, counting its live instances.
class ProbeWindow : public QWidget
{
    Q_OBJECT

public:
    ProbeWindow();
    ~ProbeWindow() override;
    static int alive();
};

}  // namespace shelltest
