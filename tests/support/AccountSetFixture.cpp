/*
 * Sets up an account set under its own database name and keeps a named superuser connection open
 * to it for the fixture's life. The constructor hands the name to addSet, which lists the set in
 * the master database, opens the connection and records the name for the destructor. Statements
 * reach a set through db(), which turns its name back into the connection's; the operator helpers
 * are inserts and deletes sent that way. logIn instead connects the given context with the user
 * login.
 */
#include "AccountSetFixture.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QtTest>

#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "server/common/AppContext.h"

namespace testsupport {

namespace {
// Opening, looking up and removing must all build the name here: set "ZT_7_42" has the connection
// "ZT_7_42_su".
QString superuserConnection(const QString &dbname) { return dbname + QStringLiteral("_su"); }
}  // namespace

AccountSetFixture::AccountSetFixture(const QString &bz) : m_bz(bz)
{
    // The process id keeps parallel test programs apart, the random number (below 100000000)
    // several fixtures in one process.
    m_dbname = QStringLiteral("ZT_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->bounded(100000000));
    addSet(m_dbname, m_bz);
}

QString AccountSetFixture::addSet(const QString &dbname, const QString &bz)
{
    m_master.addAccountSet(dbname, bz);
    openConnection(dbname, superuserConnection(dbname));
    m_sets << dbname;
    return dbname;
}

AccountSetFixture::~AccountSetFixture()
{
    for (const QString &set : std::as_const(m_sets)) {
        // With false, a closed connection is not opened just to be closed. The temporary handle is
        // gone by the next line, as removeDatabase needs: Qt warns when a connection is still in
        // use.
        QSqlDatabase::database(superuserConnection(set), false).close();
        QSqlDatabase::removeDatabase(superuserConnection(set));
    }
}

QSqlDatabase AccountSetFixture::db(const QString &dbname) const
{
    return QSqlDatabase::database(superuserConnection(dbname.isEmpty() ? m_dbname : dbname));
}

bool AccountSetFixture::exec(const QString &sql, const QVariantMap &values, const QString &dbname) const
{
    bool ok = false;
    execOn(db(dbname), sql, values, &ok);
    return ok;
}

QVariant AccountSetFixture::scalar(const QString &sql, const QVariantMap &values) const
{
    return scalarOn(db(), sql, values);
}

void AccountSetFixture::addOperator(const QString &code, const QString &password, const QStringList &rights,
                                    const QString &dbname)
{
    exec(QStringLiteral("INSERT INTO czyda (czyid, czyname, pass) VALUES (:code, :name, :pass)"),
         {{QStringLiteral("code"), code},
          {QStringLiteral("name"), QStringLiteral("操作员") + code},
          {QStringLiteral("pass"), PasswordHash::make(password)}},
         dbname);
    // An operator's rights are rows of menu, one per right, written to the same set as the czyda
    // row.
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
    // A failed connection returns from here, before the operator is set.
    QVERIFY2(context.connectTo(QStringLiteral("."), m_dbname, connection::Login::User, &error),
             qPrintable(error.text()));
    context.setOperatorCode(code);
}

}  // namespace testsupport
