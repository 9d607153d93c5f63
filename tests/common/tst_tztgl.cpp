// The account-set window: settings on first start, the remembered set, refresh
// with a dead and a live server, the missing list table, both variants.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

#include "DialogDriver.h"
#include "MasterDatabase.h"
#include "MessageRecorder.h"
#include "common/Connection.h"
#include "common/Tztgl.h"
#include "platform/Registry.h"

using testsupport::MasterDatabase;
using testsupport::MessageRecorder;

namespace {
// A loopback port where normally nothing listens, so connecting is refused at once instead of
// running into a timeout.
const QString DeadServer = QStringLiteral("127.0.0.1:1");

// Looks the list up by type, because its object name differs between the variants.
QTableView *grid(Tztgl &w) { return w.findChild<QTableView *>(); }

// Reads column 0 of the model row by row. It bypasses the header, so columns moved or hidden in
// the view do not change the result.
QStringList listedSets(Tztgl &w)
{
    QStringList names;
    QAbstractItemModel *model = grid(w)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        names << model->index(r, 0).data().toString();
    return names;
}

// Call this before constructing the window, which connects and picks the current set while it is
// being built. A failed QVERIFY is recorded but returns only from this helper, so the calling test
// goes on.
void writeServerKey(const QString &server, const QString &dfdb)
{
    QVERIFY(connection::ServerName.write(server));
    QVERIFY(connection::LastAccountSet.write(dfdb));
}
}  // namespace

class TestTztgl : public QObject
{
    Q_OBJECT

private slots:
    // Without the key the window creates it with "." and two empty values and lists the local sets.
    void start_withoutRegistryKey()
    {
        MasterDatabase master;
        master.addAccountSet(QStringLiteral("ZT_A"), QStringLiteral("甲公司"));
        MessageRecorder messages;
        platform::Registry reg(platform::Registry::Root::LocalMachine);
        // The key has to be absent at first, or the values found below could be leftovers and not
        // the window's own.
        QVERIFY(!reg.keyExists(QStringLiteral("\\Software\\server")));

        // Construction alone creates the settings, connects and fills the list; the window need
        // not be shown.
        Tztgl w(Tztgl::Variant::BookAdmin);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\server"), false));
        QCOMPARE(reg.readString(QStringLiteral("server")), QStringLiteral("."));
        // Existence is checked apart from the content, to tell an empty stored value from a
        // missing one.
        QVERIFY(reg.valueExists(QStringLiteral("dfdb")));
        QCOMPARE(reg.readString(QStringLiteral("dfdb")), QString());
        QVERIFY(reg.valueExists(QStringLiteral("czy")));
        QCOMPARE(reg.readString(QStringLiteral("czy")), QString());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), QStringLiteral("."));
        QCOMPARE(listedSets(w), QStringList{QStringLiteral("ZT_A")});
        QCOMPARE(w.currentDbname(), QStringLiteral("ZT_A"));
        QCOMPARE(w.currentBz(), QStringLiteral("甲公司"));
    }

    // The list opens on the first set whose name begins with the remembered one, else on its first row.
    void start_remembersSet_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("current");
        QTest::newRow("exact") << QStringLiteral("ZT_B") << QStringLiteral("ZT_B");
        // ZT_C itself is not in the list. ZT_C1 and ZT_C2 both begin with it, and the first of
        // them is taken.
        QTest::newRow("prefix") << QStringLiteral("ZT_C") << QStringLiteral("ZT_C1");
        // No name begins with ZT_X, so the first row becomes current.
        QTest::newRow("deleted meanwhile") << QStringLiteral("ZT_X") << QStringLiteral("ZT_A");
        QTest::newRow("none remembered") << QString() << QStringLiteral("ZT_A");
    }
    void start_remembersSet()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, current);
        MasterDatabase master;
        // Rows in the list table are enough here, as the test asks only for names. They go in by
        // name order, so ZT_C1 comes before ZT_C2 whether the list is sorted or not.
        for (const char *name : {"ZT_A", "ZT_B", "ZT_C1", "ZT_C2"})
            QVERIFY(master.exec(QStringLiteral("INSERT INTO Server_db VALUES (:n, 'x', now(), '1')"),
                                {{QStringLiteral("n"), QString::fromLatin1(name)}}));
        writeServerKey(QStringLiteral("."), remembered);
        MessageRecorder messages;
        Tztgl w(Tztgl::Variant::Server);
        QCOMPARE(w.currentDbname(), current);
        // The remembered name stays as stored even when another row is current: with ZT_X
        // remembered, currentDbname() gives ZT_A and rememberedSet() still ZT_X.
        QCOMPARE(w.rememberedSet(), remembered);
    }

    // A master database without the list table gets it; the list is empty, nothing is shown.
    void start_createsMissingTable()
    {
        MasterDatabase master(false);
        MessageRecorder messages;
        Tztgl w(Tztgl::Variant::BookAdmin);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(master.scalar(QStringLiteral("SELECT count(*) FROM Server_db")).toInt(), 0);
        QCOMPARE(listedSets(w), QStringList());
        // Without rows there is no current set, and its name reads as empty.
        QCOMPARE(w.currentDbname(), QString());
    }

    // A server that does not answer: one message, the old list gone, the stored name kept.
    void refresh_deadServer()
    {
        MasterDatabase master;
        master.addAccountSet(QStringLiteral("ZT_A"), QStringLiteral("甲"));
        writeServerKey(QStringLiteral("."), QString());
        MessageRecorder messages;
        Tztgl w(Tztgl::Variant::BookAdmin);
        // The list must hold a row before the failing refresh, otherwise finding it empty
        // afterwards would prove nothing.
        QCOMPARE(listedSets(w).size(), 1);

        // Setting the text does not connect yet; the click on BitBtn4 starts the refresh with the
        // name in the field.
        w.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(DeadServer);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("连接数据库时出错,请检查服务器是否已启动."));
        QCOMPARE(messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QCOMPARE(listedSets(w), QStringList());
        // The typed name is stored only after a successful connection, so the failed one must not
        // replace ".".
        QCOMPARE(connection::ServerName.read(), QStringLiteral("."));
    }

    // Starting on a dead server shows the message; refreshing with "." lists and stores the name.
    void refresh_liveServer()
    {
        MasterDatabase master;
        master.addAccountSet(QStringLiteral("ZT_A"), QStringLiteral("甲"));
        writeServerKey(DeadServer, QString());
        // The recorder has to exist before the window, because the constructor already reports the
        // dead server.
        MessageRecorder messages;
        Tztgl w(Tztgl::Variant::BookAdmin);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库时出错,请检查服务器是否已启动.")});
        QCOMPARE(listedSets(w), QStringList());

        auto *edit = w.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        // keyClicks() adds to the text already in the field, so the field is emptied first.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("."));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        // Still the one message from the start: the successful refresh adds none.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(listedSets(w), QStringList{QStringLiteral("ZT_A")});
        QCOMPARE(connection::ServerName.read(), QStringLiteral("."));
    }

    // Captions, labels, buttons and columns of the two variants.
    void variants_data()
    {
        // The variant travels through the data table as an int and is cast back in variants().
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("columns");
        // Buttons are written as object name, equals sign and text, in the order findChildren()
        // returns them, so creating them in another order fails the test. The gap inside the
        // captions is a full-width space, not an ASCII one. Columns are listed from left to right
        // as the user sees them.
        QTest::newRow("bookadmin") << int(Tztgl::Variant::BookAdmin) << QStringLiteral("【账套管理】")
                                   << QStringLiteral("dxDBGrid1")
                                   << QStringList{QStringLiteral("SpeedButton2=新　建"),
                                                  QStringLiteral("BitBtn3=删　除"), QStringLiteral("BitBtn4=刷　新"),
                                                  QStringLiteral("BitBtn6=退　出")}
                                   << QStringList{QStringLiteral("数据库名"), QStringLiteral("账套说明"),
                                                  QStringLiteral("建立日期")};
        // This variant has no buttons to create or delete a set, and its date column stands before
        // the description.
        QTest::newRow("server") << int(Tztgl::Variant::Server) << QStringLiteral("【选择账套】")
                                << QStringLiteral("DBGrid1")
                                << QStringList{QStringLiteral("SpeedButton1=选择账套"),
                                               QStringLiteral("BitBtn4=刷新账套"), QStringLiteral("BitBtn6=退出系统")}
                                << QStringList{QStringLiteral("数据库名"), QStringLiteral("建立日期"),
                                               QStringLiteral("账套说明")};
    }
    void variants()
    {
        QFETCH(int, variant);
        QFETCH(QString, caption);
        QFETCH(QString, gridName);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, columns);
        MasterDatabase master;
        MessageRecorder messages;
        Tztgl w(static_cast<Tztgl::Variant>(variant));
        QCOMPARE(w.objectName(), QStringLiteral("ztgl"));
        QCOMPARE(w.windowTitle(), caption);
        QStringList shown;
        for (QPushButton *b : w.findChildren<QPushButton *>())
            shown << b->objectName() + u'=' + b->text();
        QCOMPARE(shown, buttons);
        auto *view = w.findChild<QTableView *>(gridName);
        // Stops here if the list does not have the variant's object name, before the pointer is
        // used.
        QVERIFY(view);
        QStringList visible;
        QHeaderView *header = view->horizontalHeader();
        // Goes through the positions on screen and maps each to its model column, because
        // headerData() and isSectionHidden() take logical indexes. Walking the logical indexes
        // directly would miss a wrong order of moved columns.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                visible << view->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(visible, columns);
        // This window is never shown, so isVisible() would be false for every child. isHidden() is
        // true only for a child that is hidden in its own right.
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("Memo1"))->isHidden());
    }

    // In the back office Enter anywhere in the window chooses the current set,
    // but on a button, which Enter presses (once).
    // The list is left by Tab and Shift+Tab, so the keyboard reaches the buttons.
    void keys_tabLeavesTheList_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("firstButton");
        QTest::newRow("bookadmin") << true << "SpeedButton2";
        QTest::newRow("server") << false << "SpeedButton1";
    }
    void keys_tabLeavesTheList()
    {
        QFETCH(bool, admin);
        QFETCH(QString, firstButton);
        MasterDatabase master;
        // One row gives the list cells between which Tab could move instead of leaving it.
        master.addAccountSet(QStringLiteral("ZT_A"), QStringLiteral("甲"));
        MessageRecorder messages;
        Tztgl w(admin ? Tztgl::Variant::BookAdmin : Tztgl::Variant::Server);
        w.show();
        QApplication::setActiveWindow(&w);
        // Focus exists only in an active window, so focusWidget() and the keys sent to the focus
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The click puts the focus on a known start. The first Tab enters the list and the second
        // must leave it for the first button; with the default key navigation of QTableView it
        // would go on to another cell.
        QTest::mouseClick(w.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::LeftButton);
        testsupport::keysAtFocus(QStringLiteral("Tab Tab"));
        QCOMPARE(QApplication::focusWidget()->objectName(), firstButton);
        testsupport::keysAtFocus(QStringLiteral("Shift+Tab Shift+Tab"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
    }

    // Follows one signal count through four actions: Return in Edit1 makes it 1, a click on
    // SpeedButton1 makes it 2, Return on that button 3, and Return on BitBtn4 leaves it at 3.
    void server_enterChooses()
    {
        MasterDatabase master;
        master.addAccountSet(QStringLiteral("ZT_A"), QStringLiteral("甲"));
        MessageRecorder messages;
        Tztgl w(Tztgl::Variant::Server);
        QSignalSpy chosen(&w, &Tztgl::chooseRequested);
        w.show();
        // Being exposed is enough here, since keyClick() sends the key to the given widget and not
        // to the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        QCOMPARE(chosen.count(), 2);
        // Exactly one more: if both the button and the window's own Enter handling reacted, the
        // count would be 4.
        QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::Key_Return);
        QCOMPARE(chosen.count(), 3);
        // Enter on the refresh button presses that button and must not choose a set as well.
        QTest::keyClick(w.findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::Key_Return);
        QCOMPARE(chosen.count(), 3);
    }
};

// Widgets need a QApplication, which the guiless variant of this macro does not create.
QTEST_MAIN(TestTztgl)
#include "tst_tztgl.moc"
