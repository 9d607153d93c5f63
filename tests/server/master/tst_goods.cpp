/*
 * Checks the goods archive from the pinyin helper through the list and its editor to the recipe
 * window of a combined item. Most tests seed goods with seedGoods, open the list for Tspdawh and
 * hand a lambda to inEditor, which runs it while the modal editor is open. The lambda types, picks
 * and posts through the bound editors, and the test then compares the stored rows and the
 * messages. Editor and list work on one dataset, so form.table() tells inside the lambda whether a
 * row is being browsed or inserted. Handlers for nested dialogs must be registered before the step
 * that opens them.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringDecoder>
#include <QToolButton>
#include <QtTest>

#include "DialogDriver.h"
#include "MasterFixture.h"
#include "platform/BoundEditors.h"
#include "platform/DecimalEdit.h"
#include "server/common/PinyinInitials.h"
#include "server/master/ArchiveEditDialog.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/TreeForms.h"
#include "server/master/Tzhspda.h"

using master::ArchiveEditDialog;
using mastertest::Fixture;
using platform::NavigatorBar;
using State = platform::Dataset::State;

namespace {

// Categories 饮料 > 碳酸饮料 and 食品, two suppliers, two warehouses and
// `count` goods 100001… in 碳酸饮料 from supplier 10001.
void seedGoods(Fixture &f, int count)
{
    // A parent id of 0 marks a top-level category; 碳酸饮料 names 饮料, id 1, as its parent.
    f.exec("INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (1, '饮料', 0), (2, '碳酸饮料', 1), (3, '食品', 0)");
    f.exec("INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (1, '华东', 0)");
    f.exec("INSERT INTO ghsda (code, name, dq) VALUES ('10001', '供货商甲', '华东'), ('10002', '供货商乙', '华东')");
    f.exec("INSERT INTO ckda (code, name) VALUES ('001', '一号库'), ('002', '二号库')");
    // Item i gets code 100000 + i, name 货品i and barcode 69i, so the second one is 100002, 货品2,
    // 692. The prices agree with the 17 percent rate: 10 × 1.17 = 11.70.
    f.exec(
        "INSERT INTO spda (code, name, lb, mainghs, barcode, pybm, jhj, suilu, wsjj, lsj) "
        "SELECT (100000 + i)::text, '货品' || i, '碳酸饮料', '10001', '69' || i, 'HP' || i, 11.70, 17, 10, 15 "
        "FROM generate_series(1, :n) i",
        {{"n", count}});
}

// Opens the list's current item and runs the body inside the editor. The body is captured by
// reference, so the handler has to run before this function returns. A failed QCOMPARE in the body
// leaves only the lambda; the caller's checks after inEditor still run. Returning 0 closes the
// editor as rejected, so whatever is to be saved must be posted in the body.
void inEditor(Fixture &f, ArchiveListForm &form, const std::function<void(ArchiveEditDialog &)> &body)
{
    f.onModal("editsp", [&](QDialog &d) {
        body(static_cast<ArchiveEditDialog &>(d));
        return 0;
    });
    form.editCurrent();
}

// Gives null when the window has no line edit of that name. The callers use the result unchecked,
// so the name must exist.
QLineEdit *line(QWidget &w, const char *name) { return w.findChild<QLineEdit *>(name); }

// Types into a bound editor and leaves it, as Tab would.
void enter(QWidget &d, const char *name, const QString &text)
{
    QLineEdit *e = line(d, name);
    e->setText(text);
    // Setting the text from code does not raise editingFinished, so the signal is sent by hand; it
    // is what makes the bound editor take the text over.
    emit e->editingFinished();
}

// Chooses a category through the tree picker. The handler goes in first because pick opens the
// picker modally; the handler moves to the category and accepts, so the name ends up in the row
// being edited.
void pickCategory(Fixture &f, ArchiveEditDialog &d, const QString &category)
{
    f.onModal("xzlb", [category](QDialog &picker) {
        static_cast<TreePicker &>(picker).locate(category);
        return int(QDialog::Accepted);
    });
    d.pick("lb");
}

// Types the supplier's name and commits it. The row stores the code that belongs to the name: 供货商乙
// becomes 10002.
void pickSupplier(ArchiveEditDialog &d, const QString &name)
{
    auto *ed3 = d.findChild<platform::DbLookupEdit *>("Ed3");
    ed3->setEditText(name);
    ed3->commit();
}

// Lets the data rows name a character by its GBK bytes, which matters where the test is about the
// edge of a code range. The bytes are read up to the terminating zero.
QString gbkChar(const char *bytes)
{
    QStringDecoder gbk("GBK");
    return gbk.decode(QByteArray(bytes));
}

}  // namespace

// Qt Test runs the private slots in order; a slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending.
class TstGoods : public QObject
{
    Q_OBJECT

private slots:
    void pinyinInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Each Chinese character gives one capital letter and ASCII is copied, so four characters
        // and 500ml become KKKL500ml.
        QTest::newRow("cola 500ml") << "可口可乐500ml"
                                    << "KKKL500ml";
        // A character without an initial becomes a blank instead of vanishing, hence a blank on
        // either side of ZP.
        QTest::newRow("full-width brackets") << "（赠品）"
                                             << " ZP ";
        QTest::newRow("学 is X") << "学"
                                 << "X";
        // This row and the next take the two ends of the range that has initials, where a wrong
        // comparison would lose a character.
        QTest::newRow("first code B0A1") << gbkChar("\xB0\xA1") << "A";
        QTest::newRow("last code D7F9") << gbkChar("\xD7\xF9") << "Z";
        // D8A1 lies beyond D7F9 and gives a blank. The letter after it shows that the walk goes
        // on.
        QTest::newRow("level-2 character") << gbkChar("\xD8\xA1") + "a"
                                           << " a";
        QTest::newRow("extension outside the ranges") << gbkChar("\x81\x40") << " ";
        // B140 is outside the level-1 table but its value falls between the codes for B, so it
        // counts as B; 8140 above lies below B0A1 and gives a blank.
        QTest::newRow("extension inside range B") << gbkChar("\xB1\x40") << "B";
        // The emoji takes two UTF-16 units but must give one blank, and the Hangul syllable gives
        // another: K, blank, L, blank, b.
        QTest::newRow("outside GBK keeps the walk") << "可\U0001F600乐한b"
                                                    << "K L b";
        QTest::newRow("ASCII as it stands") << "Ab 1-%"
                                            << "Ab 1-%";
    }
    void pinyinInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PinyinInitials(name), expected);
    }

    // The list: the supplier's name beside its code; 主供货商 hides both.
    void list_supplierName()
    {
        Fixture f;
        seedGoods(f, 3);
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        QCOMPARE(form.windowTitle(), QString("货品档案"));
        QCOMPARE(form.table()->text("ghsname"), QString("供货商甲"));
        QCOMPARE(form.table()->text("code"), QString("100001"));
        // A supplier changed elsewhere shows once the row is read again.
        f.exec("UPDATE spda SET mainghs = '10002' WHERE code = '100001'");
        form.table()->refresh();
        QCOMPARE(form.table()->text("ghsname"), QString("供货商乙"));
        QAction *toggle = form.findChild<QAction *>("N10");
        QCOMPARE(toggle->text(), QString("主供货商"));
        // One menu action governs two columns, the stored code and the name looked up for it, so
        // both must go together.
        toggle->trigger();
        QVERIFY(!form.grid()->isColumnVisible("mainghs"));
        QVERIFY(!form.grid()->isColumnVisible("ghsname"));
        // The question is announced together with its answer before the click; allShown then
        // confirms that it really appeared.
        f.messages().expect("真的要删除货品档案吗?  代号:100001 名称:货品1", QMessageBox::Yes);
        form.BitBtn3Click();
        QVERIFY(f.messages().allShown());
        QCOMPARE(f.scalar("SELECT count(*) FROM spda").toInt(), 2);
    }

    // 增加 shows the next code at once and the opening stock; a new item's
    // opening stock is its stock in every warehouse; pybm follows the name.
    void insert_newCodeAndOpeningStock()
    {
        Fixture f;
        seedGoods(f, 1177);
        f.exec("UPDATE spda SET code = 'G' || code");  // 101177 stays free
        // With the stock table emptied, the stock rows found at the end can only come from the
        // save below.
        f.exec("DELETE FROM spkcda");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            // isVisibleTo asks whether the field would show if the dialog did, so the check does
            // not depend on the dialog being on screen.
            QVERIFY(!d.editorOf("qckc")->isVisibleTo(&d));
            d.navigator()->click(NavigatorBar::Insert);
            // The last of the 1177 seeded items had this number until the G prefix freed it. The
            // proposed code can still be changed, but becomes read-only once the row is posted.
            QCOMPARE(line(d, "dxDBEdit1")->text(), QString("101177"));
            QVERIFY(!line(d, "dxDBEdit1")->isReadOnly());
            QVERIFY(d.editorOf("qckc")->isVisibleTo(&d));
            // While a new row is pending, neither copying nor a further insert may start.
            QVERIFY(!d.findChild<QToolButton *>("Button1")->isEnabled());
            QVERIFY(!d.navigator()->button(NavigatorBar::Insert)->isEnabled());
            enter(d, "dxDBEdit2", "可口可乐500ml");
            pickCategory(f, d, "碳酸饮料");
            pickSupplier(d, "供货商乙");
            // This is the opening stock. It reappears below as 5 in warehouse 001 and 5 in
            // warehouse 002.
            enter(d, "dxDBEdit5", "5");
            d.navigator()->click(NavigatorBar::Post);
            QCOMPARE(form.table()->state(), State::Browse);
            QVERIFY(line(d, "dxDBEdit1")->isReadOnly());
            QVERIFY(!d.editorOf("qckc")->isVisibleTo(&d));
            QCOMPARE(form.table()->text("ghsname"), QString("供货商乙"));
        });
        QVERIFY(f.messages().messages().isEmpty());
        // The closing 001 is three flags in a row, not a code: czsp 0, zhsp 0 and sybz 1, none of
        // them entered in the editor.
        QCOMPARE(f.scalar("SELECT name || '/' || pybm || '/' || mainghs || '/' || czsp || zhsp || sybz "
                          "FROM spda WHERE code = '101177'")
                     .toString(),
                 QString("可口可乐500ml/KKKL500ml/10002/001"));
        QCOMPARE(f.scalar("SELECT string_agg(ckcode || ':' || kcsl::int, ',' ORDER BY ckcode) FROM spkcda "
                          "WHERE spcode = '101177'")
                     .toString(),
                 QString("001:5,002:5"));
    }

    // Each refusal has its message; the row stays new for correction.
    void save_refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("category");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // The name here is a single blank, so a name made of white space counts as missing.
        QTest::newRow("no name") << " " << true << true << ""
                                 << ""
                                 << "请输入货品名称.";
        QTest::newRow("no category") << "甲" << false << true << ""
                                     << ""
                                     << "请输入货品类别.";
        QTest::newRow("no supplier") << "甲" << true << false << ""
                                     << ""
                                     << "请输入主供货商.";
        // 691 is the barcode seedGoods gave to item 1.
        QTest::newRow("barcode of another") << "甲" << true << true << "691"
                                            << ""
                                            << "条码重复,请重新输入.";
        // 100002 is the second seeded item. An empty code in the other rows means that the
        // proposed one is kept.
        QTest::newRow("code taken") << "甲" << true << true << ""
                                    << "100002"
                                    << "输入资料有错,不能保存.";
    }
    void save_refused()
    {
        QFETCH(QString, name);
        QFETCH(bool, category);
        QFETCH(bool, supplier);
        QFETCH(QString, barcode);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Fixture f;
        seedGoods(f, 2);
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Insert);
            if (!code.isEmpty())
                enter(d, "dxDBEdit1", code);
            enter(d, "dxDBEdit2", name);
            if (category)
                pickCategory(f, d, "碳酸饮料");
            if (supplier)
                pickSupplier(d, "供货商甲");
            enter(d, "dxDBButtonEdit2", barcode);
            d.navigator()->click(NavigatorBar::Post);
            // The whole list is compared, so a refusal must give exactly one message, even where
            // several fields are handled before the save.
            QCOMPARE(f.messages().texts(), QStringList{message});
            QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
            QCOMPARE(form.table()->state(), State::Insert);
        });
        // The editor was closed with the refused row still pending, and the count of 2 shows that
        // nothing of it reached the table.
        QCOMPARE(f.scalar("SELECT count(*) FROM spda").toInt(), 2);
    }

    // A goods item saved again with its own barcode is accepted; empty barcodes never clash.
    void save_ownBarcode()
    {
        Fixture f;
        seedGoods(f, 2);
        // Both items now share the empty barcode, so posting the second one below would fail if
        // empty values were compared.
        f.exec("UPDATE spda SET barcode = ''");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            enter(d, "dxDBButtonEdit2", "6900");
            d.navigator()->click(NavigatorBar::Post);
            // The first post stored 6900. This second change makes the row meet its own barcode in
            // the duplicate check, which must leave the row itself out.
            enter(d, "dxDBEdit4", "12");
            d.navigator()->click(NavigatorBar::Post);
            d.navigator()->click(NavigatorBar::Next);
            enter(d, "dxDBEdit3", "瓶");
            d.navigator()->click(NavigatorBar::Post);
        });
        QVERIFY(f.messages().messages().isEmpty());
        // Item 1 reads 6900, 12 and an empty unit; item 2 reads an empty barcode, 1 and 瓶. The 1
        // and the empty unit were not entered by this test.
        QCOMPARE(f.scalar("SELECT string_agg(barcode || '/' || bzgg || '/' || jldw, ',' ORDER BY code) FROM spda")
                     .toString(),
                 QString("6900/12/,/1/瓶"));
    }

    // Showing records changes nothing: no edit, pybm and prices as stored.
    void browse_changesNothing()
    {
        Fixture f;
        seedGoods(f, 3);
        // The stored values contradict the rules on purpose. At 17 percent a price of 3 would give
        // 3.51 and a price of 20 would give 17.09, and the initials would not be OLD, so any
        // recalculation while browsing shows up in the final count.
        f.exec("UPDATE spda SET pybm = 'OLD', jhj = 20, wsjj = 3");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.navigator()->click(NavigatorBar::Next);
            d.navigator()->click(NavigatorBar::Last);
            d.navigator()->click(NavigatorBar::First);
            QCOMPARE(form.table()->state(), State::Browse);
            QVERIFY(!d.navigator()->button(NavigatorBar::Post)->isEnabled());
            QVERIFY(d.findChild<QToolButton *>("Button1")->isEnabled());
            // Tabbing through the price editors changes no price either.
            for (const char *name : {"dxDBEdit6", "dxDBEdit15"})
                emit line(d, name)->editingFinished();
            QCOMPARE(form.table()->state(), State::Browse);
        });
        QCOMPARE(f.scalar("SELECT count(*) FROM spda WHERE pybm = 'OLD' AND jhj = 20 AND wsjj = 3").toInt(), 3);
    }

    // Tax both ways, at four places stored at two; a rate of -100 is ignored.
    void tax_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rate");  // typed first when not empty
        QTest::addColumn<QString>("jhj");
        QTest::addColumn<QString>("wsjj");
        // 10 × 1.17 = 11.70; the next row goes the other way, 11.70 / 1.17 = 10.
        QTest::newRow("wsjj 10 gives jhj 11.70") << "dxDBEdit15"
                                                 << "10"
                                                 << ""
                                                 << "11.70"
                                                 << "10.00";
        QTest::newRow("jhj 11.70 gives wsjj 10") << "dxDBEdit6"
                                                 << "11.70"
                                                 << ""
                                                 << "11.70"
                                                 << "10.00";
        // 1 / 1.17 is 0.8547 at four places and is stored as 0.85.
        QTest::newRow("jhj 1 at 17%") << "dxDBEdit6"
                                      << "1"
                                      << ""
                                      << "1.00"
                                      << "0.85";
        // Changing only the rate keeps jhj and recomputes wsjj: 5 / 1.13 = 4.4248, stored as 4.42.
        QTest::newRow("rate 13 follows") << ""
                                         << ""
                                         << "13"
                                         << "5.00"
                                         << "4.42";
        // A rate of -100 makes the factor 1 + rate / 100 zero, and dividing by it is impossible.
        // The typed 8 is stored and wsjj keeps its starting value of 1.
        QTest::newRow("rate -100 ignored") << "dxDBEdit6"
                                           << "8"
                                           << "-100"
                                           << "8.00"
                                           << "1.00";
    }
    void tax()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QFETCH(QString, jhj);
        QFETCH(QString, wsjj);
        Fixture f;
        seedGoods(f, 1);
        // Known starting prices let a row tell a recomputed value from an untouched one.
        f.exec("UPDATE spda SET jhj = 5, wsjj = 1");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            // The rate goes in before the price, so the price is converted at the new rate.
            if (!rate.isEmpty()) {
                auto *pick = d.findChild<platform::DbPickList *>("dxDBPickEdit1");
                pick->setEditText(rate);
                pick->commit();
            }
            if (!editor.isEmpty())
                enter(d, qPrintable(editor), typed);
            d.navigator()->click(NavigatorBar::Post);
        });
        QVERIFY(f.messages().messages().isEmpty());
        QCOMPARE(f.scalar("SELECT jhj::text || '/' || wsjj::text FROM spda").toString(), jhj + "/" + wsjj);
    }

    // The rate shows as listed or typed once in the row, not as the edited decimal.
    void rate_shownAsTyped()
    {
        Fixture f;
        seedGoods(f, 1);
        f.exec("UPDATE spda SET suilu = 13");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            auto *pick = d.findChild<platform::DbPickList *>("dxDBPickEdit1");
            QCOMPARE(pick->currentText(), QString("13"));
            pick->setCurrentIndex(0);
            // Setting the index from code does not raise activated, so the signal that stands for
            // the user's choice is sent by hand.
            emit pick->activated(0);
            QCOMPARE(pick->currentText(), QString("17"));
            QCOMPARE(pick->currentIndex(), 0);
            pick->setEditText("6");
            QVERIFY(pick->commit());
            QCOMPARE(pick->currentText(), QString("6"));
            d.navigator()->click(NavigatorBar::Post);
        });
        QVERIFY(f.messages().messages().isEmpty());
        // The rate is stored as a plain 6, without decimal places, just as it was typed.
        QCOMPARE(f.scalar("SELECT suilu::text FROM spda").toString(), QString("6"));
    }

    // 复制 carries the listed fields only; the copy's code is given at save.
    void copy()
    {
        Fixture f;
        seedGoods(f, 1);
        // The source row gets a value in each of these fields, so a field the copy leaves out can
        // be told from one that was carried over.
        f.exec(
            "UPDATE spda SET jldw = '瓶', bzgg = 24, hyj = 14, pfj = 13, kcsx = 90, kcxx = 9, czsp = 1, "
            "zhsp = 1, cxj = 12, cxbz = 1, jqj = 9, cd = '上海', bz = '备', barcode = '6901'");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.findChild<QToolButton *>("Button1")->click();
            QCOMPARE(form.table()->state(), State::Insert);
            // Unlike a plain insert, the copy shows no code yet. Posting gives it 100002, the next
            // after the only item.
            QVERIFY(line(d, "dxDBEdit1")->text().isEmpty());
            QVERIFY(d.editorOf("qckc")->isVisibleTo(&d));
            d.navigator()->click(NavigatorBar::Post);
        });
        QVERIFY(f.messages().messages().isEmpty());
        // The fields up to sybz are the copied ones; from barcode on they come out empty or zero.
        // concat_ws skips nulls together with their separator, so the two slashes at the end also
        // prove that cd and bz are empty texts and not null. The wsjj of 0.00 beside a jhj of
        // 11.70 shows that copying does not run the tax calculation.
        QCOMPARE(f.scalar("SELECT concat_ws('/', name, pybm, lb, mainghs, jldw, bzgg, jhj, lsj, hyj, pfj, kcsx, kcxx, "
                          "czsp, zhsp, sybz, barcode, suilu, wsjj, jqj, cxj, cxbz, cd, bz) FROM spda "
                          "WHERE code = '100002'")
                     .toString(),
                 QString("货品1/HP1/碳酸饮料/10001/瓶/24/11.70/15.00/14.00/13.00/90/9/1/1/1//0/0.00/0.00/0.00/0//"));
    }

    // 秤重方式 shows and stores the weighing flag: 重计 = 1, 数计 = 0; text
    // outside the list and an emptied editor are refused, the flag kept.
    void weighing_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fromList");  // else typed and Enter
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("saved");
        QTest::newRow("数计 to 重计 from the list") << 0 << "数计"
                                                    << "重计" << true << "" << 1;
        QTest::newRow("重计 to 数计 from the list") << 1 << "重计"
                                                    << "数计" << true << "" << 0;
        QTest::newRow("重计 typed") << 0 << "数计"
                                    << "重计" << false << "" << 1;
        // A refused entry gives its message and the saved value equals the stored one: 0 here, 1
        // in the row for the emptied editor.
        QTest::newRow("unlisted text") << 0 << "数计"
                                       << "称重" << false << "秤重方式：中没有“称重”，请从列表中选择." << 0;
        QTest::newRow("emptied") << 1 << "重计"
                                 << "" << false << "秤重方式：不能为空，请从列表中选择." << 1;
    }
    void weighing()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(bool, fromList);
        QFETCH(QString, message);
        QFETCH(int, saved);
        Fixture f;
        seedGoods(f, 1);
        f.exec("UPDATE spda SET czsp = :v", {{"v", stored}});
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            auto *pick = d.findChild<platform::DbPickList *>("dxDBPickEdit2");
            QStringList items;
            for (int i = 0; i < pick->count(); ++i)
                items << pick->itemText(i);
            QCOMPARE(items, (QStringList{"重计", "数计"}));
            QCOMPARE(pick->currentText(), shown);
            pick->setFocus();
            if (fromList) {
                // The cast calls QComboBox's own findText to get the position of the wanted entry.
                // activated is sent by hand because setting the index does not raise it.
                pick->setCurrentIndex(static_cast<QComboBox *>(pick)->findText(chosen));
                emit pick->activated(pick->currentIndex());
            } else {
                pick->setEditText(chosen);
                // Return is the step that commits typed text, and it is where unlisted or empty
                // text is turned down.
                QTest::keyClick(pick, Qt::Key_Return);
            }
            d.navigator()->click(NavigatorBar::Post);
            QCOMPARE(form.table()->state(), State::Browse);
        });
        // The refusal must be reported once only, although the row is posted after the Return key
        // was already handled.
        QCOMPARE(f.messages().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.scalar("SELECT czsp FROM spda").toInt(), saved);
        // A null would read as 0 and pass for 数计 in the comparison above, so it is ruled out
        // separately.
        QVERIFY(!f.scalar("SELECT czsp FROM spda").isNull());
    }

    // The button has two conditions: the item must be combined and the row must have no unsaved
    // input. The test meets them one after the other, so the order of the two messages matters,
    // and the recipe window must not open in either case.
    void combinedButton_refusals()
    {
        Fixture f;
        seedGoods(f, 1);
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            d.SpeedButton1Click();
            f.exec("UPDATE spda SET zhsp = 1");
            // The flag was changed directly in the database, so the editor's row has to be read
            // again before the button can see it.
            d.navigator()->click(NavigatorBar::Refresh);
            // An unsaved unit is enough to put the row into edit state and bring up the second
            // refusal.
            enter(d, "dxDBEdit3", "盒");
            d.SpeedButton1Click();
        });
        QCOMPARE(f.messages().texts(), (QStringList{"此货品不是组合货品.", "请先保存输入的数据."}));
        QVERIFY(!f.modalsRun().contains("zhspda"));
    }

    // The recipe: the picker offers goods in use that are not combined;
    // duplicates stay; quantities above zero at three places; 删除 asks nothing.
    void recipe()
    {
        Fixture f;
        seedGoods(f, 4);
        // Item 100001 is combined and 100004 is out of use, which leaves 100002 and 100003 for the
        // picker to offer.
        f.exec("UPDATE spda SET zhsp = 1 WHERE code = '100001'");
        f.exec("UPDATE spda SET sybz = 0 WHERE code = '100004'");
        ArchiveListForm form(QStringLiteral("Tspdawh"), f.context());
        QStringList offered;
        inEditor(f, form, [&](ArchiveEditDialog &d) {
            f.onModal("zhspda", [&](QDialog &dialog) {
                auto &recipe = static_cast<Tzhspda &>(dialog);
                // The picker opens from inside the recipe window, so its handler is registered
                // here, before the button that opens it is pressed.
                f.onModal("xzzhsp", [&](QDialog &p) {
                    auto &picker = static_cast<Txzzhsp &>(p);
                    for (int r = 0; r < picker.table()->rowCount(); ++r)
                        offered << picker.table()->valueAt(r, 0).toString();
                    picker.table()->moveTo(0);
                    // Each press adds a line at once: 100002 twice and 100003 once. The three
                    // lines stay although the picker then ends as rejected.
                    picker.BitBtn1Click();
                    picker.BitBtn1Click();
                    picker.table()->moveTo(1);
                    picker.BitBtn1Click();
                    return int(QDialog::Rejected);
                });
                recipe.BitBtn1Click();
                // QCOMPARE leaves its function with a plain return, which does not compile in a
                // lambda that returns int. The small inner lambda takes that return, and the
                // handler runs on after a failure.
                [&] { QCOMPARE(recipe.table()->rowCount(), 3); }();
                recipe.table()->moveTo(0);
                auto *sl = line(recipe, "dxDBEdit1");
                // 0.0004 is above zero but becomes 0.000 at three places, so it is refused like
                // the others. Four refusals give the four equal messages checked below.
                for (const char *refused : {"0", "-1", "abc", "0.0004"}) {
                    sl->setText(refused);
                    emit sl->editingFinished();
                }
                sl->setText("0.5");
                emit sl->editingFinished();
                // The focused line goes without a question when nothing is selected.
                recipe.grid()->clearSelection();
                // Row 2 is the line for 100003. Its removal leaves the two lines for 100002, the
                // first with the quantity 0.5 entered above.
                recipe.table()->moveTo(2);
                recipe.BitBtn2Click();
                return 0;
            });
            d.SpeedButton1Click();
        });
        QCOMPARE(offered, (QStringList{"100002", "100003"}));
        QCOMPARE(f.messages().texts(), QStringList(4, "数量必须是大于零的数字."));
        QCOMPARE(f.scalar("SELECT string_agg(spcode || ':' || sl::text, ',' ORDER BY id) FROM zhspda "
                          "WHERE code = '100001'")
                     .toString(),
                 QString("100002:0.500,100002:1.000"));
    }

    // The recipe and its picker answered by keys alone: Tab leaves the lists,
    // Enter on a focused button presses it, Enter in 数量 stores it, Escape
    // closes and stores nothing typed.
    void recipe_byKeys_data()
    {
        // The keys are pressed one after another, separated by blanks, and quoted text is typed.
        // Focus starts in the list: one Tab reaches 数量, two 增加, three 删除 and four 退出, while
        // Shift+Tab goes round to 退出 directly.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pickerKeys");  // when 增加 opens the picker
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<bool>("open");
        // The single line the test seeds, and so the expected recipe wherever the keys must change
        // nothing.
        const QString one = QStringLiteral("100002:1.000");
        QTest::newRow("数量: Enter stores") << "Tab Ctrl+A '2' Return"
                                            << ""
                                            << "100002:2.000" << true;
        // The typed 2 must not be stored when Escape closes the window, so the quantity stays
        // 1.000.
        QTest::newRow("数量: Escape stores nothing") << "Tab Ctrl+A '2' Esc"
                                                     << "" << one << false;
        // The picker's Escape closes only the picker; the added line stays and the recipe window
        // remains open.
        QTest::newRow("增加, 选择 by Enter, Escape") << "Tab Tab Return"
                                                     << "Tab Return Esc" << one + ",100002:1.000" << true;
        QTest::newRow("增加, Escape adds nothing") << "Tab Tab Return"
                                                   << "Down Esc" << one << true;
        QTest::newRow("删除 by Enter") << "Tab Tab Tab Return"
                                       << ""
                                       << "" << true;
        QTest::newRow("退出 by Enter") << "Tab Tab Tab Tab Return"
                                       << "" << one << false;
        QTest::newRow("退出 by Shift+Tab, Enter") << "Shift+Tab Return"
                                                  << "" << one << false;
    }
    void recipe_byKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pickerKeys);
        QFETCH(QString, recipe);
        QFETCH(bool, open);
        Fixture f;
        seedGoods(f, 4);
        f.exec("UPDATE spda SET zhsp = 1 WHERE code = '100001'");
        f.exec("INSERT INTO zhspda (code, spcode, sl) VALUES ('100001', '100002', 1)");
        f.onModal("xzzhsp", [&](QDialog &picker) {
            picker.show();
            // The keys go to whichever widget has the focus, so the handler waits until the focus
            // is inside the picker. The inner lambda is there because the macro returns without a
            // value.
            [&] { QTRY_VERIFY(picker.isAncestorOf(QApplication::focusWidget())); }();
            testsupport::keysAtFocus(pickerKeys);
            // The picker's key sequences end with Escape, so it should be closed by now. Its state
            // is noted first and the window hidden before the check, so a failure does not leave
            // it on screen.
            const bool stayed = picker.isVisible();
            picker.hide();
            [&] { QVERIFY(!stayed); }();
            return picker.result();
        });
        // The window is opened directly on a database and a goods code, with no list or editor
        // around it.
        Tzhspda window(f.context().db(), "100001");
        window.show();
        QTRY_VERIFY(window.isAncestorOf(QApplication::focusWidget()));
        testsupport::keysAtFocus(keys);
        // string_agg gives null when no line is left, so coalesce turns that into the empty text
        // expected after 删除.
        QCOMPARE(f.scalar("SELECT coalesce(string_agg(spcode || ':' || sl::text, ',' ORDER BY id), '') FROM zhspda "
                          "WHERE code = '100001'")
                     .toString(),
                 recipe);
        QCOMPARE(window.isVisible(), open);
        QCOMPARE(f.messages().texts(), QStringList());
        // The picker must have run exactly once if the row has keys for it, and not at all
        // otherwise.
        QCOMPARE(f.modalsRun().size(), int(!pickerKeys.isEmpty()));
    }

    // Deletion takes all selected lines, not just the current one, and stays within the window's
    // own recipe.
    void recipe_deleteSelected()
    {
        Fixture f;
        seedGoods(f, 4);
        // The last line belongs to another recipe, 100009, and uses the same goods 100002. It must
        // not be listed and must survive the deletion, which is why one row is left in the table.
        f.exec(
            "INSERT INTO zhspda (code, spcode, sl) VALUES ('100001', '100002', 1), ('100001', '100003', 1), "
            "('100001', '100004', 1), ('100009', '100002', 1)");
        Tzhspda recipe(f.context().db(), "100001");
        QCOMPARE(recipe.table()->rowCount(), 3);
        recipe.grid()->selectAll();
        recipe.BitBtn2Click();
        QCOMPARE(recipe.table()->rowCount(), 0);
        QCOMPARE(f.scalar("SELECT count(*) FROM zhspda").toInt(), 1);
        recipe.BitBtn2Click();  // an empty recipe: nothing happens
        QVERIFY(f.messages().messages().isEmpty());
    }
};

QTEST_MAIN(TstGoods)
#include "tst_goods.moc"
