#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "DialogDriver.h"
#include "WindowFixture.h"
#include "platform/BackgroundQuery.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"
#include "platform/Sql.h"
#include "server/common/MenuCommands.h"
#include "server/common/ParentKeyTreeModel.h"
#include "server/common/ReportFrame.h"
#include "server/common/ReportRows.h"

using platform::GridPrintExport;
using server::ReportFrame;
using testsupport::column;
using testsupport::footerOf;
using testsupport::MessageRecorder;
using testsupport::WindowFixture;

namespace {

// Goods and stock for the stock list; approved receipts on and around the
// bounds of March 2026 (one unapproved, one archived); approved deliveries to
// customers across a region tree with three levels, a name holding a quote and
// a comma, and two regions whose parents point at each other.
void seed(testsupport::AccountSetFixture &set)
{
    set.exec(QStringLiteral(
        "INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (11, '水果', 0);"
        "INSERT INTO ckda (code, name) VALUES ('C01', '一号库'), ('C02', '二号库'), ('C1', '短库');"
        "INSERT INTO spda (code, name, lb, barcode) VALUES ('1201', '红苹果', '水果', '6901'),"
        " ('1202', '青苹果', '水果', '1201'), ('12_3', '苹果_特', '水果', ''), ('3301', '梨', '水果', '6933');"
        "UPDATE spkcda SET kcsl = 0;"
        "UPDATE spkcda SET kcsl = 5 WHERE ckcode = 'C01' AND spcode = '1201';"
        "UPDATE spkcda SET kcsl = 17 WHERE ckcode = 'C1' AND spcode = '3301';"
        "INSERT INTO cgsh001 (code, kdrq, ghs, zt) VALUES ('R0', '2026-02-28 23:59:59', NULL, '审核入账'),"
        " ('R1', '2026-03-01 08:00:00', NULL, '审核入账'), ('R2', '2026-03-31 17:30:00', NULL, '审核入账'),"
        " ('R3', '2026-03-31 17:30:01', NULL, '审核入账'), ('RU', '2026-03-10', NULL, '未审核');"
        "INSERT INTO cgsh002 (code, spcode, spname, sl, je) VALUES ('R0', '1201', '红苹果', 1, 1),"
        " ('R1', '1201', '红苹果', 2, 20), ('R2', '12_3', '苹果_特', 3, 30), ('R3', '1201', '红苹果', 4, 40),"
        " ('RU', '1201', '红苹果', 5, 50);"
        "INSERT INTO cgsh001bak (code, kdrq, zt) VALUES ('R9', '2026-03-15', '审核入账');"
        "INSERT INTO cgsh002bak (code, spcode, spname, sl, je, id) VALUES ('R9', '1202', '青苹果', 6, 60, 900);"
        "INSERT INTO dqda (dqid, dqname, sjdqid) VALUES (1, '华东', 0), (2, '上海', 1), (3, '浦东', 2),"
        " (4, 'O''Brien, 北', 0), (8, '环甲', 9), (9, '环乙', 8);"
        "INSERT INTO khda (code, name, dq) VALUES ('K1', '浦东客户', '浦东'), ('K2', '上海客户', '上海'),"
        " ('K3', '北方客户', 'O''Brien, 北'), ('K8', '环客户', '环乙'), ('K0', '无区客户', NULL),"
        " ('KA1', '甲客户', '华东');"
        "INSERT INTO xsch001 (code, kdrq, kh, zt) VALUES ('S1', '2026-03-02', 'K1', '审核入账'),"
        " ('S2', '2026-03-03', 'K2', '审核入账'), ('S3', '2026-03-04', 'K3', '审核入账'),"
        " ('S8', '2026-03-05', 'K8', '审核入账'), ('S0', '2026-03-06', 'K0', '审核入账'),"
        " ('S4', '2026-03-07', 'KA1', '审核入账');"
        "INSERT INTO xsch002 (code, spcode, spname, sl, dj, je) VALUES ('S1', '1201', '红苹果', 1, 10, 10),"
        " ('S2', '1201', '红苹果', 2, 10, 20), ('S3', '1202', '青苹果', 3, 10, 30), ('S8', '1201', '红苹果', 4, 10, "
        "40),"
        " ('S0', '3301', '梨', 5, 10, 50), ('S4', '1201', '红苹果', 6, 10, 60);"));
}

// The distinct values of a field, sorted.
QStringList distinct(const platform::DataGrid *grid, const QString &field)
{
    QStringList values = column(grid, field);
    values.removeDuplicates();
    values.sort();
    return values;
}

ReportFrame *openReport(WindowFixture &fixture, const QString &formName)
{
    return fixture.open<ReportFrame>(MenuCommands::findByForm(formName)->item);
}

void setText(ReportFrame *window, int editor, const QString &text) { window->filterEditor(editor)->setText(text); }

void clickNode(ReportFrame *window, int key)
{
    auto *model = static_cast<ParentKeyTreeModel *>(window->tree()->model());
    const QModelIndex index = model->indexOfKey(key);
    QVERIFY(index.isValid());
    window->tree()->scrollTo(index);
    QTest::mouseClick(window->tree()->viewport(), Qt::LeftButton, {}, window->tree()->visualRect(index).center());
}

// A window over 500 numbered rows (more than a page: 1 to 500, amounts
// equal to the number), filtered by the number's text as typed.
// A result over two pages: counted in the background, or (`snapshot`) read
// once into a snapshot built in the background, its first page read meanwhile
// from a first-page statement.
server::ReportKind numbersKind(bool snapshot = false)
{
    using namespace server::reportrows;
    server::ReportKind kind;
    kind.className = QStringLiteral("Tcgshmx");
    kind.filters = {filter("编号：", "code")};
    kind.summary.from = QStringLiteral(
        "(SELECT CAST(g AS text) AS code, CAST(g AS numeric(19,4)) AS je FROM generate_series(1, 500) g) AS v");
    kind.summary.sort = by({"je"});
    kind.summary.columns = {col("code", "编号"), num("je", "金额", true)};
    kind.summary.printTitle = QStringLiteral("编号表");
    kind.popup = server::ReportPopup::Outputs;
    if (snapshot) {
        kind.summary.snapshot = true;
        kind.summary.firstPage = QStringLiteral(
            "(SELECT CAST(g AS text) AS code, CAST(g AS numeric(19,4)) AS je FROM generate_series(500, 1, -1) g) AS v");
    }
    return kind;
}

// Holds back every count read in the background until released: the
// superuser session takes an advisory lock that each count waits for first.
class CountHold
{
public:
    explicit CountHold(testsupport::AccountSetFixture &set) : m_set(set)
    {
        m_set.exec(QStringLiteral("SELECT pg_advisory_lock(4711)"));
        platform::sql::BackgroundQuery::setHoldStatement(QStringLiteral("SELECT pg_advisory_xact_lock_shared(4711)"));
    }
    ~CountHold()
    {
        release();
        platform::sql::BackgroundQuery::setHoldStatement({});
    }
    void release()
    {
        if (m_held)
            m_set.exec(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
        m_held = false;
    }
    // Statements of other client sessions running (or waiting) in the set's
    // database; an autovacuum worker of the new set shows as active too.
    int running() const
    {
        return m_set
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND pid <> pg_backend_pid() AND backend_type = 'client backend' "
                                   "AND state = 'active'"))
            .toInt();
    }

    // Waits (up to a minute) until one session waits for the held lock: the
    // count, started on a thread of its own, has reached the server. Nothing is
    // typed meanwhile; the wait is the program's own (its background thread).
    // On failure `seen` tells what the other sessions did meanwhile.
    bool countWaiting(QString *seen) const
    {
        QElapsedTimer clock;
        clock.start();
        QString last;
        return QTest::qWaitFor(
            [&] {
                if (waiting() == 1)
                    return true;
                const QString now = activity();
                if (now != last)
                    *seen += QStringLiteral("\n%1 ms: %2").arg(clock.elapsed()).arg(now);
                last = now;
                return false;
            },
            60000);
    }
    // Sessions waiting for the held lock: the counts held back.
    int waiting() const
    {
        return m_set
            .scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                                   "AND objid = 4711 AND database = "
                                   "(SELECT oid FROM pg_database WHERE datname = current_database())"))
            .toInt();
    }
    // What the set's other sessions do, for a failed wait's message.
    QString activity() const
    {
        return m_set
            .scalar(QStringLiteral("SELECT string_agg(concat_ws(' ', pid, backend_type, state, wait_event_type, "
                                   "wait_event, left(query, 60)), ' | ') FROM pg_stat_activity "
                                   "WHERE datname = current_database() AND pid <> pg_backend_pid()"))
            .toString();
    }

private:
    testsupport::AccountSetFixture &m_set;
    bool m_held = true;
};

const QDateTime kFrom(QDate(2026, 3, 1), QTime(0, 0));
const QDateTime kTo(QDate(2026, 3, 31), QTime(17, 30));

}  // namespace

class TestReportFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const server::ReportKind &kind : server::reportKinds())
            QVERIFY2(ReportFrame::registerKind(kind.className), qPrintable(kind.className));
    }
    void cleanup()
    {
        WindowFixture::closeAll();
        GridPrintExport::setFileChooser({});
        GridPrintExport::setPreviewAction({});
    }

    // Every row of the table opens from its command with the command's caption
    // and its grid's headers; only the rows that open at once run their query.
    void everyRowOpensFromItsCommand()
    {
        WindowFixture fixture;
        for (const server::ReportKind &kind : server::reportKinds()) {
            const MenuCommand *command = MenuCommands::findByForm(kind.className.mid(1));
            QVERIFY2(command && command->available(), qPrintable(kind.className));
            auto *window = fixture.open<ReportFrame>(command->item);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), command->windowCaption);
            QCOMPARE(!window->lastStatement().isEmpty(), kind.openAtOnce);
            QVERIFY(window->summaryGrid()->model() && window->summaryGrid()->model()->columnCount() > 0);
            window->close();
        }
    }

    // The filter forms on the stock list (as typed, code or barcode, warehouse
    // exact) and the prefix form of the customer sales.
    void filters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"1201", "1202", "12_3", "3301"};
        QTest::newRow("stock, all empty") << "kcda" << 0 << ""
                                          << "spcode" << all;
        QTest::newRow("name as typed: exact only") << "kcda" << 0 << "苹果"
                                                   << "spcode" << QStringList{};
        QTest::newRow("name with %") << "kcda" << 0 << "%苹果%"
                                     << "spcode" << QStringList{"1201", "1202", "12_3"};
        QTest::newRow("_ is a wildcard") << "kcda" << 0 << "苹果_特"
                                         << "spcode" << QStringList{"12_3"};
        QTest::newRow("code or barcode") << "kcda" << 1 << "1201"
                                         << "spcode" << QStringList{"1201", "1202"};
        QTest::newRow("warehouse exact") << "kcda" << 2 << "C1"
                                         << "ckcode" << QStringList{"C1"};
        QTest::newRow("warehouse, empty") << "kcda" << 2 << ""
                                          << "ckcode" << QStringList{"C01", "C02", "C1"};
        QTest::newRow("prefix") << "khxshz" << 0 << "12"
                                << "spcode" << QStringList{"1201", "1202"};
        QTest::newRow("prefix, a quote is text") << "khxshz" << 1 << "红'"
                                                 << "spcode" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, form);
        QFETCH(int, editor);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, form);
        QVERIFY(window);
        window->setPeriod(kFrom, kTo);
        setText(window, editor, text);
        QTest::keyClick(window->filterEditor(editor), Qt::Key_Return);
        QCOMPARE(window->filterEditor(editor)->selectedText(), text);
        QCOMPARE(distinct(window->summaryGrid(), field), expected);
    }

    // The two forms of the till and hand-in windows on a row given whole: a
    // suffix, and one prefix over the code or the name.
    void filters_suffixAndCodeOrNamePrefix_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("suffix") << 0 << "1" << QStringList{"K1", "KA1"};
        QTest::newRow("code prefix") << 1 << "KA" << QStringList{"KA1"};
        QTest::newRow("name prefix") << 1 << "上海" << QStringList{"K2"};
        QTest::newRow("both empty") << 1 << "" << QStringList{"K0", "K1", "K2", "K3", "K8", "KA1"};
    }
    void filters_suffixAndCodeOrNamePrefix()
    {
        QFETCH(int, editor);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        seed(fixture.set());
        server::ReportKind kind;
        kind.filters = {{"收银员编码：", {"code"}, server::FilterPattern::Suffix},
                        {"会员：", {"code", "name"}, server::FilterPattern::Prefix}};
        kind.summary.from = "khda";
        kind.summary.sort = {{"code"}};
        kind.summary.columns = {platform::GridColumn("code", "编码")};
        ReportFrame window(kind, fixture.context());
        window.filterEditor(editor)->setText(text);
        window.Button1Click();
        QCOMPARE(column(window.summaryGrid(), "code"), expected);
    }

    // Grids sharing a layout path share the columns they have in common: a
    // column hidden in one window is hidden when another opens.
    void layout_sharedPath()
    {
        WindowFixture fixture;
        server::ReportKind kind;
        kind.summary.from = "ckda";
        kind.summary.layout = "frame_shared";
        kind.summary.columns = {platform::GridColumn("code", "编码"), platform::GridColumn("name", "名称")};
        kind.openAtOnce = true;
        {
            ReportFrame first(kind, fixture.context());
            first.summaryGrid()->setColumnVisible("name", false);
            QVERIFY(first.summaryGrid()->saveLayout());
        }
        kind.summary.columns.append(platform::GridColumn("dz", "地址"));
        ReportFrame second(kind, fixture.context());
        QVERIFY(!second.summaryGrid()->isColumnVisible("name"));
        QVERIFY(second.summaryGrid()->isColumnVisible("dz"));
    }

    // Both bounds are date-times and included: 17:30:00 on the last day is in,
    // 17:30:01 is not; unapproved receipts are out, archived ones in.
    void period_boundsKeepTheTimeOfDay()
    {
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        ReportFrame *window = openReport(fixture, "cgshmx");
        QVERIFY(window);
        // The working period's own times: the whole of both days.
        QCOMPARE(window->periodFrom(), fixture.context().workDateFrom());
        QCOMPARE(window->periodTo(), fixture.context().workDateTo());
        window->Button1Click();
        QCOMPARE(column(window->summaryGrid(), "sl"), (QStringList{"2.00", "6.00", "3.00", "4.00"}));
        QCOMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("150.00"));
        window->setPeriod(kFrom, kTo);
        window->Button1Click();
        QCOMPARE(column(window->summaryGrid(), "sl"), (QStringList{"2.00", "6.00", "3.00"}));
        QCOMPARE(footerOf(window->summaryGrid(), "sl"), QStringLiteral("11.00"));
    }

    // 查询 is the default button: Enter in a filter editor or a period picker,
    // reached by keys, runs it.
    void enterRunsQuery_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("filter editor") << "";
        QTest::newRow("period from") << "DateTimePicker1";
        QTest::newRow("period to") << "DateTimePicker2";
    }
    void enterRunsQuery()
    {
        QFETCH(QString, field);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateFrom(QDate(2026, 3, 1));
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        ReportFrame *window = openReport(fixture, "cgshmx");
        QVERIFY(window);
        QApplication::setActiveWindow(window->window());
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        QLineEdit *editor = window->filterEditor(0);
        QTest::mouseClick(editor, Qt::LeftButton);
        QWidget *target = field.isEmpty() ? editor : window->findChild<QWidget *>(field);
        for (int i = 0; i < 10 && QApplication::focusWidget() != target; ++i)
            testsupport::pressAtFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        platform::sql::StatementLog log;
        testsupport::pressAtFocus(Qt::Key_Return);
        QCOMPARE(column(window->summaryGrid(), "sl"), (QStringList{"2.00", "6.00", "3.00", "4.00"}));
        QCOMPARE(log.count(QStringLiteral("count(*)")), 1);
    }

    // 查询 counts the rows with their footer sums in one statement: the grid
    // taking the new rows keeps what the count read (over a million lines that
    // statement alone takes seconds). Also for rows read once into a snapshot.
    void query_countsOnce_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("footer");
        QTest::newRow("rows read by pages") << "cgshmx"
                                            << "je"
                                            << "110.00";
        QTest::newRow("snapshot") << "khxshz"
                                  << "je"
                                  << "210.00";
    }
    void query_countsOnce()
    {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QString, footer);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, form);
        QVERIFY(window);
        window->setPeriod(kFrom, kTo);
        platform::sql::StatementLog log;
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(footerOf(window->summaryGrid(), field), footer);
        QCOMPARE(log.count(QStringLiteral("count(*)")), 1);
    }

    // The detail tab: before a query it returns to the summary; after one it
    // reads the focused goods with the customer filter carried as a prefix.
    void detail_followsKeyAndCarriedFilter()
    {
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, "khxshz");
        QVERIFY(window);
        window->setPeriod(kFrom, kTo);
        window->pages()->setCurrentIndex(1);
        QCOMPARE(window->pages()->currentIndex(), 0);

        setText(window, 2, "K");
        window->Button1Click();
        QCOMPARE(column(window->summaryGrid(), "spcode"), (QStringList{"1201", "1202", "3301"}));
        QCOMPARE(column(window->summaryGrid(), "sl"), (QStringList{"13.00", "3.00", "5.00"}));
        window->pages()->setCurrentIndex(1);
        QCOMPARE(window->pages()->currentIndex(), 1);
        QCOMPARE(column(window->detailGrid(), "khcode"), (QStringList{"K1", "K2", "K8", "KA1"}));

        window->pages()->setCurrentIndex(0);
        setText(window, 2, "KA");
        window->Button1Click();
        window->pages()->setCurrentIndex(1);
        QCOMPARE(column(window->detailGrid(), "khcode"), QStringList{"KA1"});
        QCOMPARE(footerOf(window->detailGrid(), "je"), QStringLiteral("60.00"));
    }

    // The region tree: the first top-level node (the root) is chosen at
    // opening; a node takes its whole subtree, a leaf itself, a looping pair
    // each other, and a name with a quote and a comma is just a value.
    void tree_subtrees_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("root") << 0 << QStringList{"K1", "K2", "K3", "KA1"};
        QTest::newRow("parent of two levels") << 1 << QStringList{"K1", "K2", "KA1"};
        QTest::newRow("middle") << 2 << QStringList{"K1", "K2"};
        QTest::newRow("leaf") << 3 << QStringList{"K1"};
        QTest::newRow("quote and comma") << 4 << QStringList{"K3"};
        QTest::newRow("loop") << 8 << QStringList{"K8"};
    }
    void tree_subtrees()
    {
        QFETCH(int, node);
        QFETCH(QStringList, expected);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, "khdqxscx");
        QVERIFY(window);
        window->setPeriod(kFrom, kTo);
        if (node != 0)
            clickNode(window, node);
        window->Button1Click();
        QCOMPARE(column(window->summaryGrid(), "code"), expected);
    }

    // 打印: the preview carries the print title and the footer row; Excel
    // writes the file and says so, a cancel writes nothing, an unwritable
    // file reaches the error box without the success text.
    void printAndExport()
    {
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, "kcda");
        QVERIFY(window);
        platform::report::PreparedReport shown;
        GridPrintExport::setPreviewAction([&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        window->findChild<QPushButton *>("BitBtn3")->click();
        QCOMPARE(shown.title, QStringLiteral("货品库存数量表"));
        QVERIFY(shown.texts().contains(QStringLiteral("22.00")));

        QTemporaryDir dir;
        QString chosen;
        QString filter;
        GridPrintExport::setFileChooser([&](QWidget *, const QString &f, const QString &) {
            filter = f;
            return chosen;
        });
        window->findChild<QPushButton *>("BitBtn1")->click();  // cancelled
        QVERIFY(QDir(dir.path()).isEmpty());

        chosen = dir.filePath("kc.txt");
        fixture.messages().expect("文件已成功导出.");
        window->popupMenu()->findChild<QAction *>("Text1")->trigger();
        QCOMPARE(filter, QStringLiteral("Text文件 (*.txt)"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("一号库,1201,红苹果")), qPrintable(text));

        QVERIFY(fixture.messages().allShown());
        chosen = dir.filePath("missing/kc.xlsx");
        fixture.messages().setMode(MessageRecorder::Mode::Lenient);
        fixture.messages().clear();
        window->findChild<QPushButton *>("BitBtn1")->click();
        QCOMPARE(fixture.messages().messages().size(), 1);
        QCOMPARE(fixture.messages().last().icon, platform::MsgIcon::Error);
    }

    // A failing 查询 reaches the error box and the grid keeps its rows.
    void queryError_keepsRows()
    {
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openReport(fixture, "kcda");
        QVERIFY(window);
        const int before = window->summaryGrid()->dataset()->rowCount();
        fixture.set().exec("ALTER VIEW spkcda_v RENAME TO spkcda_gone");
        fixture.messages().setMode(MessageRecorder::Mode::Lenient);
        QTest::keyClick(window->filterEditor(0), Qt::Key_Return);
        QCOMPARE(fixture.messages().messages().size(), 1);
        QCOMPARE(fixture.messages().last().icon, platform::MsgIcon::Error);
        QCOMPARE(window->summaryGrid()->dataset()->rowCount(), before);
    }

    // A source that groups the lines itself takes the period inside, before
    // its grouping; the filters stay outside; its rows read once (snapshot)
    // page, sort and sum as any others.
    void groupingSource_periodInside()
    {
        WindowFixture fixture;
        seed(fixture.set());
        using namespace server::reportrows;
        server::ReportKind kind;
        kind.className = QStringLiteral("Tcgshmx");
        kind.filters = {filter("商品编码：", "spcode")};
        kind.periodColumn = QStringLiteral("kdrq");
        kind.summary.from = QStringLiteral(
            "(SELECT l.spcode, sum(l.sl) AS sl, sum(l.je) AS je FROM cgsh002 l JOIN cgsh001 h ON h.code = l.code "
            "WHERE h.zt = '审核入账' AND {period} GROUP BY l.spcode) AS v");
        kind.summary.sort = by({"spcode"});
        kind.summary.columns = {col("spcode", "商品编码"), num("sl", "数量", true), num("je", "金额", true)};
        kind.summary.snapshot = true;
        ReportFrame window(kind, fixture.context());
        window.FormCreate();
        QCOMPARE(window.summaryGrid()->dataset()->rowCount(), 0);
        window.setPeriod(kFrom, kTo);
        window.Button1Click();
        QVERIFY(window.lastStatement().contains(QStringLiteral("AND (kdrq >= :d1 AND kdrq <= :d2) GROUP BY")));
        // Codes in the collation's order: punctuation before digits.
        QCOMPARE(column(window.summaryGrid(), "spcode"), (QStringList{"12_3", "1201"}));
        QCOMPARE(column(window.summaryGrid(), "je"), (QStringList{"30.00", "20.00"}));
        QCOMPARE(footerOf(window.summaryGrid(), "sl"), QStringLiteral("5.00"));
        QVERIFY(window.summaryGrid()->setSortKeys({{"je", Qt::AscendingOrder}}));
        QCOMPARE(column(window.summaryGrid(), "spcode"), (QStringList{"1201", "12_3"}));
        setText(&window, 0, QStringLiteral("1201"));
        window.Button1Click();
        QCOMPARE(column(window.summaryGrid(), "sl"), (QStringList{"2.00"}));
    }

    static void snapshotOrCount()
    {
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("count") << false;
        QTest::newRow("snapshot") << true;
    }

    // A result larger than a page shows its first page while its count runs:
    // the footer says it is counting, scrolling reads more rows without
    // waiting, and the count and sums land when the count ends.
    void largeResult_firstPageBeforeCount_data() { snapshotOrCount(); }
    void largeResult_firstPageBeforeCount()
    {
        QFETCH(bool, snapshot);
        WindowFixture fixture;
        CountHold hold(fixture.set());
        QString seen;  // what the waits below saw, for their failure
        ReportFrame window(numbersKind(snapshot), fixture.context());
        window.FormCreate();
        window.resize(600, 400);
        window.show();
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        platform::DataGrid *grid = window.summaryGrid();
        QCOMPARE(grid->dataset()->rowCount(), 200);
        QCOMPARE(column(grid, "code").first(), QStringLiteral("1"));
        QCOMPARE(footerOf(grid, "je"), QStringLiteral("正在统计…"));
        QVERIFY2(hold.countWaiting(&seen), qPrintable(seen));

        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(grid->dataset()->rowCount() > 200);
        QVERIFY(grid->dataset()->isCounting());

        hold.release();
        QTRY_COMPARE(footerOf(grid, "je"), QStringLiteral("125250.00"));
        QCOMPARE(grid->dataset()->rowCount(), 500);
        QCOMPARE(column(grid, "code").last(), QStringLiteral("500"));
        QCOMPARE(hold.running(), 0);
    }

    // A second 查询 while counting stops the first count on the server, and
    // only the second one's total lands; closing the window while counting
    // leaves no statement running.
    void largeResult_requeryAndCloseStopTheCount_data() { snapshotOrCount(); }
    void largeResult_requeryAndCloseStopTheCount()
    {
        QFETCH(bool, snapshot);
        WindowFixture fixture;
        CountHold hold(fixture.set());
        QString seen;  // what the waits below saw, for their failure
        auto *window = new ReportFrame(numbersKind(snapshot), fixture.context());
        window->FormCreate();
        window->Button1Click();
        QVERIFY2(hold.countWaiting(&seen), qPrintable(seen));
        setText(window, 0, QStringLiteral("1%"));  // 1, 10-19, 100-199: under a page, counted at once
        window->Button1Click();
        QCOMPARE(window->summaryGrid()->dataset()->rowCount(), 111);
        QCOMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("15096.00"));
        QTRY_COMPARE_WITH_TIMEOUT(hold.running(), 0, 30000);

        setText(window, 0, QString());
        window->Button1Click();
        QCOMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("正在统计…"));
        // 10-500: counted in the background too; a filtered snapshot has no
        // first-page statement and is read at once.
        setText(window, 0, QStringLiteral("__%"));
        window->Button1Click();
        if (!snapshot) {
            QCOMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("正在统计…"));
            QVERIFY2(hold.countWaiting(&seen), qPrintable(seen));
        }
        hold.release();
        QTRY_COMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("125205.00"));
        // The first count's thread was joined when the second 查询 dropped it, so a
        // total it sent is already posted: deliver whatever is pending, then look again.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(footerOf(window->summaryGrid(), "je"), QStringLiteral("125205.00"));
        QCOMPARE(window->summaryGrid()->dataset()->rowCount(), 491);

        CountHold again(fixture.set());
        setText(window, 0, QString());
        window->Button1Click();
        QVERIFY2(again.countWaiting(&seen), qPrintable(seen));
        window->close();
        delete window;
        QCOMPARE(again.running(), 0);
    }

    // Exports and print-outs take every row and the complete footer, waiting
    // for a count still running; so does a re-sort of a snapshot.
    void largeResult_exportWaitsForTheCount_data() { snapshotOrCount(); }
    void largeResult_exportWaitsForTheCount()
    {
        QFETCH(bool, snapshot);
        WindowFixture fixture;
        ReportFrame window(numbersKind(snapshot), fixture.context());
        window.FormCreate();
        platform::sql::BackgroundQuery::setHoldStatement(QStringLiteral("SELECT pg_sleep(0.3)"));
        window.Button1Click();
        platform::sql::BackgroundQuery::setHoldStatement({});
        QVERIFY(window.summaryGrid()->dataset()->isCounting());
        QTemporaryDir dir;
        GridPrintExport::setFileChooser(
            [&](QWidget *, const QString &, const QString &) { return dir.filePath("n.txt"); });
        fixture.messages().expect("文件已成功导出.");
        window.popupMenu()->findChild<QAction *>("Text1")->trigger();
        QFile file(dir.filePath("n.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 501, qPrintable(text.left(300)));
        QCOMPARE(lines.last(), QStringLiteral(",125250.00"));

        // A re-sort meanwhile: the same rows in the new order, and their total.
        platform::sql::BackgroundQuery::setHoldStatement(QStringLiteral("SELECT pg_sleep(0.3)"));
        window.Button1Click();
        platform::sql::BackgroundQuery::setHoldStatement({});
        QVERIFY(window.summaryGrid()->dataset()->isCounting());
        QVERIFY(window.summaryGrid()->setSortKeys({{"code", Qt::DescendingOrder}}));
        QTRY_COMPARE(footerOf(window.summaryGrid(), "je"), QStringLiteral("125250.00"));
        QCOMPARE(window.summaryGrid()->dataset()->rowCount(), 500);
        QCOMPARE(column(window.summaryGrid(), "code").first(), QStringLiteral("99"));
    }

    // The stock list closes with Esc.
    void stockList_escapeCloses()
    {
        WindowFixture fixture;
        ReportFrame *window = openReport(fixture, "kcda");
        QVERIFY(window);
        QPointer<ReportFrame> alive(window);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!alive || !alive->isVisible());
    }
};

QTEST_MAIN(TestReportFrame)
#include "tst_reportframe.moc"
