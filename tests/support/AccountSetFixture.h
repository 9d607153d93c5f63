#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "MasterDatabase.h"

class AppContext;

namespace testsupport {

// One account set listed in a master database of the test's own (with the
// connection settings pointing at the test cluster), readable and writable by
// the back office's login, as the account-set program leaves it: SYSTEM with
// an empty password and every right.
class AccountSetFixture
{
public:
    explicit AccountSetFixture(const QString &bz = QStringLiteral("测试账套"));
    ~AccountSetFixture();
    AccountSetFixture(const AccountSetFixture &) = delete;
    AccountSetFixture &operator=(const AccountSetFixture &) = delete;

    QString dbname() const { return m_dbname; }
    QString bz() const { return m_bz; }
    MasterDatabase &master() { return m_master; }

    // Another account set listed in the same master database, prepared the same way.
    QString addSet(const QString &dbname, const QString &bz);

    // A superuser connection to the set (or to `dbname`, one of the fixture's sets).
    QSqlDatabase db(const QString &dbname = {}) const;
    // Runs a statement as the superuser; fails the test when it does not run.
    bool exec(const QString &sql, const QVariantMap &values = {}, const QString &dbname = {}) const;
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;

    // An operator with its password (stored as a hash) and rights.
    void addOperator(const QString &code, const QString &password, const QStringList &rights = {},
                     const QString &dbname = {});
    void grant(const QString &code, const QString &rightsName, const QString &dbname = {});
    void revoke(const QString &code, const QString &rightsName);

    // Connects `context` to the set as the log-in does (the back office's login,
    // its time-outs) and sets the operator.
    void logIn(AppContext &context, const QString &code) const;

private:
    MasterDatabase m_master;
    QString m_dbname;
    QString m_bz;
    QStringList m_sets;
};

}  // namespace testsupport
