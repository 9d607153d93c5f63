/*
 * Builds account sets for shell tests and gives each a superuser connection named after the set
 * with the suffix _su. addSet opens that connection, exec and scalar find it again by name, and
 * the destructor closes it before the master database member goes away. logIn takes another route,
 * connecting an AppContext under the user login that grantUser has given its privileges. Apart
 * from the sets, a timer-driven helper acts on an open modal window, and a counter shared by the
 * probe windows tells how many are alive.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "server/shell/AppContext.h"

namespace shelltest {

namespace {
int s_probes = 0;
}

AccountSetFixture::AccountSetFixture(const QString &bz) : m_bz(bz)
{
    // The process id and a random number below 100000000, as in ZT_4711_52, keep test programs
    // running side by side off each other's databases.
    m_dbname = QStringLiteral("ZT_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->bounded(100000000));
    addSet(m_dbname, m_bz);
}

QString AccountSetFixture::addSet(const QString &dbname, const QString &bz)
{
    m_master.addAccountSet(dbname, bz);
    // GRANT ON ALL TABLES covers the tables existing at that moment, so the set has to be in place
    // before this call; a table a test creates later needs its own grant.
    grantUser(dbname);
    testsupport::openConnection(dbname, dbname + QStringLiteral("_su"));
    m_sets << dbname;
    return dbname;
}

void AccountSetFixture::grantUser(const QString &dbname)
{
    // The account-set program grants its user login every table of a new set.
    const QString name = dbname + QStringLiteral("_grant");
    {
        // The inner block destroys the query and the handle before removeDatabase, which Qt
        // requires to find no copies of the connection left.
        QSqlDatabase db = testsupport::openConnection(dbname, name);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO shop_user; "
                                   "GRANT ALL ON ALL TABLES IN SCHEMA public TO shop_user; "
                                   "GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO shop_user")))
            qFatal("cannot grant: %s", qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

AccountSetFixture::~AccountSetFixture()
{
    for (const QString &set : std::as_const(m_sets)) {
        QSqlDatabase::database(set + QStringLiteral("_su"), false).close();
        QSqlDatabase::removeDatabase(set + QStringLiteral("_su"));
    }
}

QSqlDatabase AccountSetFixture::db(const QString &dbname) const
{
    return QSqlDatabase::database((dbname.isEmpty() ? m_dbname : dbname) + QStringLiteral("_su"));
}

bool AccountSetFixture::exec(const QString &sql, const QVariantMap &values, const QString &dbname) const
{
    QSqlQuery q(db(dbname));
    bool ok = false;
    // Without values the text runs unprepared, which lets one call carry several statements
    // separated by semicolons; PostgreSQL prepares one statement at a time.
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        q.prepare(sql);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        ok = q.exec();
    }
    // qFail marks the test failed but does not leave the test function, so a caller that must stop
    // has to look at the result.
    if (!ok)
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" | ") + sql), __FILE__, __LINE__);
    return ok;
}

QVariant AccountSetFixture::scalar(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery q(db());
    q.prepare(sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) {
        QTest::qFail(qPrintable(q.lastError().text() + QStringLiteral(" | ") + sql), __FILE__, __LINE__);
        return {};
    }
    // No row gives an invalid QVariant, which reads as 0 or as an empty text.
    return q.next() ? q.value(0) : QVariant();
}

void AccountSetFixture::addOperator(const QString &code, const QString &password, const QStringList &rights,
                                    const QString &dbname)
{
    exec(QStringLiteral("INSERT INTO czyda (czyid, czyname, pass) VALUES (:code, :name, :pass)"),
         {{QStringLiteral("code"), code},
          {QStringLiteral("name"), QStringLiteral("操作员") + code},
          {QStringLiteral("pass"), PasswordHash::make(password)}},
         dbname);
    for (const QString &right : rights)
        grant(code, right, dbname);
}

void AccountSetFixture::grant(const QString &code, const QString &rightsName, const QString &dbname)
{
    exec(QStringLiteral("INSERT INTO menu (czyid, czyname, menuname) VALUES (:code, :name, :right)"),
         {{QStringLiteral("code"), code},
          {QStringLiteral("name"), QStringLiteral("操作员") + code},
          {QStringLiteral("right"), rightsName}},
         dbname);
}

void AccountSetFixture::revoke(const QString &code, const QString &rightsName)
{
    exec(QStringLiteral("DELETE FROM menu WHERE czyid = :code AND menuname = :right"),
         {{QStringLiteral("code"), code}, {QStringLiteral("right"), rightsName}});
}

void AccountSetFixture::logIn(AppContext &context, const QString &code) const
{
    QSqlError error;
    QVERIFY2(context.connectTo(QStringLiteral("."), m_dbname, connection::Login::User, &error),
             qPrintable(error.text()));
    context.setOperatorCode(code);
}

ModalDriver::ModalDriver(std::function<void(QWidget *)> action) : m_action(std::move(action))
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || m_ran)
            return;
        // Stopped before the action runs, since an action that starts another event loop would
        // otherwise let the timer fire again.
        m_timer.stop();
        m_ran = true;
        m_action(modal);
    });
    m_timer.start();
}

ModalDriver::~ModalDriver() { m_timer.stop(); }

ProbeWindow::ProbeWindow() { ++s_probes; }
ProbeWindow::~ProbeWindow() { --s_probes; }
int ProbeWindow::alive() { return s_probes; }

}  // namespace shelltest
