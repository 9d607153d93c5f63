/*
 * Drives the document query windows the way a user does, against a scratch account set. A test
 * seeds that set, fixes the working period, and only then opens a window through its menu item. It
 * types into the editors or moves the focus, starts the query, and reads the result back from the
 * head, line and third grids. The other tests cover failing views, printing through a modal
 * window, and the transfer summary. Windows can only be opened after initTestCase has registered
 * the forms, and cleanup closes them after each test.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "DialogDriver.h"
#include "WindowFixture.h"
#include "platform/Dataset.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/ReportTemplateForm.h"

using server::DocumentQueryForm;
using testsupport::MessageRecorder;
using testsupport::WindowFixture;

namespace {

// Receipts around the period 2026-03-01 … 2026-03-31: R1 and R2 on its bounds,
// R0 and R3 just outside, RX1 without lines, R9 archived, R2 without supplier.
// Transfers T1 (C01→C02), T2 (C02→C01), T3 without lines. Payments P1 (with a
// line settling R1) and P2 (no lines).
void seed(testsupport::AccountSetFixture &set)
{
    // Suppliers go in before the documents that name them, and heads before their lines. R12 is
    // there to share a prefix with R1, so 'R1%' finds both while 'R1' finds one. R1 has two goods
    // lines, 1201 and 3302, so a goods condition can match on a line that is not the first. P1's
    // line names R1 in cgdh, which ties the payment to the receipt.
    set.exec(QStringLiteral(
        "INSERT INTO ghsda (code, name) VALUES ('G01', '甲供货商'), ('G02', '乙供货商');"
        "INSERT INTO cgsh001 (code, kdrq, ghs, zt) VALUES"
        " ('R0', '2026-02-28 23:59:59', 'G01', '未审核'), ('R1', '2026-03-01 00:00:00', 'G01', '未审核'),"
        " ('R12', '2026-03-05 10:00:00', 'G01', '未审核'), ('R2', '2026-03-31 23:00:00', NULL, '未审核'),"
        " ('RX1', '2026-03-10 00:00:00', 'G02', '未审核'), ('R3', '2026-04-01 00:00:00', 'G01', '未审核');"
        "INSERT INTO cgsh002 (code, spcode, spname, sl, je) VALUES"
        " ('R0', '1201', '苹果', 1, 1), ('R1', '1201', '苹果', 1, 10), ('R1', '3302', '梨', 2, 5),"
        " ('R12', '4401', '桃', 1, 3), ('R2', '3301', '梨', 1, 4), ('R3', '1201', '苹果', 1, 1);"
        "INSERT INTO cgsh001bak (code, kdrq, ghs, zt) VALUES ('R9', '2026-03-15 08:00:00', 'G02', '审核入账');"
        "INSERT INTO cgsh002bak (code, spcode, spname, sl, je, id) VALUES ('R9', '1299', '旧货', 1, 7, 900);"
        "INSERT INTO ckdd001 (code, kdrq, dcck, drck) VALUES ('T1', '2026-03-02', 'C01', 'C02'),"
        " ('T2', '2026-03-03', 'C02', 'C01'), ('T3', '2026-03-04', 'C01', 'C02');"
        "INSERT INTO ckdd002 (code, spcode, sl, je) VALUES ('T1', '1201', 1, 1), ('T2', '5501', 1, 1);"
        "INSERT INTO cgfk001 (code, ghs, fkje, kdrq, kdr) VALUES ('P1', 'G01', 10, '2026-03-04', 'SYSTEM'),"
        " ('P2', 'G02', 5, '2026-03-31 12:00', 'SYSTEM');"
        "INSERT INTO cgfk002 (code, cgdh, djje, fkje) VALUES ('P1', 'R1', 10, 10);"));
}

// Lists the code column in grid order, so comparisons check the sorting as well as the content. A
// grid without a dataset gives an empty list, just like a query that found nothing; a test that
// must tell the two apart has to look at dataset() itself. Rows are read by number, without a
// moveTo.
QStringList codes(const platform::DataGrid *grid)
{
    QStringList out;
    const platform::Dataset *d = grid->dataset();
    for (int row = 0; d && row < d->rowCount(); ++row)
        out << d->valueAt(row, d->fieldIndex(QStringLiteral("code"))).toString();
    return out;
}

// Menu item that opens the form, given the name without its leading class letter. The name must
// belong to a registered command, because the result is used directly.
QString itemOf(const QString &form) { return MenuCommands::findByForm(form)->item; }

}  // namespace

// Qt Test runs the private slots in the order they stand here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestDocumentQueryForm : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; itemOf and WindowFixture::open depend on the menu commands
    // being available.
    void initTestCase() { DocumentQueryForm::registerAll(); }
    // Runs after every test and every data row, also when a failed check has left the test early,
    // so no window carries over into the next one.
    void cleanup() { WindowFixture::closeAll(); }

    void everyMemberOpensWithItsCaption()
    {
        WindowFixture fixture;
        for (const server::DocumentQueryKind &kind : server::documentQueryKinds()) {
            // The menu knows a form by its class name without the first letter, hence mid(1).
            const MenuCommand *command = MenuCommands::findByForm(kind.className.mid(1));
            QVERIFY2(command && command->available(), qPrintable(kind.className));
            auto *form = fixture.open<DocumentQueryForm>(command->item);
            // A null result means the menu item led to no window or to one of another type; the
            // check comes before the first use of the pointer.
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), command->windowCaption);
            // The stock members read every head row at once; the others wait for 查询.
            QCOMPARE(form->headGrid()->dataset() != nullptr, kind.openAtOnce);
            form->close();
        }
    }

    // The editors change their meaning with the form. Edit1 is the number and Edit2 the supplier
    // for receipts and payments, but for transfers Edit2 is the sending and Edit3 the receiving
    // warehouse. Goods are typed into Edit3 for receipts and Edit4 for transfers. Expected
    // receipts stand in date order, which puts R9 of 15 March before R2 of 31 March.
    void query_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QVariantMap>("typed");  // editor objectName → text
        QTest::addColumn<QStringList>("expected");

        const QString receipt = QStringLiteral("cgshdcxmx");
        const QString transfer = QStringLiteral("ckdcxmx");
        const QString payment = QStringLiteral("cgfkdcxmx");
        // Empty editors match every document, a NULL supplier too; documents
        // without lines stay out; both period bounds count; the archive is found.
        QTest::newRow("receipt: empty editors") << receipt << QVariantMap{} << QStringList{"R1", "R12", "R9", "R2"};
        QTest::newRow("receipt: exact number") << receipt << QVariantMap{{"Edit1", "R1"}} << QStringList{"R1"};
        QTest::newRow("receipt: % wildcard") << receipt << QVariantMap{{"Edit1", "R1%"}} << QStringList{"R1", "R12"};
        // The underscore stands for exactly one character, so R12 and RX1 drop out by length. R0
        // and R3 fit the pattern but lie outside the period.
        QTest::newRow("receipt: _ wildcard")
            << receipt << QVariantMap{{"Edit1", "R_"}} << QStringList{"R1", "R9", "R2"};
        // R9 exists only in cgsh001bak, so this row fails if the query reads live receipts alone.
        QTest::newRow("receipt: archived number") << receipt << QVariantMap{{"Edit1", "R9"}} << QStringList{"R9"};
        // R0 and R3 have supplier G01 too and are kept out by the period; R2 has no supplier and
        // must not match a typed one.
        QTest::newRow("receipt: supplier") << receipt << QVariantMap{{"Edit2", "G01"}} << QStringList{"R1", "R12"};
        QTest::newRow("receipt: goods prefix") << receipt << QVariantMap{{"Edit3", "12"}} << QStringList{"R1", "R9"};
        // R1 matches through its second line, 3302, and R2 through 3301. R1 must still appear
        // once, not once per line.
        QTest::newRow("receipt: second line's goods")
            << receipt << QVariantMap{{"Edit3", "33"}} << QStringList{"R1", "R2"};
        // Goods 1299 contains a 9 but does not start with one: the condition is a prefix, not a
        // search inside the code.
        QTest::newRow("receipt: no goods match") << receipt << QVariantMap{{"Edit3", "9"}} << QStringList{};
        // The typed text has to reach the database as a value. If it became part of the SQL, the
        // OR would make the condition true and receipts would be listed.
        QTest::newRow("receipt: quote in number")
            << receipt << QVariantMap{{"Edit1", "R1' OR '1'='1"}} << QStringList{};
        QTest::newRow("transfer: empty editors") << transfer << QVariantMap{} << QStringList{"T1", "T2"};
        // T3 is also sent from C01 but has no lines, so only T1 is left.
        QTest::newRow("transfer: sending") << transfer << QVariantMap{{"Edit2", "C01"}} << QStringList{"T1"};
        QTest::newRow("transfer: receiving") << transfer << QVariantMap{{"Edit3", "C01"}} << QStringList{"T2"};
        QTest::newRow("transfer: goods") << transfer << QVariantMap{{"Edit4", "55"}} << QStringList{"T2"};
        // Settlements have no goods condition: a payment without lines is listed.
        QTest::newRow("payment: empty editors") << payment << QVariantMap{} << QStringList{"P1", "P2"};
        // P2 is dated 31 March at 12:00, so the last day of the period has to count beyond its
        // midnight.
        QTest::newRow("payment: supplier") << payment << QVariantMap{{"Edit2", "G02"}} << QStringList{"P2"};
    }

    void query()
    {
        QFETCH(QString, form);
        QFETCH(QVariantMap, typed);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        seed(fixture.set());
        // Set before the window opens, because nothing in this test touches the period pickers
        // afterwards.
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        auto *window = fixture.open<DocumentQueryForm>(itemOf(form));
        QVERIFY(window);
        // The text goes in as key events rather than through setText, so validators or input masks
        // on an editor would take effect. keyClicks adds to what is there, so the expected rows
        // rely on editors that start out empty.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
            auto *edit = window->findChild<QLineEdit *>(it.key());
            QVERIFY2(edit, qPrintable(it.key()));
            QTest::keyClicks(edit, it.value().toString());
        }
        // click() runs the connected slots before it returns, so the grid can be read on the next
        // line.
        window->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(codes(window->headGrid()), expected);
    }

    // 查询 is the default button: Enter in an editor or a period picker, reached
    // by keys, runs it with what was typed; in the summary tab its own 查询.
    void enterRunsQuery_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("number") << "Edit1"
                                << "'R1%' Return" << QStringList{"R1", "R12"};
        // Starting on 5 March drops R1 of 1 March and keeps R12, which is dated 10:00 that day.
        QTest::newRow("period from") << "DateTimePicker1"
                                     << "'20260305' Return" << QStringList{"R12", "R9", "R2"};
        // Ending on 5 March still includes R12 at 10:00, since the whole end day counts; R9 and R2
        // come later.
        QTest::newRow("period to") << "DateTimePicker2"
                                   << "'20260305' Return" << QStringList{"R1", "R12"};
    }
    void enterRunsQuery()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        auto *window = fixture.open<DocumentQueryForm>(itemOf(QStringLiteral("cgshdcxmx")));
        QVERIFY(window);
        // focusWidget() gives a widget only while a window of the program is active, so the test
        // activates the window and waits before it moves the focus.
        QApplication::setActiveWindow(window->window());
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        QTest::mouseClick(window->findChild<QLineEdit *>(QStringLiteral("Edit1")), Qt::LeftButton);
        auto *target = window->findChild<QWidget *>(field);
        // Tab is pressed until the field has the focus, and not at all for Edit1. The limit of 10
        // ends the loop when the field cannot be reached by keys, and the comparison below then
        // reports it.
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i)
            testsupport::pressAtFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        testsupport::keysAtFocus(keys);
        QCOMPARE(codes(window->headGrid()), expected);
    }

    void detailTabsFollowTheFocusedHead()
    {
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        auto *window = fixture.open<DocumentQueryForm>(itemOf(QStringLiteral("cgshdcxmx")));
        QTabWidget *pages = window->pages();
        QCOMPARE(pages->tabText(2), QStringLiteral("付款情况"));

        // 明细 before 查询 returns to 概要.
        pages->setCurrentIndex(1);
        QCOMPARE(pages->currentIndex(), 0);

        window->Button1Click();
        // The rows are R1, R12, R9, R2, which makes R1 row 0 and R9 row 2 further down.
        window->headGrid()->dataset()->moveTo(0);  // R1
        pages->setCurrentIndex(1);
        QCOMPARE(pages->currentIndex(), 1);
        QCOMPARE(window->lineGrid()->dataset()->rowCount(), 2);
        // The footer adds up R1's two lines, 10 + 5 = 15.00.
        QCOMPARE(window->lineGrid()->footerText(window->lineGrid()->columnOf(QStringLiteral("je"))),
                 QStringLiteral("15.00"));
        // P1 is found through its line, whose cgdh is R1.
        QCOMPARE(codes(window->thirdGrid()), QStringList{"P1"});

        // The archived receipt's lines come from the archive.
        pages->setCurrentIndex(0);
        window->headGrid()->dataset()->moveTo(2);  // R9
        pages->setCurrentIndex(1);
        QCOMPARE(window->lineGrid()->dataset()->text(QStringLiteral("spcode")), QStringLiteral("1299"));
        // No payment line names R9. The grid must hold an empty dataset here, not P1 left over
        // from R1.
        QVERIFY(window->thirdGrid()->dataset()->isEmpty());
    }

    // Forms differ in what they do when the lines cannot be read: receipts stay silent, payments
    // show one message. Each row names the view whose absence causes the failure.
    void detailErrors_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("lineView");
        QTest::addColumn<bool>("shown");
        QTest::newRow("receipt swallows") << "cgshdcxmx"
                                          << "cgsh002_v" << false;
        QTest::newRow("payment shows") << "cgfkdcxmx"
                                       << "cgfk002_v" << true;
    }

    void detailErrors()
    {
        QFETCH(QString, form);
        QFETCH(QString, lineView);
        QFETCH(bool, shown);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        fixture.messages().setMode(MessageRecorder::Mode::Lenient);
        auto *window = fixture.open<DocumentQueryForm>(itemOf(form));
        window->Button1Click();
        // The first visit succeeds and fills the line grid, which gives the row count to compare
        // with after the failure.
        window->pages()->setCurrentIndex(1);
        const int lines = window->lineGrid()->dataset()->rowCount();
        window->pages()->setCurrentIndex(0);
        // Renaming the view makes the next read of the lines fail in the database while the window
        // keeps its head rows. It has to happen on the first page, so that returning to page 1
        // starts a new read.
        fixture.set().exec(QStringLiteral("ALTER VIEW %1 RENAME TO gone_v").arg(lineView));
        window->pages()->setCurrentIndex(1);
        QCOMPARE(fixture.messages().messages().size(), shown ? 1 : 0);
        QCOMPARE(window->lineGrid()->dataset()->rowCount(), lines);  // the tab keeps what it showed
    }

    void queryErrorReachesTheErrorBox()
    {
        WindowFixture fixture;
        fixture.messages().setMode(MessageRecorder::Mode::Lenient);
        auto *window = fixture.open<DocumentQueryForm>(itemOf(QStringLiteral("cgshdcxmx")));
        // The view is renamed after the window has opened, so the button click is what meets the
        // error.
        fixture.set().exec(QStringLiteral("ALTER VIEW cgshcx_v RENAME TO gone_v"));
        window->Button1Click();
        QCOMPARE(fixture.messages().messages().size(), 1);
        QCOMPARE(fixture.messages().last().icon, platform::MsgIcon::Error);
        // The first query failed, so the grid must have no dataset at all, which is different from
        // an empty one.
        QVERIFY(!window->headGrid()->dataset());
    }

    // The line counts show where the lines come from: one archived line for R9, two live lines for
    // R1, one settlement line for P1.
    void print_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("headerColumn");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<int>("lines");
        QTest::newRow("archived receipt") << "cgshdcxmx"
                                          << "R9"
                                          << "ghs"
                                          << "G02" << 1;
        QTest::newRow("live receipt") << "cgshdcxmx"
                                      << "R1"
                                      << "ghs"
                                      << "G01" << 2;
        // The payments view names the creator czyid; it prints as kdr.
        QTest::newRow("payment creator") << "cgfkdcxmx"
                                         << "P1"
                                         << "kdr"
                                         << "SYSTEM" << 1;
    }

    void print()
    {
        QFETCH(QString, form);
        QFETCH(QString, number);
        QFETCH(QString, headerColumn);
        QFETCH(QString, headerValue);
        QFETCH(int, lines);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        auto *window = fixture.open<DocumentQueryForm>(itemOf(form));
        // An exact number leaves a single head row, so the document to print is not in doubt.
        QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("Edit1")), number);
        window->Button1Click();
        QCOMPARE(codes(window->headGrid()), QStringList{number});

        bool shown = false;
        QString printedValue;
        // Starts at -1 so that a count never read cannot pass for a document with no lines.
        int printedLines = -1;
        // The print window is modal and BitBtn1Click does not return until it closes. The timer is
        // therefore set beforehand and fires in the modal event loop, where it reads the report
        // data and then rejects the window so the test can go on.
        QTimer::singleShot(0, [&] {
            if (auto *print = qobject_cast<ReportTemplateForm *>(QApplication::activeModalWidget())) {
                shown = true;
                const platform::report::DataContext data = print->dataContext();
                // The report finds its data by table name: ADOQuery1 holds the header row and
                // ADOQuery2 the lines.
                const auto *header = data.table(QStringLiteral("ADOQuery1"));
                printedValue = header->value(0, header->fieldIndex(headerColumn)).toString();
                printedLines = data.rowCount(QStringLiteral("ADOQuery2"));
                print->reject();
            }
        });
        window->BitBtn1Click();
        QVERIFY(shown);
        QCOMPARE(printedValue, headerValue);
        QCOMPARE(printedLines, lines);
    }

    // Covers both ways of having no document: no dataset before the first query, and an empty
    // dataset after it. Nothing is seeded, so the query finds no receipts.
    void printWithoutAFocusedDocumentDoesNothing()
    {
        WindowFixture fixture;
        auto *window = fixture.open<DocumentQueryForm>(itemOf(QStringLiteral("cgshdcxmx")));
        bool opened = false;
        // If a window does open, it is noted and closed, since the modal loop would otherwise hold
        // the test.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        window->BitBtn1Click();  // no query run
        window->Button1Click();  // an empty result
        window->BitBtn1Click();
        // With no modal loop the timer has not fired yet. Processing events here runs it while the
        // local variable it refers to still exists.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
    }

    void summaryTabOfTheTransfer()
    {
        WindowFixture fixture;
        seed(fixture.set());
        // T1 and T2 get the same state, so the date is what separates them: T1 is of 2 March, T2
        // of 3 March.
        fixture.set().exec(QStringLiteral("UPDATE ckdd001 SET zt = '审核入账' WHERE code IN ('T1', 'T2')"));
        fixture.context().setWorkDateFrom(QDate(2026, 3, 2));
        fixture.context().setWorkDateTo(QDate(2026, 3, 2));
        auto *window = fixture.open<DocumentQueryForm>(itemOf(QStringLiteral("ckdcxmx")));
        QCOMPARE(window->pages()->tabText(2), QStringLiteral("汇总"));
        // The summary has its own query button; Button1 fills the head grid.
        window->Button2Click();
        const platform::Dataset *summary = window->thirdGrid()->dataset();
        QCOMPARE(summary->rowCount(), 1);  // T1 on the picked day only
        QCOMPARE(summary->text(QStringLiteral("spcode")), QStringLiteral("1201"));
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDocumentQueryForm)
#include "tst_documentqueryform.moc"
