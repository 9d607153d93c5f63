#include "Sql.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QDebug>
#include <QSqlDriver>
#include <QSqlField>
#include <atomic>

namespace platform::sql {

ErrorKind classify(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return ErrorKind::None;
    if (error.type() == QSqlError::ConnectionError)
        return ErrorKind::Connection;
    const QString state = error.nativeErrorCode();
    if (state == u"23503")
        return ErrorKind::InUse;
    if (state == u"23505")
        return ErrorKind::Duplicate;
    if (state == u"23502")
        return ErrorKind::NotNull;
    if (state == u"22001" || state == u"23514")
        return ErrorKind::TooLong;
    if (state == u"57014")
        return ErrorKind::Timeout;
    if (state == u"40P01" || state == u"40001")
        return ErrorKind::Conflict;
    if (state.startsWith(u"08") || state == u"57P01")
        return ErrorKind::Connection;
    return ErrorKind::Other;
}

QString firstLine(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const qsizetype nl = text.indexOf(u'\n');
    text = nl < 0 ? text : text.left(nl).trimmed();
    // The PostgreSQL driver prefixes messages with the severity.
    for (const auto prefix : {u"ERROR:", u"FATAL:"}) {
        if (text.startsWith(prefix))
            text = text.mid(QStringView(prefix).size()).trimmed();
    }
    return text;
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

PGconn *pgConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver registers the pointer under the struct's own tag.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QString transactionNotDoneText()
{
    return QStringLiteral("与数据库的连接中断了，这次操作没有完成，什么也没有保存。请再做一次。");
}

QString outcomeUnknownText()
{
    return QStringLiteral("与数据库的连接中断了，无法确定这次操作是否已经完成。请先查看结果，再决定是否重做。");
}

Reconnections *Reconnections::instance()
{
    static Reconnections *one = new Reconnections;
    return one;
}

namespace {

// Kept on the connection's driver, which every copy of a named connection shares.
constexpr char kSetup[] = "shopSessionSetup";     // the session settings; present: the connection reopens itself
constexpr char kGeneration[] = "shopGeneration";  // reopenings so far
constexpr char kBroken[] = "shopBroken";          // lost, and not opened again yet
constexpr char kLostTransaction[] = "shopLostTransaction";  // a transaction lost its connection; not ended yet

QSqlError connectionError(const QString &text) { return QSqlError(QString(), text, QSqlError::ConnectionError); }

QString reconnectFailedText()
{
    return QStringLiteral("与数据库的连接中断了，重新连接没有成功。请检查数据库服务是否已启动，然后再试。");
}

bool runSetup(QSqlDatabase &db, const QStringList &setup, QSqlError *error)
{
    for (const QString &statement : setup) {
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            if (error)
                *error = q.lastError();
            return false;
        }
    }
    return true;
}

// True when the server has closed the connection: known already, or found now
// from what the server sent while the connection stood idle (its last message and
// the end of the stream), read without waiting.
bool dropped(PGconn *conn)
{
    // Nothing arrives on an idle connection but such last words (and the rare
    // notice): once something has, the end of the stream is waited for briefly,
    // as a server process may still be on its way out.
    for (int round = 0; round < 2 && PQstatus(conn) == CONNECTION_OK; ++round) {
        pollfd fd{PQsocket(conn), POLLIN, 0};
        if (poll(&fd, 1, round == 0 ? 0 : 100) <= 0)
            break;
        if (!PQconsumeInput(conn))
            break;
    }
    return PQstatus(conn) != CONNECTION_OK;
}

bool inTransaction(PGTransactionStatusType status)
{
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

// Opens the connection again with its settings. `stale`, a statement prepared
// on the lost connection, is let go first: the driver's clean-up of it would
// otherwise reach the new session (and fail a transaction there).
bool reopen(QSqlDatabase &db, QSqlError *error, QSqlQuery *stale = nullptr)
{
    QSqlDriver *driver = db.driver();
    // Results read before stay readable: they are held on this side.
    db.close();
    if (stale) {
        *stale = QSqlQuery(db);
        stale->setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    if (!db.open() || !runSetup(db, driver->property(kSetup).toStringList(), error)) {
        if (error)
            *error = connectionError(reconnectFailedText());
        qWarning().noquote() << "connection" << db.connectionName()
                             << "could not be opened again:" << firstLine(db.lastError());
        db.close();
        driver->setProperty(kBroken, true);
        return false;
    }
    driver->setProperty(kBroken, false);
    const quint64 generation = driver->property(kGeneration).toULongLong() + 1;
    driver->setProperty(kGeneration, generation);
    qInfo().noquote() << "connection" << db.connectionName() << "opened again";
    emit Reconnections::instance()->reopened(db.connectionName(), generation);
    return true;
}

// The new session stands in the lost transaction's place until the program
// ends it: a transaction the server has rolled back, refusing every statement,
// so nothing of the lost one is written half on the new connection.
void standInForLostTransaction(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("BEGIN"));
    q.exec(
        QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'the transaction lost its connection' "
                       "USING ERRCODE = '08006'; END$$"));
}

enum class Ready { Yes, Reopened, NotDone, Down };
enum class Purpose { Statement, Begin };

// Makes sure a statement about to be sent finds its connection alive: a
// connection found dead is opened again; a transaction found dead is not done.
Ready beforeSending(QSqlDatabase &db, Purpose purpose, QSqlError *error, QSqlQuery *stale = nullptr)
{
    QSqlDriver *driver = db.driver();
    if (!driver || !driver->property(kSetup).isValid())
        return Ready::Yes;
    const bool lostTransaction = driver->property(kLostTransaction).toBool();
    // The driver calls a connection the server dropped "not open"; one the
    // program closed has no connection at all.
    if (PGconn *conn = pgConnection(db)) {
        // As the server said it at the end of the last statement.
        const PGTransactionStatusType status = PQtransactionStatus(conn);
        if (!dropped(conn)) {
            if (lostTransaction && status == PQTRANS_INERROR && purpose == Purpose::Statement) {
                *error = connectionError(transactionNotDoneText());
                return Ready::NotDone;
            }
            return Ready::Yes;
        }
        if (inTransaction(status))
            driver->setProperty(kLostTransaction, true);
    } else if (!driver->property(kBroken).toBool()) {
        return Ready::Yes;  // closed by the program: it stays closed
    }
    if (!reopen(db, error, stale)) {
        if (!driver->property(kLostTransaction).toBool())
            return Ready::Down;
        *error = connectionError(transactionNotDoneText());
        return Ready::NotDone;
    }
    if (driver->property(kLostTransaction).toBool()) {
        if (purpose == Purpose::Begin) {
            driver->setProperty(kLostTransaction, false);  // a new transaction: the lost one is over
            return Ready::Reopened;
        }
        standInForLostTransaction(db);
        *error = connectionError(transactionNotDoneText());
        return Ready::NotDone;
    }
    return Ready::Reopened;
}

// Makes the connection ready for a statement of `stale`'s (see beforeSending);
// `status` is the transaction status it goes out in. False with `error` set when
// it must not go.
bool sendable(QSqlDatabase &db, QSqlError *error, QSqlQuery *stale, PGTransactionStatusType *status)
{
    const Ready ready = beforeSending(db, Purpose::Statement, error, stale);
    if (ready == Ready::NotDone || ready == Ready::Down)
        return false;
    PGconn *conn = pgConnection(db);
    *status = conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN;
    return true;
}

}  // namespace

bool openSession(QSqlDatabase db, const QStringList &setup, QSqlError *error)
{
    if (!db.open()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    if (!runSetup(db, setup, error)) {
        db.close();
        return false;
    }
    QSqlDriver *driver = db.driver();
    // Opened anew (another account set): what the old session held is gone too.
    if (driver->property(kSetup).isValid())
        driver->setProperty(kGeneration, driver->property(kGeneration).toULongLong() + 1);
    driver->setProperty(kSetup, setup);
    driver->setProperty(kBroken, false);
    driver->setProperty(kLostTransaction, false);
    return true;
}

bool ensureOpen(QSqlDatabase db, QSqlError *error)
{
    QSqlError found;
    const Ready ready = beforeSending(db, Purpose::Statement, &found);
    if (error)
        *error = found;
    return ready == Ready::Yes || ready == Ready::Reopened;
}

QStringList sessionSetup(const QSqlDatabase &db)
{
    return db.driver() ? db.driver()->property(kSetup).toStringList() : QStringList();
}

quint64 generation(const QSqlDatabase &db)
{
    return db.driver() ? db.driver()->property(kGeneration).toULongLong() : 0;
}

namespace {

bool isNameStart(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool isNameChar(QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); }
bool isIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// A statement as it must reach Qt's prepare: Qt finds ":name" and "?" everywhere
// outside '...' and "...", so comments are dropped (they are blanks to the server)
// and dollar-quoted and escape strings are rewritten as plain quoted strings with
// the same value. The placeholders found are the ones the server will see.
struct Scanned
{
    QStringList names;
    QString prepared;
};

// The end of a dollar-quote opener "$tag$" starting at i, or -1.
qsizetype dollarTagEnd(const QString &s, qsizetype i)
{
    if (i > 0 && isIdentifierChar(s[i - 1]))
        return -1;  // part of an identifier such as a$b
    qsizetype j = i + 1;
    if (j < s.size() && (s[j].isLetter() || s[j] == u'_')) {
        while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
            ++j;
    }
    return j < s.size() && s[j] == u'$' ? j + 1 : -1;
}

Scanned scan(const QString &s, bool postgres, bool positional = false)
{
    Scanned out;
    QString &o = out.prepared;
    o.reserve(s.size() + 16);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == u'\'') {
            // An escape string E'...' may hold \' : rewritten as '' so Qt sees the quote pairs.
            const bool escapes = postgres && i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e')
                                 && (i < 2 || !isIdentifierChar(s[i - 2]));
            o += c;
            ++i;
            while (i < n) {
                if (escapes && s[i] == u'\\' && i + 1 < n) {
                    o += s[i + 1] == u'\'' ? QStringLiteral("''") : s.mid(i, 2);
                    i += 2;
                    continue;
                }
                o += s[i];
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        o += s[i + 1];
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (c == u'"' || (!postgres && (c == u'`' || c == u'['))) {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = s.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            o += QStringView(s).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'-' && next == u'-') {
            const qsizetype end = s.indexOf(u'\n', i);
            o += u' ';
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'/' && next == u'*') {
            // PostgreSQL comments nest.
            int depth = 0;
            while (i < n) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    i += 2;
                    if (--depth == 0 || !postgres)
                        break;
                } else {
                    ++i;
                }
            }
            o += u' ';
            continue;
        }
        if (postgres && c == u'$') {
            const qsizetype open = dollarTagEnd(s, i);
            if (open > 0) {
                const QString tag = s.mid(i, open - i);
                const qsizetype close = s.indexOf(tag, open);
                if (close >= 0) {
                    QString body = s.mid(open, close - open);
                    body.replace(u'\'', QStringLiteral("''"));
                    o += u'\'' + body + u'\'';
                    i = close + tag.size();
                    continue;
                }
            }
        }
        if (c == u':') {
            if (next == u':') {
                o += QStringLiteral("::");
                i += 2;
                continue;
            }
            if (isNameStart(next)) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(s[j]))
                    ++j;
                const QString name = s.mid(i + 1, j - i - 1);
                if (!out.names.contains(name))
                    out.names << name;
                // The server's own parameter numbers, for a statement prepared by name.
                if (positional)
                    o += u'$' + QString::number(out.names.indexOf(name) + 1);
                else
                    o += QStringView(s).mid(i, j - i);
                i = j;
                continue;
            }
            // A colon before a digit (an array slice) must not look like a placeholder to Qt.
            o += next.isDigit() ? QStringLiteral(": ") : QStringLiteral(":");
            ++i;
            continue;
        }
        o += c;
        ++i;
    }
    return out;
}

}  // namespace

QStringList Query::placeholders(const QString &statement) { return scan(statement, true).names; }

namespace {

// Names the server session behind a connection; a reconnection gives another
// (a new libpq connection may reuse the old one's memory, not its backend).
QString sessionOf(const QSqlDatabase &db)
{
    PGconn *connection = pgConnection(db);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return {};
    return QStringLiteral("%1/%2").arg(quintptr(connection)).arg(PQbackendPID(connection));
}

thread_local StatementLog *t_statementLog = nullptr;

}  // namespace

Query::Query(const QSqlDatabase &db, const QString &statement)
    : m_query(db), m_db(db), m_statement(statement), m_postgres(db.driverName() == u"QPSQL")
{
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const Scanned scanned = scan(statement, m_postgres);
    m_placeholders = scanned.names;
    m_prepareText = scanned.prepared;
    m_generation = generation(db);
}

// Prepares the statement on the connection as it stands now (when it is first
// run, or again on a connection opened anew), with the values bound so far.
bool Query::prepareStatement()
{
    if (m_prepared || m_generation != generation(m_db)) {
        // The server has forgotten the old statement with its session.
        m_query = QSqlQuery(m_db);
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    m_generation = generation(m_db);
    m_prepared = m_query.prepare(m_prepareText);
    if (!m_prepared) {
        m_error = m_query.lastError();
        return false;
    }
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        m_query.bindValue(u':' + it.key(), it.value());
    return true;
}

Query::Query(StatementCache &cache, const QString &statement)
    : m_query(cache.m_db), m_db(cache.m_db), m_statement(statement), m_postgres(cache.m_db.driverName() == u"QPSQL")
{
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const Scanned scanned = scan(statement, m_postgres);
    m_placeholders = scanned.names;
    m_prepareText = scanned.prepared;
    m_generation = generation(m_db);
    // Other drivers prepare in the client: nothing to keep.
    if (m_postgres && !m_placeholders.isEmpty()) {
        m_cache = &cache;
        m_numbered = scan(statement, true, true).prepared;
    }
}

Query &Query::refuse(const QString &name, const QString &why)
{
    m_refused << QStringLiteral(":%1 (%2)").arg(name, why);
    return *this;
}

Query &Query::bindValue(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(u':') ? name.mid(1) : name;
    if (!m_placeholders.contains(key))
        return refuse(key, QStringLiteral("not in the statement"));
    m_values.insert(key, value);
    if (m_prepared)
        m_query.bindValue(u':' + key, value);
    return *this;
}

Query &Query::bind(const QString &name, const Decimal &value) { return bindValue(name, value.toVariant()); }

Query &Query::bind(const QString &name, QDate value)
{
    return bindValue(name,
                     value.isValid() ? QVariant(value.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QDate>()));
}

Query &Query::bind(const QString &name, QTime value)
{
    return bindValue(name, value.isValid() ? QVariant(value.toString(QStringLiteral("HH:mm:ss.zzz")))
                                           : QVariant(QMetaType::fromType<QTime>()));
}

Query &Query::bind(const QString &name, const QDateTime &value)
{
    if (!value.isValid())
        return bindValue(name, QVariant(QMetaType::fromType<QDateTime>()));
    // The PostgreSQL driver would send the time converted to UTC with a zone, which
    // a timestamp column stores shifted by the session's zone; the wall-clock text
    // is stored as it shows. SQLite keeps the driver's own form, so stored texts compare.
    if (m_postgres)
        return bindValue(name, QVariant(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
    return bindValue(name, QVariant(value));
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return bindValue(name, value);
    switch (value.metaType().id()) {
    case QMetaType::Bool: return bind(name, value.toBool());
    case QMetaType::QDate: return bind(name, value.toDate());
    case QMetaType::QTime: return bind(name, value.toTime());
    case QMetaType::QDateTime: return bind(name, value.toDateTime());
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return bind(name, value.value<Decimal>());
        return bindValue(name, value);
    }
}

// Refuses a statement with a value bound wrongly or a placeholder without one.
bool Query::valuesComplete()
{
    if (!m_refused.isEmpty()) {
        m_error = QSqlError(QStringLiteral("value refused: %1").arg(m_refused.join(QStringLiteral(", "))), QString(),
                            QSqlError::StatementError);
        qWarning().noquote() << "statement refused," << m_error.driverText() << "in" << m_statement;
        return false;
    }
    for (const QString &name : std::as_const(m_placeholders)) {
        if (!m_values.contains(name)) {
            m_error = QSqlError(QStringLiteral("no value for :%1").arg(name), QString(), QSqlError::StatementError);
            qWarning().noquote() << "statement refused, no value for" << name << "in" << m_statement;
            return false;
        }
    }
    return true;
}

QString Query::arguments() const
{
    QStringList arguments;
    for (const QString &placeholder : std::as_const(m_placeholders)) {
        const QVariant value = m_values.value(placeholder);
        QSqlField field(QString(), value.metaType());
        field.setValue(value);
        arguments << (value.isNull() ? QStringLiteral("NULL") : m_db.driver()->formatValue(field));
    }
    return arguments.join(QStringLiteral(", "));
}

bool Query::execIntoTable(const QString &table)
{
    if (!valuesComplete())
        return false;
    StatementLog::note(m_statement);
    PGTransactionStatusType status = PQTRANS_UNKNOWN;
    if (!sendable(m_db, &m_error, &m_query, &status))
        return failed();
    QSqlQuery run(m_db);
    bool ok = false;
    if (!m_postgres) {
        ok = run.prepare(
            QStringLiteral("CREATE TEMPORARY TABLE %1 AS %2").arg(table, scan(m_statement, false).prepared));
        for (auto it = m_values.cbegin(); ok && it != m_values.cend(); ++it)
            run.bindValue(u':' + it.key(), it.value());
        ok = ok && run.exec();
    } else if (m_placeholders.isEmpty()) {
        ok = run.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 AS %2").arg(table, m_statement));
    } else {
        // The server cannot prepare a table made from a statement: the statement
        // is prepared with its values as parameters and executed into the table,
        // its values formatted by the driver as it formats every bound value.
        static int counter = 0;
        const QString name = QStringLiteral("shop_into_%1").arg(++counter);
        ok = run.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, scan(m_statement, true, true).prepared));
        if (ok) {
            ok = run.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 AS EXECUTE %2 (%3)").arg(table, name, arguments()));
            const QSqlError error = run.lastError();
            QSqlQuery(m_db).exec(QStringLiteral("DEALLOCATE ") + name);
            if (!ok)
                m_error = error;
        }
    }
    if (ok) {
        m_error = QSqlError();
        return true;
    }
    if (m_error.type() == QSqlError::NoError)
        m_error = run.lastError();
    // It writes a table of the session: on a lost connection it is never run again.
    PGconn *conn = m_postgres ? pgConnection(m_db) : nullptr;
    if (conn && PQstatus(conn) != CONNECTION_OK && m_db.driver()->property(kSetup).isValid()) {
        if (inTransaction(status)) {
            m_db.driver()->setProperty(kLostTransaction, true);
            m_error = connectionError(transactionNotDoneText());
        } else {
            m_error = connectionError(outcomeUnknownText());
        }
    }
    return failed();
}

// Runs the statement once on the connection as it stands. `sent` tells whether
// the statement itself went to the server (a failed preparation runs nothing).
bool Query::run(bool *sent)
{
    *sent = false;
    // A statement without values runs as it stands (DDL cannot be prepared).
    if (!m_placeholders.isEmpty() && (!m_prepared || m_generation != generation(m_db)) && !prepareStatement())
        return false;
    *sent = true;
    const bool ok = m_placeholders.isEmpty() ? m_query.exec(m_statement) : m_query.exec();
    m_error = ok ? QSqlError() : m_query.lastError();
    return ok;
}

// Runs the statement once more after the connection went down on its way: in
// a read-only transaction, which the server refuses to anything that writes.
bool Query::runReadOnly()
{
    QSqlQuery control(m_db);
    if (!control.exec(QStringLiteral("BEGIN READ ONLY"))) {
        m_error = control.lastError();
        return false;
    }
    bool sent = false;
    const bool ok = run(&sent);
    if (!ok) {
        control.exec(QStringLiteral("ROLLBACK"));
        if (m_error.nativeErrorCode() == u"25006")
            m_error = connectionError(outcomeUnknownText());
        return false;
    }
    if (!control.exec(QStringLiteral("COMMIT"))) {
        m_error = control.lastError();
        return false;
    }
    return true;
}

bool Query::exec()
{
    if (!valuesComplete())
        return false;
    StatementLog::note(m_statement);
    PGTransactionStatusType status = PQTRANS_UNKNOWN;
    if (!sendable(m_db, &m_error, &m_query, &status))
        return failed();
    // A statement kept prepared in a cache reaches the server at once (the cache
    // prepares it on the session it finds); on a lost connection it is treated
    // as any statement that was sent.
    bool sent = m_cache != nullptr;
    if (m_cache ? execCached() : run(&sent))
        return true;
    PGconn *conn = m_postgres ? pgConnection(m_db) : nullptr;
    if (!conn || PQstatus(conn) == CONNECTION_OK || !m_db.driver()->property(kSetup).isValid())
        return failed();
    qWarning().noquote() << "connection lost:" << firstLine(m_error) << "|" << m_statement;
    QSqlDriver *driver = m_db.driver();
    if (!sent && !inTransaction(status)) {
        // Found dead by its preparation: the statement itself never reached the server.
        if (!reopen(m_db, &m_error, &m_query))
            return failed();
        if (run(&sent))
            return true;
        return failed();
    }
    // The connection went down while the statement was on its way or running.
    if (inTransaction(status)) {
        driver->setProperty(kLostTransaction, true);
        QSqlError ignored;
        beforeSending(m_db, Purpose::Statement, &ignored, &m_query);  // the stand-in, when the service is back
        m_error = connectionError(transactionNotDoneText());
        return failed();
    }
    if (!reopen(m_db, &m_error, &m_query))
        return failed();
    if (runReadOnly())
        return true;
    return failed();
}

bool Query::execCached()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlError error;
        const QString name = m_cache->nameOf(m_numbered, &error);
        if (name.isEmpty()) {
            m_error = error;
            break;
        }
        if (m_query.exec(QStringLiteral("EXECUTE %1 (%2)").arg(name, arguments()))) {
            m_error = QSqlError();
            return true;
        }
        m_error = m_query.lastError();
        // The session lost its prepared statements (DISCARD ALL, DEALLOCATE ALL):
        // they are prepared again, and this one runs once more unless the
        // failure broke a transaction.
        if (m_error.nativeErrorCode() != u"26000")
            break;
        m_cache->m_names.clear();
        PGconn *connection = pgConnection(m_db);
        if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
            break;
    }
    return false;
}

StatementCache::~StatementCache() { clear(); }

void StatementCache::clear()
{
    if (!m_names.isEmpty() && !m_session.isEmpty() && sessionOf(m_db) == m_session) {
        QStringList statements;
        for (const QString &name : std::as_const(m_names))
            statements << QStringLiteral("DEALLOCATE ") + name;
        QSqlQuery(m_db).exec(statements.join(u';'));
    }
    m_names.clear();
}

QString StatementCache::nameOf(const QString &statement, QSqlError *error)
{
    // At most this many statements stay prepared for one owner.
    constexpr qsizetype kMostStatements = 64;
    const QString session = sessionOf(m_db);
    if (session != m_session) {
        m_names.clear();  // they went with the old session
        m_session = session;
    }
    if (const auto it = m_names.constFind(statement); it != m_names.cend())
        return it.value();
    if (m_names.size() >= kMostStatements)
        clear();
    static std::atomic<int> counter = 0;
    const QString name = QStringLiteral("shop_stmt_%1").arg(++counter);
    QSqlQuery prepare(m_db);
    if (!prepare.exec(QStringLiteral("PREPARE %1 AS %2").arg(name, statement))) {
        *error = prepare.lastError();
        return {};
    }
    m_names.insert(statement, name);
    return name;
}

StatementLog::StatementLog() : m_outer(t_statementLog) { t_statementLog = this; }

StatementLog::~StatementLog() { t_statementLog = m_outer; }

int StatementLog::count(const QString &text) const
{
    int n = 0;
    for (const QString &statement : m_statements)
        n += statement.contains(text, Qt::CaseInsensitive) ? 1 : 0;
    return n;
}

void StatementLog::note(const QString &statement)
{
    if (t_statementLog)
        t_statementLog->m_statements.append(statement);
}

// Says why the statement failed, in the error and the log.
bool Query::failed()
{
    // The driver refuses a closed connection without setting an error: report
    // it as the connection failure it is, never as an empty result.
    if (m_error.type() == QSqlError::NoError) {
        m_error = QSqlError(
            QStringLiteral("database not open"), QString(),
            m_query.driver() && m_query.driver()->isOpen() ? QSqlError::StatementError : QSqlError::ConnectionError);
    }
    QStringList shown;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const bool secret = it.key().contains(u"pass", Qt::CaseInsensitive)
                            || it.key().contains(u"pwd", Qt::CaseInsensitive);
        shown << it.key() + u'=' + (secret ? QStringLiteral("***") : it.value().toString());
    }
    qWarning().noquote() << "statement failed:" << m_error.text() << "|" << m_statement << "|"
                         << shown.join(QStringLiteral(", "));
    return false;
}

bool exec(const QSqlDatabase &db, const QString &statement, const QVariantMap &values, QSqlError *error)
{
    Query q(db, statement);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    const bool ok = q.exec();
    if (error)
        *error = q.error();
    return ok;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    QSqlDriver *driver = m_db.driver();
    if (driver && driver->property(kLostTransaction).toBool()) {
        // The program has gone on past a transaction that lost its connection:
        // the stand-in of that transaction ends here.
        driver->setProperty(kLostTransaction, false);
        if (PGconn *conn = pgConnection(m_db); conn && PQtransactionStatus(conn) == PQTRANS_INERROR)
            m_db.rollback();
    }
    switch (beforeSending(m_db, Purpose::Begin, &m_error)) {
    case Ready::NotDone:
    case Ready::Down: return;
    case Ready::Yes:
    case Ready::Reopened: break;
    }
    m_active = m_db.transaction();
    if (!m_active)
        m_error = m_db.lastError();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

// Ends the transaction on the program's side: a stand-in for a lost one ends with it.
static void ended(const QSqlDatabase &db)
{
    if (QSqlDriver *driver = db.driver())
        driver->setProperty(kLostTransaction, false);
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    QSqlDriver *driver = m_db.driver();
    PGconn *conn = pgConnection(m_db);
    const bool lostBefore = (driver && driver->property(kLostTransaction).toBool()) || (conn && dropped(conn));
    if (!lostBefore && m_db.commit()) {
        ended(m_db);
        return true;
    }
    m_error = m_db.lastError();
    conn = pgConnection(m_db);
    if (lostBefore)
        m_error = connectionError(transactionNotDoneText());
    else if (conn && PQstatus(conn) != CONNECTION_OK)
        m_error = connectionError(outcomeUnknownText());  // the commit may have reached the server
    m_db.rollback();
    ended(m_db);
    return false;
}

void Transaction::rollback()
{
    if (m_active) {
        m_active = false;
        m_db.rollback();
        ended(m_db);
    }
}

bool runTransaction(const QSqlDatabase &db, const std::function<bool(QSqlError *error)> &work, QSqlError *error,
                    int retries)
{
    QSqlError found;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        Transaction transaction(db);
        found = transaction.error();
        if (transaction.isActive()) {
            found = QSqlError();
            if (work(&found) && transaction.commit())
                return true;
            if (found.type() == QSqlError::NoError)
                found = transaction.error();
        }
        if (classify(found) != ErrorKind::Conflict)
            break;
        qInfo().noquote() << "transaction rolled back by the server, run again:" << firstLine(found);
    }
    if (error)
        *error = found;
    return false;
}

}  // namespace platform::sql
