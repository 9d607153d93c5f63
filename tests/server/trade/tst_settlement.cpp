/*
 * Tests how payments to suppliers and collections from customers settle approved receipts and
 * deliveries, through the approval dialog of a receipt and through the settlement windows
 * themselves. A test builds its own fixture, writes master data and documents by SQL, drives the
 * widgets by their object names and then compares table contents, mostly as text. The open amount
 * of a document is its zje less its yfje; an approved settlement raises yfje on the documents and
 * lowers the party's balance ye. Actions run to their end inside the triggering call, so message
 * answers and dialog steps have to be queued before the action that needs them.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

#include "DialogDriver.h"
#include "WindowFixture.h"
#include "platform/DataGrid.h"
#include "platform/MoneyEdit.h"
#include "server/common/DocumentForm.h"
#include "server/common/DocumentStore.h"
#include "server/common/MenuCommands.h"
#include "server/common/PrintKinds.h"
#include "server/trade/ApprovePostDialog.h"
#include "server/trade/SettlementWindows.h"
#include "server/trade/TradeWindows.h"

using testsupport::DialogDriver;
using testsupport::ModalWindow;
using testsupport::WindowFixture;

namespace {

// The question and the success text are compared word for word, punctuation included. The approval
// dialog and the settlement windows use the same pair, so both kinds of test share them.
const QString kApproveQuestion = QStringLiteral("审核入账后将不能修改单据,是否继续?");
const QString kApproved = QStringLiteral("此单据已审核入账成功.");

// Suppliers G01/G02, customers K01/K02 (balances 0), a warehouse, a salesman
// and goods 1201 of G01.
void insertMasterData(WindowFixture &f)
{
    // The category row may already be there, hence ON CONFLICT DO NOTHING; it goes in first
    // because the goods row names it by its lbname. The balances start at 0, so a test that
    // expects a payment to lower one from a higher figure sets ye itself.
    QVERIFY(f.set().exec(
        QStringLiteral("INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING;"
                       "INSERT INTO ghsda (code, name, ye) VALUES ('G01', '甲供货商', 0), ('G02', '乙供货商', 0);"
                       "INSERT INTO khda (code, name, ye) VALUES ('K01', '甲客户', 0), ('K02', '乙客户', 0);"
                       "INSERT INTO ckda (code, name) VALUES ('C01', '总仓');"
                       "INSERT INTO ryda (code, name, ywybz) VALUES ('Y01', '张三', 1);"
                       "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, suilu) VALUES "
                       "('1201', '苹果', '类别档案', '个', 12, '6901', 'G01', 10, 17);")));
}

// Receipt D1 of G01, unapproved, one line of 100 × 10.00 = 1,000.00.
void insertReceipt(WindowFixture &f)
{
    // The quantity follows from packs and pieces: 0 × 12 + 100 = 100, and 100 × 10 = 1000 is the
    // line amount. The header is written without a zje, so the 1000.00 the dialog is expected to
    // show has to come from the line.
    QVERIFY(f.set().exec(
        QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr, zt, ghs, ck, ywy, fplx) "
                       "VALUES ('D1', current_date, 'SYSTEM', '未审核', 'G01', 'C01', 'Y01', '增值税发票');"
                       "INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                       "VALUES ('D1', '1201', '苹果', '个', 12, 0, 100, 100, 10, 0, 1000);")));
}

// An approved document written by statement (no posting): a receipt of G01
// (or, with `table`, a delivery or an archived one).
void insertApproved(WindowFixture &f, const QString &code, const QString &party, const QString &zje,
                    const QString &yfje, const QString &table = QStringLiteral("cgsh001"))
{
    // Deliveries name their party in kh, receipts in ghs. The prefix test puts cgsh001 and the
    // archive cgsh001bak on the same side, so both take a supplier code.
    const QString partyColumn = table.startsWith(u"xsch") ? QStringLiteral("kh") : QStringLiteral("ghs");
    // Table and column names cannot be bound as SQL parameters, so they are put into the text with
    // arg(); the values are bound. The row is inserted as approved with its yfje given, so a test
    // can start from a half-settled document such as 300 with 120 paid. The party's ye is not
    // touched here.
    QVERIFY(f.set().exec(QStringLiteral("INSERT INTO %1 (code, kdrq, kdr, zt, %2, ck, ywy, zje, yfje) "
                                        "VALUES (:code, current_date, 'SYSTEM', '审核入账', :party, 'C01', 'Y01', "
                                        ":zje, :yfje)")
                             .arg(table, partyColumn),
                         {{"code", code}, {"party", party}, {"zje", zje}, {"yfje", yfje}}));
}

// Numbers come back in the scale of their column, which is why balances are compared as "600.0000"
// and amounts as "400.00". A null QVariant reads as an empty string.
QString text(WindowFixture &f, const QString &sql) { return f.set().scalar(sql).toString(); }

// Looks the grid up by object name as a plain item view, which is enough for the receipt window.
// The settlement tests go through lineGrid() instead, since they need its columnOf().
QAbstractItemView *grid(QWidget *form) { return form->findChild<QAbstractItemView *>(QStringLiteral("DBGridEh1")); }

// The call returns only when the slots have finished, including any modal dialog they run.
// Whatever must happen during the command has to be set up before this line.
void trigger(QWidget *form, const char *action) { form->findChild<QAction *>(QLatin1String(action))->trigger(); }

// Opens the receipt window on D1 with its first line current.
server::DocumentForm *openReceipt(WindowFixture &f)
{
    // Nothing here moves to D1: the window shows it on opening because it is the newest receipt. A
    // test that adds another receipt therefore has to insert it before D1.
    auto *form = f.open<server::DocumentForm>(QStringLiteral("N32"));
    if (form)
        grid(form)->setCurrentIndex(grid(form)->model()->index(0, 1));
    // Null when the window did not open; the callers check it before using the form.
    return form;
}

// F10 in the receipt window: the dialog opens with the total, the amount is
// typed and 确定 pressed; a dialog still open afterwards is cancelled.
// Returns whether the dialog was still open after 确定.
bool approveThroughDialog(server::DocumentForm *form, const QString &amount)
{
    // Written by the step below while the dialog is open. Capturing by reference holds because the
    // step runs inside trigger(), before this function returns.
    bool stayed = false;
    DialogDriver driver;
    // The step is only queued here. It has to be in place before N3 is triggered, as the modal
    // dialog keeps that call from returning until it is closed.
    driver.then([&](ModalWindow &w) {
        QCOMPARE(w.title(), QStringLiteral("采购收货审核入账"));
        QCOMPARE(w.find<QComboBox>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("现金"));
        auto *edit = w.find<platform::MoneyEdit>(QStringLiteral("dxCalcEdit1"));
        // An edit without a value is read as -1 and so fails the comparison as "-1.00" instead of
        // being dereferenced empty.
        QCOMPARE(edit->value().value_or(Decimal(-1)).toString(2), QStringLiteral("1000.00"));
        QCOMPARE(edit->displayFormat(), QStringLiteral(",0.00;-,0.00"));
        w.type(QStringLiteral("dxCalcEdit1"), amount);
        QVERIFY(w.click(QStringLiteral("BitBtn1")));
        // The dialog may already be gone after a successful approval, so the pointer is tested
        // before the visibility. A dialog that stayed is cancelled, since otherwise the trigger()
        // below would not come back.
        stayed = w.widget() && w.widget()->isVisible();
        if (stayed)
            QVERIFY(w.click(QStringLiteral("BitBtn2")));
    });
    trigger(form, "N3");
    // QVERIFY leaves its function with a plain return, which does not compile in one returning
    // bool. The lambda gives it a void function to leave; a failure is still recorded and the
    // caller still gets `stayed`.
    [&] { QVERIFY(driver.finished()); }();
    return stayed;
}

// Finds a window that is already open and opens none itself. Null also means "no payment window
// came up", which dialog_amounts uses to prove that no payment was shown.
server::DocumentForm *settlementWindow(const QString &formName)
{
    return qobject_cast<server::DocumentForm *>(AppContext::findForm(formName));
}

// Columns are found by field name, so the tests do not depend on the order in which the grid shows
// them.
int column(server::DocumentForm *form, const char *field) { return form->lineGrid()->columnOf(QLatin1String(field)); }

QAbstractItemModel *lineModel(server::DocumentForm *form) { return form->lineGrid()->model(); }

// Reads what the clerk sees, formatted by the model: a settled amount of 120 comes back as
// "120.00". A cell the model does not have reads as an empty string.
QString lineValue(server::DocumentForm *form, int row, const char *field)
{
    return lineModel(form)->index(row, column(form, field)).data(Qt::DisplayRole).toString();
}

// Types into a line cell of a settlement window as the grid's editor hands it over.
void typeCell(server::DocumentForm *form, int row, const char *field, const QString &value)
{
    // The cell has to be editable already, and the callers press Bit6 before they type. The write
    // goes straight to the model without an editor widget, so a refusal of the value shows its
    // message inside setData() and must be expected beforehand. A failed check here leaves only
    // this helper; the calling test goes on.
    const QModelIndex index = lineModel(form)->index(row, column(form, field));
    QVERIFY2(lineModel(form)->flags(index) & Qt::ItemIsEditable, field);
    form->lineGrid()->setCurrentIndex(index);
    lineModel(form)->setData(index, value, Qt::EditRole);
}

// The numbers come in grid order, so comparing the list checks the sorting as well as the
// selection. Collections use the same field cgdh for their delivery numbers.
QStringList lineNumbers(server::DocumentForm *form)
{
    QStringList numbers;
    for (int row = 0; row < form->lineCount(); ++row)
        numbers << lineValue(form, row, "cgdh");
    return numbers;
}

// Picks an entry of a header combo box by its full text, as a clerk would from the list. An entry
// that is not in the list fails here with its name.
void choose(server::DocumentForm *form, const char *editor, const QString &name)
{
    auto *combo = form->findChild<QComboBox *>(QLatin1String(editor));
    const int index = combo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    combo->setCurrentIndex(index);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted by hand. It also goes out when the same entry is chosen again, which is how a test
    // repeats a supplier without changing the index.
    emit combo->activated(index);
}

// setText() does not send editingFinished(), which Qt emits when the user presses Return or leaves
// the field. Emitting it makes the window take the amount, or refuse it, before this function
// returns.
void enterAmount(server::DocumentForm *form, const QString &amount)
{
    auto *edit = form->findChild<QLineEdit *>(QStringLiteral("ED5"));
    edit->setText(amount);
    emit edit->editingFinished();
}

// A new payment (collection) in its window, with the salesman chosen.
server::DocumentForm *newSettlement(WindowFixture &f, const QString &item)
{
    // The item is the menu command: N55 opens the payment window and N53 the collection window.
    // The supplier or customer is left to the caller, because choosing it already fills the lines.
    auto *form = f.open<server::DocumentForm>(item);
    if (!form)
        return nullptr;
    form->findChild<QPushButton *>(QStringLiteral("Bit5"))->click();
    choose(form, "Ed4", QStringLiteral("张三"));
    return form;
}

// For approvals that are meant to succeed: the question and then the success text, in that order.
// A test of a refused approval queues its own messages and triggers N3 itself.
void approveSettlement(WindowFixture &f, server::DocumentForm *form)
{
    f.messages().expect(kApproveQuestion).expect(kApproved);
    trigger(form, "N3");
}

}  // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The class holds no fields, so tests share nothing through it; windows and
// database come from the fixture each test creates.
class TestSettlement : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so both groups of windows are registered
    // before a test opens one by its menu command.
    void initTestCase()
    {
        registerTradeWindows();
        registerSettlementWindows();
    }
    // Runs after each test and each data row, also when a check ended it half-way. Without it a
    // payment window left open would be found by settlementWindow() in the next row and break the
    // check that none came up.
    void cleanup() { WindowFixture::closeAll(); }

    void kindRows_agreeWithMenuPrintAndViews();
    void dialog_amounts_data();
    void dialog_amounts();
    void dialog_settlementRight();
    void dialog_pendingPaymentEditSavedFirst();
    void dialog_failureInsideSettlementPostsNothing();
    void dialog_receiptApprovedElsewhere();
    void dialog_returnSettledNegative();
    void payment_listsOpenReceipts();
    void payment_lineBounds_data();
    void payment_lineBounds();
    void payment_cellEditorLeft_data();
    void payment_cellEditorLeft();
    void payment_approveLocksAndPosts();
    void payment_overSettlementRefused();
    void payment_archivedReceiptPaidOnce();
    void payment_longMethodRefused();
    void collection_ofDeliveries();
    void deleteRecord_data();
    void deleteRecord();
};

// Each settlement row names its menu command, its print row, and find
// columns its list view holds.
void TestSettlement::kindRows_agreeWithMenuPrintAndViews()
{
    WindowFixture f;
    for (const server::DocumentKind *kind :
         {&*server::findDocumentKind(QStringLiteral("Tcgfkd")), &*server::findDocumentKind(QStringLiteral("Txsskd"))}) {
        // Menu, document kind and print kind are separate tables joined only by these names. A
        // name changed in one of them would otherwise show up only when a user opens or prints the
        // document.
        const MenuCommand *command = MenuCommands::find(kind->menuCommand());
        QVERIFY(command);
        QCOMPARE(command->formName, kind->formName());
        QCOMPARE(command->windowClass, QLatin1String(kind->className));
        QCOMPARE(command->rightsName, kind->rightsName());
        QVERIFY(command->available());
        QVERIFY(server::findPrintKind(QLatin1String(kind->printKind)));
        // The view's name is taken as the last word of the find statement, so a statement ending
        // in "FROM Abc" looks up abc. Nothing may follow the name, not even a space. Lower case is
        // needed because PostgreSQL stores unquoted names that way.
        const QSqlRecord record = f.set().db().record(
            QString::fromUtf8(kind->findDocument.statement).section(u' ', -1).toLower());
        // A view that does not exist gives an empty record, so it fails here on the first column.
        // QSqlRecord ignores case in field names.
        for (const platform::GridColumn &c : kind->findDocument.columns)
            QVERIFY2(record.contains(c.field), qPrintable(c.field));
    }
}

// The balance is what G01 owes after the row: the approved 1000 less the amount paid, so 400 paid
// leaves 600.0000. Rows that are refused keep the starting 0.0000, as the receipt itself is not
// posted either.
void TestSettlement::dialog_amounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("messages");  // after the question, or instead of it
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("paid");  // the payment's amount; empty: none written
    QTest::addColumn<QString>("balance");
    const QStringList done{kApproveQuestion, kApproved};
    // An amount of 0 is valid and means approval on credit: the balance takes the full 1000 and no
    // payment row is written.
    QTest::newRow("zero: no payment") << "0" << done << true << ""
                                      << "1000.0000";
    QTest::newRow("part") << "400" << done << true << "400.00"
                          << "600.0000";
    // The balance back at 0 settles the supplier's other receipt R0 too.
    QTest::newRow("all") << "1000" << done << true << "1000.00"
                         << "0.0000";
    // One cent above the total of 1000.00 is the smallest amount that must be refused. The refusal
    // comes instead of the question, so it is the row's only message.
    QTest::newRow("over the total") << "1000.01" << QStringList{"结算金额大于单据金额."} << false << ""
                                    << "0.0000";
    QTest::newRow("no number") << "12a" << QStringList{"结算金额必须是数字，“12a”不是有效的数值."} << false << ""
                               << "0.0000";
    // This text is a number, so it passes the check the row above fails and is refused for its
    // size with a different message.
    QTest::newRow("beyond a decimal") << "99999999999999999" << QStringList{"结算金额的数值“99999999999999999”太大."}
                                      << false << ""
                                      << "0.0000";
    // The only row that shows the question and still expects no approval; the test derives the
    // answer No from just that combination.
    QTest::newRow("answered No") << "1000" << QStringList{kApproveQuestion} << false << ""
                                 << "0.0000";
}

// The receipt's F10: the dialog approves the receipt (stock, balance) and, for
// an amount above 0, writes an approved payment of it with one line, shown in
// the payment window; a refused amount or No writes nothing and keeps it open.
void TestSettlement::dialog_amounts()
{
    QFETCH(QString, amount);
    QFETCH(QStringList, messages);
    QFETCH(bool, approved);
    QFETCH(QString, paid);
    QFETCH(QString, balance);
    WindowFixture f;
    insertMasterData(f);
    // R0 first: the window opens on the newest receipt, D1.
    insertApproved(f, QStringLiteral("R0"), QStringLiteral("G01"), QStringLiteral("30"), QStringLiteral("0"));
    insertReceipt(f);
    // Stock is compared with its value before the approval and not with a fixed figure, so the
    // check does not depend on what the inserts above left in spkcda.
    const QString stock = text(f, QStringLiteral("SELECT kcsl FROM spkcda WHERE spcode = '1201' AND ckcode = 'C01'"));
    server::DocumentForm *form = openReceipt(f);
    QVERIFY(form);
    // No is given only to the question in a row that must not be approved. The other messages get
    // NoButton, which names no particular answer.
    for (const QString &m : messages)
        f.messages().expect(m, m == kApproveQuestion && !approved ? QMessageBox::No : QMessageBox::NoButton);
    // The dialog has to close exactly when the receipt was approved; after a refused amount or a
    // No it stays open for another try.
    QCOMPARE(approveThroughDialog(form, amount), !approved);

    QCOMPARE(text(f, QStringLiteral("SELECT zt FROM cgsh001 WHERE code = 'D1'")),
             approved ? QStringLiteral("审核入账") : QStringLiteral("未审核"));
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), balance);
    // Approval adds the line's 100 pieces. Two decimals are printed to match the text the database
    // returns for kcsl.
    QCOMPARE(text(f, QStringLiteral("SELECT kcsl FROM spkcda WHERE spcode = '1201' AND ckcode = 'C01'")),
             (Decimal::fromString(stock) + Decimal(approved ? 100 : 0)).toString(2));
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk001")), paid.isEmpty() ? u"0" : u"1");
    // The payment window comes up only together with a payment, so a row with amount 0 must leave
    // it closed although the receipt was approved.
    QCOMPARE(settlementWindow(QStringLiteral("cgfkd")) != nullptr, !paid.isEmpty());
    if (approved)
        QVERIFY(!form->findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
    // The checks below read the payment and its window, which the rows without a payment do not
    // have.
    if (paid.isEmpty())
        return;
    // concat_ws leaves out NULL values, so seven columns give six parts here: bz is NULL for a
    // payment made from a receipt. An empty remark would add a trailing bar and fail the
    // comparison.
    QCOMPARE(text(f, QStringLiteral("SELECT concat_ws('|', ghs, ywy, fkfs, fkje, zt, shr, bz) FROM cgfk001")),
             QStringLiteral("G01|Y01|现金|%1|审核入账|SYSTEM").arg(paid));
    // The line records the receipt's total, what was settled before this payment (0.00) and what
    // is settled now. The middle figure is the state before the payment, so it stays 0.00 although
    // the receipt's own yfje rises.
    QCOMPARE(text(f, QStringLiteral("SELECT string_agg(concat_ws('|', cgdh, djje, yfje, fkje), ',') FROM cgfk002")),
             QStringLiteral("D1|1000.00|0.00|%1").arg(paid));
    QCOMPARE(text(f, QStringLiteral("SELECT yfje FROM cgsh001 WHERE code = 'D1'")), paid);
    // Of the rows that get this far only "all" ends with a zero balance: 1000 - 1000 = 0. R0 then
    // counts as settled with its full 30.00 although the payment has no line for it; after 400 the
    // balance is 600 and R0 stays at 0.00.
    QCOMPARE(text(f, QStringLiteral("SELECT yfje FROM cgsh001 WHERE code = 'R0'")),
             balance == u"0.0000" ? u"30.00" : u"0.00");
    // The payment window shows the new payment, approved and locked.
    server::DocumentForm *payment = settlementWindow(QStringLiteral("cgfkd"));
    QCOMPARE(payment->currentCode(), text(f, QStringLiteral("SELECT code FROM cgfk001")));
    // The new payment is approved as it is written, so the window must show it locked from the
    // start, with neither the amount nor the approval available.
    QVERIFY(!payment->findChild<QWidget *>(QStringLiteral("ED5"))->isEnabled());
    QVERIFY(!payment->findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
}

// Without the payment right an amount above 0 is refused and nothing is
// written; 0 approves the receipt without a payment.
void TestSettlement::dialog_settlementRight()
{
    WindowFixture f(QStringLiteral("U2"));
    // The operator holds the receipt right alone, which is enough to open the window and approve
    // but not to pay.
    f.set().addOperator(QStringLiteral("U2"), QString(), {QStringLiteral("采购收货")});
    insertMasterData(f);
    insertReceipt(f);
    server::DocumentForm *form = openReceipt(f);
    QVERIFY(form);
    // The right is checked before the question is asked, so the refusal is the only message of
    // this attempt.
    f.messages().expect(QStringLiteral("您无权执行该功能。"));
    QVERIFY(approveThroughDialog(form, QStringLiteral("50")));
    QCOMPARE(text(f, QStringLiteral("SELECT zt FROM cgsh001")), QStringLiteral("未审核"));
    f.messages().expect(kApproveQuestion).expect(kApproved);
    // The first dialog was cancelled by the helper and the receipt is still open, so the same
    // window can start a second attempt.
    QVERIFY(!approveThroughDialog(form, QStringLiteral("0")));
    QCOMPARE(text(f, QStringLiteral("SELECT zt FROM cgsh001")), QStringLiteral("审核入账"));
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk001")), QStringLiteral("0"));
}

// A payment being edited in the payment window is stored before the new one
// is written; 新开单 stays enabled while it is edited.
void TestSettlement::dialog_pendingPaymentEditSavedFirst()
{
    WindowFixture f;
    insertMasterData(f);
    insertReceipt(f);
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    const QString first = payment->currentCode();
    auto *remark = payment->findChild<QLineEdit *>(QStringLiteral("Ed7"));
    // The remark is typed with the focus in the field and the field is not left, so the change is
    // still pending in the window. setText() alone would not stand for a clerk in the middle of an
    // edit.
    remark->setFocus();
    testsupport::typeText(remark, QStringLiteral("先付"));
    QVERIFY(payment->isHeaderDirty());
    QVERIFY(payment->findChild<QPushButton *>(QStringLiteral("Bit5"))->isEnabled());

    server::DocumentForm *form = openReceipt(f);
    QVERIFY(form);
    f.messages().expect(kApproveQuestion).expect(kApproved);
    QVERIFY(!approveThroughDialog(form, QStringLiteral("100")));
    // The first payment has to be in the database with the typed remark and still unapproved:
    // saving it must not approve it.
    QCOMPARE(
        f.set()
            .scalar(QStringLiteral("SELECT concat_ws('|', bz, ywy, zt) FROM cgfk001 WHERE code = :c"), {{"c", first}})
            .toString(),
        QStringLiteral("先付|Y01|未审核"));
    // The new payment appears in the window that was already open, which moves on from the first
    // one to show it.
    QCOMPARE(settlementWindow(QStringLiteral("cgfkd")), payment);
    QVERIFY(payment->currentCode() != first);
    QCOMPARE(payment->headerValue(QStringLiteral("zt")).toString(), QStringLiteral("审核入账"));
}

// A failure while the payment is written leaves the receipt unapproved, no
// payment, and the dialog open.
void TestSettlement::dialog_failureInsideSettlementPostsNothing()
{
    WindowFixture f;
    insertMasterData(f);
    insertReceipt(f);
    // The trigger fails the insert of the payment line, a step inside the settlement. The checks
    // below then show that the receipt's state, its stock, the balance and the payment header are
    // left unchanged together. The text raised in the database is also what the clerk must see.
    QVERIFY(f.set().exec(QStringLiteral(
        "CREATE FUNCTION refuse_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'line refused'; END $$;"
        "CREATE TRIGGER refuse_line BEFORE INSERT ON cgfk002 FOR EACH ROW EXECUTE FUNCTION refuse_line();")));
    const QString stock = text(f, QStringLiteral("SELECT kcsl FROM spkcda WHERE spcode = '1201' AND ckcode = 'C01'"));
    server::DocumentForm *form = openReceipt(f);
    QVERIFY(form);
    f.messages().expect(kApproveQuestion).expect(QStringLiteral("line refused"));
    // True means the dialog was still open after the failure; the helper then cancelled it.
    QVERIFY(approveThroughDialog(form, QStringLiteral("100")));
    QCOMPARE(text(f, QStringLiteral("SELECT zt FROM cgsh001")), QStringLiteral("未审核"));
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk001")), QStringLiteral("0"));
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("0.0000"));
    QCOMPARE(text(f, QStringLiteral("SELECT kcsl FROM spkcda WHERE spcode = '1201' AND ckcode = 'C01'")), stock);
}

// Two workstations approving one receipt: the second finds it approved and
// posts nothing (no second payment, the balance moved once).
void TestSettlement::dialog_receiptApprovedElsewhere()
{
    WindowFixture f;
    insertMasterData(f);
    insertReceipt(f);
    server::DocumentForm *form = openReceipt(f);
    QVERIFY(form);
    // The question still comes, because the window does not yet know of the other approval. The
    // state is found to have changed only after the answer.
    f.messages().expect(kApproveQuestion).expect(QStringLiteral("单据已经入账,不能再做修改."));
    DialogDriver driver;
    // The shared helper cannot be used here, since the other approval has to fall between the
    // opening of the dialog and the press of its button.
    driver.then([&](ModalWindow &w) {
        // The other workstation approves while this dialog is open.
        f.set().exec(QStringLiteral("UPDATE cgsh001 SET zt = '审核入账', shr = 'U2' WHERE code = 'D1'"));
        QVERIFY(w.click(QStringLiteral("BitBtn1")));
        // Unlike a refused amount, this refusal closes the dialog: the receipt is approved, so
        // there is nothing left to try again.
        QVERIFY(!w.widget() || !w.widget()->isVisible());
    });
    trigger(form, "N3");
    QVERIFY(driver.finished());
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk001")), QStringLiteral("0"));
    // The 1000 was posted by the UPDATE above, when zt changed to approved. A second posting by
    // the dialog would show as 2000.0000, and shr would no longer be U2.
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("1000.0000"));
    QCOMPARE(text(f, QStringLiteral("SELECT shr FROM cgsh001")), QStringLiteral("U2"));
}

namespace {

// The purchase return as a document the dialog approves (its window comes
// with the trade windows): header and states of CGTH001.
const server::DocumentKind &returnKind()
{
    // Built on the first call and kept until the program ends, so the references handed out by
    // ReturnDocument stay valid. It is a copy, and the registered kind it starts from is not
    // changed.
    static const server::DocumentKind kind = [] {
        server::DocumentKind k = *server::findDocumentKind(QStringLiteral("Tcgrkd"));
        k.className = "Tcgthd";
        k.headerTable = "CGTH001";
        k.lineTable = "CGTH002";
        k.totalStatement = nullptr;
        return k;
    }();
    return kind;
}

// Stands in for a document window with only a header map and a store, so the approval dialog can
// be tested without a return window. It answers from memory and does not read the header back
// after the approval.
class ReturnDocument : public server::DocumentAccess
{
public:
    ReturnDocument(server::DocumentContext context, QVariantMap header)
        : m_store(returnKind(), std::move(context)), m_header(std::move(header))
    {}
    const server::DocumentKind &documentKind() const override { return returnKind(); }
    const server::DocumentStore &documentStore() const override { return m_store; }
    // A bare widget that is never shown; it gives the dialog a window to refer to and lives as
    // long as the document.
    QWidget *documentWindow() override { return &m_window; }
    bool hasDocument() const override { return true; }
    // A field missing from the map gives an invalid QVariant. The test supplies code, ghs and ywy.
    QVariant headerValue(const QString &field) const override { return m_header.value(field); }
    // There are no lines to show and no other document to move to, so this and the functions below
    // answer with empty results or false.
    QVariant currentLineValue(const QString &) const override { return {}; }
    bool addGoods(const QVariantMap &, bool) override { return false; }
    server::WriteResult renumberDocument(const QString &) override { return {}; }
    bool locateDocument(const QString &) override { return false; }

private:
    server::DocumentStore m_store;
    QVariantMap m_header;
    QWidget m_window;
};

}  // namespace

// A purchase return settled with its amount: a payment of minus the amount
// with the return's remark and no line; the balance is unchanged overall.
void TestSettlement::dialog_returnSettledNegative()
{
    WindowFixture f;
    insertMasterData(f);
    // One line of 30 × 10 = 300, and the header carries the same zje.
    QVERIFY(f.set().exec(QStringLiteral(
        "INSERT INTO cgth001 (code, kdrq, kdr, zt, ghs, ck, ywy, zje) "
        "VALUES ('T1', current_date, 'SYSTEM', '未审核', 'G01', 'C01', 'Y01', 300);"
        "INSERT INTO cgth002 (code, spcode, spname, sl, dj, je) VALUES ('T1', '1201', '苹果', 30, 10, 300);")));
    // Declared before the dialog, which works on it by reference, so it is also destroyed after
    // it.
    ReturnDocument document({f.context().db(), QStringLiteral("SYSTEM"), f.context().workDateTo().date()},
                            {{"code", "T1"}, {"ghs", "G01"}, {"ywy", "Y01"}});
    ApprovePostDialog dialog(*findApprovePostKind(QStringLiteral("Tcgthshrz")), document, &f.context());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("采购退货审核入账"));
    // Label1 must be absent from the dialog for a return.
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("Label1")));
    QCOMPARE(dialog.total().toString(2), QStringLiteral("300.00"));
    f.messages().expect(kApproveQuestion).expect(kApproved);
    // The dialog is not run modally: the button's slot is called directly, so no driver is needed
    // and the outcome is read from result() afterwards.
    dialog.BitBtn1Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(text(f, QStringLiteral("SELECT concat_ws('|', ghs, fkje, bz, zt) FROM cgfk001")),
             QStringLiteral("G01|-300.00|采购退货款(单号:T1)|审核入账"));
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk002")), QStringLiteral("0"));
    // The return takes 300 off the balance and the payment of -300 puts it back: 0 - 300 + 300 =
    // 0.
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("0.0000"));
}

// Choosing a supplier lists its approved receipts with an open amount, live
// and archived, newest number first; the same supplier keeps the lines,
// another replaces them. 删除记录 asks and deletes the current line.
void TestSettlement::payment_listsOpenReceipts()
{
    WindowFixture f;
    insertMasterData(f);
    // Open amounts: R1 100, R2 200 - 200 = 0, R3 300 - 120 = 180 and A1 50. So R2 must be missing
    // from the list, and R5 appears only for the other supplier.
    insertApproved(f, QStringLiteral("R1"), QStringLiteral("G01"), QStringLiteral("100"), QStringLiteral("0"));
    insertApproved(f, QStringLiteral("R2"), QStringLiteral("G01"), QStringLiteral("200"), QStringLiteral("200"));
    insertApproved(f, QStringLiteral("R3"), QStringLiteral("G01"), QStringLiteral("300"), QStringLiteral("120"));
    insertApproved(f, QStringLiteral("A1"), QStringLiteral("G01"), QStringLiteral("50"), QStringLiteral("0"),
                   QStringLiteral("cgsh001bak"));
    insertApproved(f, QStringLiteral("R5"), QStringLiteral("G02"), QStringLiteral("80"), QStringLiteral("0"));
    insertReceipt(f);  // D1: not approved
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    QCOMPARE(lineNumbers(payment), (QStringList{"R3", "R1", "A1"}));
    QCOMPARE(lineValue(payment, 0, "yfje"), QStringLiteral("120.00"));
    // The ids are compared, not the contents: lines deleted and filled in again would look the
    // same but carry new ids, and amounts already typed into them would be lost.
    const QString ids = text(f, QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM cgfk002"));
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    QCOMPARE(text(f, QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM cgfk002")), ids);
    choose(payment, "Ed3", QStringLiteral("乙供货商"));
    QCOMPARE(lineNumbers(payment), QStringList{"R5"});

    // N4 acts on the current line, so the line is made current first.
    payment->lineGrid()->setCurrentIndex(lineModel(payment)->index(0, column(payment, "cgdh")));
    f.messages().expect(QStringLiteral("是否要删除当前记录?"));
    trigger(payment, "N4");
    QCOMPARE(text(f, QStringLiteral("SELECT count(*) FROM cgfk002")), QStringLiteral("0"));
}

// The receipt has a total of 300 with 120 settled before, so 180 is open. The rows take the bound
// itself and one cent above it; a refused value leaves the stored 0.00 as it was.
void TestSettlement::payment_lineBounds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("the open amount") << "180"
                                     << ""
                                     << "180.00";
    QTest::newRow("above it") << "180.01"
                              << "本次结算不能大于180.00."
                              << "0.00";
    QTest::newRow("negative") << "-1"
                              << "本次结算不能小于0.00."
                              << "0.00";
    QTest::newRow("no number") << "x"
                               << "本次结算必须是数字，“x”不是有效的数值."
                               << "0.00";
}

// The amount settled now lies between 0 and the line's total less settled before.
void TestSettlement::payment_lineBounds()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("R3"), QStringLiteral("G01"), QStringLiteral("300"), QStringLiteral("120"));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    QVERIFY(payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->isEnabled());
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    // Queued before the cell is typed, because the bound is checked while the model takes the
    // value.
    if (!message.isEmpty())
        f.messages().expect(message);
    typeCell(payment, 0, "fkje", typed);
    QCOMPARE(text(f, QStringLiteral("SELECT fkje FROM cgfk002")), stored);
}

// These rows repeat the bounds through a real cell editor that is left by a click elsewhere. Two
// targets are header fields and one is a button, which has a reaction of its own.
void TestSettlement::payment_cellEditorLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("target");  // the widget clicked while the cell editor is open
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored");
    QTest::newRow("to the remark") << "70"
                                   << "Ed7" << QStringList() << "70.00";
    QTest::newRow("to the amount, below 0") << "-1"
                                            << "ED5" << QStringList{"本次结算不能小于0.00."} << "0.00";
    // Two messages in a fixed order: first the cell's value is refused as the editor closes, then
    // the button answers that the payment is not approved. This shows the cell is dealt with
    // before the button's command runs.
    QTest::newRow("to the print button, above the open amount")
        << "180.01"
        << "BitBtn6" << QStringList{"本次结算不能大于180.00.", "单据未审核,不能打印."} << "0.00";
}

// An amount typed into the open cell editor is stored, within its bound, when
// the focus leaves the grid for a header editor or a button.
void TestSettlement::payment_cellEditorLeft()
{
    QFETCH(QString, typed);
    QFETCH(QString, target);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("R3"), QStringLiteral("G01"), QStringLiteral("300"), QStringLiteral("120"));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    payment->activateWindow();
    // Focus changes reach the widgets only in an active window, and it is the loss of focus that
    // closes the cell editor.
    QVERIFY(QTest::qWaitForWindowActive(payment));

    platform::DataGrid *view = payment->lineGrid();
    const QModelIndex amount = lineModel(payment)->index(0, column(payment, "fkje"));
    view->setFocus();
    view->setCurrentIndex(amount);
    view->edit(amount);
    // indexWidget() returns the open editor of a cell. The same call further down must return
    // null, which shows that the editor was closed.
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(amount));
    QVERIFY(editor);
    QTest::keyClicks(editor, typed);
    // Queued before the click, since storing the cell and the button's command both happen inside
    // mouseClick().
    for (const QString &m : messages)
        f.messages().expect(m);
    auto *to = payment->findChild<QWidget *>(target);
    // A point just inside the left edge at half height, which lies within the widget whatever its
    // width.
    QTest::mouseClick(to, Qt::LeftButton, {}, QPoint(4, to->height() / 2));
    QCOMPARE(text(f, QStringLiteral("SELECT fkje FROM cgfk002")), stored);
    QVERIFY(!view->indexWidget(amount));
    QCOMPARE(lineValue(payment, 0, "fkje"), stored);
}

// 审核入账: the header amount must cover the lines; approval posts, says so
// and locks the window at once; printing is refused before it.
void TestSettlement::payment_approveLocksAndPosts()
{
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("R1"), QStringLiteral("G01"), QStringLiteral("100"), QStringLiteral("0"));
    insertApproved(f, QStringLiteral("R3"), QStringLiteral("G01"), QStringLiteral("300"), QStringLiteral("0"));
    // The receipts were inserted as already approved without raising the balance, so a figure to
    // pay from is set here.
    QVERIFY(f.set().exec(QStringLiteral("UPDATE ghsda SET ye = 1000 WHERE code = 'G01'")));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    f.messages().expect(QStringLiteral("单据未审核,不能打印."));
    payment->findChild<QPushButton *>(QStringLiteral("BitBtn6"))->click();
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    // Row 0 is R3 and row 1 is R1, as the newest number comes first. The lines add up to 70 + 50 =
    // 120.
    typeCell(payment, 0, "fkje", QStringLiteral("70"));  // R3
    typeCell(payment, 1, "fkje", QStringLiteral("50"));  // R1
    f.messages().expect(QStringLiteral("金额必须是数字，“1o0”不是有效的数值."));
    // The text has a letter o between the digits. It is refused when the field is left, before any
    // approval is tried.
    enterAmount(payment, QStringLiteral("1o0"));
    // 100 is a valid amount but below the lines' 120, so the approval is refused without asking
    // the question. The 120 entered next equals the lines and is accepted.
    enterAmount(payment, QStringLiteral("100"));
    f.messages().expect(QStringLiteral("付款金额不能小于明细金额."));
    trigger(payment, "N3");
    enterAmount(payment, QStringLiteral("120"));
    approveSettlement(f, payment);
    QCOMPARE(text(f, QStringLiteral("SELECT concat_ws('|', fkje, zt, shr) FROM cgfk001")),
             QStringLiteral("120.00|审核入账|SYSTEM"));
    QCOMPARE(text(f, QStringLiteral("SELECT string_agg(code || '=' || yfje, ',' ORDER BY code) FROM cgsh001")),
             QStringLiteral("R1=50.00,R3=70.00"));
    // 1000 - 120 = 880: the balance falls once by the header amount, not again for the lines.
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("880.0000"));
    // Locked at once, without moving.
    for (const char *editor : {"Ed2", "Ed3", "Ed4", "Ed6", "ED5", "Ed7"})
        QVERIFY2(!payment->findChild<QWidget *>(QLatin1String(editor))->isEnabled(), editor);
    QVERIFY(!payment->findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
    // The lines are locked along with the header, while Bit5 stays enabled so the next payment can
    // be started from here.
    QVERIFY(!(lineModel(payment)->flags(lineModel(payment)->index(0, column(payment, "fkje"))) & Qt::ItemIsEditable));
    QVERIFY(payment->findChild<QPushButton *>(QStringLiteral("Bit5"))->isEnabled());
}

// Two payments filled for one receipt before either is approved: the second
// approval finds the amount no longer open and posts nothing.
void TestSettlement::payment_overSettlementRefused()
{
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("R1"), QStringLiteral("G01"), QStringLiteral("100"), QStringLiteral("0"));
    QVERIFY(f.set().exec(QStringLiteral("UPDATE ghsda SET ye = 1000 WHERE code = 'G01'")));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    enterAmount(payment, QStringLiteral("80"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    // The first payment takes 80 of R1's 100 but is left unapproved, so R1 still counts as fully
    // open when the second one is filled.
    typeCell(payment, 0, "fkje", QStringLiteral("80"));
    const QString first = payment->currentCode();
    // A second payment of 60 for R1, filled the same way.
    payment->findChild<QPushButton *>(QStringLiteral("Bit5"))->click();
    choose(payment, "Ed4", QStringLiteral("张三"));
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    enterAmount(payment, QStringLiteral("60"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    // Accepted at this point because 60 is within the 100 still open. Together the two would
    // settle 140.
    typeCell(payment, 0, "fkje", QStringLiteral("60"));
    const QString second = payment->currentCode();
    QVERIFY(first != second);

    // Both payments live in the same window, so the test moves back to the first one to approve it
    // and then on to the second.
    payment->showDocument(first);
    approveSettlement(f, payment);
    payment->showDocument(second);
    // The typed bound no longer holds: after the first approval only 100 - 80 = 20 is open, less
    // than 60. This is found after the question, while posting, and the message names the receipt.
    f.messages().expect(kApproveQuestion).expect(QStringLiteral("结算金额大于未结金额.单号：R1"));
    trigger(payment, "N3");
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT zt FROM cgfk001 WHERE code = :c"), {{"c", second}}).toString(),
             QStringLiteral("未审核"));
    QCOMPARE(text(f, QStringLiteral("SELECT yfje FROM cgsh001")), QStringLiteral("80.00"));
    // 1000 - 80 = 920: the refused 60 has not touched the balance.
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("920.0000"));
}

// An archived receipt paid in full is settled once: its yfje rises and the
// next payment no longer lists it; the balance falls by the payment.
void TestSettlement::payment_archivedReceiptPaidOnce()
{
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("A1"), QStringLiteral("G01"), QStringLiteral("50"), QStringLiteral("0"),
                   QStringLiteral("cgsh001bak"));
    QVERIFY(f.set().exec(QStringLiteral("UPDATE ghsda SET ye = 500 WHERE code = 'G01'")));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    enterAmount(payment, QStringLiteral("50"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    typeCell(payment, 0, "fkje", QStringLiteral("50"));
    approveSettlement(f, payment);
    // The settled amount has to be written to the archive table where the receipt is stored. If it
    // were not, the receipt would be listed again and could be paid twice.
    QCOMPARE(text(f, QStringLiteral("SELECT yfje FROM cgsh001bak WHERE code = 'A1'")), QStringLiteral("50.00"));
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")), QStringLiteral("450.0000"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit5"))->click();
    choose(payment, "Ed3", QStringLiteral("甲供货商"));
    // 50 - 50 = 0 is open and G01 has no other receipt, so the new payment gets no lines.
    QCOMPARE(lineNumbers(payment), QStringList());
}

// The header's method holds eight characters: a longer one is refused before
// anything is written.
void TestSettlement::payment_longMethodRefused()
{
    WindowFixture f;
    insertMasterData(f);
    // Nine characters, one more than the limit. The entry is added before the window opens so that
    // its list can offer it.
    QVERIFY(f.set().exec(QStringLiteral("INSERT INTO fkfs (fkfs) VALUES ('一二三四五六七八九')")));
    server::DocumentForm *payment = newSettlement(f, QStringLiteral("N55"));
    QVERIFY(payment);
    f.messages().expect(QStringLiteral("付款方式不能超过8个字符."));
    choose(payment, "Ed6", QStringLiteral("一二三四五六七八九"));
    // The refused choice leaves the header with the method it had, and a shorter one can be chosen
    // straight afterwards.
    QCOMPARE(payment->headerValue(QStringLiteral("fkfs")).toString(), QStringLiteral("现金"));
    choose(payment, "Ed6", QStringLiteral("支票"));
    payment->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    QCOMPARE(text(f, QStringLiteral("SELECT fkfs FROM cgfk001")), QStringLiteral("支票"));
}

// A collection settles a customer's approved deliveries the same way.
void TestSettlement::collection_ofDeliveries()
{
    WindowFixture f;
    insertMasterData(f);
    insertApproved(f, QStringLiteral("S1"), QStringLiteral("K01"), QStringLiteral("90"), QStringLiteral("0"),
                   QStringLiteral("xsch001"));
    insertApproved(f, QStringLiteral("S2"), QStringLiteral("K02"), QStringLiteral("40"), QStringLiteral("0"),
                   QStringLiteral("xsch001"));
    QVERIFY(f.set().exec(QStringLiteral("UPDATE khda SET ye = 130 WHERE code = 'K01'")));
    server::DocumentForm *collection = newSettlement(f, QStringLiteral("N53"));
    QVERIFY(collection);
    QCOMPARE(collection->windowTitle(), QStringLiteral("销售收款单"));
    // Approval without a customer is refused at once, before the question.
    f.messages().expect(QStringLiteral("请选择客户."));
    trigger(collection, "N3");
    choose(collection, "Ed3", QStringLiteral("甲客户"));
    // S2 is open too but belongs to K02, so it must not be listed.
    QCOMPARE(lineNumbers(collection), QStringList{"S1"});
    enterAmount(collection, QStringLiteral("90"));
    collection->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    typeCell(collection, 0, "fkje", QStringLiteral("90"));
    approveSettlement(f, collection);
    QCOMPARE(text(f, QStringLiteral("SELECT string_agg(code || '=' || yfje, ',' ORDER BY code) FROM xsch001")),
             QStringLiteral("S1=90.00,S2=0.00"));
    // 130 - 90 = 40: the customer's balance falls by what was collected, as the supplier's does
    // for a payment.
    QCOMPARE(text(f, QStringLiteral("SELECT ye FROM khda WHERE code = 'K01'")), QStringLiteral("40.0000"));
}

void TestSettlement::deleteRecord_data()
{
    QTest::addColumn<QString>("item");  // the menu command of the window
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("approved");
    // Three ways by two states give six rows for the payment window. The collection window gets
    // two more, one for each state.
    for (const char *way : {"menu", "Ctrl+D", "Delete"})
        for (const bool approved : {false, true})
            QTest::addRow("payment, %s, %s", way, approved ? "approved" : "open") << "N55" << way << approved;
    QTest::addRow("collection, Delete, open") << "N53"
                                              << "Delete" << false;
    QTest::addRow("collection, Ctrl+D, approved") << "N53"
                                                  << "Ctrl+D" << true;
}

// 删除记录 from the pop-up menu, by Ctrl+D and by Delete on the lines: the
// question, then the line the clerk clicked is gone; on a document approved
// meanwhile the lock message instead, and every line stays.
void TestSettlement::deleteRecord()
{
    QFETCH(QString, item);
    QFETCH(QString, way);
    QFETCH(bool, approved);
    const bool payment = item == QLatin1String("N55");
    WindowFixture f;
    insertMasterData(f);
    // Receipts and deliveries get the same numbers and amounts, so the checks below hold for both
    // windows and only table and party names differ.
    const QString documents = payment ? QStringLiteral("cgsh001") : QStringLiteral("xsch001");
    const QString party = payment ? QStringLiteral("G01") : QStringLiteral("K01");
    insertApproved(f, QStringLiteral("R1"), party, QStringLiteral("100"), QStringLiteral("0"), documents);
    insertApproved(f, QStringLiteral("R3"), party, QStringLiteral("300"), QStringLiteral("0"), documents);
    server::DocumentForm *form = newSettlement(f, item);
    QVERIFY(form);
    QApplication::setActiveWindow(form);
    // The key presses below go to the widget with the focus, which needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(form));
    choose(form, "Ed3", payment ? QStringLiteral("甲供货商") : QStringLiteral("甲客户"));
    QCOMPARE(lineNumbers(form), (QStringList{"R3", "R1"}));
    form->findChild<QPushButton *>(QStringLiteral("Bit6"))->click();
    const QString header = payment ? QStringLiteral("cgfk001") : QStringLiteral("xssk001");
    const QString lines = payment ? QStringLiteral("cgfk002") : QStringLiteral("xssk002");
    // The state is changed in the database behind the open window, which still takes the document
    // for an open one. The lock therefore has to be found when the deletion is asked for. The only
    // header in the table is the one just created, so no WHERE is needed.
    if (approved)
        QVERIFY(f.set().exec(QStringLiteral("UPDATE %1 SET zt = '审核入账'").arg(header)));

    platform::DataGrid *grid = form->lineGrid();
    // The second line is used on purpose: deleting the first line by mistake would leave R1 and
    // fail the last check.
    const QModelIndex r1 = lineModel(form)->index(1, column(form, "cgdh"));
    // A real click on the viewport both makes the line current and gives the grid the focus that
    // the key presses rely on.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(r1).center());
    QCOMPARE(lineValue(form, grid->currentIndex().row(), "cgdh"), QStringLiteral("R1"));
    // One message in either case. The answer Yes matters for the question, while the lock message
    // only has to be closed.
    f.messages().expect(approved ? QStringLiteral("单据已经入账,不能再做修改.") : QStringLiteral("是否要删除当前记录?"),
                        QMessageBox::Yes);
    if (way == QLatin1String("menu")) {
        QAction *chosen = nullptr;
        // The entry is found by its text among the visible ones, since a hidden action could not
        // be chosen by a clerk.
        for (QAction *a : form->findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions())
            if (a->isVisible() && a->text() == QStringLiteral("删除记录"))
                chosen = a;
        QVERIFY(chosen);
        chosen->trigger();
    } else if (way == QLatin1String("Ctrl+D")) {
        testsupport::pressAtFocus(Qt::Key_D, Qt::ControlModifier);
    } else {
        testsupport::pressAtFocus(Qt::Key_Delete);
    }
    // Also catches a shortcut that did nothing: no message would have come, and for an approved
    // document the lines alone could not tell that from a proper refusal.
    QVERIFY(f.messages().allShown());
    if (approved)
        QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
    // Sorted by number so the text is stable. R1 is gone from an open document; both lines remain
    // on an approved one.
    QCOMPARE(text(f, QStringLiteral("SELECT string_agg(cgdh, ',' ORDER BY cgdh) FROM %1").arg(lines)),
             approved ? QStringLiteral("R1,R3") : QStringLiteral("R3"));
}

// Supplies main() with the application object the windows need and runs the tests of the class.
QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
