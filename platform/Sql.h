#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <type_traits>
#include <utility>

#include "Decimal.h"

struct pg_conn;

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
    Conflict,    // 40P01 deadlock, 40001 serialization failure: the server rolled the
                 // transaction back whole, and running it again may succeed
    Other,
};

ErrorKind classify(const QSqlError &error);
// The server's first message line (what the default error box shows).
QString firstLine(const QSqlError &error);

// The libpq connection under a connection of the PostgreSQL driver (null for others).
::pg_conn *pgConnection(const QSqlDatabase &db);

// ---- A connection the server dropped ----
// When the database service restarts or the network drops, a connection opened
// with openSession() is opened again on its next statement, with the session
// settings it was opened with. The rules:
// - a statement that finds the connection dead before it is sent runs on the new
//   connection (it never reached the server);
// - a statement outside a transaction that lost the connection on its way runs
//   once more only if it writes nothing: the repeat runs in a read-only
//   transaction, which the server refuses to any write; a write whose outcome is
//   unknown is never sent again, and says so;
// - a transaction that lost its connection is not done: the server rolled it
//   back, and its statements and its commit fail with a message saying so until
//   the program ends it; the next transaction works.

// Opens `db` and runs `setup` (the session's settings) on it; both are kept with
// the connection and run again at each reopening. False with `error` on failure,
// the connection then closed.
bool openSession(QSqlDatabase db, const QStringList &setup, QSqlError *error = nullptr);

// Makes sure a connection opened with openSession() is alive before a window
// sends something on it by other means: one the server dropped is opened again.
bool ensureOpen(QSqlDatabase db, QSqlError *error);

// The session settings a connection was opened with (openSession), for a
// second connection to the same account set.
QStringList sessionSetup(const QSqlDatabase &db);

// How many times the connection was opened again after it was lost (0 at first).
// What a session holds on the server (prepared statements, temporary tables)
// belongs to one generation: a holder compares the number before using it.
quint64 generation(const QSqlDatabase &db);

// Tells of every reopening, on the thread whose statement reopened the connection,
// before anything else is sent on it: the moment to let go of statements prepared
// on the old connection (the driver's clean-up of them then harms nothing; later,
// inside a transaction, its failure would abort that transaction).
class Reconnections : public QObject
{
    Q_OBJECT

public:
    static Reconnections *instance();

signals:
    void reopened(const QString &connectionName, quint64 generation);
};

// The messages of a lost connection (texts of the error, kind Connection).
QString transactionNotDoneText();
QString outcomeUnknownText();

// A quoted identifier for the few statements that must name a database or role.
QString quoteIdentifier(const QString &name);

// Integers that bind as numbers; characters are text and bind as such.
template <typename T>
inline constexpr bool kIsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, wchar_t>;
template <typename T>
concept BindableInteger = std::is_integral_v<T> && !kIsCharacter<T>;

class StatementCache;

// A prepared statement. Every placeholder (":name") must be bound before exec();
// an unbound one fails the statement instead of sending NULL, and so does a value
// bound to a name the statement does not hold. ":name" inside quoted text, quoted
// identifiers, comments and dollar-quoted bodies is no placeholder, nor is a
// "::type" cast. Numerics come back as exact text (read them with decimal()); the
// precision policy is set on this query only, never on the shared connection.
class Query
{
public:
    Query(const QSqlDatabase &db, const QString &statement);
    // A statement kept prepared in `cache` (PostgreSQL): prepared on the server
    // the first time and run by one EXECUTE each time after.
    Query(StatementCache &cache, const QString &statement);

    // Decimals travel as exact text, never as double.
    Query &bind(const QString &name, const Decimal &value);
    Query &bind(const QString &name, const QString &value) { return bindValue(name, QVariant(value)); }
    Query &bind(const QString &name, const char *value) { return bindValue(name, QVariant(QString::fromUtf8(value))); }
    Query &bind(const QString &name, QDate value);
    // A date and time of day as the wall-clock time it shows (timestamp columns hold
    // no zone), to the millisecond.
    Query &bind(const QString &name, const QDateTime &value);
    Query &bind(const QString &name, QTime value);
    // Any integer (int, qint64, long, unsigned, literals), kept whole; a flag as 0/1,
    // the way the 0/1 columns hold it.
    template <BindableInteger T>
    Query &bind(const QString &name, T value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return bindValue(name, QVariant(value ? 1 : 0));
        else if constexpr (std::is_signed_v<T>)
            return bindValue(name, std::in_range<int>(value) ? QVariant(int(value)) : QVariant(qlonglong(value)));
        else if (std::in_range<qlonglong>(value))
            return bindValue(name, std::in_range<int>(value) ? QVariant(int(value)) : QVariant(qlonglong(value)));
        else
            return refuse(name, QStringLiteral("%1 does not fit a 64-bit integer").arg(value));
    }
    // A value as it stands; decimals, dates and flags in a QVariant go the ways above.
    Query &bind(const QString &name, const QVariant &value);

    // Runs the statement; false on failure, with error() set and the statement and
    // its values written to the log (values of password placeholders masked).
    bool exec();
    // Runs the statement (a SELECT) into a new temporary table of the session,
    // as CREATE TEMPORARY TABLE … AS would; its values go as they go to exec().
    bool execIntoTable(const QString &table);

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

    // The placeholder names of a PostgreSQL statement, in order of first use.
    static QStringList placeholders(const QString &statement);

private:
    Query &bindValue(const QString &name, const QVariant &value);
    Query &refuse(const QString &name, const QString &why);
    bool valuesComplete();
    bool failed();
    bool execCached();
    // The bound values as the server's literals, in the order of the placeholders.
    QString arguments() const;

    bool prepareStatement();
    bool run(bool *sent);
    bool runReadOnly();

    QString m_prepareText;
    quint64 m_generation = 0;

    QSqlQuery m_query;
    QSqlDatabase m_db;
    QString m_statement;
    bool m_postgres = false;
    QStringList m_placeholders;
    QVariantMap m_values;
    QStringList m_refused;  // names bound wrongly: the statement is refused
    QSqlError m_error;
    bool m_prepared = false;
    StatementCache *m_cache = nullptr;
    QString m_numbered;  // the statement as the cache prepares it ($1, $2 …)
};

// Statements an owner runs again and again (a dataset's writes of one row),
// prepared on the server once and then run by one EXECUTE each, instead of a
// PREPARE, an EXECUTE and a DEALLOCATE per run. Prepared statements belong to
// the server session: on another session (after a reconnection) the cache
// prepares them again. They are freed on the server when the cache goes.
class StatementCache
{
public:
    explicit StatementCache(const QSqlDatabase &db) : m_db(db) {}
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // Frees every statement on the server; the next runs prepare again.
    void clear();
    int size() const { return int(m_names.size()); }

private:
    friend class Query;
    // The server's name of `statement` (its placeholders numbered $1, $2 …),
    // prepared on the current session when it is not yet; empty on failure.
    QString nameOf(const QString &statement, QSqlError *error);

    QSqlDatabase m_db;
    QString m_session;                // the server session the names were prepared on
    QHash<QString, QString> m_names;  // statement → name on the server
};

// The statements Query sends on the calling thread while the log lives, in
// the order sent (and those the thread starts in the background): what a test
// counts to see what an action costs.
class StatementLog
{
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    QStringList statements() const { return m_statements; }
    // The statements holding `text` (case-insensitive).
    int count(const QString &text) const;
    void clear() { m_statements.clear(); }

private:
    friend class Query;
    friend class BackgroundQuery;
    friend class SessionThread;
    static void note(const QString &statement);

    StatementLog *m_outer;
    QStringList m_statements;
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
    // False when the server did not take the transaction: its error says why; a
    // connection lost before or during the commit says whether the work is undone
    // or its outcome unknown.
    bool commit();
    void rollback();
    QSqlError error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QSqlError m_error;
};

// Runs `work` in a transaction of its own and commits it. A transaction the
// server rolled back whole to break a deadlock or a serialization conflict (kind
// Conflict) runs again from the start, up to `retries` more times. `work`
// returns false with `error` set to give up (the transaction then rolls back).
bool runTransaction(const QSqlDatabase &db, const std::function<bool(QSqlError *error)> &work, QSqlError *error,
                    int retries = 3);

}  // namespace platform::sql
