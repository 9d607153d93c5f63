/*
 * Keeps the state that windows share during a session: the main database connection, the
 * operator's code and the working period. The connection is held in Qt's registry under
 * connectionName() and looked up by name when needed, not kept as a member. The rights test joins
 * that connection with the operator's code, so connectTo() and setOperatorCode() must come before
 * it. Changes of operator or period are announced by signals.
 */
#include "AppContext.h"

#include <QApplication>
#include <QWidget>

#include "MenuCommands.h"
#include "platform/DateEdit.h"
#include "platform/Sql.h"

namespace {
const QTime kDayStart(0, 0, 0);
const QTime kDayEnd(23, 59, 59);

QString candidateName() { return AppContext::connectionName() + QStringLiteral(".next"); }
}  // namespace

AppContext::AppContext(QObject *parent) : QObject(parent)
{
    // On 31 March the period starts as 1 March 00:00:00 to 31 March 23:59:59.
    const QDate today = QDate::currentDate();
    m_workDateFrom = QDateTime(today.addDays(-30), kDayStart);
    m_workDateTo = QDateTime(today, kDayEnd);
    // An empty date editor's calendar opens at the working date.
    platform::DateEdit::setWorkingDateSource([this] { return m_workDateTo.date(); });
}

AppContext::~AppContext()
{
    // The source set in the constructor captures this, so it must be cleared before the object is
    // gone.
    platform::DateEdit::setWorkingDateSource({});
    if (QSqlDatabase::contains(connectionName())) {
        QSqlDatabase::database(connectionName(), false).close();
        QSqlDatabase::removeDatabase(connectionName());
    }
}

// Passing false keeps the lookup from opening a closed connection as a side effect.
QSqlDatabase AppContext::db() const { return QSqlDatabase::database(connectionName(), false); }

bool AppContext::isConnected() const { return QSqlDatabase::contains(connectionName()) && db().isOpen(); }

QString AppContext::databaseName() const { return isConnected() ? db().databaseName() : QString(); }

bool AppContext::connectTo(const QString &serverName, const QString &database, connection::Login login,
                           QSqlError *error)
{
    // Try the new connection under a name of its own first, so that a failure
    // leaves the working connection untouched.
    const bool reachable = connection::open(candidateName(), serverName, database, login, error);
    // The handle is a temporary that ends with this statement; Qt warns if one is still in use
    // when removeDatabase() runs.
    QSqlDatabase::database(candidateName(), false).close();
    QSqlDatabase::removeDatabase(candidateName());
    if (!reachable)
        return false;
    return connection::open(connectionName(), serverName, database, login, error);
}

void AppContext::setOperatorCode(const QString &code)
{
    // Unlike the period setters, this signals even when the code is unchanged.
    m_operatorCode = code;
    emit operatorChanged(code);
}

void AppContext::setWorkDateFrom(QDate day)
{
    const QDateTime value(day, kDayStart);
    if (value == m_workDateFrom)
        return;
    m_workDateFrom = value;
    emit workingPeriodChanged();
}

void AppContext::setWorkDateTo(QDate day)
{
    const QDateTime value(day, kDayEnd);
    if (value == m_workDateTo)
        return;
    m_workDateTo = value;
    emit workingPeriodChanged();
}

bool AppContext::hasMenuRight(const QString &rightsName, QSqlError *error) const
{
    platform::sql::Query query(db(), QStringLiteral("SELECT 1 FROM menu WHERE czyid = :czyid AND menuname = :menuname "
                                                    "LIMIT 1"));
    query.bind(QStringLiteral("czyid"), m_operatorCode).bind(QStringLiteral("menuname"), rightsName);
    // False means either no row or a failed query; only the failure writes to error.
    if (!query.exec()) {
        if (error)
            *error = query.error();
        return false;
    }
    return query.next();
}

QWidget *AppContext::findForm(const QString &formName)
{
    // Without this test an empty name would match any visible window that has no object name.
    if (formName.isEmpty())
        return nullptr;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible() && w->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QWidget *AppContext::runCommand(const QString &item)
{
    const MenuCommand *command = MenuCommands::find(item);
    return command ? MenuCommands::OpenWithRight(*this, *command) : nullptr;
}
