// The operator window: SYSTEM guarded on every path, deletes with and without
// documents, refused saves, 清除密码, the rights tab (exactly the ticked rows,
// names outside the list kept, all or nothing, SYSTEM's own right), and the
// rights list against the command table.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "common/PasswordHash.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "server/common/AppContext.h"
#include "server/common/MenuCommands.h"
#include "server/shell/Tczydawh.h"

using platform::Dataset;
using testsupport::AccountSetFixture;
using testsupport::DialogDriver;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;

namespace {
const QString DeleteQuestion = QStringLiteral("是否要删除此操作员？");
const QString InUse = QStringLiteral("某些档案正在使用中,不能删除.");
const QString SaveRefused = QStringLiteral("操作员编码不能重复。");
const QString Saved = QStringLiteral("保存成功。");

// Members are destroyed in reverse order, so the window goes before the recorder, the context and
// the account set it works on. The accessors dereference the window, so open() has to come first;
// rows seeded through fx before it are in place when the window is built.
struct OperatorWindow
{
    AccountSetFixture fx;
    AppContext context;
    MessageRecorder messages;
    std::unique_ptr<Tczydawh> window;

    OperatorWindow()
    {
        // With the SYSTEM row of a new set this makes two operators, the count the tests start
        // from; A01 begins with one rights row and the password pw.
        fx.addOperator(QStringLiteral("A01"), QStringLiteral("pw"), {QStringLiteral("操作员档案")});
        fx.logIn(context, QStringLiteral("SYSTEM"));
    }
    Tczydawh &open()
    {
        window = std::make_unique<Tczydawh>(context);
        window->show();
        return *window;
    }
    Dataset *table() { return window->Table1(); }
    platform::DataGrid *grid() { return window->findChild<platform::DataGrid *>(QStringLiteral("dxDBGrid1")); }
    QListWidget *rights() { return window->findChild<QListWidget *>(QStringLiteral("CheckListBox1")); }
    QTabWidget *tabs() { return window->findChild<QTabWidget *>(QStringLiteral("PageControl1")); }
    void nav(const char *name)
    {
        auto *b = window->findChild<QToolButton *>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        b->click();
    }
    void push(const char *name) { window->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    // Makes the operator `code` current.
    void goTo(const QString &code)
    {
        // moveTo changes the current row at each step, so the search itself leaves the match
        // current; with no match the last row stays current and the test is marked failed.
        for (int row = 0; row < table()->rowCount(); ++row) {
            table()->moveTo(row);
            if (table()->text(QStringLiteral("czyid")) == code)
                return;
        }
        QFAIL(qPrintable(QStringLiteral("no operator %1").arg(code)));
    }
    // Types into a grid cell of the current row as a user would (editor, text),
    // then leaves the cell as a click elsewhere would.
    void typeCell(int column, const QString &text)
    {
        const QModelIndex index = grid()->model()->index(table()->currentRow(), column);
        grid()->setCurrentIndex(index);
        grid()->edit(index);
        auto *editor = grid()->viewport()->findChild<QLineEdit *>();
        // A guarded row may open no editor. That is not a failure here: the caller checks the
        // dataset state afterwards.
        if (!editor)
            return;
        editor->setText(text);
        grid()->commitEditor();
        // Qt item views delete a closed editor later, through the event queue. Running that
        // deletion now keeps the next call's findChild from picking up the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int count(const QString &sql) { return fx.scalar(sql).toInt(); }
    QStringList rightsOf(const QString &code)
    {
        // string_agg gives NULL for no rows, which ends as an empty list here, and it keeps
        // duplicates, so a right stored twice shows up twice. Its order is not fixed, hence the
        // sort.
        QStringList names = fx.scalar(QStringLiteral("SELECT string_agg(menuname, '|') FROM menu WHERE czyid = :c"),
                                      {{QStringLiteral("c"), code}})
                                .toString()
                                .split(u'|', Qt::SkipEmptyParts);
        names.sort();
        return names;
    }
    // Sets each item's tick one way or the other, so earlier ticks do not survive. A name outside
    // the list is passed over silently, and the table changes when BitBtn5 saves.
    void tickOnly(const QStringList &names)
    {
        for (int i = 0; i < rights()->count(); ++i)
            rights()->item(i)->setCheckState(names.contains(rights()->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
};
}  // namespace

class TestCzydawh : public QObject
{
    Q_OBJECT

private slots:
    // Protects: the list holds every rights name the commands test, plus the three charts, once each.
    void rightsNames_matchCommandTable()
    {
        // Seeded by hand because the charts come on top of the commands' names; contains() then
        // drops a name that several commands share.
        QStringList expected = {QStringLiteral("时段销售图表"), QStringLiteral("商品销售图表"),
                                QStringLiteral("分类销售图表")};
        for (const MenuCommand &command : MenuCommands::all())
            if (!command.rightsName.isEmpty() && !expected.contains(command.rightsName))
                expected << command.rightsName;
        QStringList names = Tczydawh::rightsNames();
        QCOMPARE(names.size(), 97);
        // The set drops duplicates, so equal sizes prove that no name is listed twice; sorting
        // both lists leaves their order untested.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 97);
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    // Protects: the rights list stands in two columns, every name shown whole.
    void rights_twoColumnsNoNameCut()
    {
        OperatorWindow w;
        w.open();
        w.tabs()->setCurrentIndex(1);
        QListWidget *list = w.rights();
        QCoreApplication::processEvents();  // the tab's layout
        // Distinct left edges count the columns: items at, say, x = 0 and x = 150 give two entries
        // however many rows there are.
        QSet<int> lefts;
        const int viewport = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const QRect r = list->visualItemRect(list->item(i));
            lefts.insert(r.left());
            // A text 100 pixels wide needs an item of at least 124. The right edge must also lie
            // inside the viewport, so no name depends on scrolling sideways.
            const int needed = list->fontMetrics().horizontalAdvance(list->item(i)->text()) + 24;
            QVERIFY2(r.width() >= needed && r.right() < viewport, qPrintable(list->item(i)->text()));
        }
        QCOMPARE(lefts.size(), 2);
    }

    // Protects: the password hash is never read into the window, and the grid shows code and name only.
    void open_passwordNotRead()
    {
        OperatorWindow w;
        w.open();
        // -1 means the dataset has no such field, so the hash is absent from the data and not
        // merely hidden in the grid.
        QCOMPARE(w.table()->fieldIndex(QStringLiteral("pass")), -1);
        QCOMPARE(w.grid()->model()->columnCount(), 2);
        QCOMPARE(w.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("操作员编码"));
        QCOMPARE(w.grid()->model()->rowCount(), 2);
    }

    // Protects: SYSTEM can be neither edited nor deleted, by any path, and nothing is said.
    void system_guardedOnEveryPath()
    {
        OperatorWindow w;
        w.open();
        w.goTo(QStringLiteral("SYSTEM"));
        // Kept for comparison after the attempts, which include N1, the action that clears a
        // password.
        const QString hash = w.fx.scalar(QStringLiteral("SELECT pass FROM czyda WHERE czyid = 'SYSTEM'")).toString();

        w.nav("Edit");
        QCOMPARE(w.table()->state(), Dataset::State::Browse);
        w.table()->edit();  // any other way into editing is abandoned too
        QCOMPARE(w.table()->state(), Dataset::State::Browse);
        w.typeCell(1, QStringLiteral("改名"));
        QCOMPARE(w.table()->state(), Dataset::State::Browse);
        // No answer is queued, because the guard has to act before the delete question; the empty
        // message list below confirms it.
        w.nav("wwDBNavigator1Button");
        w.window->findChild<QAction *>(QStringLiteral("N1"))->trigger();

        QCOMPARE(w.messages.texts(), QStringList());
        QCOMPARE(w.fx.scalar(QStringLiteral("SELECT czyname FROM czyda WHERE czyid = 'SYSTEM'")).toString(),
                 QStringLiteral("系统管理员"));
        QCOMPARE(w.fx.scalar(QStringLiteral("SELECT pass FROM czyda WHERE czyid = 'SYSTEM'")).toString(), hash);
    }

    // Protects: another operator is edited in place and saved.
    void edit_inGrid()
    {
        OperatorWindow w;
        w.open();
        w.goTo(QStringLiteral("A01"));
        w.typeCell(1, QStringLiteral("张三"));
        QCOMPARE(w.table()->state(), Dataset::State::Edit);
        QCOMPARE(w.grid()->model()->index(w.table()->currentRow(), 1).data().toString(), QStringLiteral("张三"));
        w.nav("Post");
        QCOMPARE(w.messages.texts(), QStringList());
        QCOMPARE(w.fx.scalar(QStringLiteral("SELECT czyname FROM czyda WHERE czyid = 'A01'")).toString(),
                 QStringLiteral("张三"));
    }

    void remove_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("messages");
        // Both counts are of A01's rows: 1 and 1 is the starting state, 0 and 0 means the rights
        // row went with the operator.
        QTest::addColumn<int>("operatorsAfter");
        QTest::addColumn<int>("rightsAfter");
        QTest::newRow("without documents") << false << QMessageBox::Yes << QStringList{DeleteQuestion} << 0 << 0;
        QTest::newRow("answered No") << false << QMessageBox::No << QStringList{DeleteQuestion} << 1 << 1;
        QTest::newRow("named in a document")
            << true << QMessageBox::Yes << QStringList{DeleteQuestion, InUse} << 1 << 1;
    }
    // Protects: the question, the cascade of the rights rows, and the in-use refusal.
    void remove()
    {
        QFETCH(bool, withDocument);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, messages);
        QFETCH(int, operatorsAfter);
        QFETCH(int, rightsAfter);
        OperatorWindow w;
        // The document names A01 in kdr, and that reference is what the in-use refusal rests on.
        if (withDocument)
            w.fx.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr) VALUES ('S1', now(), 'A01')"));
        w.open();
        w.goTo(QStringLiteral("A01"));
        // The answer has to be waiting before the click, since the question is asked and answered
        // inside it.
        w.messages.queueAnswer(answer);
        w.nav("wwDBNavigator1Button");
        // The order counts too: for the named operator the refusal follows the Yes, so the
        // question comes first even when the delete cannot succeed.
        QCOMPARE(w.messages.texts(), messages);
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM czyda WHERE czyid = 'A01'")), operatorsAfter);
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM menu WHERE czyid = 'A01'")), rightsAfter);
        // SYSTEM accounts for the 1, so the dataset holds 1 row after a delete and 2 after a
        // refusal or a No.
        QCOMPARE(w.table()->rowCount(), 1 + operatorsAfter);
    }

    void insert_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("new operator") << "B01"
                                      << "李四"
                                      << "";
        QTest::newRow("code of an existing one") << "A01"
                                                 << "李四" << SaveRefused;
        // An exact comparison would take a01 as a new code beside A01; this case expects the two
        // to clash.
        QTest::newRow("code differing only in case") << "a01"
                                                     << "李四" << SaveRefused;
        // 操作员A01 is the name A01 already has, so here the code is free and the name alone clashes.
        QTest::newRow("name of an existing one") << "B01"
                                                 << "操作员A01" << SaveRefused;
        QTest::newRow("empty name") << "B01"
                                    << "" << SaveRefused;
        QTest::newRow("empty code") << ""
                                    << "李四" << SaveRefused;
    }
    // Protects: a refused save keeps the row in editing with the message; a new
    // operator gets the column's default password hash.
    void insert()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        OperatorWindow w;
        w.open();
        w.nav("Insert");
        QCOMPARE(w.table()->state(), Dataset::State::Insert);
        w.typeCell(0, code);
        w.typeCell(1, name);
        w.nav("Post");
        if (message.isEmpty()) {
            QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join(u'|')));
            QCOMPARE(w.table()->state(), Dataset::State::Browse);
            const QString hash = w.fx.scalar(QStringLiteral("SELECT pass FROM czyda WHERE czyid = 'B01'")).toString();
            // $2 is how a bcrypt hash begins, so this tells a hash from an empty or plain value
            // without fixing its contents.
            QVERIFY(hash.startsWith(QStringLiteral("$2")));
            return;
        }
        QCOMPARE(w.messages.texts(), QStringList{message});
        QCOMPARE(w.messages.last().caption, QStringLiteral("提示信息"));
        QCOMPARE(w.messages.last().icon, platform::MsgIcon::Warning);
        QCOMPARE(w.table()->state(), Dataset::State::Insert);
        w.nav("Cancel");
        // SYSTEM and A01 remain: neither the refused Post nor the Cancel left a row.
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM czyda")), 2);
    }

    // Protects: after work in the name column, 增加 opens the new row in its
    // code column: the typed code lands in 操作员编码, Tab leads to the name.
    void insert_byKeysAfterNameColumn()
    {
        OperatorWindow w;
        w.open();
        QApplication::setActiveWindow(w.window.get());
        // The keys below go to whichever widget has the focus, so the window must be active before
        // they are sent.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const int nameColumn = w.grid()->columnOf(QStringLiteral("czyname"));
        const QModelIndex cell = w.grid()->model()->index(0, nameColumn);
        // Puts the current cell in the name column first. If the new row kept that column, B02
        // would be typed as the name and the lookup by code at the end would find nothing.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(cell).center());
        QCOMPARE(w.grid()->currentIndex().column(), nameColumn);
        QTest::mouseClick(w.window->findChild<QToolButton *>(QStringLiteral("Insert")), Qt::LeftButton);
        QCOMPARE(w.table()->state(), Dataset::State::Insert);
        testsupport::typeAtFocus(QStringLiteral("B02"));
        testsupport::pressAtFocus(Qt::Key_Tab);
        testsupport::typeAtFocus(QStringLiteral("王五"));
        QTest::mouseClick(w.window->findChild<QToolButton *>(QStringLiteral("Post")), Qt::LeftButton);
        QVERIFY2(w.messages.texts().isEmpty(), qPrintable(w.messages.texts().join(u'|')));
        QCOMPARE(w.fx.scalar(QStringLiteral("SELECT czyname FROM czyda WHERE czyid = 'B02'")).toString(),
                 QStringLiteral("王五"));
    }

    // Protects: 清除密码 lets another operator log in with an empty password field.
    void clearPassword_thenEmptyLogIn()
    {
        OperatorWindow w;
        w.open();
        w.goTo(QStringLiteral("A01"));
        w.window->findChild<QAction *>(QStringLiteral("N1"))->trigger();
        const QString hash = w.fx.scalar(QStringLiteral("SELECT pass FROM czyda WHERE czyid = 'A01'")).toString();
        QVERIFY(PasswordHash::check(QString(), hash));
        // A01 was created with pw, so its rejection shows that the old hash was replaced.
        QVERIFY(!PasswordHash::check(QStringLiteral("pw"), hash));
        QCOMPARE(w.messages.texts(), QStringList());
    }

    // Protects: exactly the ticked names are saved, once each; names outside the list stay.
    void rights_save()
    {
        OperatorWindow w;
        w.fx.grant(QStringLiteral("A01"), QStringLiteral("操作员档案"));  // a duplicate row
        w.fx.grant(QStringLiteral("A01"), QStringLiteral("旧版权限"));    // outside the list
        w.fx.grant(QStringLiteral("A01"), QStringLiteral("数据转结"));
        // With the seeded 操作员档案 the operator now has four rights rows, two of them alike, all
        // stored before the window opens.
        w.open();
        w.goTo(QStringLiteral("A01"));
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.window->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("操作员A01"));
        QStringList loaded;
        for (int i = 0; i < w.rights()->count(); ++i)
            if (w.rights()->item(i)->checkState() == Qt::Checked)
                loaded << w.rights()->item(i)->text();
        // Four rows load as two ticks: the duplicate shares one item and 旧版权限 has none.
        QCOMPARE(loaded, (QStringList{QStringLiteral("操作员档案"), QStringLiteral("数据转结")}));

        w.tickOnly({QStringLiteral("企业档案"), QStringLiteral("操作员档案"), QStringLiteral("查询分析器")});
        w.push("BitBtn5");
        QCOMPARE(w.messages.texts(), QStringList{Saved});
        // Three ticked names plus the kept 旧版权限 make four; 数据转结, unticked, is gone and 操作员档案 is
        // down to one row.
        QStringList expected{QStringLiteral("企业档案"), QStringLiteral("操作员档案"), QStringLiteral("旧版权限"),
                             QStringLiteral("查询分析器")};
        expected.sort();
        QCOMPARE(w.rightsOf(QStringLiteral("A01")), expected);

        w.push("BitBtn2");  // 清除 writes nothing until 保存
        QCOMPARE(w.rightsOf(QStringLiteral("A01")).size(), 4);
        w.push("BitBtn5");
        QCOMPARE(w.rightsOf(QStringLiteral("A01")), QStringList{QStringLiteral("旧版权限")});
        // BitBtn1 ticks the whole list: 97 names and the kept 旧版权限 make 98.
        w.push("BitBtn1");
        w.push("BitBtn5");
        QCOMPARE(w.rightsOf(QStringLiteral("A01")).size(), 98);
    }

    // Protects: a failure in the middle of a save changes nothing.
    void rights_failureChangesNothing()
    {
        OperatorWindow w;
        // The trigger refuses one of the two ticked names, so the save breaks at the database and
        // not in the window's own checks.
        w.fx.exec(
            QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF NEW.menuname = '查询分析器' THEN RAISE EXCEPTION 'menu refused'; END IF; "
                           "RETURN NEW; END $$"));
        w.fx.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON menu FOR EACH ROW EXECUTE FUNCTION refuse()"));
        w.open();
        w.goTo(QStringLiteral("A01"));
        w.tabs()->setCurrentIndex(1);
        w.tickOnly({QStringLiteral("企业档案"), QStringLiteral("查询分析器")});
        w.push("BitBtn5");
        QCOMPARE(w.messages.messages().size(), 1);
        QVERIFY(w.messages.last().text.contains(QStringLiteral("menu refused")));
        // 操作员档案 was unticked yet is still stored, and 企业档案 was ticked yet is not: neither half of
        // the save survived the failure.
        QCOMPARE(w.rightsOf(QStringLiteral("A01")), QStringList{QStringLiteral("操作员档案")});
    }

    // Protects: SYSTEM keeps the right to this window, so nobody locks everyone out.
    void rights_systemKeepsOperatorRight()
    {
        OperatorWindow w;
        // Counted before the window opens, so the comparison covers whatever rights a new set
        // gives SYSTEM.
        const int before = w.count(QStringLiteral("SELECT count(*) FROM menu WHERE czyid = 'SYSTEM'"));
        w.open();
        w.goTo(QStringLiteral("SYSTEM"));
        w.tabs()->setCurrentIndex(1);
        w.push("BitBtn2");
        w.push("BitBtn5");
        QCOMPARE(w.messages.messages().size(), 1);
        // The message has to name the right that may not be dropped, and the equal count shows the
        // whole save was turned down, not just that one row.
        QVERIFY(w.messages.last().text.contains(QStringLiteral("操作员档案")));
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM menu WHERE czyid = 'SYSTEM'")), before);
    }

    // Protects: a pending new operator is saved before its rights load; with no operator the tab goes back.
    // Protects: leaving a refused row in the grid itself (a click on another row)
    // gives the window's message, and the row stays pending.
    void insert_leavingRowInGrid()
    {
        OperatorWindow w;
        w.open();
        w.nav("Insert");
        w.typeCell(0, QStringLiteral("A01"));
        w.typeCell(1, QStringLiteral("李四"));
        const int pending = w.table()->currentRow();
        // Picks a row other than the pending one: row 1 when the new row is at 0, otherwise row 0.
        w.grid()->setCurrentIndex(w.grid()->model()->index(pending == 0 ? 1 : 0, 0));
        // QTRY_COMPARE keeps the event loop running while it waits, so a message that arrives
        // after setCurrentIndex returns is still caught.
        QTRY_COMPARE(w.messages.texts(), QStringList{SaveRefused});
        QCOMPARE(w.table()->state(), Dataset::State::Insert);
        QCOMPARE(w.table()->currentRow(), pending);
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM czyda")), 2);
    }

    void rightsTab_pendingAndEmpty()
    {
        OperatorWindow w;
        w.open();
        w.nav("Insert");
        w.typeCell(0, QStringLiteral("B01"));
        w.typeCell(1, QStringLiteral("王五"));
        // No Post is pressed: changing the tab is what stores B01, and the count below finds it in
        // the table.
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.tabs()->currentIndex(), 1);
        QCOMPARE(w.count(QStringLiteral("SELECT count(*) FROM czyda WHERE czyid = 'B01'")), 1);
        QCOMPARE(w.window->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("王五"));

        OperatorWindow empty;
        // The login took place in the constructor, before these deletes, so the window opens with
        // no operator to show.
        empty.fx.exec(QStringLiteral("DELETE FROM menu; DELETE FROM czyda"));
        empty.open();
        empty.tabs()->setCurrentIndex(1);
        QCOMPARE(empty.tabs()->currentIndex(), 0);
    }

    // Protects: 查询&Q shows only the matching rows; an empty text shows them all again.
    void filter_showsMatchingRows()
    {
        OperatorWindow w;
        w.open();
        auto filter = [&](const QString &text) {
            // The driver is armed before the click, because nav does not return until the dialog
            // is closed.
            DialogDriver driver;
            driver.then([act = [&](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("FilterText"))->setText(text);
                static_cast<QDialog *>(dialog)->accept();
            }](ModalWindow &m) { act(m.widget()); });
            w.nav("Filter");
            QVERIFY(driver.finished());
        };
        // a0 finds A01: part of a value is enough and case does not matter.
        filter(QStringLiteral("a0"));
        int shown = 0;
        // Filtered rows stay in the model and are hidden in the grid, so the row count cannot tell
        // them apart and each row is asked.
        for (int row = 0; row < w.grid()->model()->rowCount(); ++row)
            shown += w.grid()->isRowHidden(row) ? 0 : 1;
        QCOMPARE(shown, 1);
        filter(QString());
        for (int row = 0; row < w.grid()->model()->rowCount(); ++row)
            QVERIFY(!w.grid()->isRowHidden(row));
    }
};

QTEST_MAIN(TestCzydawh)
#include "tst_tczydawh.moc"
