#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "Sale.h"
#include "SaleDialogs.h"
#include "TestDatabase.h"
#include "TillDatabase.h"
#include "TillExchange.h"
#include "TillSetup.h"
#include "Tlogin.h"

// Every statement the till sends, where it goes. The till's own are prepared
// (SQLite compiles them, so a missing table or column fails) against a fresh
// till file, and again against one whose copied tables came from a fresh
// account set: the data exchange and the initial settings replace those tables
// by the account set's structure, and the till must still find its columns
// there. The account-set statements (copies read, sales written, the last sale
// number) run against a fresh account set, placeholders NULL, rolled back.
class TestTillStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tillStatement_data();
    void tillStatement();
    void accountSetStatement_data();
    void accountSetStatement();

private:
    std::unique_ptr<testsupport::AccountSet> m_set;
    QTemporaryDir m_fresh;
    QTemporaryDir m_copied;
};

namespace {
const QString kFresh = QStringLiteral("till-fresh");
const QString kCopied = QStringLiteral("till-copied");

struct Source
{
    const char *name;
    QStringList statements;
};

QList<Source> tillSources()
{
    return {{"Sale", Sale::statements()},
            {"Thyk", Thyk::statements()},
            {"Tlogin", Tlogin::statements()},
            {"TillSetup", TillSetup::tillStatements()},
            {"TillDatabase", TillDatabase::statements()},
            {"TillExchange", TillExchange::tillStatements()}};
}

QList<Source> accountSetSources()
{
    return {{"TillSetup", TillSetup::accountSetStatements()}, {"TillExchange", TillExchange::accountSetStatements()}};
}

// A till file made now, at the current version, open under `connection`.
bool openNewTill(const QString &folder, const QString &connection, QString *error)
{
    QSqlError sqlError;
    if (!TillDatabase::create(folder, error))
        return false;
    if (!TillDatabase::openConnection(folder, connection, &sqlError)
        || !TillDatabase::upgrade(QSqlDatabase::database(connection, false), &sqlError)) {
        *error = sqlError.text();
        return false;
    }
    return true;
}

void addRows(const QList<Source> &sources, const QStringList &databases)
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("statement");
    for (const QString &database : databases)
        for (const Source &source : sources)
            for (const QString &statement : source.statements)
                QTest::newRow(qPrintable(database + u' ' + QLatin1String(source.name) + QStringLiteral(": ")
                                         + statement.left(70)))
                    << database << statement;
}
}  // namespace

void TestTillStatements::initTestCase()
{
    m_set = std::make_unique<testsupport::AccountSet>();
    QString error;
    QVERIFY2(openNewTill(m_fresh.path(), kFresh, &error), qPrintable(error));
    QVERIFY2(openNewTill(m_copied.path(), kCopied, &error), qPrintable(error));
    QList<TillDatabase::TableCopy> copies = TillExchange::copies();
    copies.append(TillSetup::storeCopy());
    for (const TillDatabase::TableCopy &c : std::as_const(copies)) {
        QSqlError copyError;
        QVERIFY2(TillDatabase::replaceTable(m_set->db(), c.source, QSqlDatabase::database(kCopied, false), c.target,
                                            &copyError, c.rows),
                 qPrintable(c.source + QStringLiteral(": ") + copyError.text()));
    }
}

void TestTillStatements::cleanupTestCase()
{
    for (const QString &connection : {kFresh, kCopied}) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
}

void TestTillStatements::tillStatement_data() { addRows(tillSources(), {kFresh, kCopied}); }

void TestTillStatements::tillStatement()
{
    QFETCH(QString, database);
    QFETCH(QString, statement);
    QSqlQuery q(QSqlDatabase::database(database, false));
    QVERIFY2(q.prepare(statement), qPrintable(q.lastError().text() + QStringLiteral("\n") + statement));
}

void TestTillStatements::accountSetStatement_data() { addRows(accountSetSources(), {QStringLiteral("account set")}); }

void TestTillStatements::accountSetStatement()
{
    QFETCH(QString, statement);
    QString error;
    QVERIFY2(testsupport::runRolledBack(m_set->db(), statement, &error),
             qPrintable(error + QStringLiteral("\n") + statement));
}

QTEST_GUILESS_MAIN(TestTillStatements)
#include "tst_tillstatements.moc"
