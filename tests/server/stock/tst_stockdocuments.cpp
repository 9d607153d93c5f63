/*
 * Tests the stock documents as bare DocumentForm windows on a test database, driven by the table
 * of document kinds instead of the menus. A kind is looked up by class name and opened with a
 * fixed context, its header is chosen and saved, lines are typed, and action N3 approves, upon
 * which the stock moves. Data rows vary the kind, so one test body covers many documents. A
 * recorder stands in for message boxes, with answers queued before the action, and fingerprints of
 * the account set taken before and after show where nothing may be written.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "MessageRecorder.h"
#include "StockFixture.h"
#include "TestDatabase.h"
#include "platform/Decimal.h"
#include "platform/report/ReportRenderer.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/PrintKinds.h"
#include "server/common/ReportTemplateForm.h"
#include "server/common/SelectGoodsDialog.h"
#include "server/stock/StockKinds.h"

using server::DocumentContext;
using server::DocumentForm;
using testsupport::MessageRecorder;
using namespace stocktest;

namespace {

const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");
const QString kQuestion = QStringLiteral("审核入账后将不能修改单据,是否继续?");
const QString kApproved = QStringLiteral("此单据已审核入账成功.");

DocumentContext contextOf(const testsupport::AccountSet &set)
{
    // A fixed user and date keep the documents the same on whatever day the tests run; SYSTEM also
    // turns up as the approver checked later.
    return {set.db(), QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};
}

std::unique_ptr<DocumentForm> openKind(const QString &className, const DocumentContext &context)
{
    // An unknown class name gives a null form instead of a default kind, so names in the data rows
    // have to be exact.
    const server::DocumentKind *kind = server::stock::findStockKind(className);
    if (!kind)
        return {};
    return std::make_unique<DocumentForm>(*kind, context);
}

// Every stock row as "warehouse/goods=quantity", non-zero ones only.
QStringList stock(const testsupport::AccountSet &set)
{
    QStringList rows;
    // The sorted order makes the list comparable as a whole. Negative stock is included, as in
    // "C01/1202=-6" after an assembly.
    QSqlQuery q = set.exec(
        QStringLiteral("SELECT ckcode, spcode, kcsl FROM spkcda WHERE kcsl <> 0 "
                       "ORDER BY ckcode, spcode"));
    while (q.next())
        rows << QStringLiteral("%1/%2=%3")
                    .arg(q.value(0).toString(), q.value(1).toString(), Decimal::fromVariant(q.value(2)).toString(0));
    return rows;
}

// A new document with its header editors set ("Ed3=总仓") and saved.
void newDocument(DocumentForm &form, const QStringList &header)
{
    click(form, "Bit5");
    for (const QString &pair : header) {
        // "Ed3=总仓" splits into the object name of the combo box and the entry to choose in it.
        const auto [editor, text] = server::splitPair(pair);
        choose(form, qPrintable(editor), text);
    }
    click(form, "Bit6");
    // A header that is still dirty would mean that Bit6 did not save it, and later checks on the
    // table would be misleading.
    QVERIFY(!form.isHeaderDirty());
}

}  // namespace

// Each test creates its own account set, so stock moved by one approval is not seen by the next
// data row.
class TestStockDocuments : public QObject
{
    Q_OBJECT

private slots:
    void rows_agreeWithMenuCommandsAndPrintKinds();
    void approve_movesStock_data();
    void approve_movesStock();
    void approve_requirementsInOrder_data();
    void approve_requirementsInOrder();
    void approve_secondWorkstationRefused();
    void approve_unsavedHeaderGoesWithIt();
    void typedCode_data();
    void typedCode();
    void lineArithmetic_andBadInput();
    void selectGoods_listsTheKindsGoods_data();
    void selectGoods_listsTheKindsGoods();
    void selectGoods_barcodeLocates_data();
    void selectGoods_barcodeLocates();
    void print_everyKind();
};

// Each row opens from its menu command under its form name and prints
// through a print row; the commands become available with the registration.
void TestStockDocuments::rows_agreeWithMenuCommandsAndPrintKinds()
{
    // The kinds, the menu commands and the print kinds are separate tables tied together by names.
    // The loop takes each kind, so a newly added one is checked without a change here.
    for (const server::DocumentKind &kind : server::stock::stockKinds()) {
        const MenuCommand *command = MenuCommands::find(kind.menuCommand());
        // The class name is passed as the message, so a failure tells which kind has no menu
        // command.
        QVERIFY2(command, kind.className);
        QCOMPARE(command->formName, kind.formName());
        QCOMPARE(command->windowClass, QLatin1String(kind.className));
        QCOMPARE(command->rightsName, kind.rightsName());
        QCOMPARE(command->windowCaption, kind.caption());
        QVERIFY2(server::findPrintKind(QLatin1String(kind.printKind)), kind.printKind);
    }
}

void TestStockDocuments::approve_movesStock_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("header");  // editor=text
    QTest::addColumn<QStringList>("lines");   // code=quantity; the last one still typed at F10 when "pending"
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QStringList>("expected");  // non-zero stock rows afterwards

    const QStringList c01{"Ed3=总仓", "Ed4=张三"};
    // The starting stock is 7 of 1201 in C01, so moving 2 leaves 5 there and puts 2 into C02. Zero
    // rows do not show up in the expected lists.
    QTest::newRow("transfer") << "TCKDD" << QStringList{"Ed3=总仓", "Ed5=分仓", "Ed4=张三"} << QStringList{"1201=2"}
                              << false << QStringList{"C01/1201=5", "C02/1201=2"};
    QTest::newRow("direct receipt") << "Tsprk" << c01 << QStringList{"1202=4", "1401=1"} << false
                                    << QStringList{"C01/1201=7", "C01/1202=4", "C01/1401=1"};
    QTest::newRow("issue") << "Tlld" << c01 << QStringList{"1201=3"} << false << QStringList{"C01/1201=4"};
    QTest::newRow("return") << "Ttld" << c01 << QStringList{"1201=3"} << false << QStringList{"C01/1201=10"};
    QTest::newRow("loss") << "Tsyd" << c01 << QStringList{"1201=2"} << false << QStringList{"C01/1201=5"};
    // The object name is ED5 with a capital D, not the Ed5 of the transfer; lookup by name is
    // case-sensitive. With 报溢 chosen, the quantity is added: 7 + 2 = 9.
    QTest::newRow("loss switched to gain") << "Tsyd" << QStringList{"Ed3=总仓", "ED5=报溢", "Ed4=张三"}
                                           << QStringList{"1201=2"} << false << QStringList{"C01/1201=9"};
    // Z1 consists of 3 × 1202, so two baskets take 2 × 3 = 6 of 1202, which may fall below zero.
    // Dismantling moves the same quantities the other way.
    QTest::newRow("assembly") << "Tspzzd" << c01 << QStringList{"Z1=2"} << false
                              << QStringList{"C01/1201=7", "C01/1202=-6", "C01/Z1=2"};
    QTest::newRow("dismantling") << "Tspcxd" << c01 << QStringList{"Z1=2"} << false
                                 << QStringList{"C01/1201=7", "C01/1202=6", "C01/Z1=-2"};
    // Goods without components are simply added, 7 + 2 = 9, and nothing else is taken from stock.
    QTest::newRow("assembly of plain goods")
        << "Tspzzd" << c01 << QStringList{"1201=2"} << false << QStringList{"C01/1201=9"};
    // A document without lines can be approved too; it is locked and leaves the stock alone.
    QTest::newRow("no lines") << "Tsprk" << c01 << QStringList{} << false << QStringList{"C01/1201=7"};
    QTest::newRow("line typed at F10") << "Tsprk" << c01 << QStringList{"1202=4", "1201=5"} << true
                                       << QStringList{"C01/1201=12", "C01/1202=4"};
    // Approving a count only makes it available to the later posting, so the stock stays at 7.
    QTest::newRow("count moves nothing") << "Tpdlr" << QStringList{"Ed3=总仓"} << QStringList{"1202=4"} << false
                                         << QStringList{"C01/1201=7"};
}

// Approval through F10 moves the stock by the kind's trigger, exactly once,
// and leaves the window read-only at once.
void TestStockDocuments::approve_movesStock()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, header);
    QFETCH(QStringList, lines);
    QFETCH(bool, pending);
    QFETCH(QStringList, expected);
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    // Set up after the master data and before the form, so a message raised while header or lines
    // are entered is recorded too.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    auto form = openKind(kind, contextOf(set));
    newDocument(*form, header);
    for (int i = 0; i < lines.size(); ++i) {
        const auto [code, quantity] = server::splitPair(lines.at(i));
        type(*form, i, "spcode", code);
        // A cancelled line would leave the following quantity without a line and shift the later
        // rows, so the stored code is checked at once.
        QCOMPARE(lineValue(*form, i, "spcode").toString(), code);
        // The last quantity stays in its open editor. Approval has to take it into the line first,
        // or 1201 would remain at 7 instead of reaching 12.
        if (pending && i == lines.size() - 1)
            typeOpen(*form, i, "sl", quantity);
        else
            type(*form, i, "sl", quantity);
    }
    messages.expect(kQuestion).expect(kApproved);
    trigger(*form, "N3");
    QVERIFY(messages.allShown());
    // Index 1 is the second message, the confirmation after the question.
    QCOMPARE(messages.messages().at(1).icon, platform::MsgIcon::Information);
    QCOMPARE(stock(set), expected);
    const QString table = QString::fromLatin1(form->documentKind().headerTable);
    // The table name cannot be a bound value, so it is joined to the text. Status and approver are
    // read as one string; if either were NULL the SQL concatenation would be NULL and the check
    // would fail.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zt || shr FROM ") + table).toString(), QStringLiteral("审核入账SYSTEM"));

    // Locked at once: no approval, no header editor, no line cell.
    QVERIFY(!form->findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
    // Checked on the same form without reopening it, so the lock has to take effect within the
    // approval itself.
    QVERIFY(!form->findChild<QWidget *>(QStringLiteral("Ed2"))->isEnabled());
    QVERIFY(!form->findChild<QWidget *>(QStringLiteral("Ed3"))->isEnabled());
    QVERIFY(!writable(*form, 0, "spcode"));
    QVERIFY(!writable(*form, 0, "sl"));
    trigger(*form, "N3");  // disabled: nothing happens
    // N9 stays available but answers with the lock message instead of opening the goods list.
    messages.expect(kLocked);
    trigger(*form, "N9");
    QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
    // Compared once more after the two further triggers, to show that the stock was moved a single
    // time.
    QCOMPARE(stock(set), expected);
}

void TestStockDocuments::approve_requirementsInOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("message");  // empty: the approval question comes

    // Each row leaves out the tested field and the message must name it. Where several are empty,
    // as in "issue: warehouse", the message shows which one is tested first.
    QTest::newRow("transfer: source") << "TCKDD" << QStringList{"Ed5=分仓", "Ed4=张三"} << "请选择调出仓库.";
    QTest::newRow("transfer: destination") << "TCKDD" << QStringList{"Ed3=总仓", "Ed4=张三"} << "请选择调入仓库.";
    // No staff is chosen in this row either, so the comparison of the two warehouses has to come
    // before the staff test.
    QTest::newRow("transfer: equal warehouses")
        << "TCKDD" << QStringList{"Ed3=总仓", "Ed5=总仓"} << "调出仓库和调入仓库不能相同.";
    QTest::newRow("transfer: staff") << "TCKDD" << QStringList{"Ed3=总仓", "Ed5=分仓"} << "请选择业务员.";
    QTest::newRow("receipt: warehouse") << "Tsprk" << QStringList{"Ed4=张三"} << "请选择入库仓.";
    QTest::newRow("receipt: staff") << "Tsprk" << QStringList{"Ed3=总仓"} << "请选择业务员.";
    QTest::newRow("issue: warehouse") << "Tlld" << QStringList{} << "请选择出料仓.";
    QTest::newRow("return: warehouse") << "Ttld" << QStringList{} << "请选择入库仓.";
    QTest::newRow("loss and gain: warehouse") << "Tsyd" << QStringList{"Ed4=张三"} << "请选择仓库.";
    QTest::newRow("assembly: warehouse") << "Tspzzd" << QStringList{} << "请选择出料仓.";
    QTest::newRow("dismantling: staff") << "Tspcxd" << QStringList{"Ed3=总仓"} << "请选择业务员.";
    QTest::newRow("count: warehouse") << "Tpdlr" << QStringList{} << "请选择入库仓.";
    // The empty message stands for a document that meets the requirements and gets as far as the
    // question.
    QTest::newRow("count: no staff needed") << "Tpdlr" << QStringList{"Ed3=总仓"} << "";
}

// The approval tests the kind's fields in order; a missing one warns and
// writes nothing; declining the question writes nothing either.
void TestStockDocuments::approve_requirementsInOrder()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, header);
    QFETCH(QString, message);
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    auto form = openKind(kind, contextOf(set));
    {
        // The header is entered under a recorder of its own that ends with this block, so the
        // strict one below sees the messages of the approval alone.
        MessageRecorder quiet;
        newDocument(*form, header);
    }
    // Taken after the header was saved, so the new document itself does not count as a change.
    const QString before = testsupport::fingerprint(set);
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    // No matters where the question is expected: it declines the approval, so the comparison of
    // fingerprints holds for that row as well.
    messages.expect(message.isEmpty() ? kQuestion : message, QMessageBox::No);
    trigger(*form, "N3");
    QVERIFY(messages.allShown());
    // The icon tells a refused requirement from the ordinary question; both carry the same
    // caption.
    QCOMPARE(messages.last().icon, message.isEmpty() ? platform::MsgIcon::Question : platform::MsgIcon::Warning);
    QCOMPARE(messages.last().caption, QStringLiteral("提示"));
    QCOMPARE(testsupport::fingerprint(set), before);
    // A refused or declined approval leaves the action enabled, so the user can complete the
    // document and try again.
    QVERIFY(form->findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
}

// Two workstations show one open document; the second approval finds it
// approved: the lock message, nothing moved twice, and its window locks.
void TestStockDocuments::approve_secondWorkstationRefused()
{
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    // Written by SQL before the forms exist, so that both load the same unapproved document L1.
    set.exec(
        QStringLiteral("INSERT INTO ckll001 (code, kdrq, dkr, ck, ywy, zt) "
                       "VALUES ('L1', '2026-03-01', 'SYSTEM', 'C01', 'Y01', '未审核');"
                       "INSERT INTO ckll002 (code, spcode, spname, sl, jhj, je) "
                       "VALUES ('L1', '1201', '苹果', 3, 10, 30)"));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    server::DocumentForm first(*server::stock::findStockKind(QStringLiteral("Tlld")), contextOf(set));
    // Has to be created before the first approval; opened later, it would show an approved
    // document and have nothing to refuse.
    server::DocumentForm second(*server::stock::findStockKind(QStringLiteral("Tlld")), contextOf(set));
    messages.expect(kQuestion).expect(kApproved);
    trigger(first, "N3");
    // 7 − 3 = 4 after the first approval; a second movement would give 1.
    QCOMPARE(stock(set), QStringList{"C01/1201=4"});

    // The second one's header edit and line are refused as well.
    choose(second, "Ed3", QStringLiteral("分仓"));
    // The question still comes, as this window knows the document as open. The refusal follows
    // after the answer, when the stored status is found to be approved.
    messages.expect(kQuestion).expect(kLocked);
    trigger(second, "N3");
    QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
    QCOMPARE(stock(set), QStringList{"C01/1201=4"});
    // The warehouse chosen in the second window must not reach the approved document, although an
    // approval otherwise takes unsaved header changes with it.
    QCOMPARE(set.scalar(QStringLiteral("SELECT ck FROM ckll001")).toString(), QStringLiteral("C01"));
    QVERIFY(!second.findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
    QVERIFY(!writable(second, 0, "sl"));
}

// A warehouse chosen but not saved is approved with the document: the trigger
// posts into the warehouse the window shows.
void TestStockDocuments::approve_unsavedHeaderGoesWithIt()
{
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    set.exec(
        QStringLiteral("INSERT INTO sprk001 (code, kdrq, dkr, ck, ywy, zt) "
                       "VALUES ('S1', '2026-03-01', 'SYSTEM', 'C01', 'Y01', '未审核');"
                       "INSERT INTO sprk002 (code, spcode, spname, sl, jhj, je) "
                       "VALUES ('S1', '1202', '梨子', 5, 2.5, 12.5)"));
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    server::DocumentForm form(*server::stock::findStockKind(QStringLiteral("Tsprk")), contextOf(set));
    // Changed without pressing Bit6, so the table still says C01 when the approval starts.
    choose(form, "Ed3", QStringLiteral("分仓"));
    QVERIFY(form.isHeaderDirty());
    messages.expect(kQuestion).expect(kApproved);
    trigger(form, "N3");
    // The header has to be written before the stock is posted: in the opposite order the 5 of 1202
    // would land in C01.
    QCOMPARE(stock(set), (QStringList{"C01/1201=7", "C02/1202=5"}));
    QVERIFY(!form.isHeaderDirty());
}

void TestStockDocuments::typedCode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("typed");
    // An empty value marks rows in which the code is not accepted and the line disappears again.
    QTest::addColumn<QString>("spcode");  // empty: the line edit is cancelled
    QTest::addColumn<QString>("price");   // jhj of the filled line
    QTest::addColumn<QString>("extra");   // field=value also filled

    QTest::newRow("receipt: barcode") << "Tsprk" << QStringList{} << "6902"
                                      << "1202"
                                      << "2.50"
                                      << "";
    QTest::newRow("receipt: trailing blanks") << "Tsprk" << QStringList{} << "1202  "
                                              << "1202"
                                              << "2.50"
                                              << "";
    // 1201 is a code and also the barcode of 1301. The price 10.00 shows that the code won, as
    // 1301 would bring 3.00.
    QTest::newRow("receipt: code before another's barcode") << "Tsprk" << QStringList{} << "1201"
                                                            << "1201"
                                                            << "10.00"
                                                            << "";
    // A receipt accepts goods not in use when their code is typed, though its select-goods list
    // leaves them out.
    QTest::newRow("receipt: goods not in use") << "Tsprk" << QStringList{} << "1401"
                                               << "1401"
                                               << "4.00"
                                               << "";
    QTest::newRow("receipt: unknown") << "Tsprk" << QStringList{} << "9999"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("assembly: plain goods") << "Tspzzd" << QStringList{} << "1202"
                                           << "1202"
                                           << "2.50"
                                           << "";
    // A transfer takes its goods from the stock of the source warehouse, so without one even a
    // known code finds nothing.
    QTest::newRow("transfer: no source warehouse") << "TCKDD" << QStringList{} << "1201"
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("transfer: stock of the source") << "TCKDD" << QStringList{"Ed3=总仓"} << "6901"
                                                   << "1201"
                                                   << "10.00"
                                                   << "kcsl=7";
    QTest::newRow("transfer: not in use") << "TCKDD" << QStringList{"Ed3=总仓"} << "1401"
                                          << ""
                                          << ""
                                          << "";
    // The count does not prefer the code as the receipt does: a text that fits two goods cancels
    // the line.
    QTest::newRow("count: code and another's barcode") << "Tpdlr" << QStringList{} << "1201"
                                                       << ""
                                                       << ""
                                                       << "";
    // For a count, jhj is filled with the retail price 3.00, not with the cost price 2.5.
    QTest::newRow("count: retail price and barcode") << "Tpdlr" << QStringList{} << "6902"
                                                     << "1202"
                                                     << "3.00"
                                                     << "barcode=6902";
}

// A typed code or barcode fills the line from the kind's goods source, or
// cancels the line without a message.
void TestStockDocuments::typedCode()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, header);
    QFETCH(QString, typed);
    QFETCH(QString, spcode);
    QFETCH(QString, price);
    QFETCH(QString, extra);
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    auto form = openKind(kind, contextOf(set));
    newDocument(*form, header);
    type(*form, 0, "spcode", typed);
    // The strict recorder has no expectation queued, which is how the test covers that the line
    // goes without a message.
    if (spcode.isEmpty()) {
        QCOMPARE(form->lineCount(), 0);
        return;
    }
    QCOMPARE(form->lineCount(), 1);
    QCOMPARE(lineValue(*form, 0, "spcode").toString(), spcode);
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "jhj")).toString(2), price);
    // Filling in the goods does not suggest a quantity; sl still equals a default Decimal until
    // the user types one.
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "sl")), Decimal());
    // A single "field=value" covers what just some kinds fill in, such as the stock of the source
    // warehouse or the barcode.
    if (!extra.isEmpty()) {
        const auto [field, value] = server::splitPair(extra);
        QCOMPARE(lineValue(*form, 0, qPrintable(field)).toString(), value);
    }
}

// The amount is quantity × cost price, never typed; bad input changes nothing.
void TestStockDocuments::lineArithmetic_andBadInput()
{
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    server::DocumentForm form(*server::stock::findStockKind(QStringLiteral("Tsyd")), contextOf(set));
    newDocument(form, {"Ed3=总仓", "Ed4=张三"});
    // A new loss and gain document starts as a loss without ED5 being touched.
    QCOMPARE(set.scalar(QStringLiteral("SELECT lx FROM syd001")).toString(), QStringLiteral("报损"));
    type(form, 0, "spcode", QStringLiteral("1201"));
    QVERIFY(!writable(form, 0, "je"));
    type(form, 0, "js", QStringLiteral("2"));  // 2 packages of 12
    // 2 packages × 12 pieces give 24, and 24 × the cost price 10 gives 240, so one typed cell
    // updates two others.
    QCOMPARE(Decimal::fromVariant(lineValue(form, 0, "sl")).toString(2), QStringLiteral("24.00"));
    QCOMPARE(Decimal::fromVariant(lineValue(form, 0, "je")).toString(2), QStringLiteral("240.00"));
    // Changing the price keeps the quantity: 24 × 2.5 = 60.
    type(form, 0, "jhj", QStringLiteral("2.5"));
    QCOMPARE(Decimal::fromVariant(lineValue(form, 0, "je")).toString(2), QStringLiteral("60.00"));
    // A price of 0 is a valid entry. It is not replaced by the cost price from the goods file, and
    // the line stays.
    type(form, 0, "jhj", QStringLiteral("0"));
    QCOMPARE(Decimal::fromVariant(lineValue(form, 0, "je")).toString(2), QStringLiteral("0.00"));
    QCOMPARE(form.lineCount(), 1);

    // Taken while the line is valid, so both attempts with bad input are measured against the same
    // state.
    const QString before = testsupport::fingerprint(set);
    messages.expect(QStringLiteral("\"abc\"不是有效的数值."));
    type(form, 0, "sl", QStringLiteral("abc"));
    QCOMPARE(testsupport::fingerprint(set), before);
    // The same bad cell still open at F10: the error, and no approval.
    typeOpen(form, 0, "sl", QStringLiteral("abc"));
    // Just the number error is queued. If the approval went on after the failed entry, its
    // question would be unexpected to the strict recorder.
    messages.expect(QStringLiteral("\"abc\"不是有效的数值."));
    trigger(form, "N3");
    QCOMPARE(testsupport::fingerprint(set), before);
}

void TestStockDocuments::selectGoods_listsTheKindsGoods_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("codes");

    // 1401 is not in use and stays out of the list.
    QTest::newRow("receipt: goods in use") << "Tsprk" << QStringList{} << QStringList{"1201", "1202", "1301", "Z1"};
    QTest::newRow("issue: no warehouse") << "Tlld" << QStringList{} << QStringList{};
    // Goods with a stock row are listed whatever their quantity: 1202 is there although C01 holds
    // none of it, and without a warehouse the list is empty.
    QTest::newRow("issue: the warehouse's stock rows")
        << "Tlld" << QStringList{"Ed3=总仓"} << QStringList{"1201", "1202", "1301", "Z1"};
    QTest::newRow("assembly: combined goods") << "Tspzzd" << QStringList{"Ed3=总仓"} << QStringList{"Z1"};
    QTest::newRow("transfer: source warehouse")
        << "TCKDD" << QStringList{"Ed3=分仓"} << QStringList{"1201", "1202", "1301", "Z1"};
}

// The select-goods window of a kind lists its goods; 确定 fills the line.
void TestStockDocuments::selectGoods_listsTheKindsGoods()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, header);
    QFETCH(QStringList, codes);
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    auto form = openKind(kind, contextOf(set));
    newDocument(*form, header);
    QStringList listed;
    // Arranged before N9 is triggered, because the trigger returns only after the dialog has
    // closed.
    onModal<server::SelectGoodsDialog>([&listed](server::SelectGoodsDialog *d) {
        auto *grid = d->findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid2"));
        for (int r = 0; r < grid->rows(); ++r) {
            grid->setCurrentIndex(grid->model()->index(r, 0));
            const QVariantMap row = grid->currentRow();
            // The lists have different sources: some carry the goods code as spcode, others as
            // code.
            listed << row.value(row.contains(QStringLiteral("spcode")) ? QStringLiteral("spcode")
                                                                       : QStringLiteral("code"))
                          .toString();
        }
        // Reading the rows moved the selection to the last one; going back to the first gives 确定 a
        // defined row to take.
        if (grid->rows() > 0)
            grid->setCurrentIndex(grid->model()->index(0, 0));
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        // With an empty list the dialog can stay open after 确定. It has to be closed, or its modal
        // loop would keep the test from going on.
        if (d->isVisible())
            d->reject();
    });
    trigger(*form, "N9");
    // The order in the dialog is not what is tested; the expected codes are written in ascending
    // order.
    listed.sort();
    QCOMPARE(listed, codes);
    QCOMPARE(form->lineCount(), codes.isEmpty() ? 0 : 1);
}

void TestStockDocuments::selectGoods_barcodeLocates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("rows");

    // Stock rows of 总仓 by goods: 1201 (6901), 1202 (6902), 1301 (1201), Z1 (6909).
    QTest::newRow("issue: first barcode beginning with it") << "Tlld"
                                                            << "690" << false << "1201" << 4;
    QTest::newRow("issue: typed on to one goods") << "Tlld"
                                                  << "6909" << false << "Z1" << 4;
    // 12 begins the codes 1201 and 1202 as well, but the barcode alone counts, and the one
    // beginning with 12 belongs to 1301.
    QTest::newRow("return: a barcode that is another goods' code") << "Ttld"
                                                                   << "12" << false << "1301" << 4;
    // The selection reaches Z1 at 6909; the further 7 fits no barcode and must not move it away.
    QTest::newRow("return: no barcode begins with it, the row stays") << "Ttld"
                                                                      << "69097" << false << "Z1" << 4;
    // Enter does query again, which narrows the list to the one goods with this barcode.
    QTest::newRow("issue: Enter runs the list again") << "Tlld"
                                                      << "6902" << true << "1202" << 1;
    // The loss and gain window has no such search: the first row stays current although 6909 would
    // fit Z1.
    QTest::newRow("loss: no locate") << "Tsyd"
                                     << "6909" << false << "1201" << 4;
}

// Typing into the barcode box of the issue and return windows moves the list
// to the first goods whose barcode begins with the text, without a new query.
void TestStockDocuments::selectGoods_barcodeLocates()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, current);
    QFETCH(int, rows);
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    auto form = openKind(kind, contextOf(set));
    // The list shows the stock of the chosen warehouse and would be empty without one.
    newDocument(*form, {"Ed3=总仓"});
    QString onRow;
    // A value no list can have, so a dialog that did not open is told apart from an empty list.
    int listed = -1;
    onModal<server::SelectGoodsDialog>([&](server::SelectGoodsDialog *d) {
        auto *grid = d->findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid2"));
        auto *box = d->findChild<QLineEdit *>(QStringLiteral("Edit3"));
        // The characters arrive one at a time, so the list is moved after each of them: 690 first
        // leads to 1201, and 6909 then to Z1.
        QTest::keyClicks(box, typed);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
        listed = grid->rows();
        onRow = grid->currentRow().value(QStringLiteral("spcode")).toString();
        // The grid and its dataset each keep a current row. If the search moved one of them alone,
        // the marked row and the row taken would differ.
        QCOMPARE(grid->currentIndex().row(), grid->dataset()->currentRow());
        d->reject();
    });
    trigger(*form, "N9");
    QCOMPARE(listed, rows);
    QCOMPARE(onRow, current);
}

// Each kind prints its header and lines through its print window.
void TestStockDocuments::print_everyKind()
{
    testsupport::AccountSet set;
    set.exec(stockMasterData());
    QList<platform::report::PreparedReport> prints;
    // Catches the finished reports in place of a printer. The action is shared by all print
    // windows and refers to the local list, so it is reset below.
    ReportTemplateForm::setPrintAction(
        [&prints](const platform::report::PreparedReport &r, QWidget *) { prints.append(r); });
    // Not strict, because printing an unapproved document asks a question whose text is checked
    // once after the loop.
    MessageRecorder messages;
    int expected = 0;
    for (const server::DocumentKind &kind : server::stock::stockKinds()) {
        if (QLatin1String(kind.className) == u"Tkcgz")
            continue;  // needs the application; printed in its own test
        auto form = openKind(QLatin1String(kind.className), contextOf(set));
        // Only the warehouse is chosen; the staff is a requirement for approval, not for printing.
        newDocument(*form, {"Ed3=总仓"});
        type(*form, 0, "spcode", QStringLiteral("1201"));
        // The callback keeps a reference to the loop's kind, which is still valid because the
        // click below waits until the print window has closed.
        onModal<ReportTemplateForm>([&kind](ReportTemplateForm *f) {
            // The kind has to open the template window for its own print row; a wrong name would
            // print another document's layout.
            QCOMPARE(f->kind().className, kind.printKind);
            f->BitBtn2Click();
            f->reject();
        });
        click(*form, "BitBtn6");
        // Compared after each kind, so a kind that prints nothing or prints twice is caught in its
        // own pass.
        QCOMPARE(prints.size(), ++expected);
    }
    ReportTemplateForm::setPrintAction({});
    // The documents are unapproved, so the question must have come up, and the reports collected
    // show that printing went on after it.
    QVERIFY(messages.texts().contains(QStringLiteral("单据未审核,是否继续打印?")));
}

QTEST_MAIN(TestStockDocuments)
#include "tst_stockdocuments.moc"
