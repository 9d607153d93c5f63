/*
 * Drives the windows of purchase and sales documents through their commands, keys and dialogs, and
 * checks what reaches the database, the grid and the message boxes. A test writes master data and
 * documents straight into the tables of its own AccountSet, opens a DocumentForm on them, acts on
 * it, and reads the outcome back with SQL or from the widgets. A modal dialog blocks the command
 * that opens it, so its answer is handed to onModal before the command is triggered. Dialog
 * runners and the print action are set through static functions and outlive a window, so the tests
 * that replace them put them back.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "DialogDriver.h"
#include "DocumentFixture.h"
#include "MessageRecorder.h"
#include "TradeDriver.h"
#include "platform/Dataset.h"
#include "platform/DateEdit.h"
#include "platform/report/ReportRenderer.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/PrintKinds.h"
#include "server/common/ReportTemplateForm.h"
#include "server/common/SelectGoodsDialog.h"
#include "server/trade/ApprovePostDialog.h"
#include "server/trade/PullSourceDialog.h"
#include "server/trade/SelectPriceDialog.h"
#include "server/trade/SettlementWindows.h"
#include "server/trade/TradeWindows.h"

using namespace tradetest;
using testsupport::MessageRecorder;

namespace {

// The one text shown for a finished order and for an approved goods document alike. The tests
// compare it whole, so a change of wording or punctuation in the window must be made here too.
const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");

// Customers, list prices and a second stock row besides the document master data.
void insertTradeMasterData(testsupport::AccountSet &set)
{
    // This has to run first: the spda and spkcda statements below are updates, which would
    // silently touch nothing if the goods and stock rows did not exist yet.
    insertDocumentMasterData(set);
    // The prices differ on purpose, so that a result tells which one was used: goods 1201 have pfj
    // 10, lsj 12 and hyj 11, goods 1202 have pfj 3 and lsj 4. The stock differs by warehouse for
    // the same reason: 1201 has 5 in C02 beside the 7 that C01 already holds, 12 together.
    set.exec(
        QStringLiteral("INSERT INTO khda (code, name) VALUES ('K1', '甲客户'), ('K2', '乙客户');"
                       "UPDATE spda SET pfj = 10, lsj = 12, hyj = 11 WHERE code = '1201';"
                       "UPDATE spda SET pfj = 3, lsj = 4 WHERE code = '1202';"
                       "UPDATE spkcda SET kcsl = 5 WHERE spcode = '1201' AND ckcode = 'C02';"
                       "UPDATE spkcda SET kcsl = 20 WHERE spcode = '1202' AND ckcode = 'C01';"));
}

// The window reads its rows while it is constructed, so documents are inserted before this is
// called. The caller owns the window and keeps `set` alive for as long as the window is.
std::unique_ptr<server::DocumentForm> openWindow(const QString &className, const testsupport::AccountSet &set)
{
    // A class name without a kind falls back to the receipt's kind, so a misspelt name shows up as
    // the wrong window in the checks that follow instead of as a null pointer here.
    const server::DocumentKind *kind = server::findDocumentKind(className);
    return std::make_unique<server::DocumentForm>(kind ? *kind : *server::findDocumentKind(QStringLiteral("Tcgrkd")),
                                                  contextOf(set));
}

// A document of `className` numbered `code` with the header columns of
// `header` ("ghs=G01 ck=C01"), in its kind's initial state.
void insertDocument(testsupport::AccountSet &set, const QString &className, const QString &code, const QString &header)
{
    // The result is dereferenced at once, so `className` must name an existing kind.
    const server::DocumentKind &kind = *server::findDocumentKind(className);
    // Columns, placeholders and values grow side by side. With "ghs=G01 ck=C01" the statement
    // lists code,kdrq,kdr,zt,ghs,ck and :code,:kdrq,:kdr,:zt,:ghs,:ck, with the values bound by
    // name.
    QStringList columns{"code", "kdrq", "kdr", "zt"};
    QStringList holders{":code", ":kdrq", ":kdr", ":zt"};
    // The empty time makes the day start at midnight. Two tests rely on this fixed day: the lists
    // of documentDialogs_showDays expect 2026-03-01 as the opening date.
    QVariantMap values{{"code", code},
                       {"kdrq", QDateTime(QDate(2026, 3, 1), {})},
                       {"kdr", "SYSTEM"},
                       {"zt", QString::fromUtf8(kind.initialState)}};
    // Pairs are separated by spaces, so a value cannot contain one. The four columns above cannot
    // be given again, since an INSERT may not name a column twice; a test that needs another state
    // updates zt afterwards.
    for (const QString &pair : header.split(u' ', Qt::SkipEmptyParts)) {
        const auto [column, value] = server::splitPair(pair);
        columns << column;
        holders << u':' + column;
        values.insert(column, value);
    }
    // The table name comes from the kind, so the same call serves orders, receipts, deliveries and
    // returns. Only names are spliced into the text; the values are bound.
    set.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(QLatin1String(kind.headerTable), columns.join(u','), holders.join(u',')),
             values);
}

// `values` is spliced into the statement as SQL, so the caller writes the quotes around texts and
// keeps the order of the seven columns. "'1201', '苹果', 12, 3, 9, 17, 31.59" is 3 pieces at 9 with
// 17 percent tax: 3 * 9 * 1.17 = 31.59. Nothing is calculated here, and the header's total is not
// set by this statement.
void insertLine(testsupport::AccountSet &set, const char *table, const QString &code, const QString &values)
{
    // values: spcode, spname, bzgg, sl, dj, sui, je
    set.exec(QStringLiteral("INSERT INTO %1 (code, spcode, spname, bzgg, sl, dj, sui, je) VALUES (:c, %2)")
                 .arg(QLatin1String(table), values),
             {{"c", code}});
}

// An approved delivery of goods to a customer at a price on a day (the
// last-price source); posting is not needed for it.
void insertApprovedDelivery(testsupport::AccountSet &set, const QString &code, const QString &day,
                            const QString &customer, const QString &goods, const QString &price)
{
    // The approved state is written directly, without the window's approval, so a test can set up
    // a price history cheaply and choose each day and number itself.
    set.exec(QStringLiteral("INSERT INTO xsch001 (code, kdrq, kdr, kh, ck, zt) "
                            "VALUES (:c, CAST(:d AS timestamp), 'SYSTEM', :k, 'C01', '审核入账')"),
             {{"c", code}, {"d", day}, {"k", customer}});
    // The quantity is 1, which lets the same value serve as price and amount. The cost of 7
    // matches no list price of the test goods, so finding it in a sales return proves that it was
    // copied from the delivery.
    set.exec(QStringLiteral("INSERT INTO xsch002 (code, spcode, spname, sl, dj, je, jhj) "
                            "VALUES (:c, :g, 'x', 1, CAST(:p AS numeric), CAST(:p AS numeric), 7)"),
             {{"c", code}, {"g", goods}, {"p", price}});
}

// Collects the texts as displayed, after the grid's formatting, and not the raw field values. That
// is what lets the date tests see whether a time is shown behind a day.
QStringList gridColumn(platform::DataGrid *view, const char *field)
{
    // The column is looked up by field name once, so the tests do not depend on the order in which
    // the grid lays out its columns.
    const int column = view->columnOf(QLatin1String(field));
    QStringList values;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        values << view->model()->index(r, column).data().toString();
    return values;
}

// Gives one text per row in the order of the ids. `table` is placed right after FROM and may
// therefore carry a condition, as in "xsch002 WHERE code = 'D1'"; this is needed where several
// documents share a line table.
QStringList linesOf(testsupport::AccountSet &set, const char *table, const QString &columns)
{
    // concat_ws leaves out NULL values together with their separator. A line with spcode AB1, dj
    // 4.00 and no kcsl reads "AB1 4.00", so an expected text with fewer words than columns stands
    // for an empty field.
    QStringList rows;
    QSqlQuery q = set.exec(
        QStringLiteral("SELECT concat_ws(' ', %1) FROM %2 ORDER BY id").arg(columns, QLatin1String(table)));
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// Picks the row of the pull dialog's source list numbered `code` and presses 确定.
void pullFrom(const QString &code)
{
    // Call this before triggering N4: it only leaves the answer ready for the dialog which that
    // command opens.
    onModal<PullSourceDialog>([code](PullSourceDialog *d) {
        platform::Dataset *rows = d->sources()->dataset();
        const int field = rows->fieldIndex(QStringLiteral("code"));
        // The number is looked for in the data set rather than in the grid's texts. If it is not
        // in the list, the focus stays where it was and the button takes that row, so the tests
        // also check values that came from the order they meant.
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->valueAt(r, field).toString() == code)
                rows->moveTo(r);
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
}

}  // namespace

// Qt Test calls initTestCase first and then the slots in the order of their declaration. A slot
// ending in _data fills the table for the test of the same name, which runs once per row with a
// fresh account set.
class TestTradeDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void kindRows_openFromTheirCommands_data();
    void kindRows_openFromTheirCommands();
    void headerLabels_redOnSalesReturn_data();
    void headerLabels_redOnSalesReturn();
    void typedCode_data();
    void typedCode();
    void lastPrice_typedAndPicked();
    void openers_data();
    void openers();
    void approve_opensTheKindsDialog_data();
    void approve_opensTheKindsDialog();
    void deliveryStockTest_data();
    void deliveryStockTest();
    void order_receivedEndToEnd();
    void order_lineEditKeepsItOpen();
    void order_deliveryDate_data();
    void order_deliveryDate();
    void order_goodsNameButton_data();
    void order_goodsNameButton();
    void pull_openQuantitiesReplaceTypedLines();
    void pull_fullyReceivedOrderEmptiesReceipt();
    void pull_listsOnlyRunningOrders();
    void pull_returnsCopyWholeLines();
    void pull_failureOrLockKeepsOldLines_data();
    void pull_failureOrLockKeepsOldLines();
    void selectPrice_data();
    void selectPrice();
    void documentDialogs_byKeys_data();
    void documentDialogs_byKeys();
    void documentDialogs_showDays_data();
    void documentDialogs_showDays();
    void print_eachKind_data();
    void print_eachKind();
};

void TestTradeDocuments::initTestCase()
{
    // Makes the real pull, price and approve dialogs known to the document window. Tests that put
    // a counter in place of such a dialog repeat the registration afterwards, or later tests would
    // find no real dialog.
    registerTradeWindows();
    registerSettlementWindows();
}

// The two orders have neither a pull nor an approve command, and the three goods documents have
// both. For a pull the caption is compared as well, because the same action N4 bears a different
// text in each kind.
void TestTradeDocuments::kindRows_openFromTheirCommands_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("pullCaption");  // empty: no pull command
    QTest::addColumn<bool>("approve");
    QTest::newRow("purchase order") << "Tcgdd"
                                    << "" << false;
    QTest::newRow("sales order") << "Txsdd"
                                 << "" << false;
    QTest::newRow("purchase return") << "Tcgthd"
                                     << "调收货单" << true;
    QTest::newRow("sales delivery") << "Txschd"
                                    << "选择订单" << true;
    QTest::newRow("sales return") << "Txsthd"
                                  << "调销售单" << true;
}

// Each kind's row agrees with the menu command that opens it, which is enabled
// at start-up; the pop-up menu shows the kind's commands.
void TestTradeDocuments::kindRows_openFromTheirCommands()
{
    QFETCH(QString, className);
    QFETCH(QString, pullCaption);
    QFETCH(bool, approve);
    const server::DocumentKind &kind = *server::findDocumentKind(className);
    // The kind names its menu command, and the command in turn names the window class. The
    // comparisons below tie both tables together, so that form name, rights name and caption
    // cannot drift apart when one side is edited.
    const MenuCommand *command = MenuCommands::find(kind.menuCommand());
    QVERIFY(command);
    QCOMPARE(command->formName, kind.formName());
    QCOMPARE(command->windowClass, className);
    QCOMPARE(command->rightsName, kind.rightsName());
    QCOMPARE(command->windowCaption, kind.caption());
    QVERIFY(command->available());
    // Looks up the print kind here as well, so a wrong name in the kind's row is found without
    // printing anything.
    QVERIFY(server::findPrintKind(QLatin1String(kind.printKind)));

    testsupport::AccountSet set;
    MessageRecorder messages;
    auto form = openWindow(className, set);
    QCOMPARE(form->objectName(), kind.formName());
    QCOMPARE(form->windowTitle(), kind.caption());
    // N4 is the pull command and N3 the approval. An action's visibility is a property of its own,
    // so it can be read although the window is not shown.
    auto *n4 = form->findChild<QAction *>(QStringLiteral("N4"));
    QCOMPARE(n4->isVisible(), !pullCaption.isEmpty());
    if (!pullCaption.isEmpty())
        QCOMPARE(n4->text(), pullCaption);
    QCOMPARE(form->findChild<QAction *>(QStringLiteral("N3"))->isVisible(), approve);
    // The account set has no master data and no documents at this point, so this also covers a
    // window that opens on empty tables: it must do so without a message.
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::headerLabels_redOnSalesReturn_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("red");
    QTest::newRow("sales return") << "Txsthd" << true;
    QTest::newRow("purchase return") << "Tcgthd" << false;
    QTest::newRow("receipt") << "Tcgrkd" << false;
}

// Protects: the sales return's header labels are red (a flag of its row); other
// kinds keep the window's colour.
void TestTradeDocuments::headerLabels_redOnSalesReturn()
{
    QFETCH(QString, className);
    QFETCH(bool, red);
    testsupport::AccountSet set;
    MessageRecorder messages;
    auto form = openWindow(className, set);
    // The search is limited to Panel1, the header area, so labels elsewhere in the window are not
    // held to the rule.
    const QList<QLabel *> labels = form->findChild<QWidget *>(QStringLiteral("Panel1"))->findChildren<QLabel *>();
    // Without this lower bound the loop would pass on an empty list, for instance after the panel
    // was renamed or its labels were built differently.
    QVERIFY(labels.size() > 3);
    // The style sheet of the label itself is read, so a colour set on a parent widget would not
    // count. Comparing with `red` checks both directions: the word must be there for the sales
    // return and absent for the others.
    for (QLabel *label : labels) {
        // The state's red ellipse is every kind's.
        if (label->objectName() != u"DBText1")
            QVERIFY2(label->styleSheet().contains(u"red") == red, qPrintable(label->text()));
    }
}

// Prices show which column a kind stores them in: orders keep three decimals, as in 10.000, and
// deliveries and returns two, as in 10.00. The last number is the stock put on the line.
void TestTradeDocuments::typedCode_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");     // spcode dj kcsl of the stored line; empty: none
    QTest::addColumn<QString>("message");  // error box shown
    QTest::addColumn<bool>("dialog");      // the goods dialog opens on the typed text
    const QString none;
    // An order has no warehouse, so its line shows the stock of both, 7 in C01 and 5 in C02, which
    // gives 12.
    QTest::newRow("order: supplier's goods, stock of all warehouses") << "Tcgdd"
                                                                      << "ghs=G01"
                                                                      << "1201"
                                                                      << "1201 10.000 12" << none << false;
    // The typed text is a barcode, but the stored line must carry the goods code 1201, exactly as
    // if the code had been typed.
    QTest::newRow("order: barcode") << "Tcgdd"
                                    << "ghs=G01"
                                    << "6901"
                                    << "1201 10.000 12" << none << false;
    QTest::newRow("order: other supplier's goods") << "Tcgdd"
                                                   << "ghs=G01"
                                                   << "2001" << none << "没有找到此供货商的商品." << true;
    QTest::newRow("sales order: wholesale price") << "Txsdd"
                                                  << "kh=K1"
                                                  << "1202"
                                                  << "1202 3.000 20" << none << false;
    QTest::newRow("sales order: not found") << "Txsdd"
                                            << "kh=K1"
                                            << "zz" << none << none << true;
    QTest::newRow("sales order: goods not in use") << "Txsdd"
                                                   << "kh=K1"
                                                   << "6904" << none << none << true;
    // With warehouse C02 in the header the stock is 5, not the 12 that the purchase order shows
    // for the same goods.
    QTest::newRow("delivery: stock of its warehouse") << "Txschd"
                                                      << "kh=K1 ck=C02"
                                                      << "1201"
                                                      << "1201 10.00 5" << none << false;
    QTest::newRow("delivery: not found") << "Txschd"
                                         << "kh=K1 ck=C01"
                                         << "zz" << none << none << false;
    // The goods are marked as not in use by the test, yet a return accepts them, since they may
    // have been sold earlier. Their stock is NULL and drops out of the text, which leaves code and
    // price.
    QTest::newRow("sales return: goods not in use") << "Txsthd"
                                                    << "kh=K1 ck=C01"
                                                    << "AB1"
                                                    << "AB1 4.00" << none << false;
    QTest::newRow("sales return: not found") << "Txsthd"
                                             << "kh=K1 ck=C01"
                                             << "zz" << none << none << false;
    QTest::newRow("purchase return: supplier's goods") << "Tcgthd"
                                                       << "ghs=G01 ck=C01"
                                                       << "1301"
                                                       << "1301 3.00" << none << false;
    QTest::newRow("purchase return: other supplier's goods") << "Tcgthd"
                                                             << "ghs=G01 ck=C01"
                                                             << "2001" << none << "没有找到此供货商的商品." << false;
}

// A typed goods code or barcode: each kind's look-up, price and stock; not
// found gives the kind's message, silence or its goods dialog on the text.
void TestTradeDocuments::typedCode()
{
    QFETCH(QString, className);
    QFETCH(QString, header);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, message);
    QFETCH(bool, dialog);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    // Goods AB1 go out of use but get a wholesale price of 4, the price which the sales return row
    // expects on its line.
    set.exec(QStringLiteral("UPDATE spda SET sybz = 0, pfj = 4 WHERE code = 'AB1'"));
    insertDocument(set, className, QStringLiteral("D1"), header);
    MessageRecorder messages;
    auto form = openWindow(className, set);
    // The dialog's object name is its class name without the first character. For the purchase
    // order this gives cgddxzsp, which order_goodsNameButton checks literally.
    const QString dialogName = QString::fromLatin1(form->documentKind().selectGoods.className).mid(1);
    bool opened = false;
    // The answer is prepared just for the rows that expect a dialog. Rejecting it leaves the typed
    // text without goods, so no line may be stored.
    if (dialog) {
        onModal<server::SelectGoodsDialog>([&](server::SelectGoodsDialog *d) {
            opened = true;
            QCOMPARE(d->objectName(), dialogName);
            QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text(), typed);
            d->reject();
        });
    }
    // Runs the look-up through the grid's editor, as a clerk's entry would; the dialog, if there
    // is one, opens and closes inside this call.
    type(*form, 0, "spcode", typed);
    QCOMPARE(opened, dialog);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const char *table = form->documentKind().lineTable;
    // An empty table gives an empty text, which compares equal to the null string `none` of the
    // data rows. More than one line would show as texts joined by a bar and fail.
    QCOMPARE(linesOf(set, table, QStringLiteral("spcode, dj, kcsl")).join(u'|'), line);
}

// The customer's last approved price replaces the list price of a typed or
// picked line: the newest day, within a day the newest number; another
// customer gets the wholesale price.
void TestTradeDocuments::lastPrice_typedAndPicked()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    // For goods 1201 the deliveries H1 and H2 lie on different days, so the later one decides and
    // the price is 9.50. For 1202 both H4 and H3 lie on 20 February; H4 is inserted first, so its
    // 8.50 can win by its number but not by being the last row written.
    insertApprovedDelivery(set, QStringLiteral("H1"), QStringLiteral("2026-02-01"), QStringLiteral("K1"),
                           QStringLiteral("1201"), QStringLiteral("9.00"));
    insertApprovedDelivery(set, QStringLiteral("H2"), QStringLiteral("2026-02-10"), QStringLiteral("K1"),
                           QStringLiteral("1201"), QStringLiteral("9.50"));
    insertApprovedDelivery(set, QStringLiteral("H4"), QStringLiteral("2026-02-20"), QStringLiteral("K1"),
                           QStringLiteral("1202"), QStringLiteral("8.50"));
    insertApprovedDelivery(set, QStringLiteral("H3"), QStringLiteral("2026-02-20"), QStringLiteral("K1"),
                           QStringLiteral("1202"), QStringLiteral("8.00"));
    // H9 is the newest delivery of all and has a price of 1, but it is not approved. If the state
    // were ignored, the lines of 1201 would get 1 instead of 9.50.
    set.exec(
        QStringLiteral("UPDATE xsch001 SET zt = '未审核' WHERE code = 'H1'; "
                       "INSERT INTO xsch001 (code, kdrq, kh, zt) VALUES ('H9', '2026-02-28', 'K1', '未审核');"
                       "INSERT INTO xsch002 (code, spcode, dj) VALUES ('H9', '1201', 1)"));
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K1 ck=C01"));
    insertDocument(set, QStringLiteral("Txsthd"), QStringLiteral("R1"), QStringLiteral("kh=K2 ck=C01"));
    MessageRecorder messages;
    {
        // The inner block closes this window before the lines are read and the next window is
        // opened on the same account set.
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
        type(form, 0, "spcode", QStringLiteral("1201"));
        type(form, 1, "spcode", QStringLiteral("1202"));
        // The search is started with Return in the edit box and BitBtn2 takes the row found. The
        // line is there although the dialog is then rejected, so this button writes at once and
        // closing the dialog does not undo it.
        onModal<server::SelectGoodsDialog>([](server::SelectGoodsDialog *d) {
            auto *code = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            code->setText(QStringLiteral("1201"));
            QTest::keyClick(code, Qt::Key_Return);
            d->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            d->reject();
        });
        trigger(form, "N9");
    }
    // The third line comes from the dialog and has the same price as the typed first one. The last
    // number is the cost, 10 and 2.5, which stays that of the goods whatever the selling price is.
    QCOMPARE(linesOf(set, "xsch002 WHERE code = 'D1'", QStringLiteral("spcode, dj, jhj")),
             (QStringList{"1201 9.50 10.0000", "1202 8.50 2.5000", "1201 9.50 10.0000"}));
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txsthd")), contextOf(set));
        type(form, 0, "spcode", QStringLiteral("1201"));  // another customer: wholesale price
        onModal<server::SelectGoodsDialog>([](server::SelectGoodsDialog *d) {
            auto *code = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            code->setText(QStringLiteral("1202"));
            QTest::keyClick(code, Qt::Key_Return);
            d->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            d->reject();
        });
        trigger(form, "N9");  // a pick falls back to the retail price
    }
    // Customer K2 has no history, so the two ways of entry differ: the typed 1201 gets its pfj of
    // 10, the picked 1202 its lsj of 4. The 8.50 that K1 last paid for 1202 must not appear here.
    QCOMPARE(linesOf(set, "xsth002", QStringLiteral("spcode, dj")), (QStringList{"1201 10.00", "1202 4.00"}));
    QCOMPARE(messages.texts(), QStringList());
}

// The row names give the key of each command: F8 is N9, F9 is N4 and F10 is N3. A missing field
// stops F8 and F9 with an error box and F10 with a warning, which the last column records.
void TestTradeDocuments::openers_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("change");  // SQL run on the header table before the window opens
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("warning");
    const QString noWarehouse = QStringLiteral("ck = NULL");
    QTest::newRow("order F8 without supplier") << "Tcgdd"
                                               << "ghs = NULL"
                                               << "N9"
                                               << "请选择供货商." << false;
    QTest::newRow("delivery F8 without warehouse") << "Txschd" << noWarehouse << "N9"
                                                   << "请选择出货仓." << false;
    QTest::newRow("delivery F9 without warehouse") << "Txschd" << noWarehouse << "N4"
                                                   << "请选择出货仓." << false;
    QTest::newRow("sales return F8") << "Txsthd" << noWarehouse << "N9"
                                     << "请选择进货仓." << false;
    QTest::newRow("sales return F9") << "Txsthd" << noWarehouse << "N4"
                                     << "请选择出货仓." << false;
    QTest::newRow("purchase return F8") << "Tcgthd" << noWarehouse << "N9"
                                        << "请选择进货仓." << false;
    QTest::newRow("purchase return F9") << "Tcgthd" << noWarehouse << "N4"
                                        << "请选择出货仓." << false;
    QTest::newRow("delivery F10 without customer") << "Txschd"
                                                   << "kh = NULL"
                                                   << "N3"
                                                   << "请选择客户." << true;
    QTest::newRow("sales return F10") << "Txsthd" << noWarehouse << "N3"
                                      << "请选择退入仓." << true;
    QTest::newRow("purchase return F10") << "Tcgthd" << noWarehouse << "N3"
                                         << "请选择退货仓." << true;
    QTest::newRow("purchase return F10 salesman") << "Tcgthd"
                                                  << "ywy = NULL"
                                                  << "N3"
                                                  << "请选择业务员." << true;
    // Two kinds and four commands make eight rows. Bit8 is a button and the other three are menu
    // actions; the test tells them apart by the prefix.
    for (const char *kind : {"Tcgdd", "Txsdd"})
        for (const char *command : {"N9", "N2", "N10", "Bit8"})
            QTest::addRow("finished %s %s", kind, command) << kind << "zt = '执行完毕'" << command << kLocked << false;
    for (const char *command : {"N4", "N11", "N9"})
        QTest::addRow("approved delivery %s", command) << "Txschd"
                                                       << "zt = '审核入账'" << command << kLocked << false;
}

// The commands' refusals per kind: the required fields with their messages
// and icons, and the lock of finished orders and approved documents.
void TestTradeDocuments::openers()
{
    QFETCH(QString, className);
    QFETCH(QString, change);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, warning);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    const server::DocumentKind &kind = *server::findDocumentKind(className);
    // The pointer is wrapped in a QByteArray to compare text, and the comparison respects case:
    // the kind must spell its table XS... in capitals. In the SQL texts of the tests the same
    // names are in small letters, which is no difference for unquoted names.
    const bool sales = QByteArray(kind.headerTable).startsWith("XS");
    const QString party = sales ? QStringLiteral("kh=K1") : QStringLiteral("ghs=G01");
    // The final state separates orders from goods documents. An order stores the salesman's name
    // and has no warehouse, while a goods document stores the code Y01 and needs a warehouse such
    // as C01.
    const QString salesman = kind.finalState == QByteArray("执行完毕") ? QStringLiteral("张三") : QStringLiteral("Y01");
    const QString warehouse = kind.finalState == QByteArray("执行完毕") ? QString() : QStringLiteral(" ck=C01");
    insertDocument(set, className, QStringLiteral("D1"), party + warehouse + QStringLiteral(" ywy=") + salesman);
    insertLine(set, kind.lineTable, QStringLiteral("D1"), QStringLiteral("'1201', '苹果', 12, 1, 10, 0, 10"));
    // The document is complete up to here, and this takes away one field or sets the final state.
    // The message can then have no other cause than the change of this row.
    set.exec(QStringLiteral("UPDATE %1 SET %2").arg(QLatin1String(kind.headerTable), change));
    // Each dialog of the kind is replaced by a counter; a kind without a certain dialog has a null
    // name there and is skipped. The count shows later that the refusal came before a dialog and
    // not from within it.
    int runs = 0;
    for (const char *dialog : {kind.approveDialog, kind.pullDialog, kind.priceDialog})
        if (dialog)
            server::DocumentForm::setDialogRunner(QLatin1String(dialog), [&runs](server::DocumentAccess &) { ++runs; });
    MessageRecorder messages;
    auto form = openWindow(className, set);
    // Taken after the window has opened, so the comparison covers what the command does and
    // nothing that happens on opening.
    const QString before = testsupport::fingerprint(set);
    // The line commands work on the current cell, so one has to be current before they are
    // triggered.
    grid(*form)->setCurrentIndex(cell(*form, 0, "spname"));
    if (command.startsWith(u"Bit"))
        click(*form, qPrintable(command));
    else
        trigger(*form, qPrintable(command));
    // The counters hold a reference to the local `runs`, and a failing QCOMPARE leaves the
    // function at once. They are therefore removed before the first check; otherwise a later test
    // could call one after `runs` is gone.
    for (const char *dialog : {kind.approveDialog, kind.pullDialog, kind.priceDialog})
        if (dialog)
            server::DocumentForm::setDialogRunner(QLatin1String(dialog), {});
    // The real pull, price and approve dialogs again.
    registerTradeWindows();
    registerSettlementWindows();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.last().icon, warning ? platform::MsgIcon::Warning : platform::MsgIcon::Error);
    QCOMPARE(runs, 0);
    QCOMPARE(testsupport::fingerprint(set), before);
}

void TestTradeDocuments::approve_opensTheKindsDialog_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("purchase return") << "Tcgthd"
                                     << "采购退货审核入账";
    QTest::newRow("sales delivery") << "Txschd"
                                    << "销售出货审核入账";
    QTest::newRow("sales return") << "Txsthd"
                                  << "销售退货审核入账";
}

// F10 of a complete document opens its kind's approve-and-settle dialog.
void TestTradeDocuments::approve_opensTheKindsDialog()
{
    QFETCH(QString, className);
    QFETCH(QString, caption);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    const server::DocumentKind &kind = *server::findDocumentKind(className);
    const bool sales = QByteArray(kind.headerTable).startsWith("XS");
    // The party depends on the side of the trade, while warehouse and salesman are filled for all
    // three kinds. With these fields and the line below, none of the refusals tested in openers
    // applies.
    insertDocument(set, className, QStringLiteral("D1"),
                   (sales ? QStringLiteral("kh=K1") : QStringLiteral("ghs=G01")) + QStringLiteral(" ck=C01 ywy=Y01"));
    insertLine(set, kind.lineTable, QStringLiteral("D1"), QStringLiteral("'1201', '苹果', 12, 1, 10, 0, 10"));
    MessageRecorder messages;
    auto form = openWindow(className, set);
    grid(*form)->setCurrentIndex(cell(*form, 0, "spname"));
    QString title;
    // The title is only copied here and compared after the command has returned. If no dialog
    // opens, it stays empty and the comparison fails.
    onModal<ApprovePostDialog>([&title](ApprovePostDialog *d) {
        title = d->windowTitle();
        d->reject();
    });
    trigger(*form, "N3");
    QCOMPARE(title, caption);
    // The dialog was rejected, so the document must still be in its initial state: opening the
    // dialog alone posts nothing.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zt FROM %1").arg(QLatin1String(kind.headerTable))).toString(),
             QStringLiteral("未审核"));
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::deliveryStockTest_data()
{
    QTest::addColumn<QString>("lines");  // spcode:sl, …
    QTest::addColumn<QString>("message");
    // Both quantities equal the stock in C01, 7 and 20. The test refuses what is greater than the
    // stock, so the exact amount still passes.
    QTest::newRow("within the stock") << "1201:7,1202:20"
                                      << "";
    QTest::newRow("beyond the stock") << "1202:3,1201:8"
                                      << "出货量大于库存量.商品：苹果";
    // Both lines are too large, 21 against 20 and 8 against 7. The check stops at the first, so
    // there is one message, and it names the goods of that line.
    QTest::newRow("first line beyond") << "1202:21,1201:8"
                                       << "出货量大于库存量.商品：梨子";
    // Two lines of 5 need 10 pieces where 7 are in stock, but each line is compared by itself and
    // 5 is within 7. No message appears and the dialog opens.
    QTest::newRow("each line within, together beyond") << "1201:5,1201:5"
                                                       << "";
}

// F10 of a delivery tests each line against the stock of its goods in the
// warehouse before the approve dialog; nothing is written when it stops.
void TestTradeDocuments::deliveryStockTest()
{
    QFETCH(QString, lines);
    QFETCH(QString, message);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K1 ck=C01 ywy=Y01"));
    // The goods name is taken from the master data by the SELECT, because the message quotes the
    // name and not the code. An unknown code would select nothing and insert no line.
    for (const QString &l : lines.split(u',')) {
        const auto [spcode, sl] = server::splitPair(l, u':');
        set.exec(QStringLiteral("INSERT INTO xsch002 (code, spcode, spname, sl, dj, je) "
                                "SELECT 'D1', code, name, CAST(:sl AS numeric), 1, 1 FROM spda WHERE code = :g"),
                 {{"sl", sl}, {"g", spcode}});
    }
    int runs = 0;
    // The counter stands in for the approve dialog of the delivery. It writes nothing, so the
    // database must be unchanged in both cases, whether the check stopped the command or let it
    // through.
    server::DocumentForm::setDialogRunner(QStringLiteral("Txschshrz"), [&runs](server::DocumentAccess &) { ++runs; });
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
    const QString before = testsupport::fingerprint(set);
    grid(form)->setCurrentIndex(cell(form, 0, "spname"));
    trigger(form, "N3");
    // Puts the real dialog back before the checks, since a check that fails ends the function and
    // the counter refers to a local variable.
    registerSettlementWindows();
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.last().icon, platform::MsgIcon::Warning);
    // One run without a message and none with one: the stock check decides whether the dialog is
    // reached.
    QCOMPARE(runs, message.isEmpty() ? 1 : 0);
    QCOMPARE(testsupport::fingerprint(set), before);
}

// A purchase order made in its window, pulled into a receipt, the receipt
// approved: the order's received quantities rise, it is finished and then
// refuses every change.
void TestTradeDocuments::order_receivedEndToEnd()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    MessageRecorder messages;
    QString order;
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgdd")), contextOf(set));
        // Bit5 starts a new document and Bit6 saves the header. The number exists right after the
        // start, so it can be kept here for the pull in the second window.
        click(form, "Bit5");
        order = form.currentCode();
        choose(form, "Ed3", QStringLiteral("甲供货商"));
        choose(form, "Ed4", QStringLiteral("张三"));
        click(form, "Bit6");
        type(form, 0, "spcode", QStringLiteral("1201"));
        type(form, 0, "sl", QStringLiteral("25"));
        type(form, 1, "spcode", QStringLiteral("1202"));
        type(form, 1, "sl", QStringLiteral("10"));
        // The amount is 10 * 2.5 = 25. With 25 * 10 = 250 from the first line, the order's total
        // becomes the 275.00 that is checked next.
        QCOMPARE(lineText(form, 1, "je"), QStringLiteral("25.000"));
    }
    // This looks at the order once its window is closed: supplier as a code, salesman as a name,
    // not stopped, running, and the total of both lines.
    QCOMPARE(set.scalar(QStringLiteral("SELECT concat_ws(' ', ghs, ywy, zzzx, zt, zje) FROM cgdd001")).toString(),
             QStringLiteral("G01 张三 0 正在执行 275.00"));
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
        click(form, "Bit5");
        // No supplier is chosen for the receipt. It has to come from the order through the pull,
        // which the check of ghs below confirms.
        choose(form, "Ed5", QStringLiteral("总仓"));
        choose(form, "Ed4", QStringLiteral("张三"));
        click(form, "Bit6");
        pullFrom(order);
        trigger(form, "N4");
        QCOMPARE(form.lineCount(), 2);
        QCOMPARE(form.headerValue(QStringLiteral("ghs")).toString(), QStringLiteral("G01"));
        // Approves through the store and not through F10, so no approve dialog has to be answered;
        // the subject here is the effect on the order.
        QVERIFY(form.documentStore().approve(form.currentCode()));
    }
    // Received equals ordered on both lines, 25 of 25 and 10 of 10. That is the condition under
    // which the order changes to its finished state.
    QCOMPARE(linesOf(set, "cgdd002", QStringLiteral("spcode, sl, shsl")),
             (QStringList{"1201 25.000 25", "1202 10.000 10"}));
    QCOMPARE(set.scalar(QStringLiteral("SELECT zt FROM cgdd001")).toString(), QStringLiteral("执行完毕"));
    // The window is opened anew so that it reads the finished state. The lock shows in three
    // places: the quantity cell is not editable, the check box is disabled, and choosing goods is
    // refused with a message.
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgdd")), contextOf(set));
    QVERIFY(!(lineModel(form)->flags(cell(form, 0, "sl")) & Qt::ItemIsEditable));
    QVERIFY(!form.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->isEnabled());
    trigger(form, "N9");
    // The recorder was created before the first window, so this one message is also proof that the
    // whole way from order to approval ran without any other.
    QCOMPARE(messages.texts(), QStringList{kLocked});
}

// Retyping the goods of an order line nothing was received against keeps the
// order running (the served quantity is not named by the update).
void TestTradeDocuments::order_lineEditKeepsItOpen()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O1"), QStringLiteral("ghs=G01"));
    insertLine(set, "cgdd002", QStringLiteral("O1"), QStringLiteral("'1201', '苹果', 12, 5, 10, 0, 50"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgdd")), contextOf(set));
    // Goods and quantity are changed one after the other, and each entry updates the stored line.
    // With 0 received of 4 the order is not complete, so it has to keep its running state after
    // both updates.
    type(form, 0, "spcode", QStringLiteral("1202"));
    type(form, 0, "sl", QStringLiteral("4"));
    QCOMPARE(linesOf(set, "cgdd002", QStringLiteral("spcode, sl, shsl")), QStringList{"1202 4.000 0"});
    QCOMPARE(set.scalar(QStringLiteral("SELECT zt FROM cgdd001")).toString(), QStringLiteral("正在执行"));
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::order_deliveryDate_data()
{
    QTest::addColumn<QString>("typed");    // empty: picked in the calendar
    QTest::addColumn<QList<int>>("keys");  // in the calendar
    QTest::addColumn<QString>("stored");
    QTest::newRow("digits") << "20261110" << QList<int>{} << "2026-11-10";
    QTest::newRow("dashes") << "2026-11-10" << QList<int>{} << "2026-11-10";
    QTest::newRow("slashes") << "2026/11/10" << QList<int>{} << "2026-11-10";
    // Return takes the day on which the calendar opens. The document has no delivery date yet, so
    // this proves that the calendar starts at the working day, 1 March 2026, and Right in the next
    // row moves on by one day.
    QTest::newRow("calendar: the working day") << "" << QList<int>{Qt::Key_Return} << "2026-03-01";
    QTest::newRow("calendar: the day after") << "" << QList<int>{Qt::Key_Right, Qt::Key_Return} << "2026-03-02";
}

// An empty 交货期 takes a date typed as a clerk types it, and its calendar
// opens at the working day; 保存 stores it.
void TestTradeDocuments::order_deliveryDate()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, stored);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O1"), QStringLiteral("ghs=G01"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgdd")), contextOf(set));
    // Typing and the calendar's popup depend on keyboard focus, so the window is shown and has to
    // be active before the first key is sent.
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *date = form.findChild<platform::DateEdit *>(QStringLiteral("Ed8"));
    QVERIFY(date && date->isNull());
    // The click lands 8 pixels from the left edge, at the beginning of the field, so typing starts
    // with the first part of the date.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(8, date->height() / 2));
    if (!typed.isEmpty()) {
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, Qt::Key_Return);
    } else {
        // F4 opens the calendar as a popup. The pointer is checked before use, since a calendar
        // that did not open would otherwise end the program and not just this row.
        QTest::keyClick(date, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // The receiver is looked up again for each key: it is the widget with the focus inside the
        // popup, or the popup itself if none has it.
        for (int key : keys)
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key(key));
    }
    // The date is stored by saving and not by leaving the field. The column is then read as a
    // plain day, so the three ways of typing can share one expected text.
    click(form, "Bit6");
    QCOMPARE(set.scalar(QStringLiteral("SELECT to_char(jhrq, 'YYYY-MM-DD') FROM cgdd001")).toString(), stored);
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::order_goodsNameButton_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("change");   // SQL run on the header before the window opens
    QTest::addColumn<QString>("message");  // empty: the goods dialog opens (purchase order) or nothing
    // Clearing bz has no bearing on the test. It gives the common UPDATE something valid to do in
    // the rows that need no special header.
    QTest::newRow("purchase order: goods dialog") << "Tcgdd"
                                                  << "bz = NULL"
                                                  << "";
    QTest::newRow("purchase order without supplier") << "Tcgdd"
                                                     << "ghs = NULL"
                                                     << "请选择供货商.";
    QTest::newRow("finished purchase order") << "Tcgdd"
                                             << "zt = '执行完毕'" << kLocked;
    QTest::newRow("sales order: no button") << "Txsdd"
                                            << "bz = NULL"
                                            << "";
}

// The purchase order's goods name carries an edit button in its current cell:
// a click runs the tests of 选择货品 and opens the order's goods dialog, whose
// pick replaces the line. Both orders show their state in a read-only edit box.
void TestTradeDocuments::order_goodsNameButton()
{
    QFETCH(QString, className);
    QFETCH(QString, change);
    QFETCH(QString, message);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    const bool purchase = className == u"Tcgdd";
    insertDocument(set, className, QStringLiteral("O1"),
                   purchase ? QStringLiteral("ghs=G01") : QStringLiteral("kh=K1"));
    const char *table = purchase ? "cgdd002" : "xsdd002";
    insertLine(set, table, QStringLiteral("O1"), QStringLiteral("'1202', '梨', 12, 5, 10, 0, 50"));
    set.exec(QStringLiteral("UPDATE %1 SET %2").arg(purchase ? u"cgdd001" : u"xsdd001", change));
    MessageRecorder messages;
    auto form = openWindow(className, set);
    form->show();
    // The rectangle of the button depends on the laid-out grid, so the window has to be on the
    // screen before it is asked for.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto *state = form->findChild<QLineEdit *>(QStringLiteral("DBEdit1"));
    QVERIFY(state);
    QVERIFY(state->isReadOnly());
    QCOMPARE(state->text(), set.scalar(QStringLiteral("SELECT zt FROM %1").arg(purchase ? u"cgdd001" : u"xsdd001")));
    // The other document windows show the state in the label DBText1. It must be missing here, or
    // an order would show its state twice.
    QVERIFY(!form->findChild<QLabel *>(QStringLiteral("DBText1")));

    platform::DataGrid *view = form->lineGrid();
    // The button belongs to one column: with the goods code as the current cell there is none, and
    // with the goods name there is one, though just for the purchase order.
    view->setCurrentIndex(cell(*form, 0, "spcode"));
    QVERIFY(view->editButtonRect(cell(*form, 0, "spcode")).isEmpty());
    view->setCurrentIndex(cell(*form, 0, "spname"));
    const QRect button = view->editButtonRect(cell(*form, 0, "spname"));
    QCOMPARE(button.isEmpty(), !purchase);
    // For the sales order the missing button was the point, and there is nothing left to click.
    if (!purchase)
        return;
    QString picked;
    const bool dialog = message.isEmpty();
    if (dialog) {
        onModal<server::SelectGoodsDialog>([&](server::SelectGoodsDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("cgddxzsp"));
            QCOMPARE(d->windowTitle(), QStringLiteral("选择货品--采购订单"));
            // The code is read before the click, because the click closes the dialog. Whichever
            // row has the focus is taken, so the test does not depend on the order of the goods
            // list.
            picked = d->grid()->currentRow().value(QStringLiteral("code")).toString();
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
    }
    // The rectangle is in the coordinates of the viewport, so the click goes to the viewport and
    // not to the grid around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(messages.texts(), dialog ? QStringList() : QStringList{message});
    const QStringList lines = linesOf(set, table, QStringLiteral("spcode"));
    QCOMPARE(lines, QStringList{dialog ? picked : QStringLiteral("1202")});
    // The lines re-read after the dialog show the pick.
    QCOMPARE(lineText(*form, 0, "spcode"), lines.first());
}

// A receipt with typed lines of another supplier pulls an order: only the
// order's open quantities remain, split into packages, priced with tax, each
// naming the order; the receipt takes the order's supplier and total.
void TestTradeDocuments::pull_openQuantitiesReplaceTypedLines()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O1"), QStringLiteral("ghs=G01"));
    // The three lines cover the cases: partly received with 15 of 25 open, completely received
    // with 5 of 5, and not received at all with a fractional quantity. A package size of 0 means
    // that the goods have no packages.
    set.exec(
        QStringLiteral("INSERT INTO cgdd002 (code, spcode, spname, jldw, bzgg, sl, shsl, dj, sui, je) VALUES "
                       "('O1', '1201', '苹果', '个', 12, 25, 10, 2, 17, 58.5),"
                       "('O1', '1202', '梨子', '个', 0, 5, 5, 2.5, 13, 14.13),"
                       "('O1', '1301', '香蕉', '斤', 0, 2.5, 0, 3, 0, 7.5)"));
    // The receipt starts with another supplier and three lines of foreign goods, so anything left
    // over from it would show in the checks.
    insertDocument(set, QStringLiteral("Tcgrkd"), QStringLiteral("R1"), QStringLiteral("ghs=G02 ck=C01"));
    for (int i = 0; i < 3; ++i)
        insertLine(set, "cgsh002", QStringLiteral("R1"), QStringLiteral("'2001', '橙子', 1, 1, 5, 0, 5"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    pullFrom(QStringLiteral("O1"));
    trigger(form, "N4");
    // For 1201 the open 15 make 1 package of 12 and 3 single pieces, and the amount is 15 * 2 *
    // 1.17 = 35.10. For 1301 the package size is 0, so there are no packages and all 2.50 are
    // single, at 7.50. The line of 1202 has nothing open and is left out.
    QCOMPARE(linesOf(set, "cgsh002", QStringLiteral("spcode, sl, js, ss, dj, sui, je, ddcode")),
             (QStringList{"1201 15.00 1.00 3.00 2.00 17.00 35.10 O1", "1301 2.50 0.00 2.50 3.00 0.00 7.50 O1"}));
    // The total is built anew from the pulled lines, 35.10 + 7.50 = 42.60, and the supplier
    // changes from G02 to that of the order.
    QCOMPARE(set.scalar(QStringLiteral("SELECT concat_ws(' ', ghs, zje) FROM cgsh001")).toString(),
             QStringLiteral("G01 42.60"));
    QCOMPARE(form.lineCount(), 2);
    // The open window has to follow too: the combo box shows the new supplier without the document
    // being opened again.
    QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("Ed3"))->currentText(), QStringLiteral("甲供货商"));
    QCOMPARE(messages.texts(), QStringList());
}

// An order received completely but still running empties the receipt, whose
// total follows.
void TestTradeDocuments::pull_fullyReceivedOrderEmptiesReceipt()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O1"), QStringLiteral("ghs=G01"));
    // Ordered and received are both 5, but the state is still the initial one because it was not
    // set by an approval. The order is therefore offered in the list although nothing of it is
    // open.
    set.exec(
        QStringLiteral("INSERT INTO cgdd002 (code, spcode, spname, sl, shsl, dj, je) "
                       "VALUES ('O1', '1201', '苹果', 5, 5, 2, 10)"));
    insertDocument(set, QStringLiteral("Tcgrkd"), QStringLiteral("R1"), QStringLiteral("ghs=G01 ck=C01"));
    insertLine(set, "cgsh002", QStringLiteral("R1"), QStringLiteral("'1201', '苹果', 12, 1, 5, 0, 5"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    pullFrom(QStringLiteral("O1"));
    trigger(form, "N4");
    // The typed line is gone and nothing took its place. The total must become 0.00 and not keep
    // the amount of the removed line.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh002")).toInt(), 0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("0.00"));
    QCOMPARE(form.lineCount(), 0);
}

// Only running orders that were not stopped are offered; the lower grid shows
// the focused order's lines with their sums.
void TestTradeDocuments::pull_listsOnlyRunningOrders()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    // Three orders differ in one respect each: O1 is running, O2 is running but stopped through
    // zzzx, and O3 is finished. Only O1 may be offered.
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O1"), QStringLiteral("ghs=G01"));
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O2"), QStringLiteral("ghs=G01 zzzx=1"));
    insertDocument(set, QStringLiteral("Tcgdd"), QStringLiteral("O3"), QStringLiteral("ghs=G01"));
    set.exec(QStringLiteral("UPDATE cgdd001 SET zt = '执行完毕' WHERE code = 'O3'"));
    insertLine(set, "cgdd002", QStringLiteral("O1"), QStringLiteral("'1201', '苹果', 12, 4, 2, 0, 8"));
    insertLine(set, "cgdd002", QStringLiteral("O1"), QStringLiteral("'1202', '梨子', 0, 1, 2, 0, 2"));
    // The receipt has no supplier yet, so the choice of orders cannot come from a comparison of
    // suppliers.
    insertDocument(set, QStringLiteral("Tcgrkd"), QStringLiteral("R1"), QStringLiteral("ck=C01"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QString title, sum;
    QStringList sources, lines;
    // Everything is read inside the handler, because the grids exist only as long as the dialog
    // does.
    onModal<PullSourceDialog>([&](PullSourceDialog *d) {
        title = d->windowTitle();
        sources = gridColumn(d->sources(), "code");
        lines = gridColumn(d->sourceLines(), "spcode");
        sum = d->sourceLines()->footerText(d->sourceLines()->columnOf(QStringLiteral("je")));
        d->reject();
    });
    trigger(form, "N4");
    QCOMPARE(title, QStringLiteral("选择采购订单"));
    QCOMPARE(sources, QStringList{"O1"});
    QCOMPARE(lines, (QStringList{"1201", "1202"}));
    // The amounts 8 and 2 add up to 10. The footer is compared as a number, so the count of
    // decimals it shows does not matter.
    QCOMPARE(sum.toDouble(), 10.0);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh002")).toInt(), 0);
}

// Returns take the whole lines of an approved receipt or delivery (earlier
// returns of it are not subtracted), the party, and for sales the cost.
void TestTradeDocuments::pull_returnsCopyWholeLines()
{
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Tcgrkd"), QStringLiteral("R1"), QStringLiteral("ghs=G01 ck=C01"));
    // Five lines of the same goods with quantities 1 to 5 and amounts 10 to 50. arg replaces both
    // places of %1, so quantity and amount belong together.
    for (int i = 1; i <= 5; ++i)
        insertLine(set, "cgsh002", QStringLiteral("R1"),
                   QStringLiteral("'1201', '苹果', 12, %1, 10, 0, %1 * 10").arg(i));
    set.exec(QStringLiteral("UPDATE cgsh001 SET zt = '审核入账'"));
    // T0 is an approved return of 5 pieces from the same receipt. If earlier returns were
    // subtracted, the lines pulled into T1 would be smaller than those of R1.
    insertDocument(set, QStringLiteral("Tcgthd"), QStringLiteral("T0"), QStringLiteral("ghs=G01 ck=C01"));
    insertLine(set, "cgth002", QStringLiteral("T0"), QStringLiteral("'1201', '苹果', 12, 5, 10, 0, 50"));
    set.exec(QStringLiteral("UPDATE cgth002 SET ddcode = 'R1'; UPDATE cgth001 SET zt = '审核入账'"));
    insertDocument(set, QStringLiteral("Tcgthd"), QStringLiteral("T1"), QStringLiteral("ghs=G02 ck=C01"));

    insertApprovedDelivery(set, QStringLiteral("S1"), QStringLiteral("2026-02-01"), QStringLiteral("K2"),
                           QStringLiteral("1202"), QStringLiteral("3.00"));
    // The return starts with customer K1 while the delivery S1 went to K2, so the check of kh
    // shows that the party is taken over.
    insertDocument(set, QStringLiteral("Txsthd"), QStringLiteral("X1"), QStringLiteral("kh=K1 ck=C01"));
    MessageRecorder messages;
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgthd")), contextOf(set));
        pullFrom(QStringLiteral("R1"));
        trigger(form, "N4");
    }
    // The condition keeps the line of T0 out of the result. All five lines arrive one by one, not
    // merged although the goods are the same, and each names the receipt as its source.
    QCOMPARE(linesOf(set, "cgth002 WHERE code = 'T1'", QStringLiteral("sl, je, ddcode")),
             (QStringList{"1.00 10.00 R1", "2.00 20.00 R1", "3.00 30.00 R1", "4.00 40.00 R1", "5.00 50.00 R1"}));
    // The total is 10 + 20 + 30 + 40 + 50 = 150, and the supplier has changed from G02 to the
    // receipt's G01.
    QCOMPARE(set.scalar(QStringLiteral("SELECT concat_ws(' ', ghs, zje) FROM cgth001 WHERE code = 'T1'")).toString(),
             QStringLiteral("G01 150.00"));
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txsthd")), contextOf(set));
        onModal<PullSourceDialog>([](PullSourceDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("选择销售出货单"));
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        trigger(form, "N4");
    }
    // Cost 7 is the value which insertApprovedDelivery gives its lines; the master data has 2.5
    // for these goods. The return thus takes the cost of the sale and not today's.
    QCOMPARE(linesOf(set, "xsth002", QStringLiteral("spcode, sl, dj, ddcode, jhj")),
             QStringList{"1202 1.00 3.00 S1 7.0000"});
    QCOMPARE(set.scalar(QStringLiteral("SELECT kh FROM xsth001")).toString(), QStringLiteral("K2"));
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::pull_failureOrLockKeepsOldLines_data()
{
    QTest::addColumn<bool>("approvedMeanwhile");
    QTest::newRow("a line refused") << false;
    QTest::newRow("approved meanwhile") << true;
}

// A pull that fails, or finds the document approved meanwhile, changes nothing.
void TestTradeDocuments::pull_failureOrLockKeepsOldLines()
{
    QFETCH(bool, approvedMeanwhile);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Txsdd"), QStringLiteral("O1"), QStringLiteral("kh=K1"));
    insertLine(set, "xsdd002", QStringLiteral("O1"), QStringLiteral("'1201', '苹果', 12, 4, 10, 0, 40"));
    insertLine(set, "xsdd002", QStringLiteral("O1"), QStringLiteral("'1202', '梨子', 0, 2, 3, 0, 6"));
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K2 ck=C01"));
    insertLine(set, "xsch002", QStringLiteral("D1"), QStringLiteral("'1201', '苹果', 12, 1, 9, 0, 9"));
    // The constraint refuses the order's second line, 1202, while the first, 1201, is acceptable.
    // The pull therefore fails halfway, after the old line was due to be replaced, and everything
    // has to be rolled back together.
    if (!approvedMeanwhile)
        set.exec(QStringLiteral("ALTER TABLE xsch002 ADD CONSTRAINT no_pears CHECK (spcode <> '1202')"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
    const QString before = testsupport::fingerprint(set);
    // The state is changed while the dialog is open, as if another workplace had approved the
    // document in the meantime. The window opened on an unapproved document, so the pull has to
    // test the state again when it writes.
    onModal<PullSourceDialog>([&set, approvedMeanwhile](PullSourceDialog *d) {
        if (approvedMeanwhile)
            set.exec(QStringLiteral("UPDATE xsch001 SET zt = '审核入账'"));
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    trigger(form, "N4");
    QCOMPARE(messages.texts().size(), 1);
    // After the approval the database differs from the fingerprint through the test's own update,
    // so in that case the text of the message is checked instead. The checks below hold for both
    // rows.
    if (approvedMeanwhile)
        QCOMPARE(messages.texts(), QStringList{kLocked});
    else
        QCOMPARE(testsupport::fingerprint(set), before);
    // The old price of 9 tells the kept line from the order's, which has the same goods at 10. The
    // customer stays K2 and does not become the order's K1.
    QCOMPARE(linesOf(set, "xsch002 WHERE code = 'D1'", QStringLiteral("spcode, dj")), QStringList{"1201 9.00"});
    QCOMPARE(set.scalar(QStringLiteral("SELECT kh FROM xsch001 WHERE code = 'D1'")).toString(), QStringLiteral("K2"));
    QCOMPARE(form.lineCount(), 1);
}

void TestTradeDocuments::selectPrice_data()
{
    QTest::addColumn<QString>("row");  // the price name or the delivery number chosen
    QTest::addColumn<QString>("line");
    // The line has 3 pieces and 17 percent tax, so a price of 10 gives 3 * 10 * 1.17 = 35.10 and
    // 11 gives 38.61. The promotion price is not set and counts as 0. The last price of 9.12 gives
    // 32.0112, stored as 32.01.
    QTest::newRow("wholesale") << "批发价"
                               << "10.00 35.10";
    QTest::newRow("member") << "会员价"
                            << "11.00 38.61";
    QTest::newRow("promotion, empty") << "促销价"
                                      << "0.00 0.00";
    QTest::newRow("the last price") << "H12"
                                    << "9.12 32.01";
}

// 历史价格 lists the four list prices and the customer's last prices of the
// goods; the chosen one becomes the line's price and the amount follows.
void TestTradeDocuments::selectPrice()
{
    QFETCH(QString, row);
    QFETCH(QString, line);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    // Twelve earlier prices to K1 (9.01 … 9.12, one a day) and one to K2.
    for (int i = 1; i <= 12; ++i) {
        // The day is padded to two digits and serves as number, date and price at once: day 7
        // makes H07 on 2026-01-07 at 9.07. Row H12 is thus the newest.
        const QString day = QString::number(i).rightJustified(2, u'0');
        insertApprovedDelivery(set, QStringLiteral("H") + day, QStringLiteral("2026-01-") + day, QStringLiteral("K1"),
                               QStringLiteral("1201"), QStringLiteral("9.") + day);
    }
    // A later price of another customer. It would come first among the dated rows if the list were
    // not limited to the customer of the document.
    insertApprovedDelivery(set, QStringLiteral("K"), QStringLiteral("2026-02-01"), QStringLiteral("K2"),
                           QStringLiteral("1201"), QStringLiteral("5.00"));
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K1 ck=C01"));
    insertLine(set, "xsch002", QStringLiteral("D1"), QStringLiteral("'1201', '苹果', 12, 3, 9, 17, 31.59"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
    grid(form)->setCurrentIndex(cell(form, 0, "sl"));
    onModal<SelectPriceDialog>([row](SelectPriceDialog *d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("选择单价"));
        const QStringList names = gridColumn(d->grid(), "kdrq");
        // Four list prices come first, followed by ten of the twelve earlier ones, newest first.
        // The row at index 4 is therefore the price of 12 January.
        QCOMPARE(names.size(), 4 + 10);
        QCOMPARE(names.first(), QStringLiteral("批发价"));
        QCOMPARE(names.at(4), QStringLiteral("2026-01-12"));
        const QStringList numbers = gridColumn(d->grid(), "column1");
        // One column shows the name of a list price or the day of a delivery, the other the
        // delivery's number. A row starting with H is looked up by number, anything else by name.
        const int at = row.startsWith(u'H') ? int(numbers.indexOf(row)) : int(names.indexOf(row));
        QVERIFY(at >= 0);
        d->grid()->dataset()->moveTo(at);
        d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    });
    trigger(form, "N11");
    QCOMPARE(linesOf(set, "xsch002 WHERE code = 'D1'", QStringLiteral("dj, je")), QStringList{line});
    // The grid shows three decimals where the table stores two, so a zero is added to the expected
    // price: 9.12 is displayed as 9.120.
    QCOMPARE(lineText(form, 0, "dj"), line.section(u' ', 0, 0) + u'0');
    QCOMPARE(messages.texts(), QStringList());
}

// The keys are separated by spaces and text to be typed stands in single quotes. The last key is
// the one that answers the dialog, Enter or Escape.
void TestTradeDocuments::documentDialogs_byKeys_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");  // the document shown and its lines afterwards; "focused": the row Enter chose
    const QString unchanged = QStringLiteral("D1: 1201 3.00 9.00 31.59");
    // Down moves from the first row, the wholesale price, to the retail price of 12. The amount
    // follows: 3 * 12 * 1.17 = 42.12.
    QTest::newRow("历史价格: Enter takes the focused price") << "N11"
                                                             << "Down Return"
                                                             << "D1: 1201 3.00 12.00 42.12";
    QTest::newRow("历史价格: Escape") << "N11"
                                      << "Down Esc" << unchanged;
    QTest::newRow("选择订单: Enter pulls the focused order") << "N4"
                                                             << "Return"
                                                             << "D1: 1202 4.00 3.00 12.00";
    QTest::newRow("选择订单: Escape") << "N4"
                                      << "Esc" << unchanged;
    QTest::newRow("单据查找: Enter shows the focused document") << "N13"
                                                                << "End Return"
                                                                << "focused";
    QTest::newRow("单据查找: Escape") << "N13"
                                      << "End Esc" << unchanged;
    // Ctrl+A selects the old number so that typing replaces it. The lines have to move along with
    // the document, which is why the same line is expected under N9.
    QTest::newRow("修改单号: Enter in the number") << "N2"
                                                   << "Ctrl+A 'N9' Return"
                                                   << "N9: 1201 3.00 9.00 31.59";
    QTest::newRow("修改单号: Escape") << "N2"
                                      << "Ctrl+A 'N9' Esc" << unchanged;
}

// The dialogs of a document window answered from the keyboard alone: Enter in
// a pick list takes the focused row through the default button, Escape
// cancels and changes nothing.
void TestTradeDocuments::documentDialogs_byKeys()
{
    QFETCH(QString, command);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Txsdd"), QStringLiteral("O1"), QStringLiteral("kh=K1"));
    insertLine(set, "xsdd002", QStringLiteral("O1"), QStringLiteral("'1202', '梨子', 0, 4, 3, 0, 12"));
    // D0 has no lines and is there so that the find dialog has a second document to go to. The
    // window opens on D1, as the check below makes sure.
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D0"), QStringLiteral("kh=K1 ck=C01"));
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K1 ck=C01"));
    insertLine(set, "xsch002", QStringLiteral("D1"), QStringLiteral("'1201', '苹果', 12, 3, 9, 17, 31.59"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
    QCOMPARE(form.currentCode(), QStringLiteral("D1"));
    grid(form)->setCurrentIndex(cell(form, 0, "sl"));
    QString focused;
    bool stayedOpen = false;
    onModal<QDialog>([&](QDialog *d) {
        // The focus reaches the new dialog with some delay, so this waits for it; keys sent
        // earlier would go to the window behind.
        QTRY_VERIFY(d->isAncestorOf(QApplication::focusWidget()));
        // All keys but the last move in the dialog; the last answers it.
        const qsizetype last = keys.lastIndexOf(u' ');
        // For "Down Return" the first part is "Down" and the rest "Return". A single key has no
        // space, the index is -1, and the maximum turns that into an empty first part.
        testsupport::keysAtFocus(keys.left(std::max<qsizetype>(last, 0)));
        // The focused row is noted before the last key, which closes the dialog. The dialog for
        // changing the number may have no such grid, and then the text stays empty.
        if (auto *list = d->findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid1")))
            focused = list->currentRow().value(QStringLiteral("code")).toString();
        testsupport::keysAtFocus(keys.mid(last + 1));
        // A dialog that ignored the key is closed here, since the command would not return
        // otherwise; the failure is then reported outside the handler.
        stayedOpen = d->isVisible();
        if (stayedOpen)
            d->reject();
    });
    trigger(form, command.toLatin1().constData());
    QVERIFY(!stayedOpen);
    // The expected document is the one that was focused, provided that it is not D1, which was
    // shown already. Nothing follows the colon, because the other delivery has no lines.
    if (shown == u"focused") {
        QVERIFY(!focused.isEmpty());
        QVERIFY(focused != u"D1");
        shown = focused + QStringLiteral(": ");
    }
    // The number is asked from the window again, since finding a document and changing the number
    // both alter it. The lines are then read under that number.
    const QString code = form.currentCode();
    QStringList lines;
    QSqlQuery q = set.exec(
        QStringLiteral("SELECT concat_ws(' ', spcode, sl, dj, je) FROM xsch002 WHERE code = :c ORDER BY id"),
        {{"c", code}});
    while (q.next())
        lines << q.value(0).toString();
    QCOMPARE(code + QStringLiteral(": ") + lines.join(u','), shown);
    QCOMPARE(messages.texts(), QStringList());
}

void TestTradeDocuments::documentDialogs_showDays_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("day");
    QTest::newRow("单据查找: 开单日期") << "N13"
                                        << "kdrq"
                                        << "2026-03-01";
    // These rows read the order O1, with its opening day from insertDocument and its delivery day
    // from the header text of the test; the find dialog above lists the delivery D1.
    QTest::newRow("选择订单: 开单日期") << "N4"
                                        << "kdrq"
                                        << "2026-03-01";
    QTest::newRow("选择订单: 交货日期") << "N4"
                                        << "jhrq"
                                        << "2026-03-05";
}

// The dates of the find and pull dialogs' lists are days held in timestamps:
// they show as days, as the query windows show them, without a time.
void TestTradeDocuments::documentDialogs_showDays()
{
    QFETCH(QString, command);
    QFETCH(QString, field);
    QFETCH(QString, day);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    insertDocument(set, QStringLiteral("Txsdd"), QStringLiteral("O1"), QStringLiteral("kh=K1 jhrq=2026-03-05"));
    insertLine(set, "xsdd002", QStringLiteral("O1"), QStringLiteral("'1202', '梨子', 0, 4, 3, 0, 12"));
    insertDocument(set, QStringLiteral("Txschd"), QStringLiteral("D1"), QStringLiteral("kh=K1 ck=C01"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), contextOf(set));
    QStringList shown;
    // The texts are taken and the dialog is rejected, so it does not matter which command opened
    // it. If there were no list, `shown` would stay empty and the comparison fail.
    onModal<QDialog>([&](QDialog *d) {
        if (auto *list = d->findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid1")))
            shown = gridColumn(list, field.toLatin1().constData());
        d->reject();
    });
    trigger(form, command.toLatin1().constData());
    // One row is expected, because the test creates one order and one delivery. A time behind the
    // day would make the text longer and fail the comparison.
    QCOMPARE(shown, QStringList{day});
    QCOMPARE(messages.texts(), QStringList());
}

// The two orders print without a question, whatever their state. The three goods documents are not
// approved here, so each asks first.
void TestTradeDocuments::print_eachKind_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("printKind");
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("party");
    QTest::newRow("purchase order") << "Tcgdd"
                                    << "Tdycgdd" << false << "甲供货商";
    QTest::newRow("sales order") << "Txsdd"
                                 << "Tdyxsdd" << false << "甲客户";
    QTest::newRow("purchase return") << "Tcgthd"
                                     << "Tdycgthd" << true << "甲供货商";
    QTest::newRow("sales delivery") << "Txschd"
                                    << "Tdyxschd" << true << "甲客户";
    QTest::newRow("sales return") << "Txsthd"
                                  << "Tdyxsthd" << true << "甲客户";
}

// 打印 prints the document through its kind's print window (asking first
// while a goods document is not approved); the page shows party and goods.
void TestTradeDocuments::print_eachKind()
{
    QFETCH(QString, className);
    QFETCH(QString, printKind);
    QFETCH(bool, question);
    QFETCH(QString, party);
    testsupport::AccountSet set;
    insertTradeMasterData(set);
    const server::DocumentKind &kind = *server::findDocumentKind(className);
    const bool sales = QByteArray(kind.headerTable).startsWith("XS");
    insertDocument(set, className, QStringLiteral("P1"), sales ? QStringLiteral("kh=K1") : QStringLiteral("ghs=G01"));
    insertLine(set, kind.lineTable, QStringLiteral("P1"), QStringLiteral("'1201', '苹果', 12, 1, 10, 0, 10"));
    MessageRecorder messages;
    // The answer has to be waiting before the print button is clicked, because the question
    // appears within that click.
    if (question)
        messages.queueAnswer(QMessageBox::Yes);
    QList<platform::report::PreparedReport> prints;
    // Collects the prepared report in place of sending it to a printer. The function refers to the
    // local list, so it is removed again right after the click and before the first check that
    // could leave the test.
    ReportTemplateForm::setPrintAction(
        [&prints](const platform::report::PreparedReport &r, QWidget *) { prints.append(r); });
    auto form = openWindow(className, set);
    // The print window is answered from within: its kind is compared, the print button's handler
    // is called directly, and then the window is closed so that the click on BitBtn6 can return.
    onModal<ReportTemplateForm>([printKind](ReportTemplateForm *f) {
        QCOMPARE(QLatin1String(f->kind().className), printKind);
        f->BitBtn2Click();
        f->reject();
    });
    click(*form, "BitBtn6");
    ReportTemplateForm::setPrintAction({});
    QCOMPARE(messages.texts(), question ? QStringList{"单据未审核,是否继续打印?"} : QStringList());
    QCOMPARE(prints.size(), 1);
    QTemporaryDir dir;
    // The directory is deleted together with its object at the end of the test, so the file needs
    // no cleaning up.
    const QString pdf = dir.filePath(QStringLiteral("document.pdf"));
    QString error;
    QVERIFY2(platform::report::exportPdf(prints.first(), pdf, &error), qPrintable(error));
    QProcess p;
    // pdftotext has to be installed on the machine that runs the test. The dash sends the text to
    // standard output; if the program does not start, the output is empty and the last check
    // fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Goods and party come from different tables, so finding both shows that header and lines
    // reached the page. On failure the whole extracted text is printed.
    QVERIFY2(text.contains(QStringLiteral("苹果")) && text.contains(party), qPrintable(text));
}

// Supplies main with a QApplication, which the widgets need. The class with Q_OBJECT is defined in
// a source file and not in a header, so the generated moc code is included after it.
QTEST_MAIN(TestTradeDocuments)
#include "tst_tradedocuments.moc"
