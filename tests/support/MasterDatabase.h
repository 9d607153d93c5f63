#pragma once

#include <QString>

#include "TestDatabase.h"

namespace testsupport {

// A private settings folder whose connection settings point the programs at the
// test cluster ("." = its socket), with logins shop_admin / shop_user / shop_till and a
// master database of the test's own (owned by shop_admin, dropped at the end),
// so tests running side by side never share the list of account sets.
class MasterDatabase
{
public:
    // withTable: create Server_db as the programs would.
    explicit MasterDatabase(bool withTable = true);
    ~MasterDatabase();
    MasterDatabase(const MasterDatabase &) = delete;
    MasterDatabase &operator=(const MasterDatabase &) = delete;

    QString name() const { return m_name; }
    QString settingsPath() const { return m_settings.path(); }
    // A superuser connection to this master database.
    QSqlDatabase db() const;
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;
    bool exec(const QString &sql, const QVariantMap &values = {}) const;

    // Creates an account-set database (from the template) and its Server_db row;
    // it is dropped with the fixture.
    void addAccountSet(const QString &dbname, const QString &bz);
    // Drops a database this test made (with any connections still open).
    static void dropDatabase(const QString &name);

private:
    SettingsSandbox m_settings;
    QString m_name;
    QStringList m_sets;
};

}  // namespace testsupport
