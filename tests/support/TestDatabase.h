#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

namespace testsupport {

// Where the test run's cluster listens (a socket folder) and its superuser.
QString clusterHost();
QString clusterUser();

// Opens a connection to `database` on the test cluster as the superuser.
QSqlDatabase openConnection(const QString &database, const QString &connectionName);

// Runs one statement on `db` with named values (as it stands when there are
// none, so it may hold several statements or DDL); a failure fails the current
// test with the server's message. `ok` tells whether it ran.
QSqlQuery execOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {}, bool *ok = nullptr);
// The first column of the first row, or an invalid value when there is none.
QVariant scalarOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
// Runs `statement` on `db` in a transaction that is rolled back, every
// placeholder (not a "::type" cast) bound to NULL, so that a wrong table or
// column shows without writing anything. False with the server's message in
// `error`; the result's columns in `record`.
bool runRolledBack(const QSqlDatabase &db, const QString &statement, QString *error, QSqlRecord *record = nullptr);

// A fresh account set cloned from the template, owned by one test and dropped
// (with any connections still open) when the fixture goes.
class AccountSet
{
public:
    AccountSet();
    ~AccountSet();
    AccountSet(const AccountSet &) = delete;
    AccountSet &operator=(const AccountSet &) = delete;

    QString name() const { return m_name; }
    QSqlDatabase db() const;
    QString connectionName() const { return m_connection; }

    // Runs one statement with named values; fails the test with the server's
    // message when it does not run. Returns the query positioned before its first row.
    QSqlQuery exec(const QString &sql, const QVariantMap &values = {}) const;
    // The first column of the first row, or an invalid value when there is none.
    QVariant scalar(const QString &sql, const QVariantMap &values = {}) const;
    // Runs a statement that is expected to fail; returns its SQLSTATE.
    QString failingState(const QString &sql, const QVariantMap &values = {}) const;

private:
    QString m_name;
    QString m_connection;
};

// Every row of every table of the set as one hash: equal means the same rows.
QString fingerprint(const AccountSet &set);

// A private settings folder for one test (machine and user settings files),
// exported through SHOPSYS_SETTINGS_DIR while the object lives.
class SettingsSandbox
{
public:
    SettingsSandbox();
    ~SettingsSandbox();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

}  // namespace testsupport

// Checks a query call and prints the statement's error when it fails.
#define QVERIFY_SQL(query, call) \
    QVERIFY2((query).call, qPrintable((query).lastError().text() + " | " + (query).lastQuery()))
