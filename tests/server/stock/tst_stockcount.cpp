/*
 * Runs the stock count through its real windows against a test database: building the list
 * snapshots the book stock into pdzcb, approved count documents supply the counted quantities, and
 * posting moves spkcda by counted minus book and logs the result in pdykb. The same data feeds the
 * two count reports, and the stock correction is tested beside them. Messages are queued with
 * expect() ahead of the action that raises them, and stock is read back by SQL rather than from
 * the windows. Posting needs a list, so the tests that post call buildList or fill pdzcb
 * themselves.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "DialogDriver.h"
#include "StockFixture.h"
#include "WindowFixture.h"
#include "platform/Dataset.h"
#include "platform/Decimal.h"
#include "platform/report/ReportRenderer.h"
#include "server/common/DocumentForm.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/ReportFrame.h"
#include "server/common/ReportTemplateForm.h"
#include "server/stock/StockCount.h"
#include "server/stock/StockWindows.h"
#include "server/stock/Tpdgx.h"
#include "server/stock/Tpdqd.h"

using testsupport::WindowFixture;
using namespace stocktest;

namespace {

const QString kQuestion = QStringLiteral("审核入账后将不能修改单据,是否继续?");
const QString kApproved = QStringLiteral("此单据已审核入账成功.");
const QString kLocked = QStringLiteral("单据已经入账,不能再做修改.");
const QString kNoList = QStringLiteral("还没有建立盘点清单，不能进行此操作.");

// Goes through Decimal with no decimals, so the comparison does not depend on the scale in which
// the database returns the quantity.
QString stockOf(testsupport::AccountSetFixture &set, const char *warehouse, const char *goods)
{
    return Decimal::fromVariant(set.scalar(QStringLiteral("SELECT kcsl FROM spkcda WHERE ckcode = :c AND spcode = :s"),
                                           {{"c", warehouse}, {"s", goods}}))
        .toString(0);
}

// Reads as "warehouse/goods book counted difference", for example "C01/1201 12 10 -2". Rows whose
// book and counted quantities are both zero are left out, and the fixed order lets the result be
// compared as a list.
QStringList postingLog(testsupport::AccountSetFixture &set)
{
    QStringList rows;
    QSqlQuery q(set.db());
    q.exec(
        QStringLiteral("SELECT ckcode, spcode, zcsl, spsl, yksl FROM pdykb WHERE zcsl <> 0 OR spsl <> 0 "
                       "ORDER BY ckcode, spcode"));
    while (q.next())
        rows << QStringLiteral("%1/%2 %3 %4 %5")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString());
    return rows;
}

// A count document of warehouse C01 entered through 录入实盘数据: goods and
// counted quantity, approved or not.
void enterCount(WindowFixture &f, const QString &goods, const QString &counted, bool approve)
{
    auto *form = f.open<server::DocumentForm>(QStringLiteral("N43"));
    QVERIFY(form);
    click(*form, "Bit5");
    // The warehouse is chosen between Bit5, which starts the document, and Bit6, which saves its
    // header, so the line below is entered into a saved document.
    choose(*form, "Ed3", QStringLiteral("总仓"));
    click(*form, "Bit6");
    // The line count is also the index of the empty row after the last line; typing a code there
    // appends a line, and the quantity then goes into that same row.
    const int row = form->lineCount();
    type(*form, row, "spcode", goods);
    type(*form, row, "sl", counted);
    if (approve) {
        // Both answers must be queued before N3 is triggered, because the question and the
        // confirmation come up while trigger() is still running.
        f.messages().expect(kQuestion).expect(kApproved);
        trigger(*form, "N3");
    }
    form->close();
}

// Book 12 of 1201 and 5 of 1202 in C01 when the list is built.
void buildList(WindowFixture &f)
{
    f.set().exec(stockMasterData());
    // The master data leaves 1201 at 7 and 1202 without a quantity of its own. Both rows are
    // raised here, before the list is built, so that the snapshot holds 12 and 5.
    f.set().exec(
        QStringLiteral("UPDATE spkcda SET kcsl = 12 WHERE spcode = '1201' AND ckcode = 'C01';"
                       "UPDATE spkcda SET kcsl = 5 WHERE spcode = '1202' AND ckcode = 'C01';"));
    auto *pdqd = f.open<Tpdqd>(QStringLiteral("N41"));
    QVERIFY(pdqd);
    QCOMPARE(pdqd->windowTitle(), QStringLiteral("建立盘点清单"));
    f.messages().expect(QStringLiteral("盘点清单建立成功."));
    click(*pdqd, "BitBtn1");
    // Waits with a running event loop until the window is no longer registered, so a caller can
    // open N41 again without meeting the old one.
    QTRY_VERIFY(!AppContext::findForm(QStringLiteral("pdqd")));
}

Tpdgx *openPosting(WindowFixture &f)
{
    // The window checks on activation whether a list exists. Running the events here gets that
    // over before the caller queues messages or clicks.
    auto *window = f.open<Tpdgx>(QStringLiteral("N44"));
    QCoreApplication::processEvents();  // its activation test
    return window;
}

}  // namespace

// QtTest runs the slots in the order declared and feeds a test from the slot of the same name with
// _data. Each test sets up its own fixture, so no test relies on rows left by another.
class TestStockCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done once, before any test opens a window by its menu command or reaches the query
        // window by a double-click.
        registerStockWindows();
        server::DocumentQueryForm::registerAll();
    }
    // Runs after each data row, also after a failed one, so that a window left open cannot take
    // the focus or answer a lookup in the next.
    void cleanup() { WindowFixture::closeAll(); }

    void countCycle_data();
    void countCycle();
    void posting_sameInEveryChunkSize_data();
    void posting_sameInEveryChunkSize();
    void posting_withoutListOrFailingChangesNothing();
    void buildList_failureKeepsTheLastCount();
    void dialogs_byKeys_data();
    void dialogs_byKeys();
    void countReports_figuresAndFilters_data();
    void countReports_figuresAndFilters();
    void correction_figuresAndApproval();
    void correction_doubleClickOpensQueryModally();
};

void TestStockCount::countCycle_data()
{
    QTest::addColumn<bool>("uncountedToZero");
    // Expected stock of 1202, whose one count document stays unapproved: the book quantity 5 is
    // kept, or it is cleared to 0.
    QTest::addColumn<QString>("uncounted");  // stock of 1202 afterwards
    QTest::newRow("keep uncounted stock") << false << "5";
    QTest::newRow("uncounted to zero") << true << "0";
}

// List built, a sale since, two counts of 4 and 6 approved, an open count
// ignored; the posting moves the stock by counted − book and logs it, once.
void TestStockCount::countCycle()
{
    QFETCH(bool, uncountedToZero);
    QFETCH(QString, uncounted);
    WindowFixture f;
    buildList(f);
    // The sale comes after the snapshot, so the book stays 12 while the stock drops to 9. This
    // tells a posting that adds the difference (9 − 2 = 7) from one that overwrites the stock with
    // the count (10).
    f.set().exec(QStringLiteral("UPDATE spkcda SET kcsl = kcsl - 3 WHERE spcode = '1201' AND ckcode = 'C01'"));
    // Entered by barcode because the code 1201 is also the barcode of goods 1301; 6901 belongs to
    // one goods only.
    enterCount(f, QStringLiteral("6901"), QStringLiteral("4"), true);
    enterCount(f, QStringLiteral("6901"), QStringLiteral("6"), true);
    // Left open on purpose: if its 100 were counted, the stock of 1202 would rise instead of
    // staying at 5 or going to 0.
    enterCount(f, QStringLiteral("1202"), QStringLiteral("100"), false);

    Tpdgx *pdgx = openPosting(f);
    QVERIFY(pdgx);
    // RadioButton2, which keeps uncounted stock, must be the preset choice; RadioButton1 clears
    // uncounted goods to zero.
    QVERIFY(pdgx->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->isChecked());
    if (uncountedToZero)
        pdgx->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->setChecked(true);
    f.messages().expect(QStringLiteral("现在就进行盘点更新吗？")).expect(QStringLiteral("盘点更新成功"));
    click(*pdgx, "BitBtn1");
    QCOMPARE(stockOf(f.set(), "C01", "1201"), QStringLiteral("7"));  // 9 now, counted 10 of book 12
    QCOMPARE(stockOf(f.set(), "C01", "1202"), uncounted);
    // The log is the same for both choices: 1202 appears with counted 0 and difference -5 even
    // where its stock is kept, so pdykb alone does not tell what was moved.
    QCOMPARE(postingLog(f.set()), (QStringList{"C01/1201 12 10 -2", "C01/1202 5 0 -5"}));

    // A second posting of the same list is refused and moves nothing.
    pdgx = openPosting(f);
    // The question still comes first; the refusal follows once it has been answered with yes.
    f.messages()
        .expect(QStringLiteral("现在就进行盘点更新吗？"))
        .expect(QStringLiteral("盘点数据已经入账,不能重复入账."));
    click(*pdgx, "BitBtn1");
    QCOMPARE(stockOf(f.set(), "C01", "1201"), QStringLiteral("7"));
    QCOMPARE(stockOf(f.set(), "C01", "1202"), uncounted);

    // A new list discards the count documents.
    auto *pdqd = f.open<Tpdqd>(QStringLiteral("N41"));
    f.messages().expect(QStringLiteral("盘点清单建立成功."));
    click(*pdqd, "BitBtn1");
    // Count documents and posting log belong to one list. Were they kept, the approved 4 and 6
    // would count again toward the new snapshot.
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM spsj001")).toInt(), 0);
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM pdykb")).toInt(), 0);
}

void TestStockCount::posting_sameInEveryChunkSize_data()
{
    QTest::addColumn<int>("chunk");
    // With two warehouses per goods, chunks of 1 and 3 rows end inside a goods code and chunks of
    // 2 between two codes, while 20000 takes the 10 rows at once.
    QTest::newRow("1 row") << 1;
    QTest::newRow("2 rows") << 2;
    QTest::newRow("3 rows") << 3;
    QTest::newRow("one chunk") << 20000;
}

// Chunks end inside a goods code's warehouses or between them: every
// snapshot row is posted once whatever the chunk size.
void TestStockCount::posting_sameInEveryChunkSize()
{
    QFETCH(int, chunk);
    // No window is involved: postCount is called directly, since the chunk size is one of its
    // parameters.
    testsupport::AccountSetFixture set;
    set.exec(stockMasterData());
    // The snapshot is copied from the stock, including the NULL of 1301 in C02. Counted goods end
    // at their count, for example 2 + (5 − 2) = 5 for 1201 in C01, and uncounted ones at 2 + (0 −
    // 2) = 0.
    set.exec(QStringLiteral(
        "UPDATE spkcda SET kcsl = 2;"
        "UPDATE spkcda SET kcsl = NULL WHERE ckcode = 'C02' AND spcode = '1301';"
        "INSERT INTO pdzcb SELECT ckcode, spcode, kcsl FROM spkcda;"
        "INSERT INTO spsj001 (code, ck, zt) VALUES ('P1', 'C01', '审核入账'), ('P2', 'C02', '审核入账');"
        "INSERT INTO spsj002 (code, spcode, sl) VALUES ('P1', '1201', 5), ('P1', '1301', 1), ('P2', '1201', 4),"
        " ('P2', 'Z1', 0);"));
    int steps = 0;
    // The second argument true asks for uncounted goods to be cleared, so every one of the 10 rows
    // has a definite result to check.
    const server::stock::CountPosting r = server::stock::postCount(
        set.db(), true, [&steps](int, int) { ++steps; }, chunk);
    QCOMPARE(r.status, server::stock::CountPosting::Done);
    QCOMPARE(r.rows, 10);  // 5 goods in 2 warehouses
    // A lower bound on the progress calls: 10, 5 and 3 for the small chunks. For 20000 the integer
    // division gives 0, so that row asks for no call.
    QVERIFY(steps >= 10 / chunk);
    // One log row per snapshot row, including uncounted goods. A row skipped at a chunk border
    // would make it fewer, one posted twice would make it more.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM pdykb")).toInt(), 10);
    QStringList rows;
    QSqlQuery q(set.db());
    q.exec(
        QStringLiteral("SELECT ckcode || '/' || spcode || '=' || kcsl::int FROM spkcda WHERE kcsl <> 0 "
                       "ORDER BY 1"));
    while (q.next())
        rows << q.value(0).toString();
    // Z1 in C02 was counted as 0 and the uncounted goods were cleared, so the filter on non-zero
    // stock leaves these three.
    QCOMPARE(rows, (QStringList{"C01/1201=5", "C01/1301=1", "C02/1201=4"}));
    // A stock row without a quantity is posted as 0 even where nothing moves.
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM spkcda WHERE kcsl IS NULL")).toInt(), 0);
}

// Without a list the posting window says so and closes; a failure part way
// (here: one stock row refused) rolls the whole posting back.
void TestStockCount::posting_withoutListOrFailingChangesNothing()
{
    WindowFixture f;
    // Queued before the window is opened, because the warning comes from the activation test and
    // not from a click.
    f.messages().expect(kNoList);
    // A QPointer, since the window closes by itself and may be deleted; it then turns null instead
    // of dangling.
    QPointer<Tpdgx> pdgx = f.open<Tpdgx>(QStringLiteral("N44"));
    QCoreApplication::processEvents();
    QVERIFY(f.messages().allShown());
    QCOMPARE(f.messages().last().icon, platform::MsgIcon::Warning);
    // Accepts both outcomes of closing, deleted or merely hidden, and gives the event loop time to
    // get there.
    QTRY_VERIFY(!pdgx || !pdgx->isVisible());

    buildList(f);
    enterCount(f, QStringLiteral("6901"), QStringLiteral("4"), true);
    // The trigger lets 1201 through and raises an error for 1202, so the posting breaks off on one
    // particular row.
    f.set().exec(QStringLiteral(
        "CREATE FUNCTION refuse_1202() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.spcode = '1202' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER refuse_1202 BEFORE UPDATE ON spkcda FOR EACH ROW EXECUTE FUNCTION refuse_1202();"));
    // The error box is checked by its icon and by the number of messages, not by its text, so no
    // exact expectation is queued for it.
    f.messages().setMode(testsupport::MessageRecorder::Mode::Lenient);
    pdgx = openPosting(f);
    // Clearing uncounted goods makes the posting update 1202 from 5 to 0, which is what sets off
    // the refusing trigger.
    pdgx->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->setChecked(true);
    // Empties the record so that the two messages counted below are those of this click: the
    // question and the error.
    f.messages().clear();
    click(*pdgx, "BitBtn1");
    QCOMPARE(f.messages().messages().size(), 2);
    QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
    QVERIFY(pdgx->isVisible());
    // Without the rollback 1201 could stand at 12 + (4 − 12) = 4; 12 shows that its update did not
    // survive the error on 1202.
    QCOMPARE(stockOf(f.set(), "C01", "1201"), QStringLiteral("12"));
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM pdykb")).toInt(), 0);
}

// A failing snapshot insert leaves the count documents, the log and the old
// snapshot as they were, and says "出现异常.".
void TestStockCount::buildList_failureKeepsTheLastCount()
{
    WindowFixture f;
    f.set().exec(stockMasterData());
    // Order matters: the old snapshot row is inserted before the trigger exists, as the trigger
    // refuses each insert into pdzcb from then on.
    f.set().exec(QStringLiteral(
        "INSERT INTO spsj001 (code, ck, zt) VALUES ('P1', 'C01', '审核入账');"
        "INSERT INTO pdzcb VALUES ('C01', '1201', 3); INSERT INTO pdykb (ckcode, spcode) VALUES ('C01', '1201');"
        "CREATE FUNCTION refuse_snapshot() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'refused'; END $$;"
        "CREATE TRIGGER refuse_snapshot BEFORE INSERT ON pdzcb FOR EACH ROW EXECUTE FUNCTION refuse_snapshot();"));
    auto *pdqd = f.open<Tpdqd>(QStringLiteral("N41"));
    f.messages().expect(QStringLiteral("出现异常."));
    click(*pdqd, "BitBtn1");
    QCOMPARE(f.messages().last().caption, QStringLiteral("错误"));
    QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
    QVERIFY(pdqd->isVisible());
    // One row was put into each of the three tables. A build that clears them ahead of the failing
    // insert has to bring them back, so each count must still be 1.
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM spsj001")).toInt(), 1);
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM pdykb")).toInt(), 1);
    QCOMPARE(f.set().scalar(QStringLiteral("SELECT count(*) FROM pdzcb")).toInt(), 1);
}

void TestStockCount::dialogs_byKeys_data()
{
    QTest::addColumn<QString>("command");  // N41 建立盘点清单, N44 盘点更新 (the list built first)
    QTest::addColumn<QString>("keys");
    // Holds the QMessageBox button as an int. A 0 means that no question is expected, so the test
    // queues none.
    QTest::addColumn<int>("answer");  // to "现在就进行盘点更新吗？": 0 not asked, else the button
    QTest::addColumn<QString>("after");
    // The rows fix the focus order: 建立盘点清单 starts on 确定 with 取消 next; 盘点更新 starts on the choice,
    // then comes 更新, then 取消.
    QTest::newRow("清单: Enter on 确定") << "N41"
                                         << "Return" << 0 << "built, closed";
    QTest::newRow("清单: Tab, Enter on 取消") << "N41"
                                              << "Tab Return" << 0 << "not built, closed";
    QTest::newRow("清单: Escape") << "N41"
                                  << "Esc" << 0 << "not built, closed";
    QTest::newRow("更新: Tab through, Enter on the choice") << "N44"
                                                            << "Tab Shift+Tab Return" << 0 << "not posted, open";
    QTest::newRow("更新: Enter on 更新, yes") << "N44"
                                              << "Tab Return" << int(QMessageBox::Yes) << "posted, closed";
    QTest::newRow("更新: Enter on 更新, no") << "N44"
                                             << "Tab Return" << int(QMessageBox::No) << "not posted, open";
    QTest::newRow("更新: Tab, Enter on 取消") << "N44"
                                              << "Tab Tab Return" << 0 << "not posted, closed";
    QTest::newRow("更新: Escape") << "N44"
                                  << "Esc" << 0 << "not posted, closed";
}

// The count windows answered by keys alone: Enter on a focused button presses
// it, Escape closes without building or posting, and Enter on the posting's
// choice posts nothing (the window has no default button; a posting cannot
// be taken back).
void TestStockCount::dialogs_byKeys()
{
    QFETCH(QString, command);
    QFETCH(QString, keys);
    QFETCH(int, answer);
    QFETCH(QString, after);
    WindowFixture f;
    // The posting window warns and closes when there is no list, so one is built first; the list
    // window needs just the master data.
    if (command == u"N44")
        buildList(f);
    else
        f.set().exec(stockMasterData());
    const bool posting = command == u"N44";
    QPointer<QWidget> window = f.open(command);
    QVERIFY(window);
    QCoreApplication::processEvents();  // the posting window's activation test
    // The keys go to whichever widget has the focus, so the test waits until that widget lies
    // inside the window.
    QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()));
    if (answer)
        f.messages().expect(QStringLiteral("现在就进行盘点更新吗？"), QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Yes)
        f.messages().expect(QStringLiteral("盘点更新成功"));
    // "not built" does not start with "built", so the success message is expected only where the
    // list is really made.
    if (!posting && after.startsWith(u"built"))
        f.messages().expect(QStringLiteral("盘点清单建立成功."));
    testsupport::keysAtFocus(keys);
    QVERIFY(f.messages().allShown());
    const bool open = window && window->isVisible();
    // Judged from the tables: building fills pdzcb and posting fills pdykb. For N44 pdzcb is
    // already filled by buildList, so it would say nothing about the posting.
    const QString state =
        posting ? (f.set().scalar(QStringLiteral("SELECT count(*) FROM pdykb")).toInt() ? "posted" : "not posted")
                : (f.set().scalar(QStringLiteral("SELECT count(*) FROM pdzcb")).toInt() ? "built" : "not built");
    QCOMPARE(state + (open ? QStringLiteral(", open") : QStringLiteral(", closed")), after);
    // Tab, Shift+Tab and Enter must not have changed the preset choice on the way.
    if (posting && open)
        QVERIFY(window->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->isChecked());
}

void TestStockCount::countReports_figuresAndFilters_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QVariantMap>("typed");  // filter editor → text
    QTest::addColumn<QStringList>("rows");   // spcode and the figure column, per row
    QTest::addColumn<QString>("footer");     // footer of the gain and loss quantity ("" : none)

    // Snapshot: 1201 book 12, 1202 book 5 in C01; counted 10 of 1201 (two
    // documents of 4 and 6) and 7 of 1202, an open document ignored.
    QTest::newRow("sheet: every snapshot row")
        << "N42" << QVariantMap{{"Edit3", "C01"}} << QStringList{"1201:12", "1202:5", "1301:0", "1401:0", "Z1:0"} << "";
    // The name filter takes a % pattern and no warehouse is given, so 1202 is listed for both: 5
    // in C01 and 0 in C02.
    QTest::newRow("sheet: goods name") << "N42" << QVariantMap{{"Edit1", "梨%"}} << QStringList{"1202:5", "1202:0"}
                                       << "";
    // Goods that were not counted are absent here, unlike in the sheet. The footer adds up −2 + 2
    // = 0; with the barcode filter the 2 of 1202 remains.
    QTest::newRow("gains: every counted goods") << "N45" << QVariantMap{} << QStringList{"1201:-2", "1202:2"} << "0.00";
    QTest::newRow("gains: barcode only") << "N45" << QVariantMap{{"Edit4", "6902"}} << QStringList{"1202:2"} << "2.00";
}

// 盘点报表 lists the snapshot, 盘点盈亏查询 book against counted quantities
// with their values at the cost price; the filters narrow both.
void TestStockCount::countReports_figuresAndFilters()
{
    QFETCH(QString, item);
    QFETCH(QVariantMap, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, footer);
    WindowFixture f;
    buildList(f);
    // 1201 is counted as 4 + 6 = 10 against 12, giving −2, and 1202 as 7 against 5, giving 2. The
    // 50 in P3 must not count, as P3 is unapproved.
    f.set().exec(QStringLiteral(
        "INSERT INTO spsj001 (code, ck, zt) VALUES ('P1', 'C01', '审核入账'), ('P2', 'C01', '审核入账'),"
        " ('P3', 'C01', '未审核');"
        "INSERT INTO spsj002 (code, spcode, sl) VALUES ('P1', '1201', 4), ('P2', '1201', 6), ('P2', '1202', 7),"
        " ('P3', '1202', 50);"));
    auto *window = f.open<server::ReportFrame>(item);
    QVERIFY(window);
    // The map keys are the object names of the filter editors; they are filled before BitBtn5 runs
    // the report.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        window->findChild<QLineEdit *>(it.key())->setText(it.value().toString());
    click(*window, "BitBtn5");
    const platform::Dataset *d = window->summaryGrid()->dataset();
    QVERIFY(d);
    // The sheet is compared by its book quantity, the gains report by its difference.
    const QString figure = item == u"N42" ? QStringLiteral("zcsl") : QStringLiteral("yksl");
    QStringList shown;
    for (int row = 0; row < d->rowCount(); ++row)
        shown << d->valueAt(row, d->fieldIndex(QStringLiteral("spcode"))).toString() + u':'
                     + Decimal::fromVariant(d->valueAt(row, d->fieldIndex(figure))).toString(0);
    QCOMPARE(shown, rows);
    if (!footer.isEmpty()) {
        auto *grid = window->summaryGrid();
        QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("yksl"))), footer);
        // Gains and losses valued at the cost price: −2 × 10 + 2 × 2.5.
        if (typed.isEmpty())
            QCOMPARE(grid->footerText(grid->columnOf(QStringLiteral("ykje"))), QStringLiteral("-15.00"));
    }
}

// Book 12 corrected to 9: the line shows −12, then −3; approved after the
// stock moved to 20, the stock is 9. Goods without a stock row in the
// warehouse and goods not in use are not taken.
void TestStockCount::correction_figuresAndApproval()
{
    WindowFixture f;
    f.set().exec(stockMasterData());
    // 1202 loses its stock row in C01 altogether, which is different from a quantity of 0: such
    // goods cannot be corrected there.
    f.set().exec(
        QStringLiteral("UPDATE spkcda SET kcsl = 12 WHERE spcode = '1201' AND ckcode = 'C01';"
                       "DELETE FROM spkcda WHERE spcode = '1202' AND ckcode = 'C01';"));
    auto *form = f.open<server::DocumentForm>(QStringLiteral("N139"));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("库存更正单"));
    QVERIFY(!form->findChild<QAction *>(QStringLiteral("N9"))->isVisible());
    QVERIFY(!form->findChild<QAction *>(QStringLiteral("N13"))->isVisible());
    // isHidden() reports that the button itself was hidden, whereas isVisible() would also be
    // false because of a hidden parent.
    QVERIFY(form->findChild<QToolButton *>(QStringLiteral("Ed1Button"))->isHidden());
    click(*form, "Bit5");
    click(*form, "Bit6");
    // The header is still empty, so the warehouse is asked for first; the staff warning comes once
    // the warehouse is saved.
    f.messages().expect(QStringLiteral("请选择仓库."));
    trigger(*form, "N3");
    choose(*form, "Ed3", QStringLiteral("总仓"));
    click(*form, "Bit6");
    f.messages().expect(QStringLiteral("请选择业务员."));
    trigger(*form, "N3");
    choose(*form, "Ed4", QStringLiteral("张三"));
    click(*form, "Bit6");

    // Both codes cancel the line, so row 0 stays the empty entry row and is typed into again each
    // time.
    type(*form, 0, "spcode", QStringLiteral("1202"));
    type(*form, 0, "spcode", QStringLiteral("1401"));
    QCOMPARE(form->lineCount(), 0);
    type(*form, 0, "spcode", QStringLiteral("6901"));  // a barcode stores the code
    QCOMPARE(lineValue(*form, 0, "spcode").toString(), QStringLiteral("1201"));
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "kcsl")).toString(0), QStringLiteral("12"));
    // With no corrected quantity yet, the difference is 0 − 12; typing 9 makes it 9 − 12 = −3.
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "yksl")).toString(0), QStringLiteral("-12"));
    QVERIFY(!writable(*form, 0, "kcsl"));
    QVERIFY(!writable(*form, 0, "yksl"));
    type(*form, 0, "gzsl", QStringLiteral("9"));
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "yksl")).toString(0), QStringLiteral("-3"));
    f.messages().expect(QStringLiteral("\"x\"不是有效的数值."));
    type(*form, 0, "gzsl", QStringLiteral("x"));
    QCOMPARE(Decimal::fromVariant(lineValue(*form, 0, "gzsl")).toString(0), QStringLiteral("9"));

    // The correction sets the stock to the typed 9. Adding the difference of the line to the moved
    // stock would give 20 − 3 = 17.
    f.set().exec(QStringLiteral("UPDATE spkcda SET kcsl = 20 WHERE spcode = '1201' AND ckcode = 'C01'"));
    f.messages().expect(kQuestion).expect(kApproved);
    trigger(*form, "N3");
    QCOMPARE(stockOf(f.set(), "C01", "1201"), QStringLiteral("9"));
    QVERIFY(!writable(*form, 0, "gzsl"));

    QList<platform::report::PreparedReport> prints;
    // Collects the prepared reports in a local list instead of printing them. The action is shared
    // by the whole class and must be reset before the list goes out of scope.
    ReportTemplateForm::setPrintAction(
        [&prints](const platform::report::PreparedReport &r, QWidget *) { prints.append(r); });
    // Armed before the click, since the click does not return while the print window is open;
    // reject() ends that modal loop.
    onModal<ReportTemplateForm>([](ReportTemplateForm *p) {
        QCOMPARE(p->kind().className, "Tdykcgzd");
        p->BitBtn2Click();
        p->reject();
    });
    click(*form, "BitBtn6");
    ReportTemplateForm::setPrintAction({});
    QCOMPARE(prints.size(), 1);
}

// A double-click in the lines opens 库存更正单查询 modally, its own instance,
// freed on close; on an approved correction it shows the lock message.
void TestStockCount::correction_doubleClickOpensQueryModally()
{
    WindowFixture f;
    f.set().exec(stockMasterData());
    // Inserted before the form is opened, so that the form comes up showing K1.
    f.set().exec(
        QStringLiteral("INSERT INTO kcgz001 (code, kdrq, dkr, ck, ywy, zt) "
                       "VALUES ('K1', '2026-03-01', 'SYSTEM', 'C01', 'Y01', '未审核')"));
    auto *form = f.open<server::DocumentForm>(QStringLiteral("N139"));
    QTableView *grid = form->lineGrid();
    QPointer<QWidget> opened;
    onModal<server::DocumentQueryForm>([&opened](server::DocumentQueryForm *q) {
        opened = q;
        QCOMPARE(q->windowTitle(), QStringLiteral("库存更正单查询"));
        q->close();
    });
    emit grid->doubleClicked(cell(*form, 0, "spcode"));
    QVERIFY(opened.isNull());  // freed when it closed
    // The approval is written behind the open form. That the lock message comes shows that the
    // double-click reads the status again instead of using the loaded one.
    f.set().exec(QStringLiteral("UPDATE kcgz001 SET zt = '审核入账'"));
    f.messages().expect(kLocked);
    emit grid->doubleClicked(cell(*form, 0, "spcode"));
    QCOMPARE(f.messages().last().icon, platform::MsgIcon::Error);
}

// The class is declared in a source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestStockCount)
#include "tst_stockcount.moc"
