// The SQL query window: the text runs as typed over the window's own
// connection, every statement until the first error, the first result with
// rows in the grid, the 15-second limit, the login's limits, the right tested
// at every run, and the memo saved to and loaded from a file.
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "server/common/AppContext.h"
#include "server/shell/Tquery.h"

using testsupport::AccountSetFixture;
using testsupport::DialogDriver;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;

namespace {
QPlainTextEdit *memo(QWidget *w) { return w->findChild<QPlainTextEdit *>(QStringLiteral("dxMemo1")); }
QAbstractItemModel *grid(QWidget *w) { return w->findChild<QTableView *>(QStringLiteral("DBGridEh1"))->model(); }
void click(QWidget *w, const char *name)
{
    QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Chooses `path` in a file dialog.
void chooseFile(QFileDialog *dialog, const QString &path)
{
    dialog->selectFile(path);
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(path);  // typed, as the folder may not be read yet
    static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
}

// One window over a fresh set, the operator holding the window's right.
struct QueryWindow
{
    AccountSetFixture fx;
    AppContext context;
    MessageRecorder messages;
    Tquery window{context};

    QueryWindow()
    {
        fx.addOperator(QStringLiteral("A01"), QStringLiteral("pw"), {Tquery::rightsName()});
        fx.logIn(context, QStringLiteral("A01"));
    }
    void run(const QString &text, const char *button)
    {
        memo(&window)->setPlainText(text);
        click(&window, button);
    }
    QString systemName()
    {
        return fx.scalar(QStringLiteral("SELECT czyname FROM czyda WHERE czyid = 'SYSTEM'")).toString();
    }
};
}  // namespace

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void run_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("error");  // part of the one message expected; empty: none
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("firstCell");

        QTest::newRow("colon in quotes goes as typed") << "select ':x'::text as t"
                                                       << "BitBtn5"
                                                       << "" << 1 << ":x";
        QTest::newRow("first result with rows") << "select 1 where false; select 2 as n, 3 as m"
                                                << "BitBtn5"
                                                << "" << 1 << "2";
        QTest::newRow("columns as the server names them") << "select czyid, czyname from czyda order by czyid desc"
                                                          << "BitBtn5"
                                                          << "" << 2 << "SYSTEM";
        QTest::newRow("query to 执行 leaves the grid empty") << "select czyid, czyname from czyda"
                                                             << "BitBtn2"
                                                             << "" << 0 << "";
        QTest::newRow("empty memo") << ""
                                    << "BitBtn5"
                                    << "语句没有返回记录集" << 0 << "";
        QTest::newRow("server error") << "select * from nosuch"
                                      << "BitBtn5"
                                      << "nosuch" << 0 << "";
        QTest::newRow("create database refused") << "create database other_set"
                                                 << "BitBtn2"
                                                 << "create database" << 0 << "";
        QTest::newRow("copy to a server file refused") << "copy czyda to '/tmp/tquery_copy_test.txt'"
                                                       << "BitBtn2"
                                                       << "pg_write_server_files" << 0 << "";
        QTest::newRow("null shows empty") << "select null::text as a, 'b' as b"
                                          << "BitBtn5"
                                          << "" << 1 << "";
    }
    // Protects: what the grid shows and which message a run gives.
    void run()
    {
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, error);
        QFETCH(int, rows);
        QFETCH(QString, firstCell);

        QueryWindow q;
        q.run(text, qPrintable(button));
        if (error.isEmpty()) {
            QCOMPARE(q.messages.texts(), QStringList());
        } else {
            QCOMPARE(q.messages.messages().size(), 1);
            QVERIFY2(q.messages.last().text.contains(error, Qt::CaseInsensitive), qPrintable(q.messages.last().text));
            QCOMPARE(q.messages.last().icon, platform::MsgIcon::Error);
        }
        QCOMPARE(grid(&q.window)->rowCount(), rows);
        if (rows > 0)
            QCOMPARE(grid(&q.window)->index(0, 0).data().toString(), firstCell);
        QCOMPARE(memo(&q.window)->toPlainText(), text);
    }

    // Protects: the header shows the server's column names.
    void query_columnNames()
    {
        QueryWindow q;
        q.run(QStringLiteral("select 1 as 编码, 2 as name"), "BitBtn5");
        QCOMPARE(grid(&q.window)->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编码"));
        QCOMPARE(grid(&q.window)->headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
    }

    // Protects: the result's columns are as wide as their names and texts (a
    // barcode and a name readable whole), sized from the first rows only, and
    // no wider than the limit.
    void query_columnsSizedToContents()
    {
        QueryWindow q;
        q.window.show();
        q.run(QStringLiteral("select case when i = 1 then '6926545404123' else '1' end as barcode, "
                             "case when i = 1 then '可口可乐无糖零度汽水500ml' else '' end as 货品名称, "
                             "case when i = 5000 then repeat('9', 80) else '2' end as late, "
                             "repeat('长', 200) as bz from generate_series(1, 6000) as i"),
              "BitBtn5");
        auto *view = q.window.findChild<QTableView *>(QStringLiteral("DBGridEh1"));
        QHeaderView *header = view->horizontalHeader();
        const QFontMetrics metrics(view->font());
        QVERIFY(header->sectionSize(0) > metrics.horizontalAdvance(QStringLiteral("6926545404123")));
        QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("可口可乐无糖零度汽水500ml")));
        QVERIFY(header->sectionSize(2) < metrics.horizontalAdvance(QString(80, u'9')));  // beyond the sample
        QCOMPARE(header->sectionSize(3), Tquery::WidestColumn);
    }

    // Protects: 执行 writes without a message; an error later in the text undoes the statements before it.
    void execute_updateAndFailingText()
    {
        QueryWindow q;
        q.run(QStringLiteral("update czyda set czyname = '甲' where czyid = 'SYSTEM';\nselect * from nosuch"),
              "BitBtn2");
        QCOMPARE(q.messages.messages().size(), 1);
        QCOMPARE(q.systemName(), QStringLiteral("系统管理员"));

        q.messages.clear();
        q.run(QStringLiteral("update czyda set czyname = '乙' where czyid = 'SYSTEM'"), "BitBtn2");
        QCOMPARE(q.messages.texts(), QStringList());
        QCOMPARE(q.systemName(), QStringLiteral("乙"));
    }

    // Protects: a typed BEGIN and a failed transaction stay on the window's
    // connection; the main connection goes on working and sees nothing of it.
    void begin_thenError_mainConnectionUnharmed()
    {
        QueryWindow q;
        q.run(QStringLiteral("begin; update czyda set czyname = '丙' where czyid = 'SYSTEM'; select 1/0"), "BitBtn2");
        QCOMPARE(q.messages.messages().size(), 1);
        QVERIFY(q.messages.last().text.contains(QStringLiteral("division by zero")));
        QVERIFY(q.messages.last().text.contains(QStringLiteral("已将它回滚")));

        QSqlQuery main(q.context.db());
        QVERIFY2(main.exec(QStringLiteral("SELECT czyname FROM czyda WHERE czyid = 'SYSTEM'")) && main.next(),
                 qPrintable(main.lastError().text()));
        QCOMPARE(main.value(0).toString(), QStringLiteral("系统管理员"));

        // The window's own connection works on after the rollback it made.
        q.messages.clear();
        q.run(QStringLiteral("rollback; select 7 as n"), "BitBtn5");
        QCOMPARE(q.messages.texts(), QStringList());
        QCOMPARE(grid(&q.window)->index(0, 0).data().toString(), QStringLiteral("7"));
        QCOMPARE(q.systemName(), QStringLiteral("系统管理员"));
    }

    // Protects: a transaction the text leaves open ends with the run, so its locks
    // hold no other workstation; the window says so. The main connection carries
    // the idle-in-transaction time-out.
    void run_openTransactionRolledBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rows");
        QTest::newRow("lock by 执行") << "BEGIN; LOCK TABLE spda IN ACCESS EXCLUSIVE MODE;"
                                      << "BitBtn2" << 0;
        QTest::newRow("lock by 查询") << "begin; lock table spda in access exclusive mode; select 5 as n"
                                      << "BitBtn5" << 1;
        QTest::newRow("write then a timed-out statement")
            << "begin; update spda set name = name; lock table spda in access exclusive mode; set "
               "statement_timeout = 1; select pg_sleep(1)"
            << "BitBtn2" << 0;
    }
    void run_openTransactionRolledBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(int, rows);
        QueryWindow q;
        q.run(text, qPrintable(button));
        QCOMPARE(q.messages.messages().size(), 1);
        QVERIFY2(q.messages.last().text.contains(QStringLiteral("已将它回滚")), qPrintable(q.messages.last().text));
        QCOMPARE(grid(&q.window)->rowCount(), rows);

        // Another workstation reads the table at once.
        QSqlQuery other(q.fx.db());
        QVERIFY(other.exec(QStringLiteral("SET lock_timeout = '2s'")));
        QVERIFY2(other.exec(QStringLiteral("SELECT count(*) FROM spda")), qPrintable(other.lastError().text()));
        QVERIFY2(other.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                           "AND state LIKE 'idle in transaction%'"))
                     && other.next(),
                 qPrintable(other.lastError().text()));
        QCOMPARE(other.value(0).toInt(), 0);

        QSqlQuery main(q.context.db());
        QVERIFY(main.exec(QStringLiteral("SHOW idle_in_transaction_session_timeout")) && main.next());
        QCOMPARE(main.value(0).toString(), QStringLiteral("1min"));
    }

    // Protects: a run ends at the limit even when the text lifts the statement time-out.
    void run_textLiftsTimeout_endsAtLimit()
    {
        QueryWindow q;
        q.window.setRunLimitMs(1000);
        QElapsedTimer clock;
        clock.start();
        q.run(QStringLiteral("set statement_timeout = 0; select pg_sleep(20)"), "BitBtn5");
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(q.messages.texts(), QStringList{QStringLiteral("语句执行超过1秒，已被取消。")});
        // The connection is usable afterwards.
        q.messages.clear();
        q.run(QStringLiteral("select 1"), "BitBtn5");
        QCOMPARE(q.messages.texts(), QStringList());
        QCOMPARE(grid(&q.window)->rowCount(), 1);
    }

    // Protects: the right is tested at every run, not only when the window opened.
    void run_rightRevokedWhileOpen()
    {
        QueryWindow q;
        q.run(QStringLiteral("select 1"), "BitBtn5");
        QCOMPARE(grid(&q.window)->rowCount(), 1);
        q.fx.revoke(QStringLiteral("A01"), Tquery::rightsName());
        q.run(QStringLiteral("update czyda set czyname = '丁' where czyid = 'SYSTEM'"), "BitBtn2");
        QCOMPARE(q.messages.texts(), QStringList{QStringLiteral("您无权执行该功能。")});
        QCOMPARE(q.systemName(), QStringLiteral("系统管理员"));
    }

    // Protects: 保存 then 打开 gives the memo back line by line; 清除 keeps the grid.
    void saveOpen_roundTrip()
    {
        QueryWindow q;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("q.sql"));
        const QString text = QStringLiteral("select 1 as a;\n-- 查询\nselect 2");
        q.run(QStringLiteral("select 1"), "BitBtn5");
        memo(&q.window)->setPlainText(text);
        {
            DialogDriver driver;
            driver.then([act = [&](QWidget *dialog) {
                auto *d = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(d && d->objectName() == QStringLiteral("SaveDialog1"));
                chooseFile(d, path);
            }](ModalWindow &m) { act(m.widget()); });
            click(&q.window, "BitBtn4");
            QVERIFY(driver.finished());
        }
        click(&q.window, "BitBtn1");
        QCOMPARE(memo(&q.window)->toPlainText(), QString());
        QCOMPARE(grid(&q.window)->rowCount(), 1);
        {
            DialogDriver driver;
            driver.then([act = [&](QWidget *dialog) {
                auto *d = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(d && d->objectName() == QStringLiteral("OpenDialog1"));
                chooseFile(d, path);
            }](ModalWindow &m) { act(m.widget()); });
            click(&q.window, "BitBtn3");
            QVERIFY(driver.finished());
        }
        QCOMPARE(memo(&q.window)->toPlainText().split(u'\n'), text.split(u'\n'));
        QCOMPARE(q.messages.texts(), QStringList());
    }
};

QTEST_MAIN(TestQuery)
#include "tst_tquery.moc"
