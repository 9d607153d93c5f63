/*
 * Drives the goods receipt window against a test database and compares what it shows, which
 * messages it raises and what ends up stored. A typical test opens an account set, inserts master
 * data and perhaps a receipt, starts a message recorder and only then builds the form, so that
 * messages raised while opening are recorded too. Small helpers imitate the user by typing into
 * cells, choosing in combo boxes and pressing buttons or menu actions, and SQL queries or a
 * database fingerprint then confirm the outcome. Modal dialogs block their caller, so the code
 * that will operate one has to be scheduled before the command that opens it. The print action and
 * the approve dialog runner are set through static functions and are put back before the results
 * are compared.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "DialogDriver.h"
#include "DocumentFixture.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "platform/BoundEditors.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/report/ReportRenderer.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/ReportTemplateForm.h"
#include "server/common/SelectGoodsDialog.h"

using server::DocumentContext;
using testsupport::MessageRecorder;

namespace {

// Shared by the tests for refused commands and refused typing. Message texts are compared as whole
// strings, so a change of even one punctuation mark in the form's wording makes those tests fail.
const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");

// The working date is fixed rather than taken from the clock, because the numbers given to new
// documents start with it: with 2026-03-01 the first one is 20260301001.
DocumentContext contextOf(const testsupport::AccountSet &set, const QString &op = QStringLiteral("SYSTEM"))
{
    return {set.db(), op, QDate(2026, 3, 1)};
}

// One receipt D1 of supplier G01 into warehouse C01 with one line of goods 1201.
void insertReceipt(testsupport::AccountSet &set, const QString &code = QStringLiteral("D1"))
{
    // The number is the only part that varies, so two receipts inserted by this helper share date,
    // supplier and warehouse. The total zje is left out here, so a test that reads zje afterwards
    // sees what the form has written.
    set.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr, zt, ghs, ck, ywy, fplx) "
                            "VALUES (:c, '2026-03-01', 'SYSTEM', '未审核', 'G01', 'C01', 'Y01', '增值税发票')"),
             {{"c", code}});
    // The figures agree with each other: 0 packs of 12 plus 2 single pieces give sl 2, and 2 at a
    // price of 10 without tax give je 20. Tests rely on these values, for example the footer text
    // 20.000 and the totals after deletions.
    set.exec(QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je) "
                            "VALUES (:c, '1201', '苹果', '个', 12, 0, 2, 2, 10, 0, 20)"),
             {{"c", code}});
}

// Runs `act` on the next modal dialog of type T once it is shown.
template <class T>
void onModal(std::function<void(T *)> act)
{
    // Call this before the command that opens the dialog. The zero timer cannot fire until an
    // event loop runs, and the next one to run is the dialog's own, at which point the dialog is
    // the active modal widget. The action is captured by value because this function has returned
    // by then.
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (T *dialog = qobject_cast<T *>(w)) {
            act(dialog);
            return;
        }
        // A modal window of another type is closed first; otherwise its event loop would keep
        // running and the test would hang instead of reporting the failure.
        if (w)
            w->close();
        QFAIL("the expected dialog did not open");
    });
}

// Reading and writing go through the model, so the tests see the same values, flags and refusals
// as the view does.
QAbstractItemModel *lineModel(server::DocumentForm &form) { return form.lineGrid()->model(); }

// The column is looked up by field name, so callers don't depend on column order. A row equal to
// the line count is the blank line below the last one, which is where a new line is typed.
QModelIndex cell(server::DocumentForm &form, int row, const char *field)
{
    return lineModel(form)->index(row, form.lineGrid()->columnOf(QLatin1String(field)));
}

// Types `text` into a cell as the grid's editor would hand it over.
void type(server::DocumentForm &form, int row, const char *field, const QString &text)
{
    // A direct setData call does not go through the view's own test for editable cells, so that
    // test is made here. On failure QVERIFY2 leaves only this helper; the failure is recorded, but
    // the calling test goes on with its next statement.
    const QModelIndex index = cell(form, row, field);
    QVERIFY2(lineModel(form)->flags(index) & Qt::ItemIsEditable, field);
    form.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->setCurrentIndex(index);
    // The index is fetched anew instead of reusing the one above, since a plain model index should
    // not be kept over a change of current row that may touch the model.
    lineModel(form)->setData(cell(form, row, field), text, Qt::EditRole);
}

// Gives the text as displayed, with the column's formatting: a quantity of 2 reads as 2.000.
// Expected values have to be written in that form.
QString lineText(server::DocumentForm &form, int row, const char *field)
{
    return lineModel(form)->data(cell(form, row, field), Qt::DisplayRole).toString();
}

void choose(server::DocumentForm &form, const char *editor, const QString &name)
{
    auto *combo = form.findChild<QComboBox *>(QLatin1String(editor));
    const int index = combo->findText(name);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // Changing the index from code does not emit activated, which Qt reserves for a choice made by
    // the user. It is emitted by hand so that slots bound to a user's choice run as well.
    emit combo->activated(index);
}

// A disabled action ignores trigger(), so a test that expects a message from a command also proves
// that the command was still enabled.
void trigger(server::DocumentForm &form, const char *action)
{
    form.findChild<QAction *>(QLatin1String(action))->trigger();
}

// As with actions, click() on a disabled button does nothing. Bit6, for one, is disabled while the
// window has no document, so a test has to make the header dirty before it can save.
void click(server::DocumentForm &form, const char *button)
{
    form.findChild<QPushButton *>(QLatin1String(button))->click();
}

}  // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the slot of the same name without the suffix. Tests that need a database
// create their own account set, so none of them builds on rows left by an earlier one.
class TestTcgrkd : public QObject
{
    Q_OBJECT

private slots:
    void kindRow_agreesWithItsMenuCommand();
    void open_showsNewestDocument();
    void receipt_filledSavedAndReopened();
    void newDocument_numberClash();
    void dirtyHeader_locksCodeAndQuantity();
    void headerLookUp_typedNames();
    void lineInput_refusals_data();
    void lineInput_refusals();
    void commands_refusedOnApprovedDocument_data();
    void commands_refusedOnApprovedDocument();
    void lineTyping_refusedAfterApprovalElsewhere_data();
    void lineTyping_refusedAfterApprovalElsewhere();
    void deleteLine_keepsTotal();
    void approve_requirements_data();
    void approve_requirements();
    void selectGoods_filters_data();
    void selectGoods_filters();
    void selectGoods_okReplacesAddAppends();
    void selectGoods_byKeys();
    void selectGoods_gridColumnFilterAndLayout();
    void lineGrid_layoutKeptPerKind();
    void renumber();
    void find_dirtyHeaderAndArchivedDocument();
    void print_receipt();
};

// The receipt's row names the menu command that opens it; both tell the same
// form, rights name and caption, and the command becomes available with the window.
void TestTcgrkd::kindRow_agreesWithItsMenuCommand()
{
    // The lookup result is dereferenced without a test, here and in the other tests, so the kind
    // table has to contain Tcgrkd; if that row were missing, the program would crash rather than
    // report a failed check.
    const server::DocumentKind &kind = *server::findDocumentKind(QStringLiteral("Tcgrkd"));
    const MenuCommand *command = MenuCommands::find(kind.menuCommand());
    QVERIFY(command);
    QCOMPARE(command->formName, kind.formName());
    QCOMPARE(command->windowClass, QLatin1String(kind.className));
    QCOMPARE(command->rightsName, kind.rightsName());
    QCOMPARE(command->windowCaption, kind.caption());
    QVERIFY(server::findPrintKind(QLatin1String(kind.printKind)));
    // Registered under the menu command's form name, cgrkd. The lambda refers to the kind itself,
    // not to the local reference, so it remains usable after this function has returned.
    QVERIFY(MenuCommands::setWindowFactory(QStringLiteral("cgrkd"), [&kind](AppContext &context) -> QWidget * {
        return new server::DocumentForm(kind, context);
    }));
    QVERIFY(command->available());
}

// The newest receipt is shown first; without receipts the editors are empty.
void TestTcgrkd::open_showsNewestDocument()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    MessageRecorder messages;
    {
        // The inner scope destroys this window before the receipts are inserted, so the window
        // built further down starts from the filled table and not from a refresh of this one.
        server::DocumentForm empty(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
        QVERIFY(empty.findChild<QLineEdit *>(QStringLiteral("Ed1"))->text().isEmpty());
        QVERIFY(!empty.findChild<QPushButton *>(QStringLiteral("Bit8"))->isEnabled());
        QVERIFY(!empty.findChild<QPushButton *>(QStringLiteral("Bit6"))->isEnabled());
    }
    // Z9 goes in first and A1 second with the same date. A1 sorts before Z9, so showing A1 proves
    // that the newest document is found by order of insertion and not by the highest number.
    insertReceipt(set, QStringLiteral("Z9"));
    insertReceipt(set, QStringLiteral("A1"));
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QCOMPARE(form.objectName(), QStringLiteral("cgrkd"));
    QCOMPARE(form.windowTitle(), QStringLiteral("采购收货单"));
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("Ed1"))->text(), QStringLiteral("A1"));
    QCOMPARE(form.findChild<QComboBox *>(QStringLiteral("Ed3"))->currentText(), QStringLiteral("甲供货商"));
    QCOMPARE(form.lineCount(), 1);
    platform::DataGrid *grid = form.lineGrid();
    QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("spcode"))), QStringLiteral("合计"));
    QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("je"))), QStringLiteral("20.000"));
    QCOMPARE(grid->footerColor(), QColor(Qt::red));
    QCOMPARE(messages.texts(), QStringList());
}

// A new receipt filled as a user would: header chosen and saved, lines by
// code, by barcode and by the dialog, quantities typed; reopened, it is right.
void TestTcgrkd::receipt_filledSavedAndReopened()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    MessageRecorder messages;
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
        click(form, "Bit5");
        // The number is the working date 20260301 followed by a three-digit counter, which starts
        // at 001 because the table is still empty.
        QCOMPARE(form.currentCode(), QStringLiteral("20260301001"));
        QVERIFY(form.isHeaderDirty());
        QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("Bit5"))->isEnabled());
        choose(form, "Ed3", QStringLiteral("甲供货商"));
        choose(form, "Ed5", QStringLiteral("总仓"));
        choose(form, "Ed4", QStringLiteral("张三"));
        // The header must be saved before any line is typed: while it is dirty the goods code
        // column is read-only and type() would fail on its first call.
        click(form, "Bit6");
        QVERIFY(!form.isHeaderDirty());

        // Row 0 does not exist yet. Typing a code into the blank line creates it, and the same
        // happens for row 1 below.
        type(form, 0, "spcode", QStringLiteral("1201"));
        type(form, 1, "spcode", QStringLiteral("6902"));  // a barcode stores the goods code
        // Only schedules the action; the dialog is opened by N9 further down. BitBtn2 appends the
        // goods found and leaves the dialog open, so BitBtn3 is needed to close it and let the N9
        // call return.
        onModal<server::SelectGoodsDialog>([](server::SelectGoodsDialog *d) {
            auto *code = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            code->setText(QStringLiteral("1301"));
            QTest::keyClick(code, Qt::Key_Return);
            d->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            d->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
        });
        trigger(form, "N9");
        QCOMPARE(form.lineCount(), 3);
        QCOMPARE(lineText(form, 1, "spcode"), QStringLiteral("1202"));
        QCOMPARE(lineText(form, 0, "kcsl"), QStringLiteral("7"));

        // Packs and pieces determine the quantity: 3 packs of 12 plus 2 pieces give 38 for goods
        // 1201.
        type(form, 0, "js", QStringLiteral("3"));
        type(form, 0, "ss", QStringLiteral("2"));
        // Here the quantity is typed and the split follows from it: 5 stays 0 packs and 5 pieces
        // for 1202, while 38 of 1301 becomes 6 packs and 2 pieces, which means 6 to a pack.
        type(form, 1, "sl", QStringLiteral("5"));
        type(form, 2, "sl", QStringLiteral("38"));
        type(form, 2, "sui", QStringLiteral("10"));
        QCOMPARE(messages.texts(), QStringList());
        // The footer follows every stored line.
        platform::DataGrid *grid = form.lineGrid();
        // Quantities add up as 38 + 5 + 38 = 81, and amounts as 380 + 12.5 + 125.4 = 517.9.
        QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("sl"))), QStringLiteral("81.000"));
        QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("je"))), QStringLiteral("517.900"));
    }
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QCOMPARE(form.currentCode(), QStringLiteral("20260301001"));
    // Fields per line are code, packs, pieces, quantity, price, tax rate and amount. The tax is
    // added on top of the price: the last line is 38 * 3 = 114, plus 10 percent gives 125.4. A
    // second window reads them, so they come from the database and not from the state of the first
    // form.
    const QStringList expected = {"1201 3.000 2.000 38.000 10.000 0.00 380.000",
                                  "1202 0.000 5.000 5.000 2.500 0.00 12.500",
                                  "1301 6.000 2.000 38.000 3.000 10.00 125.400"};
    for (int row = 0; row < expected.size(); ++row) {
        QStringList got;
        for (const char *f : {"spcode", "js", "ss", "sl", "dj", "sui", "je"})
            got << lineText(form, row, f);
        QCOMPARE(got.join(u' '), expected.at(row));
    }
    // The stored total has two decimals, while the grid footer shows the same sum with three.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("517.90"));
    // The test chose only supplier, warehouse and salesman. The operator comes from the context,
    // and the invoice type and the unapproved state are filled in by the form when it creates the
    // document.
    QCOMPARE(set.scalar(QStringLiteral("SELECT concat_ws(' ', ghs, ck, ywy, kdr, fplx, zt) FROM cgsh001")).toString(),
             QStringLiteral("G01 C01 Y01 SYSTEM 增值税发票 未审核"));
}

// Another workstation takes the number between the test and the insert.
void TestTcgrkd::newDocument_numberClash()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    // Makes each insert of a document collide with a row of the same number, which reproduces the
    // race without a second connection or any timing.
    insertAheadOfEveryInsert(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    click(form, "Bit5");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("单号被占用,请重试一次.")});
    QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
    QVERIFY(!form.isHeaderDirty());
    // A count of 0 means that neither the form's row nor the rival one is left: the failed attempt
    // was undone as a whole. That is also why the retry below gets number 001 again.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh001")).toInt(), 0);
    // Chosen again, the command computes the number anew.
    dropInsertAhead(set);
    click(form, "Bit5");
    QCOMPARE(form.currentCode(), QStringLiteral("20260301001"));
}

// While the header has unsaved changes the goods code and quantity columns are
// read-only; after saving they are writable again. A failed save keeps the edits.
void TestTcgrkd::dirtyHeader_locksCodeAndQuantity()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QVERIFY(lineModel(form)->flags(cell(form, 0, "sl")) & Qt::ItemIsEditable);
    choose(form, "Ed3", QStringLiteral("乙供货商"));
    QVERIFY(form.findChild<QPushButton *>(QStringLiteral("Bit6"))->isEnabled());
    for (const char *f : {"spcode", "sl", "js", "dj"})
        QVERIFY2(!(lineModel(form)->flags(cell(form, 0, f)) & Qt::ItemIsEditable), f);
    // The supplier is deleted meanwhile: the save fails, the edit stays.
    set.exec(QStringLiteral("ALTER TABLE cgsh001 ADD CONSTRAINT no_g02 CHECK (ghs <> 'G02')"));
    click(form, "Bit6");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("您的操作不正确,导致单据异常,不能保存.")});
    QVERIFY(form.isHeaderDirty());
    QCOMPARE(form.headerValue(QStringLiteral("ghs")).toString(), QStringLiteral("G02"));
    set.exec(QStringLiteral("ALTER TABLE cgsh001 DROP CONSTRAINT no_g02"));
    // Nothing is chosen again here. The edit kept from the failed save is what gets written, and a
    // successful save is what makes the line columns editable again.
    click(form, "Bit6");
    QVERIFY(lineModel(form)->flags(cell(form, 0, "sl")) & Qt::ItemIsEditable);
    QCOMPARE(set.scalar(QStringLiteral("SELECT ghs FROM cgsh001")).toString(), QStringLiteral("G02"));
}

// The supplier's drop-down grid lists the supplier columns; a typed name takes
// its row (and its code), an unknown name is refused and the stored value stays.
void TestTcgrkd::headerLookUp_typedNames()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    auto *ed3 = form.findChild<platform::DbLookupEdit *>(QStringLiteral("Ed3"));
    QVERIFY(ed3);
    QCOMPARE(ed3->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("所属地区"));
    QCOMPARE(ed3->currentText(), QStringLiteral("甲供货商"));

    // Setting the text from code does not emit editingFinished, so the signal that follows a
    // user's Enter or loss of focus is emitted by hand, here and for the two edits below.
    ed3->lineEdit()->setText(QStringLiteral("丙供货商"));
    emit ed3->lineEdit()->editingFinished();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("供货商中没有“丙供货商”，请从列表中选择.")});
    QCOMPARE(ed3->currentText(), QStringLiteral("甲供货商"));
    // A refused name must not count as a change; otherwise the user would have to save a header
    // that is the same as the stored one.
    QVERIFY(!form.isHeaderDirty());

    ed3->lineEdit()->setText(QStringLiteral("乙供货商"));
    emit ed3->lineEdit()->editingFinished();
    QVERIFY(form.isHeaderDirty());
    QCOMPARE(form.headerValue(QStringLiteral("ghs")).toString(), QStringLiteral("G02"));
    click(form, "Bit6");
    QCOMPARE(set.scalar(QStringLiteral("SELECT ghs FROM cgsh001")).toString(), QStringLiteral("G02"));

    // Emptied: the field is cleared.
    auto *ed4 = form.findChild<platform::DbLookupEdit *>(QStringLiteral("Ed4"));
    ed4->lineEdit()->clear();
    emit ed4->lineEdit()->editingFinished();
    QVERIFY(form.headerValue(QStringLiteral("ywy")).isNull());
    // The count is still 1, from the unknown name at the start: choosing a known supplier and
    // emptying a field are both accepted without a message.
    QCOMPARE(messages.texts().size(), 1);
}

void TestTcgrkd::lineInput_refusals_data()
{
    // The field is a QByteArray because the helpers take a plain character pointer. Column names
    // and types must match the QFETCH calls in the test, which look them up by name when it runs.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Goods 2001 gets the same message as a code that does not exist at all, so the user is not
    // told which of the two cases applies.
    QTest::newRow("other supplier's goods") << QByteArray("spcode") << "2001"
                                            << "没有找到此供货商的商品.";
    QTest::newRow("unknown code") << QByteArray("spcode") << "nope"
                                  << "没有找到此供货商的商品.";
    QTest::newRow("not a number") << QByteArray("sl") << "abc"
                                  << "\"abc\"不是有效的数值.";
    QTest::newRow("beyond the column") << QByteArray("dj") << "99999999999999999"
                                       << "数值超出范围，不能保存.";
}

// Bad input gets a message and the line stays as it was.
void TestTcgrkd::lineInput_refusals()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    // Taken before the window exists, so the later comparison also shows that opening a receipt
    // writes nothing to the database.
    const QString before = testsupport::fingerprint(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    type(form, 0, field.constData(), text);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(testsupport::fingerprint(set), before);
    QCOMPARE(lineText(form, 0, "spcode"), QStringLiteral("1201"));
}

void TestTcgrkd::commands_refusedOnApprovedDocument_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("approvedElsewhere");  // approved after the window showed it
    // Five commands with two cases each make ten rows. N3 is left out because it is disabled on a
    // locked document instead of answering with a message; the test checks that at its end.
    for (const char *c : {"N2", "N4", "N9", "N10", "Bit8"}) {
        QTest::addRow("%s", c) << QByteArray(c) << false;
        QTest::addRow("%s, approved elsewhere", c) << QByteArray(c) << true;
    }
}

// Every command that changes the document shows the lock message and changes nothing.
void TestTcgrkd::commands_refusedOnApprovedDocument()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, approvedElsewhere);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    const QString approve = QStringLiteral("UPDATE cgsh001 SET zt = '审核入账', shr = 'U2'");
    // The moment of approval decides which path is tested. Approved before the window opens, the
    // form knows of the lock from the start and disables its editors. Approved afterwards, the
    // window still looks editable, so the refusal can only come from reading the state in the
    // database again.
    if (!approvedElsewhere)
        set.exec(approve);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    if (approvedElsewhere)
        set.exec(approve);
    else
        QVERIFY(!form.findChild<QComboBox *>(QStringLiteral("Ed3"))->isEnabled());
    // Taken after the approval in both cases, so the approval itself does not show up as a
    // difference and only a change made by the command would.
    const QString before = testsupport::fingerprint(set);
    // N10 deletes the current line, so a line has to be current for it to reach the lock test.
    form.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->setCurrentIndex(cell(form, 0, "spname"));
    // Names that start with Bit are buttons, the others are menu actions, and the two are found as
    // different widget types.
    if (command.startsWith("Bit"))
        click(form, command.constData());
    else
        trigger(form, command.constData());
    QCOMPARE(messages.texts(), QStringList{kLocked});
    QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
    QCOMPARE(testsupport::fingerprint(set), before);
    // The window now shows the document as locked.
    QVERIFY(!(lineModel(form)->flags(cell(form, 0, "sl")) & Qt::ItemIsEditable));
    QVERIFY(!form.findChild<QAction *>(QStringLiteral("N3"))->isEnabled());
}

// A line typed after another workstation approved the receipt is refused with
// the lock message; the line and the total stay, and the window shows the lock.
void TestTcgrkd::lineTyping_refusedAfterApprovalElsewhere_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    // Row 0 changes the existing line and row 1 is the blank line after it, so both an update and
    // an insert meet the lock.
    QTest::newRow("a line's quantity") << 0 << QByteArray("sl") << "5";
    QTest::newRow("a new line's code") << 1 << QByteArray("spcode") << "1202";
}

void TestTcgrkd::lineTyping_refusedAfterApprovalElsewhere()
{
    QFETCH(int, row);
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    // The form has already loaded the receipt as unapproved, so its cells are still editable and
    // type() gets past its own check; the refusal happens while the value is being stored.
    set.exec(QStringLiteral("UPDATE cgsh001 SET zt = '审核入账', shr = 'U2'"));
    const QString before = testsupport::fingerprint(set);
    type(form, row, field.constData(), text);
    QCOMPARE(messages.texts(), QStringList{kLocked});
    QCOMPARE(testsupport::fingerprint(set), before);
    QCOMPARE(lineText(form, 0, "sl"), QStringLiteral("2.000"));
    // The refused new line must not stay in the grid as a row that the database doesn't have.
    QCOMPARE(form.lineCount(), 1);
    QVERIFY(!(lineModel(form)->flags(cell(form, 0, "sl")) & Qt::ItemIsEditable));
}

// Deleting a line by the menu or the "-" key recomputes the header total.
void TestTcgrkd::deleteLine_keepsTotal()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    // The two added lines are equal in all the values given here, so a deletion that matched on
    // goods or amounts would remove both. The amounts add up to 20 + 5 + 5 = 30.
    set.exec(
        QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) VALUES "
                       "('D1', '1202', '梨子', 1, 5, 5), ('D1', '1202', '梨子', 1, 5, 5)"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    auto *grid = form.findChild<QTableView *>(QStringLiteral("DBGridEh1"));
    grid->setCurrentIndex(cell(form, 1, "spname"));
    // Answers the next question only. The second N10 has no queued answer and is expected to go
    // through with the deletion.
    messages.queueAnswer(QMessageBox::No);
    trigger(form, "N10");
    QCOMPARE(messages.last().text, QStringLiteral("是否要删除当前货品? 品名：梨子"));
    QCOMPARE(form.lineCount(), 3);
    trigger(form, "N10");
    // 30 - 5 = 25, so exactly one of the two equal lines is gone; losing both would have left 20.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("25.00"));
    // Selects the line of goods 1201 with an amount of 20, which leaves 5 once it is deleted.
    grid->setCurrentIndex(cell(form, 0, "spname"));
    QTest::keyClick(grid, Qt::Key_Minus);
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("5.00"));
    // The grid's own deletion (Ctrl+Delete) goes the same way.
    grid->setCurrentIndex(cell(form, 0, "spname"));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // No line left: the total is 0, not empty.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("0.00"));
    QCOMPARE(form.lineCount(), 0);
    QCOMPARE(form.lineGrid()->footerText(form.lineGrid()->columnOf(QStringLiteral("je"))), QStringLiteral("0.000"));
}

void TestTcgrkd::approve_requirements_data()
{
    QTest::addColumn<QString>("clear");  // header columns set to NULL; "lines": no lines
    QTest::addColumn<QString>("message");
    // Both columns are cleared and only the supplier message is expected, which fixes the order:
    // the supplier is tested before the warehouse, and the test stops at the first gap.
    QTest::newRow("supplier") << "ghs, ck"
                              << "请选择供货商.";
    QTest::newRow("warehouse") << "ck"
                               << "请选择进货仓.";
    QTest::newRow("salesman") << "ywy"
                              << "请选择业务员.";
    QTest::newRow("lines") << "lines"
                           << "请录入货品明细.";
    // Nothing is cleared and no message is expected, so this is the row in which the approve
    // dialog has to run.
    QTest::newRow("complete") << ""
                              << "";
}

// F10 tests the header and a line, in order, with a warning; then the approve dialog runs.
void TestTcgrkd::approve_requirements()
{
    QFETCH(QString, clear);
    QFETCH(QString, message);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    // The word lines is not a column name but a marker for deleting the detail rows. Other
    // non-empty values are split at comma and blank, and each part is used as a column name.
    if (clear == u"lines")
        set.exec(QStringLiteral("DELETE FROM cgsh002"));
    else if (!clear.isEmpty())
        for (const QString &c : clear.split(QStringLiteral(", ")))
            set.exec(QStringLiteral("UPDATE cgsh001 SET %1 = NULL").arg(c));
    int runs = 0;
    // Replaces the real approve dialog with a counter, so F10 can run to its end without a modal
    // window that someone would have to operate.
    server::DocumentForm::setDialogRunner(QStringLiteral("Tcgshshrz"), [&runs](server::DocumentAccess &) { ++runs; });
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    form.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->setCurrentIndex(cell(form, 0, "spname"));
    trigger(form, "N3");
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // behind a runner that refers to the local counter.
    server::DocumentForm::setDialogRunner(QStringLiteral("Tcgshshrz"), {});
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.last().icon, platform::MsgIcon::Warning);
    // The dialog must run exactly once for a complete receipt and not at all after a warning.
    QCOMPARE(runs, message.isEmpty() ? 1 : 0);
}

void TestTcgrkd::selectGoods_filters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // An empty box does not filter, so this row shows the basic list. Goods 2001 is missing from
    // it because it belongs to another supplier.
    QTest::newRow("all of the supplier") << "Edit1"
                                         << "" << QStringList{"1201", "1202", "1301", "AB1"};
    // The text is used as a pattern without an added wildcard: 12 finds nothing, while 12% finds
    // 1201 and 1202.
    QTest::newRow("exact code") << "Edit1"
                                << "12" << QStringList{};
    QTest::newRow("exact code found") << "Edit1"
                                      << "1201" << QStringList{"1201"};
    QTest::newRow("prefix") << "Edit1"
                            << "12%" << QStringList{"1201", "1202"};
    QTest::newRow("case") << "Edit1"
                          << "ab%" << QStringList{"AB1"};
    // The underscore stands for exactly one character, so this finds four-character barcodes that
    // start with 690, such as 6902 of goods 1202.
    QTest::newRow("barcode") << "Edit3"
                             << "690_" << QStringList{"1201", "1202", "AB1"};
    QTest::newRow("name") << "Edit2"
                          << "%子" << QStringList{"1202", "AB1"};
}

// The list of the receipt's supplier and warehouse, filtered by the patterns as typed.
void TestTcgrkd::selectGoods_filters()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    // The dialog gets its goods list settings from the kind, and the supplier and warehouse from
    // the form. It is never executed, so the test can use its widgets directly without an event
    // loop.
    server::SelectGoodsDialog dialog(form.documentKind().selectGoods, form, &form);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("选择货品--采购收货单"));
    auto *edit = dialog.findChild<QLineEdit *>(box);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    QStringList got;
    auto *model = dialog.grid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        got << dialog.grid()->model()->index(r, 0).data().toString();
    // Sorted because the order of the list is not under test here; the expected codes in the data
    // rows therefore have to be in sorted order as well.
    got.sort();
    QCOMPARE(got, codes);
}

// 确定 overwrites the current line with the chosen goods (quantities back to
// 0); 添加到单据 appends; on an empty list both do nothing.
void TestTcgrkd::selectGoods_okReplacesAddAppends()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    form.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->setCurrentIndex(cell(form, 0, "spname"));
    auto pick = [&form](const QString &code, const char *button) {
        server::SelectGoodsDialog dialog(form.documentKind().selectGoods, form, &form);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        edit->setText(code);
        QTest::keyClick(edit, Qt::Key_Return);
        dialog.findChild<QPushButton *>(QLatin1String(button))->click();
        return dialog.result();
    };
    // A dialog that has not been finished has the result 0, which equals Rejected. The value
    // therefore means that BitBtn2 did not accept the dialog, not that it was cancelled.
    QCOMPARE(pick(QStringLiteral("1202"), "BitBtn2"), int(QDialog::Rejected));  // stays open
    QCOMPARE(form.lineCount(), 2);
    // The append may have moved the current line, so the first one is selected again; BitBtn1
    // overwrites whichever line is current.
    form.findChild<QTableView *>(QStringLiteral("DBGridEh1"))->setCurrentIndex(cell(form, 0, "spname"));
    QCOMPARE(pick(QStringLiteral("1301"), "BitBtn1"), int(QDialog::Accepted));
    QCOMPARE(form.lineCount(), 2);
    // Ordering by id shows that the replaced line kept its place ahead of the appended one. Its
    // old quantity 2 and amount 20 are back to 0. The appended 1202 brings a tax rate of 13,
    // whereas the same goods entered by barcode in receipt_filledSavedAndReopened have 0.
    QCOMPARE(set.scalar(QStringLiteral("SELECT string_agg(concat_ws(' ', spcode, sl, je, sui), ',' ORDER BY id) "
                                       "FROM cgsh002"))
                 .toString(),
             QStringLiteral("1301 0.00 0.00 0.00,1202 0.00 0.00 13.00"));
    const QString before = testsupport::fingerprint(set);
    // No goods have this code, so the list is empty when the button is pressed, and neither
    // replacing nor appending may touch the receipt.
    pick(QStringLiteral("none"), "BitBtn1");
    pick(QStringLiteral("none"), "BitBtn2");
    QCOMPARE(testsupport::fingerprint(set), before);
    QCOMPARE(messages.texts(), QStringList());
}

// The dialog by keys alone: a code and Enter run the list, Shift+Tab reaches
// 添加到单据, Enter on it appends the goods (twice, twice), Escape closes.
void TestTcgrkd::selectGoods_byKeys()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    server::SelectGoodsDialog dialog(form.documentKind().selectGoods, form, &form);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Key presses go to the focus widget, and the application has one only while a window of its
    // own is active, so the test must wait for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    QTest::mouseClick(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::LeftButton);
    testsupport::typeAtFocus(QStringLiteral("1202"));
    testsupport::pressAtFocus(Qt::Key_Return);
    // Limited to ten steps, so that a tab order which never reaches the button ends in a failed
    // comparison and not in an endless loop.
    for (int i = 0; i < 10 && QApplication::focusWidget() != add; ++i)
        testsupport::pressAtFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), add);
    testsupport::pressAtFocus(Qt::Key_Return);
    // The second Enter works only if the focus has stayed on the button after the first append.
    // The same goods may be appended twice, which gives two separate lines.
    testsupport::pressAtFocus(Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    testsupport::pressAtFocus(Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(set.scalar(QStringLiteral("SELECT string_agg(spcode, ',' ORDER BY id) FROM cgsh002")).toString(),
             QStringLiteral("1201,1202,1202"));
    QCOMPARE(messages.texts(), QStringList());
}

// The list grid filters per column in the database, keeps its column filter
// and sort when the filter boxes run the list again, and the next opening
// finds the stored layout (the hidden column) but no old filter.
void TestTcgrkd::selectGoods_gridColumnFilterAndLayout()
{
    // Created first, so that the layouts stored and read below are kept apart from the settings of
    // the user who runs the tests.
    testsupport::SettingsSandbox settings;
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    auto codes = [](server::DialogGrid *grid) {
        QStringList got;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            got << grid->model()->index(r, grid->columnOf(QStringLiteral("code"))).data().toString();
        return got;
    };
    {
        // An earlier opening stored the plain layout.
        server::SelectGoodsDialog first(form.documentKind().selectGoods, form, &form);
        first.show();
        first.close();
    }
    {
        server::SelectGoodsDialog dialog(form.documentKind().selectGoods, form, &form);
        dialog.show();
        auto *grid = dialog.findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid2"));
        QVERIFY(grid);
        // Sorted by jhj in descending order the list differs from the order of the codes, so a
        // lost sort would show up in the comparisons that follow.
        QVERIFY(grid->setSortKeys({{QStringLiteral("jhj"), Qt::DescendingOrder}}));
        QCOMPARE(codes(grid), (QStringList{"1201", "AB1", "1301", "1202"}));
        QVERIFY(grid->setColumnFilter(QStringLiteral("name"), QStringLiteral("子")));
        QCOMPARE(codes(grid), (QStringList{"AB1", "1202"}));
        grid->setColumnVisible(QStringLiteral("lb"), false);
        // The filter boxes run the list again: column filter, sort and hidden column stay.
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("Edit3"));
        // Goods 1201 also has a barcode that starts with 690, so this pattern alone would bring it
        // back. Its absence from the result proves that the column filter still applies along with
        // the box.
        edit->setText(QStringLiteral("690%"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(codes(grid), (QStringList{"AB1", "1202"}));
        QVERIFY(!grid->isColumnVisible(QStringLiteral("lb")));
        QCOMPARE(grid->currentRow().value(QStringLiteral("name")).toString(), QStringLiteral("桃子"));
        dialog.close();
    }
    // The layout is checked without showing the dialog, so it has to be restored by the time the
    // constructor has finished.
    server::SelectGoodsDialog again(form.documentKind().selectGoods, form, &form);
    auto *grid = again.findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid2"));
    QVERIFY(!grid->isColumnVisible(QStringLiteral("lb")));
    QVERIFY(grid->isColumnVisible(QStringLiteral("name")));
    // Four codes instead of two mean that the column filter is gone, and their order is the one
    // set by jhj in the previous dialog, so the sort does come back with the layout.
    QCOMPARE(codes(grid), (QStringList{"1201", "AB1", "1301", "1202"}));
}

// The line grid keeps its layout under the kind's path: a narrowed, moved
// column comes back in the next window of the kind.
void TestTcgrkd::lineGrid_layoutKeptPerKind()
{
    testsupport::SettingsSandbox settings;
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    {
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
        form.show();
        QHeaderView *header = form.lineGrid()->horizontalHeader();
        const int je = form.lineGrid()->columnOf(QStringLiteral("je"));
        header->resizeSection(je, 133);
        // moveSection takes visual positions, while resizeSection above takes the logical column,
        // hence the conversion. Moving changes only what is displayed; the column number returned
        // by columnOf still leads to the same field.
        header->moveSection(header->visualIndex(je), 0);
        form.hide();  // as the window closes
    }
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QHeaderView *header = form.lineGrid()->horizontalHeader();
    const int je = form.lineGrid()->columnOf(QStringLiteral("je"));
    // The width 133 and position 0 come from a new window, so they were read back from the stored
    // layout when it was built.
    QCOMPARE(header->sectionSize(je), 133);
    QCOMPARE(header->visualIndex(je), 0);
    QCOMPARE(lineText(form, 0, "je"), QStringLiteral("20.000"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh002")).toInt(), 1);
}

// Renumbering: the lines follow; a clash (ignoring case and trailing blanks)
// and an empty number are refused and the dialog stays.
void TestTcgrkd::renumber()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set, QStringLiteral("A-1"));
    insertReceipt(set, QStringLiteral("D1"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    QStringList results;
    // Three attempts on the same document D1: the first equals A-1 once case and the trailing
    // blank are ignored, the second is empty once trimmed, and the third is free.
    for (const QString &typed : {QStringLiteral("a-1 "), QStringLiteral("   "), QStringLiteral(" N-2  ")}) {
        onModal<QDialog>([typed](QDialog *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            // The box opens with the current number. That it still reads D1 in the second and
            // third round shows that the refused attempts did not change it.
            QCOMPARE(edit->text(), QStringLiteral("D1"));
            QCOMPARE(edit->maxLength(), 20);
            edit->setText(typed);
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            // A refused number leaves the dialog open. It must be closed here, or the N2 call
            // would not return and the loop would stop at the first refusal.
            if (d->isVisible())
                d->reject();
        });
        trigger(form, "N2");
        QCOMPARE(messages.messages().size() <= 2, true);
    }
    QCOMPARE(messages.texts(),
             (QStringList{QStringLiteral("您输入的单号已经存在，不能保存."), QStringLiteral("单号不能为空.")}));
    // Trailing blanks are cut off but the leading one is kept, so the number has four characters,
    // and the query below has to include that blank.
    QCOMPARE(form.currentCode(), QStringLiteral(" N-2"));
    QCOMPARE(form.lineCount(), 1);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh002 WHERE code = ' N-2'")).toInt(), 1);
}

// Find: a dirty header is asked about first (No discards it); an archived
// document leaves the window where it is; a current one is shown.
void TestTcgrkd::find_dirtyHeaderAndArchivedDocument()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set, QStringLiteral("D1"));
    insertReceipt(set, QStringLiteral("D2"));
    set.exec(
        QStringLiteral("INSERT INTO cgsh001bak (code, kdrq, kdr, zt, ghs) "
                       "VALUES ('OLD1', '2025-01-01', 'SYSTEM', '审核入账', 'G01')"));
    MessageRecorder messages;
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    // Makes the header of D2 dirty. D2 is the document shown because it was inserted last.
    choose(form, "Ed3", QStringLiteral("乙供货商"));
    // Only schedules the choice, so it has to be called before N13. The question about saving is
    // answered by the recorder, and the dialog this action then meets is the list of documents.
    auto pickRow = [](const QString &code) {
        onModal<QDialog>([code](QDialog *d) {
            auto *grid = d->findChild<server::DialogGrid *>(QStringLiteral("dxDBGrid1"));
            bool found = false;
            for (int r = 0; r < grid->model()->rowCount() && !found; ++r) {
                if (grid->model()->index(r, 0).data().toString() == code) {
                    grid->setCurrentIndex(grid->model()->index(r, 0));
                    found = true;
                }
            }
            QVERIFY(found);
            d->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
    };
    messages.queueAnswer(QMessageBox::No);
    pickRow(QStringLiteral("OLD1"));
    trigger(form, "N13");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("单据已修改,是否要保存?")});
    // The choice of supplier is dropped although the search ends without moving to another
    // document: D2 stays on screen, with G01 in the database.
    QVERIFY(!form.isHeaderDirty());
    QCOMPARE(form.currentCode(), QStringLiteral("D2"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT ghs FROM cgsh001 WHERE code = 'D2'")).toString(), QStringLiteral("G01"));
    // The header is clean by now, so no question comes and no answer has to be queued.
    pickRow(QStringLiteral("D1"));
    trigger(form, "N13");
    QCOMPARE(form.currentCode(), QStringLiteral("D1"));
}

// 打印 asks while the receipt is not approved and prints its lines through the print window.
void TestTcgrkd::print_receipt()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertReceipt(set);
    MessageRecorder messages;
    QList<platform::report::PreparedReport> prints;
    // Collects the finished reports in a list in place of real printing, so the test needs no
    // printer.
    ReportTemplateForm::setPrintAction(
        [&prints](const platform::report::PreparedReport &r, QWidget *) { prints.append(r); });
    server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), contextOf(set));
    messages.queueAnswer(QMessageBox::No);
    // With No as the answer the command ends before the print window opens, which is why no dialog
    // action has been scheduled yet.
    click(form, "BitBtn6");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("单据未审核,是否继续打印?")});
    onModal<ReportTemplateForm>([](ReportTemplateForm *f) {
        QCOMPARE(f->kind().className, "Tdycgshd");
        // Printing leaves the window open, so it is rejected afterwards to end its event loop and
        // let the button's click return.
        f->BitBtn2Click();
        f->reject();
    });
    click(form, "BitBtn6");
    // Reset before the first comparison, since the action refers to the local list and a failed
    // check would return from the test at once.
    ReportTemplateForm::setPrintAction({});
    QCOMPARE(prints.size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    QString error;
    QVERIFY2(platform::report::exportPdf(prints.first(), pdf, &error), qPrintable(error));
    QProcess p;
    // Needs the pdftotext program on the search path. The last argument, a dash, sends the text to
    // standard output. If the program cannot be started, the text is empty and the check below
    // fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Looks for one value each from the lines, the document number and the supplier's name, so
    // both header and detail data have to reach the page. On failure the extracted text is printed
    // to show what was there instead.
    QVERIFY2(text.contains(QStringLiteral("苹果")) && text.contains(QStringLiteral("D1"))
                 && text.contains(QStringLiteral("甲供货商")),
             qPrintable(text));
}

// Creates the application object that widgets need before any of them is built. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestTcgrkd)
#include "tst_tcgrkd.moc"
