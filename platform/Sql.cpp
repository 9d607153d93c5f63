#include "Sql.h"

#include <QDebug>
#include <QSqlDriver>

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

QStringList Query::placeholders(const QString &statement)
{
    QStringList names;
    QChar quote;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c != u':')
            continue;
        if (i + 1 < n && statement[i + 1] == u':') {
            ++i;  // a cast, "::type"
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && (statement[j].isLetterOrNumber() || statement[j] == u'_'))
            ++j;
        if (j > i + 1) {
            const QString name = statement.mid(i + 1, j - i - 1);
            if (!names.contains(name))
                names << name;
            i = j - 1;
        }
    }
    return names;
}

Query::Query(const QSqlDatabase &db, const QString &statement)
    : m_query(db), m_statement(statement), m_placeholders(placeholders(statement))
{
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // A statement without values runs as it stands (DDL cannot be prepared).
    if (m_placeholders.isEmpty())
        return;
    m_prepared = m_query.prepare(statement);
    if (!m_prepared)
        m_error = m_query.lastError();
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(u':') ? name.mid(1) : name;
    m_values.insert(key, value);
    m_query.bindValue(u':' + key, value);
    return *this;
}

bool Query::exec()
{
    if (m_placeholders.isEmpty()) {
        if (m_query.exec(m_statement)) {
            m_error = QSqlError();
            return true;
        }
        m_error = m_query.lastError();
    } else if (m_prepared) {
        for (const QString &name : std::as_const(m_placeholders)) {
            if (!m_values.contains(name)) {
                m_error = QSqlError(QStringLiteral("no value for :%1").arg(name), QString(), QSqlError::StatementError);
                qWarning().noquote() << "statement refused, no value for" << name << "in" << m_statement;
                return false;
            }
        }
        if (m_query.exec()) {
            m_error = QSqlError();
            return true;
        }
        m_error = m_query.lastError();
    }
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
    m_active = m_db.transaction();
    if (!m_active)
        m_error = m_db.lastError();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.commit())
        return true;
    m_error = m_db.lastError();
    m_db.rollback();
    return false;
}

void Transaction::rollback()
{
    if (m_active) {
        m_active = false;
        m_db.rollback();
    }
}

}  // namespace platform::sql
