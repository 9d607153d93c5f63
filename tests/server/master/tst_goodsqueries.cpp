/*
 * Drives the archive query forms, the tag list and the goods merge against a seeded database and
 * checks what they find, store, print and say. A test builds a Fixture, seeds it, works a window
 * through direct slot calls or simulated keys, then reads the outcome from the form's result, from
 * SQL or from the recorded messages. Replies to message boxes and handlers for modal dialogs must
 * be registered before the action that opens them. The Fixture is declared before the windows that
 * use its context, so they are destroyed first. Windows opened by a command are found by name
 * through AppContext and must be deleted separately.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "DialogDriver.h"
#include "MasterFixture.h"
#include "server/common/ReportTemplateForm.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/ArchiveQueryForm.h"
#include "server/master/MasterWindows.h"
#include "server/master/Thbspda.h"
#include "server/master/Tspjqdy.h"

using mastertest::Fixture;

namespace {

// Categories 类别档案 > 饮料 > 碳酸饮料 > 可乐类 and 类别档案 > 食品; regions
// 全国 > 华东 > 上海 > 浦东 and 全国 > 华北; suppliers 10001, 10003; goods:
//   1001  可乐类   KKKL  10001     10011 碳酸饮料 BSKL 10003
//   1021  饮料     YL    10001     kk1   食品     XKKB (no barcode, no supplier)
//   2001  食品     TG    10003
void seed(Fixture &f)
{
    // A parent id of 0 puts a category directly under the root. Node 1 therefore covers ids 1, 2
    // and 3, while node 4 covers only itself.
    f.exec(
        "INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (1, '饮料', 0), (2, '碳酸饮料', 1), (3, '可乐类', 2), "
        "(4, '食品', 0)");
    // Here the root region is a stored row with id 1, unlike the goods categories, whose top rows
    // have parent 0.
    f.exec(
        "INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (1, '全国', 0), (2, '华东', 1), (3, '上海', 2), "
        "(4, '浦东', 3), (5, '华北', 1)");
    // Suppliers and customers hold the name of their region, not its id, so a query by node has to
    // arrive at the names of the whole subtree.
    f.exec(
        "INSERT INTO ghsda (code, name, dq, lxr) VALUES ('10001', '甲', '上海', '王'), ('10003', '乙', '华北', '李')");
    // The barcode of 2001 equals the code of the first goods on purpose: a look-up of 1001 must
    // find both. The two NULLs of kk1 check that goods without barcode or supplier are still
    // listed when those filters are empty.
    f.exec(
        "INSERT INTO spda (code, name, lb, pybm, mainghs, barcode, lsj) VALUES "
        "('1001', '可口可乐', '可乐类', 'KKKL', '10001', '6901', 3), "
        "('10011', '百事可乐', '碳酸饮料', 'BSKL', '10003', '6902', 3), "
        "('1021', '饮料', '饮料', 'YL', '10001', '6903', 2), "
        "('kk1', '小可可包', '食品', 'XKKB', NULL, NULL, 5), "
        "('2001', '糖果', '食品', 'TG', '10003', '1001', 1)");
    f.exec(
        "INSERT INTO khda (code, name, dq, lxr) VALUES ('00001', '浦东客户', '浦东', NULL), "
        "('00002', '华东客户', '华东', '张'), ('00003', '华北客户', '华北', '赵')");
}

// Gives the found codes in a fixed order, so expectations don't depend on how the query sorts. A
// form without a result gives an empty list, the same as a query that found nothing.
QStringList codes(ArchiveQueryForm &form)
{
    QStringList out;
    if (!form.result())
        return out;
    const int code = form.result()->fieldIndex("code");
    for (int r = 0; r < form.result()->rowCount(); ++r)
        out << form.result()->valueAt(r, code).toString();
    // Plain string order puts digits before letters and a prefix before the longer code: 1001,
    // 10011, 1021, 2001, kk1. Expected lists must be written in that order.
    out.sort();
    return out;
}

// Reads the stored tags in insertion order, straight from the table and not from a window.
// Repeated codes stay repeated.
QStringList tags(Fixture &f)
{
    // string_agg over no rows yields NULL; coalesce turns it into an empty text, and
    // SkipEmptyParts makes that an empty list instead of a list with one empty entry.
    return f.scalar("SELECT coalesce(string_agg(spcode, ',' ORDER BY id), '') FROM spjq_t")
        .toString()
        .split(',', Qt::SkipEmptyParts);
}

// Shows the window and makes it the active one, so keys reach its focus.
bool activate(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Deletes the named windows that are still open. findForm gives null for one that isn't, and
// deleting null does nothing.
void closeAll()
{
    for (const char *name : {"spdawh", "spjqdy", "cxspda"})
        delete AppContext::findForm(name);
}

}  // namespace

// Each private slot is run by Qt Test as a test of its own; a slot ending in _data supplies the
// rows for the slot of the same name.
class TstGoodsQueries : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so that commands can open master windows by name.
    void initTestCase() { registerMasterWindows(); }
    // Runs after each test and each data row, even when a failed check has returned early. By then
    // the test's Fixture is gone, which is why tests that open windows also call closeAll
    // themselves at their end.
    void cleanup() { closeAll(); }

    // Each row names the editor to fill, its text, the category node and the sorted codes
    // expected. An empty editor name means no filter, and node 0 leaves the form's starting node
    // in place.
    void goodsQuery_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"1001", "10011", "1021", "2001", "kk1"};
        QTest::newRow("empty at the root") << ""
                                           << "" << 0 << all;
        QTest::newRow("code exact") << "Edit1"
                                    << "1001" << 0 << QStringList{"1001"};
        QTest::newRow("code trimmed") << "Edit1"
                                      << " 1001 " << 0 << QStringList{"1001"};
        // Only an explicit % widens the match: 1001 alone finds one goods, 1001% also finds 10011.
        QTest::newRow("code prefix") << "Edit1"
                                     << "1001%" << 0 << QStringList{"1001", "10011"};
        // The underscore stands for exactly one character, so 1001 and 1021 match but the five
        // characters of 10011 don't.
        QTest::newRow("one-character wildcard") << "Edit1"
                                                << "10_1" << 0 << QStringList{"1001", "1021"};
        // Matches inside the text without a wildcard: KKKL starts with KK, XKKB has it in the
        // middle. The next row expects the same from lower case.
        QTest::newRow("pinyin KK anywhere") << "Edit5"
                                            << "KK" << 0 << QStringList{"1001", "kk1"};
        QTest::newRow("pinyin kk") << "Edit5"
                                   << "kk" << 0 << QStringList{"1001", "kk1"};
        QTest::newRow("supplier code") << "Edit4"
                                       << "10003" << 0 << QStringList{"10011", "2001"};
        // The pattern is anchored at the end, so 小可可包 is left out.
        QTest::newRow("name pattern") << "Edit2"
                                      << "%可乐" << 0 << QStringList{"1001", "10011"};
        QTest::newRow("barcode") << "Edit3"
                                 << "6901" << 0 << QStringList{"1001"};
        // Node 1 brings in its own goods 1021, 10011 one level down and 1001 two levels down.
        QTest::newRow("three-level subtree") << ""
                                             << "" << 1 << QStringList{"1001", "10011", "1021"};
        QTest::newRow("leaf category") << ""
                                       << "" << 3 << QStringList{"1001"};
        // Both conditions must hold: KK alone finds 1001 and kk1, node 4 alone finds kk1 and 2001,
        // and only kk1 is in both.
        QTest::newRow("filter and subtree") << "Edit5"
                                            << "KK" << 4 << QStringList{"kk1"};
    }
    void goodsQuery()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(int, node);
        QFETCH(QStringList, expected);
        Fixture f;
        seed(f);
        ArchiveQueryForm form(QStringLiteral("Tcxspda"), f.context());
        if (node)
            form.chooseNode(node);
        // Covers both ways to start a query: Enter in a filter editor when there is one, otherwise
        // the button's slot.
        if (!editor.isEmpty()) {
            form.filter(editor)->setText(text);
            emit form.filter(editor)->returnPressed();  // Enter runs the query
        } else {
            form.Button1Click();
        }
        QCOMPARE(codes(form), expected);
        // A query that works must be silent, so any recorded message fails the row.
        QVERIFY(f.messages().messages().isEmpty());
    }

    // A category reached with the keys is the one queried, as a clicked one is.
    void goodsQuery_categoryChosenByKeys()
    {
        Fixture f;
        seed(f);
        ArchiveQueryForm form(QStringLiteral("Tcxspda"), f.context());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Expanded: the root, 食品, 饮料 > 碳酸饮料 > 可乐类 (the last).
        QTest::keyClick(form.tree(), Qt::Key_End);
        QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(codes(form), QStringList{"1001"});
        // One row up from 可乐类 is its parent 碳酸饮料, whose subtree adds 10011 to the 1001 found
        // before.
        QTest::keyClick(form.tree(), Qt::Key_Up);
        QTest::mouseClick(form.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QCOMPARE(codes(form), (QStringList{"1001", "10011"}));
    }

    // Customers of a region and every region below it, with or without contact.
    void partyQueries()
    {
        Fixture f;
        seed(f);
        ArchiveQueryForm customers(QStringLiteral("Tkhdacx"), f.context());
        // 华东 reaches down to 浦东, two levels below, so 00001 is found although it has no contact;
        // 00003 in 华北 is outside.
        customers.chooseNode(2);
        customers.Button1Click();
        QCOMPARE(codes(customers), (QStringList{"00001", "00002"}));
        // The chosen region stays in force for the second query. The NULL contact of 00001 passes
        // an empty filter but not one with text.
        customers.filter("Edit2")->setText("张");
        customers.Button1Click();
        QCOMPARE(codes(customers), QStringList{"00002"});

        ArchiveQueryForm suppliers(QStringLiteral("Tghsdacx"), f.context());
        suppliers.Button1Click();  // the root, chosen from the start
        QCOMPARE(codes(suppliers), (QStringList{"10001", "10003"}));
        suppliers.chooseNode(5);
        suppliers.Button1Click();
        QCOMPARE(codes(suppliers), QStringList{"10003"});

        // The second member has no phone, so it shows in the unfiltered list and drops out once
        // 138% is asked for.
        f.exec("INSERT INTO hyda (code, name, lxdh) VALUES ('8001', '会员甲', '1380'), ('8002', '会员乙', NULL)");
        ArchiveQueryForm members(QStringLiteral("Thydacx"), f.context());
        members.Button1Click();
        QCOMPARE(codes(members), (QStringList{"8001", "8002"}));
        members.filter("Edit2")->setText("138%");
        members.Button1Click();
        QCOMPARE(codes(members), QStringList{"8001"});
    }

    // 修改 opens the goods editor on the focused goods, through the command's rights test.
    void edit_withAndWithoutRight()
    {
        Fixture f;
        seed(f);
        QString edited;
        // Takes the place of the modal editor: it notes which goods the dialog stands on and
        // returns at once. The cast relies on this name being used for an ArchiveEditDialog.
        f.onModal("editsp", [&](QDialog &d) {
            edited = static_cast<master::ArchiveEditDialog &>(d).navigator()->dataset()->text("code");
            return 0;
        });
        {
            ArchiveQueryForm form(QStringLiteral("Tcxspda"), f.context());
            form.filter("Edit1")->setText("1021");
            form.Button1Click();
            form.Button3Click();
            QCOMPARE(edited, QString("1021"));
            QVERIFY(AppContext::findForm("spdawh"));
        }
        // The goods window from the first half must go, and the noted code be cleared, or the
        // checks below that nothing was opened would see leftovers.
        closeAll();
        edited.clear();
        // This operator may query goods but has no right to edit them, so the query works and only
        // the edit command is refused.
        f.set().addOperator("0002", "", {"货品资料查询"});
        f.set().logIn(f.context(), "0002");
        ArchiveQueryForm form(QStringLiteral("Tcxspda"), f.context());
        // Without a filter all five goods are found, so the refusal can't be put down to an empty
        // result.
        form.Button1Click();
        form.Button3Click();
        QVERIFY(edited.isEmpty());
        QVERIFY(!AppContext::findForm("spdawh"));
        QCOMPARE(f.messages().texts(), QStringList{"您无权执行该功能。"});
        closeAll();
    }

    // 打印标签 appends every found goods after the rows there, in one
    // transaction: a failing row adds none.
    void printTags()
    {
        Fixture f;
        seed(f);
        // lpad gives T01 to T20, two digits each, so text order equals number order and the first
        // and last tag can be checked.
        f.exec(
            "INSERT INTO spda (code, name, lb) SELECT 'T' || lpad(i::text, 2, '0'), '标签' || i, '食品' "
            "FROM generate_series(1, 20) i");
        f.exec("INSERT INTO spjq_t (spcode, spname) VALUES ('OLD', '旧')");
        ArchiveQueryForm form(QStringLiteral("Tcxspda"), f.context());
        form.filter("Edit1")->setText("T%");
        form.Button1Click();
        form.Button5Click();
        const QStringList added = tags(f);
        // The row already there plus 20 found goods make 21.
        QCOMPARE(added.size(), 21);
        QCOMPARE(added.first(), QString("OLD"));
        QCOMPARE(added.at(1), QString("T01"));
        QCOMPARE(added.last(), QString("T20"));
        // The print command opens the tag window itself; the cast gives null if it is absent or of
        // another class.
        auto *window = qobject_cast<Tspjqdy *>(AppContext::findForm("spjqdy"));
        QVERIFY(window);
        QCOMPARE(window->table()->rowCount(), 21);

        // The trigger fails the batch in the middle. Were the rows not in one transaction, the
        // nine tags T01 to T09 would stay and the count would be 30, not 21.
        f.exec(
            "CREATE FUNCTION refuse_t10() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.spcode = 'T10' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
        f.exec("CREATE TRIGGER refuse_t10 BEFORE INSERT ON spjq_t FOR EACH ROW EXECUTE FUNCTION refuse_t10()");
        form.Button5Click();
        QCOMPARE(tags(f).size(), 21);
        // One message in total also proves that the first, successful run reported nothing.
        QCOMPARE(f.messages().messages().size(), 1);
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
        closeAll();
    }

    // Look-up by code or barcode, one tag per 增加, deletes by row, 清空 of every row.
    void tagList()
    {
        Fixture f;
        seed(f);
        Tspjqdy window(f.context());
        auto *edit = window.findChild<QLineEdit *>("Edit1");
        auto *name = window.findChild<QLabel *>("Label2");
        QCOMPARE(name->text(), QString("商品名称"));
        // 6902 is a barcode; the tags it leads to carry the goods' code, 10011.
        edit->setText("6902");
        emit edit->returnPressed();
        QCOMPARE(name->text(), QString("百事可乐"));
        // Three presses after a single look-up give three rows: the found goods stay ready, and
        // equal tags are not merged.
        for (int i = 0; i < 3; ++i)
            window.Button1Click();
        QCOMPARE(tags(f), QStringList(3, "10011"));
        // An empty text finds nothing (an empty barcode never matches).
        edit->clear();
        emit edit->returnPressed();
        QVERIFY(name->text().isEmpty());
        // After a look-up that found nothing there is nothing to add, so the count stays at 3 and
        // the earlier goods aren't reused.
        window.Button1Click();
        QCOMPARE(tags(f).size(), 3);
        // 1001 is one goods' code and another's barcode: both are added.
        edit->setText("1001");
        emit edit->returnPressed();
        // One press adds two rows here, the goods matched by code before the one matched by
        // barcode.
        window.Button1Click();
        QCOMPARE(tags(f), (QStringList{"10011", "10011", "10011", "1001", "2001"}));
        // The second of the three rows of 10011 goes; the others stay.
        window.grid()->clearSelection();
        // Rows count from 0, so 1 is the second. With the selection cleared, the delete works on
        // this current row.
        window.table()->moveTo(1);
        window.Button3Click();
        QCOMPARE(tags(f), (QStringList{"10011", "10011", "1001", "2001"}));
        const int firstId = f.scalar("SELECT min(id) FROM spjq_t").toInt();
        QCOMPARE(f.scalar("SELECT count(*) FROM spjq_t WHERE id = :id", {{"id", firstId}}).toInt(), 1);

        // Printing hands the rows as listed to the price-tag print window.
        int printed = -1;
        // The count starts at -1, a value no row count can have, so a print window that isn't
        // opened fails the check too.
        f.onModal("dycxspda", [&](QDialog &d) {
            printed = static_cast<ReportTemplateForm &>(d).dataContext().rowCount("spjqdy.ADOTable1");
            return 0;
        });
        window.Button2Click();
        QCOMPARE(printed, 4);

        // Another workstation's rows go too.
        f.exec("INSERT INTO spjq_t (spcode) VALUES ('ELSE')");
        // The row just inserted by SQL isn't in the window's loaded rows, so clearing must act on
        // the whole table and not on the listed rows.
        window.Button4Click();
        QCOMPARE(f.scalar("SELECT count(*) FROM spjq_t").toInt(), 0);
        QCOMPARE(window.table()->rowCount(), 0);
        QVERIFY(f.messages().messages().isEmpty());
    }

    // A scanner's loop: each code comes with two Enters (the look-up moves to
    // 增加, the next Enter presses it and goes back to the code), codes one
    // after another with no wait; every scan adds its tag.
    void tagList_scanLoop()
    {
        Fixture f;
        seed(f);
        Tspjqdy window(f.context());
        QVERIFY(activate(window));
        QTest::mouseClick(window.findChild<QLineEdit *>("Edit1"), Qt::LeftButton);
        // Typing goes to whatever has the focus, so a wrong focus move would spoil the next scan.
        // Each code must also replace the one before, or the second look-up would not find 6901.
        // Scanning 6902 twice gives two tags.
        for (const char *scanned : {"6902", "6901", "6902"}) {
            testsupport::typeAtFocus(QString::fromLatin1(scanned));
            testsupport::pressAtFocus(Qt::Key_Return);
            testsupport::pressAtFocus(Qt::Key_Return);
        }
        QCOMPARE(tags(f), (QStringList{"10011", "1001", "10011"}));
        QCOMPARE(QApplication::focusWidget(), window.findChild<QLineEdit *>("Edit1"));
    }

    // The flags say whether Enter is pressed after a code is typed. A code that is only typed
    // counts as missing, and so does a confirmed one that no goods has.
    void merge_refusals_data()
    {
        QTest::addColumn<QString>("code1");
        QTest::addColumn<bool>("confirm1");
        QTest::addColumn<QString>("code2");
        QTest::addColumn<bool>("confirm2");
        QTest::addColumn<QString>("message");
        QTest::newRow("first not confirmed") << "1001" << false << "1021" << true << "请输入商品编码。";
        QTest::newRow("second unknown") << "1001" << true << "9999" << true << "请输入商品编码。";
        QTest::newRow("same code") << "1001" << true << "1001" << true << "两个商品编码不能相同。";
        // The typed texts differ in case and in a trailing blank, yet both name the goods kk1;
        // comparing them as plain strings would let goods be merged into itself.
        QTest::newRow("same code as the database compares")
            << "kk1" << true << "KK1 " << true << "两个商品编码不能相同。";
    }
    void merge_refusals()
    {
        QFETCH(QString, code1);
        QFETCH(bool, confirm1);
        QFETCH(QString, code2);
        QFETCH(bool, confirm2);
        QFETCH(QString, message);
        Fixture f;
        seed(f);
        Thbspda window(f.context());
        auto *e1 = window.findChild<QLineEdit *>("Edit1");
        auto *e2 = window.findChild<QLineEdit *>("Edit2");
        e1->setText(code1);
        if (confirm1)
            window.Edit1KeyDown();
        e2->setText(code2);
        if (confirm2)
            window.Edit2KeyDown();
        window.BitBtn1Click();
        QCOMPARE(f.messages().texts(), QStringList{message});
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
        // All five seeded goods must still be there after a refusal.
        QCOMPARE(f.scalar("SELECT count(*) FROM spda").toInt(), 5);
    }

    // A confirmed merge moves the lines, drops the goods and its stock, and logs it.
    void merge()
    {
        Fixture f;
        seed(f);
        f.exec("INSERT INTO ckda (code, name) VALUES ('001', '库')");
        // Stock and a sales line for 1021 give the merge something to drop and something to move.
        f.exec("INSERT INTO spkcda (ckcode, spcode, kcsl) VALUES ('001', '1021', 7)");
        f.exec("INSERT INTO spxs_s (spcode) VALUES ('1021')");
        Thbspda window(f.context());
        auto *e1 = window.findChild<QLineEdit *>("Edit1");
        auto *e3 = window.findChild<QLineEdit *>("Edit3");
        e1->setText("1021");
        window.Edit1KeyDown();
        QCOMPARE(e3->text(), QString("饮料"));
        // A changed code clears its name until Enter again.
        e1->setText("10211");
        QVERIFY(e3->text().isEmpty());
        e1->setText("1021");
        // The code needs a new Enter even though the text is back to what was confirmed before.
        window.Edit1KeyDown();
        window.findChild<QLineEdit *>("Edit2")->setText("1001");
        window.Edit2KeyDown();
        // The first try answers No and must leave the goods in place; the same window is then used
        // again with Yes.
        f.messages().expect("合并后将不能恢复，是否继续？", QMessageBox::No);
        window.BitBtn1Click();
        QCOMPARE(f.scalar("SELECT count(*) FROM spda WHERE code = '1021'").toInt(), 1);
        f.messages().expect("合并后将不能恢复，是否继续？", QMessageBox::Yes);
        f.messages().expect("商品资料档案合并成功。");
        window.BitBtn1Click();
        QVERIFY(f.messages().allShown());
        QVERIFY(e1->text().isEmpty());
        QCOMPARE(f.scalar("SELECT count(*) FROM spda WHERE code = '1021'").toInt(), 0);
        QCOMPARE(f.scalar("SELECT count(*) FROM spkcda WHERE spcode = '1021'").toInt(), 0);
        // Shows the direction of the merge: the first code disappears and its lines go over to the
        // second.
        QCOMPARE(f.scalar("SELECT spcode FROM spxs_s").toString(), QString("1001"));
        window.pages()->setCurrentIndex(1);
        // A single entry means that the try answered with No was not logged.
        QCOMPARE(window.log()->rowCount(), 1);
        QCOMPARE(window.log()->text("code1") + "/" + window.log()->text("code2") + "/" + window.log()->text("czy"),
                 QString("1021/1001/SYSTEM"));
    }

    // The merge by keys alone: each code confirmed with Enter, Enter on the
    // focused 确定 asks, and the answer merges.
    void merge_byKeys()
    {
        Fixture f;
        seed(f);
        Thbspda window(f.context());
        QVERIFY(activate(window));
        QTest::mouseClick(window.findChild<QLineEdit *>("Edit1"), Qt::LeftButton);
        testsupport::typeAtFocus("1021");
        testsupport::pressAtFocus(Qt::Key_Return);
        testsupport::typeAtFocus("1001");
        testsupport::pressAtFocus(Qt::Key_Return);
        // The question is asked and answered while the last Enter is being handled, so both
        // replies have to be waiting before that key is sent. The Enters after the codes have
        // already moved the focus to the second editor and then to 确定.
        f.messages().expect("合并后将不能恢复，是否继续？", QMessageBox::Yes);
        f.messages().expect("商品资料档案合并成功。");
        testsupport::pressAtFocus(Qt::Key_Return);
        QVERIFY(f.messages().allShown());
        QCOMPARE(f.scalar("SELECT count(*) FROM spda WHERE code = '1021'").toInt(), 0);
        QCOMPARE(f.scalar("SELECT code1 || '>' || code2 FROM sphb").toString(), QString("1021>1001"));
    }

    // The kept goods deleted after it was confirmed: the function refuses,
    // the codes stay and nothing is reported as done.
    void merge_keptGoodsGone()
    {
        Fixture f;
        seed(f);
        Thbspda window(f.context());
        window.findChild<QLineEdit *>("Edit1")->setText("1021");
        window.Edit1KeyDown();
        window.findChild<QLineEdit *>("Edit2")->setText("kk1");
        window.Edit2KeyDown();
        // The goods is removed behind the window's back, so its confirmation still stands and only
        // the database can notice.
        f.exec("DELETE FROM spda WHERE code = 'kk1'");
        f.messages().queueAnswer(QMessageBox::Yes);
        window.BitBtn1Click();
        // The two messages are the question and then the error; a success notice would make three
        // or be the last.
        QCOMPARE(f.messages().messages().size(), 2);
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
        QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("1021"));
        QCOMPARE(f.scalar("SELECT count(*) FROM sphb").toInt(), 0);
    }
};

// Supplies a main function with a QApplication, which widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstGoodsQueries)
#include "tst_goodsqueries.moc"
