#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Decimal.h"

// The one way the programs talk to a database: prepared statements with named
// values, errors classified by SQLSTATE, transactions that roll back unless
// committed. Writes run inside the caller's transaction; windows refresh after commit.
namespace platform::sql {

enum class ErrorKind {
    None,
    InUse,       // 23503: a row referenced elsewhere, or a reference to a missing row
    Duplicate,   // 23505: a unique key clash
    NotNull,     // 23502
    TooLong,     // 22001 or a length check of a text domain (23514)
    Timeout,     // 57014: statement time-out or cancel
    Connection,  // the connection is gone or could not be made
    Other,
};

ErrorKind classify(const QSqlError &error);
// The server's first message line (what the default error box shows).
QString firstLine(const QSqlError &error);

// A quoted identifier for the few statements that must name a database or role.
QString quoteIdentifier(const QString &name);

// A prepared statement. Every placeholder (":name") must be bound before exec();
// an unbound one fails the statement instead of sending NULL. Numerics come back
// as exact text (read them with decimal()).
class Query
{
public:
    Query(const QSqlDatabase &db, const QString &statement);

    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const QString &name, const Decimal &value) { return bind(name, value.toVariant()); }
    Query &bind(const QString &name, const QString &value) { return bind(name, QVariant(value)); }
    Query &bind(const QString &name, const char *value) { return bind(name, QVariant(QString::fromUtf8(value))); }
    Query &bind(const QString &name, int value) { return bind(name, QVariant(value)); }

    // Runs the statement; false on failure, with error() set and the statement and
    // its values written to the log (values of password placeholders masked).
    bool exec();

    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString &column) const { return m_query.value(column); }
    QString text(const QString &column) const { return m_query.value(column).toString(); }
    Decimal decimal(int column) const { return Decimal::fromVariant(m_query.value(column)); }
    Decimal decimal(const QString &column) const { return Decimal::fromVariant(m_query.value(column)); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }

    QSqlError error() const { return m_error; }
    ErrorKind errorKind() const { return classify(m_error); }
    QSqlQuery &raw() { return m_query; }

    // The placeholder names of a statement (":name" outside quotes, not "::").
    static QStringList placeholders(const QString &statement);

private:
    QSqlQuery m_query;
    QString m_statement;
    QStringList m_placeholders;
    QVariantMap m_values;
    QSqlError m_error;
    bool m_prepared = false;
};

// Runs one statement with named values; the convenience for single writes.
bool exec(const QSqlDatabase &db, const QString &statement, const QVariantMap &values = {}, QSqlError *error = nullptr);

// A transaction on one connection, rolled back when the object goes unless committed.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QSqlError error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QSqlError m_error;
};

}  // namespace platform::sql
