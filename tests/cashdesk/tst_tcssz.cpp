/*
 * Tests the initial settings window against an account set on the test cluster and a till database
 * in a temporary folder. Before each test, init creates both, names the account set in Link.ini
 * and opens the till connection. The window connects while it is being shown, so a test must put
 * its rows and settings in place before calling openSettings. Tests then press the window's
 * buttons or send keys, and compare the fields with what the till database holds.
 */
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "TMain.h"
#include "Tcssz.h"
#include "TestDatabase.h"
#include "Till.h"
#include "TillDatabase.h"
#include "Tlogin.h"
#include "common/Connection.h"
#include "platform/Ini.h"
#include "platform/NavigatorBar.h"

using platform::NavigatorBar;

class TestTcssz : public QObject
{
    Q_OBJECT

    testsupport::SettingsSandbox m_settings;
    // Holds Link.ini and the till database, and is the folder passed to every window under test.
    QTemporaryDir *m_dir = nullptr;
    // A new account set for each test, so sales and company records inserted by one are not seen
    // by another.
    testsupport::AccountSet *m_set = nullptr;
    testsupport::MessageRecorder *m_messages = nullptr;

    QSqlDatabase pos() const { return QSqlDatabase::database(TillDatabase::kConnection); }
    // Returns a null variant when the query fails, finds no row or reads NULL.
    QVariant tillScalar(const QString &sql)
    {
        QSqlQuery q(pos());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // Writes the server section only, without a password. The name need not exist:
    // connection_failure calls this again with an unknown one to make the connection fail.
    void writeLink(const QString &database)
    {
        platform::IniFile ini(m_dir->filePath("Link.ini"));
        QVERIFY(ini.writeString("SERVER", "DATABASE NAME", database));
        QVERIFY(ini.writeString("SERVER", "SERVER NAME", "."));
        QVERIFY(ini.writeString("SERVER", "USER NAME", testsupport::clusterUser()));
    }
    std::unique_ptr<Tcssz> openSettings()
    {
        auto dialog = std::make_unique<Tcssz>(m_dir->path());
        // A failed connection has already been reported when show returns, so tests can read the
        // messages straight after openSettings.
        dialog->show();  // connects on activation
        return dialog;
    }

private slots:
    // Runs once, because the cluster's location is the same for all tests. Taking the path drops
    // the last part: a host folder /x/socket gives /x as the service folder.
    void initTestCase()
    {
        // "." is the local database service; here the test cluster, whose socket folder is <service>/socket.
        QVERIFY(connection::ServiceFolder.write(QFileInfo(testsupport::clusterHost()).path()));
    }
    // The order matters: the account set must exist before its name can go into Link.ini. The till
    // database is opened directly, since no log-in start-up runs here to do it.
    void init()
    {
        m_dir = new QTemporaryDir;
        m_set = new testsupport::AccountSet;
        m_messages = new testsupport::MessageRecorder;
        writeLink(m_set->name());
        QSqlError error;
        QVERIFY2(TillDatabase::open(m_dir->path(), &error), qPrintable(error.text()));
    }
    void cleanup()
    {
        delete m_messages;
        // The connection is closed and removed before its folder is deleted. The false argument
        // avoids reopening it only to close it.
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);
        delete m_set;
        delete m_dir;
    }

    // The next sale number: "8" + till id + "1000000" for a till without sales, else the highest plus one.
    void saleNumber_data()
    {
        QTest::addColumn<QString>("tillId");
        QTest::addColumn<QStringList>("sales");  // "posid:xsid"
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty account set") << "001" << QStringList() << "80011000000";
        // Sales of till 001 do not count for till 01, so its number starts afresh: "8", "01" and
        // "1000000" give 8011000000.
        QTest::newRow("two-character id") << "01" << QStringList{"001:80011000007"} << "8011000000";
        // The highest number of till 001 is 80011000012, so 80011000013 follows. The sale of till
        // 002 is higher still but belongs to another till.
        QTest::newRow("used account set")
            << "001" << QStringList{"001:80011000005", "001:80011000012", "002:80021000099"} << "80011000013";
    }
    void saleNumber()
    {
        QFETCH(QString, tillId);
        QFETCH(QStringList, sales);
        QFETCH(QString, expected);
        for (const QString &sale : sales)
            m_set->exec("INSERT INTO spxs_m (posid, xsid) VALUES (:p, :x)",
                        {{"p", sale.section(':', 0, 0)}, {"x", sale.section(':', 1)}});
        auto dialog = openSettings();
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("初始设置"));
        QCOMPARE(dialog->DBEdit1->text(), QStringLiteral("001"));
        QVERIFY(dialog->DBEdit1->isReadOnly());

        // Rows for till 001 skip this part, because the window already shows that id.
        if (tillId != dialog->DBEdit1->text()) {
            // The till id is changed through the navigator: edit, type, save.
            dialog->wwDBNavigator1->button(NavigatorBar::Edit)->click();
            QVERIFY(!dialog->DBEdit1->isReadOnly());
            // Without the selection the typed text would be added to the old id instead of
            // replacing it.
            dialog->DBEdit1->selectAll();
            QTest::keyClicks(dialog->DBEdit1, tillId);
            dialog->wwDBNavigator1->button(NavigatorBar::Post)->click();
            QCOMPARE(tillScalar("SELECT posid FROM posid").toString(), tillId);
        }
        // Saving a new till id does not by itself count as a change; fetching the sale number
        // below does.
        QVERIFY(!dialog->changed());
        dialog->BitBtn1->click();
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
        QCOMPARE(dialog->DBEdit2->text(), expected);
        QCOMPARE(tillScalar("SELECT xsid FROM xsid").toString(), expected);
        // The stored number is replaced, not added as a second row.
        QCOMPARE(tillScalar("SELECT count(*) FROM xsid").toInt(), 1);
        QVERIFY(dialog->changed());
    }

    // The navigator's captions and buttons, and a cancelled edit.
    void tillId_navigator()
    {
        auto dialog = openSettings();
        NavigatorBar *nav = dialog->wwDBNavigator1;
        QCOMPARE(nav->button(NavigatorBar::Edit)->text(), QStringLiteral("修改&E"));
        QCOMPARE(nav->button(NavigatorBar::Post)->text(), QStringLiteral("保存&S"));
        QCOMPARE(nav->button(NavigatorBar::Cancel)->text(), QStringLiteral("取消&C"));
        QVERIFY(nav->button(NavigatorBar::Next)->isHidden());
        nav->button(NavigatorBar::Edit)->click();
        QTest::keyClicks(dialog->DBEdit1, "9");
        // Cancel must drop the typed 9 from the field and leave the stored id alone.
        nav->button(NavigatorBar::Cancel)->click();
        QCOMPARE(dialog->DBEdit1->text(), QStringLiteral("001"));
        QCOMPARE(tillScalar("SELECT posid FROM posid").toString(), QStringLiteral("001"));
    }

    // A till id must be 1 to 5 digits (the account set keeps 5, and the sale
    // number is made from it): others get the message and the old id stays;
    // blanks around a good one are dropped.
    void tillId_rule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        // Five digits is the upper limit and passes; the row with six is the first length refused.
        QTest::newRow("five digits") << "12345"
                                     << "12345";
        QTest::newRow("blanks around") << "  42 "
                                       << "42";
        QTest::newRow("six digits") << "123456"
                                    << "";
        QTest::newRow("letter") << "12a"
                                << "";
        // Three blanks count as empty, because outer blanks are dropped before the length is
        // judged.
        QTest::newRow("empty") << "   "
                               << "";
    }
    void tillId_rule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto dialog = openSettings();
        dialog->wwDBNavigator1->button(NavigatorBar::Edit)->click();
        dialog->DBEdit1->selectAll();
        QTest::keyClicks(dialog->DBEdit1, typed);
        dialog->wwDBNavigator1->button(NavigatorBar::Post)->click();
        if (stored.isEmpty()) {
            QCOMPARE(m_messages->texts(), QStringList{"POS机ID号必须是1至5位数字."});
            QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
            // After a refusal the field goes back to the old id too, so it does not go on showing
            // text that was not stored.
            QCOMPARE(dialog->DBEdit1->text(), QStringLiteral("001"));
            QCOMPARE(tillScalar("SELECT posid FROM posid").toString(), QStringLiteral("001"));
        } else {
            QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
            QCOMPARE(tillScalar("SELECT posid FROM posid").toString().trimmed(), stored);
        }
    }

    // The window answered by keys alone, from the till id: Tab goes through
    // the groups in their order, Enter on a focused button (the navigator's
    // too) presses it, Escape closes and stores nothing typed.
    void keys_data()
    {
        // Quoted text is typed and each other word is a key press, sent to whichever widget has
        // the focus at that moment.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");  // till id, sale number, window
        // The navigator keeps the focus across its own presses: 修改 → 保存,
        // 保存 → 修改, 取消 → 修改.
        QTest::newRow("修改, typed, 保存") << "Tab Return Shift+Tab Ctrl+A '7' Tab Return"
                                           << "7 80011000000 open";
        // After the first save the focus is on 修改, so the next Return starts a new edit. The 8 is
        // cancelled by the second Tab and Return, and only the 9 typed last is stored.
        QTest::newRow("保存, 修改 again, 取消, 修改 again")
            << "Tab Return Shift+Tab Ctrl+A '7' Tab Return Return Shift+Tab Ctrl+A '8' Tab Tab Return "
               "Return Shift+Tab Ctrl+A '9' Tab Return"
            << "9 80011000000 open";
        // Escape closes the window in the middle of an edit, so the 7 is lost and 001 stays.
        QTest::newRow("修改, typed, Escape") << "Tab Return Shift+Tab Ctrl+A '7' Esc"
                                             << "001 80011000000 closed";
        // The third Tab reaches 更新. The account set's highest sale is 80011000005, so the number
        // becomes 80011000006; the other rows never press it and keep 80011000000.
        QTest::newRow("更新 of the sale number") << "Tab Tab Tab Return"
                                                 << "001 80011000006 open";
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, after);
        m_set->exec("INSERT INTO spxs_m (posid, xsid) VALUES ('001', '80011000005')");
        auto dialog = openSettings();
        dialog->DBEdit1->setFocus();
        // Focus may arrive only after the window has become active, so this waits for it. Keys
        // sent earlier could go to another widget.
        QTRY_COMPARE(QApplication::focusWidget(), dialog->DBEdit1);
        testsupport::keysAtFocus(keys);
        // Till id, sale number and window state are joined into one string in the form of the
        // expected column, so a mismatch shows all three.
        QCOMPARE(QStringList({tillScalar("SELECT posid FROM posid").toString().trimmed(),
                              tillScalar("SELECT xsid FROM xsid").toString(), dialog->isVisible() ? "open" : "closed"})
                     .join(' '),
                 after);
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
    }

    // The store record is copied from the account set's company record, structure and rows.
    void storeRecord_copied()
    {
        // The company record already there is removed, so the one inserted next is the only row to
        // copy.
        m_set->exec("DELETE FROM qyda");
        m_set->exec("INSERT INTO qyda (code, name, dz) VALUES ('2001', '东门店', '东街1号')");
        auto dialog = openSettings();
        QCOMPARE(dialog->DBEdit3->text(), QStringLiteral("1001"));
        dialog->BitBtn2->click();
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
        QCOMPARE(dialog->DBEdit3->text(), QStringLiteral("2001"));
        QCOMPARE(dialog->DBEdit4->text(), QStringLiteral("东门店"));
        // The old store record is replaced: one row remains, not the old and the new together.
        QCOMPARE(tillScalar("SELECT count(*) FROM mdda").toInt(), 1);
        QCOMPARE(tillScalar("SELECT dz FROM mdda").toString(), QStringLiteral("东街1号"));
        // Equal column counts show that the table's structure was taken over along with its row.
        QCOMPARE(pos().record("mdda").count(), m_set->db().record("qyda").count());
        QVERIFY(dialog->changed());
    }

    // An account set that cannot be reached: the message, and the window stays open.
    void connection_failure()
    {
        // Must come before openSettings, which reads Link.ini as it connects.
        writeLink("no_such_account_set");
        auto dialog = openSettings();
        QCOMPARE(m_messages->texts(), QStringList{"连接数据库失败,请检查数据库是否启动\n或配置文件Link.ini是否正确."});
        QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
        QVERIFY(dialog->isVisible());
        // Clears the message from opening, so the count below covers the button press alone.
        m_messages->clear();
        dialog->BitBtn1->click();
        QCOMPARE(m_messages->messages().size(), 1);
        // A failed fetch leaves the stored sale number as it was.
        QCOMPARE(tillScalar("SELECT xsid FROM xsid").toString(), QStringLiteral("80011000000"));
    }

    // A change made in the initial settings ends with a shift change back to the
    // log-in window, which shows the store as it stands now.
    void close_shiftChangeWhenChanged()
    {
        m_set->exec("DELETE FROM qyda");
        m_set->exec("INSERT INTO qyda (code, name) VALUES ('2001', '东门店')");
        // FormCreate is not called, so this window stays hidden until the shift change shows it.
        // It is declared before the sale screen and so outlives it.
        Tlogin login(m_dir->path());
        auto owned = std::make_unique<TMain>(m_dir->path(), nullptr);
        TMain *main = owned.get();
        connect(main, &TMain::shiftChange, &login, &Tlogin::showForLogIn);
        main->start({"1001", "示例超市", "001", "", "001"});
        main->show();
        QVERIFY(main->isVisible());
        // N24Click does not return while the modal dialog is open. The timer is therefore set
        // beforehand and fires inside the dialog's own event loop.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<Tcssz *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->BitBtn2->click();
            // Closing the dialog is what lets N24Click return; without it the test would hang.
            dialog->close();
        });
        main->N24Click();
        QVERIFY(m_messages->messages().isEmpty());
        QVERIFY(!main->isVisible());
        QVERIFY(login.isVisible());
        // The till database began with store 1001, so 2001 shows that the log-in window read the
        // record again when it came back.
        QCOMPARE(login.panelText(1), QStringLiteral("2001"));
        QCOMPARE(login.panelText(3), QStringLiteral("东门店"));
    }
};

QTEST_MAIN(TestTcssz)
#include "tst_tcssz.moc"
