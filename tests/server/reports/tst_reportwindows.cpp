#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "ExportedFiles.h"
#include "WindowFixture.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"
#include "platform/Sql.h"
#include "server/common/MenuCommands.h"
#include "server/reports/GoodsCheckForm.h"
#include "server/reports/OrderExecutionForm.h"
#include "server/reports/ReportWindows.h"

using platform::DataGrid;
using platform::GridPrintExport;
using server::ReportFrame;
using testsupport::column;
using testsupport::footerOf;
using testsupport::MessageRecorder;
using testsupport::WindowFixture;

namespace {

// Documents approved by statement in March 2026: a receipt and a purchase
// return, a delivery and a sales return, an archived receipt, an unapproved
// receipt; a part-settled and a settled delivery and receipt; orders open,
// finished and stopped; goods with limits and stock, duplicate barcodes in
// case and blank variants, empty barcodes, goods without purchase price.
void seed(testsupport::AccountSetFixture &set)
{
    set.exec(QStringLiteral(
        "INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (11, '水果', 0), (12, '苹果类', 11), (13, 'O''Neil, 杂', 0);"
        "INSERT INTO ghsda (code, name) VALUES ('G1', '甲供货商');"
        "INSERT INTO khda (code, name) VALUES ('K1', '甲客户'), ('K2', '乙客户');"
        "INSERT INTO ckda (code, name) VALUES ('C1', '一号库');"
        "INSERT INTO spda (code, name, lb, barcode, mainghs, jhj, lsj, kcsx, kcxx) VALUES"
        " ('A1', '红苹果', '苹果类', 'ab12', 'G1', 5, 8, 10, 2),"
        " ('A2', '青苹果', '苹果类', 'AB12 ', 'G1', 0, 6, 0, 0),"
        " ('B1', '香蕉', '水果', '', 'G1', 4, 4, 100, 70),"
        " ('B2', '干枣', 'O''Neil, 杂', '', 'G1', 9, 7, 0, 0);"
        "UPDATE spkcda SET kcsl = CASE spcode WHEN 'A1' THEN 12 WHEN 'A2' THEN 1 WHEN 'B1' THEN 60 ELSE -3 END;"
        "INSERT INTO cgsh001 (code, kdrq, ghs, ck, zt) VALUES ('R1', '2026-03-02', 'G1', 'C1', '审核入账'),"
        " ('R2', '2026-03-03', 'G1', 'C1', '审核入账'), ('RU', '2026-03-04', 'G1', 'C1', '未审核');"
        "INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) VALUES ('R1', 'A1', '红苹果', 10, 5, 50),"
        " ('R2', 'B1', '香蕉', 5, 4, 20), ('RU', 'A1', '红苹果', 1, 5, 5);"
        "INSERT INTO cgsh001bak (code, kdrq, ghs, zt, zje) VALUES ('R9', '2026-03-05', 'G1', '审核入账', 18);"
        "INSERT INTO cgsh002bak (code, spcode, spname, sl, dj, je, id) VALUES ('R9', 'B2', '干枣', 2, 9, 18, 900);"
        "INSERT INTO cgth001 (code, kdrq, ghs, zt) VALUES ('T1', '2026-03-06', 'G1', '审核入账');"
        "INSERT INTO cgth002 (code, spcode, spname, sl, dj, je) VALUES ('T1', 'A1', '红苹果', 2, 5, 10);"
        "INSERT INTO xsch001 (code, kdrq, kh, ck, zt) VALUES ('S1', '2026-03-02', 'K1', 'C1', '审核入账'),"
        " ('S2', '2026-03-03', 'K2', 'C1', '审核入账');"
        "INSERT INTO xsch002 (code, spcode, spname, sl, dj, je, jhj) VALUES ('S1', 'A1', '红苹果', 3, 8, 24, 5),"
        " ('S2', 'B1', '香蕉', 1, 4, 4, 4);"
        "INSERT INTO xsth001 (code, kdrq, kh, zt) VALUES ('X1', '2026-03-04', 'K1', '审核入账');"
        "INSERT INTO xsth002 (code, spcode, spname, sl, dj, je) VALUES ('X1', 'A1', '红苹果', 1, 8, 8);"
        "UPDATE xsch001 SET yfje = CASE code WHEN 'S1' THEN 10 ELSE 4 END;"
        "UPDATE cgsh001 SET yfje = CASE code WHEN 'R1' THEN 50 ELSE 5 END;"
        "INSERT INTO cgdd001 (code, kdrq, ghs, zt, jhrq, zzzx) VALUES"
        " ('O1', '2026-03-01', 'G1', '正在执行', '2026-03-31 00:00', 0),"
        " ('O2', '2026-03-02', 'G1', '正在执行', '2026-04-02', 0),"
        " ('O3', '2026-03-03', 'G1', '执行完毕', '2026-03-10', 0),"
        " ('O4', '2026-03-04', 'G1', '正在执行', '2026-03-10', 1);"
        "INSERT INTO cgdd002 (code, spcode, spname, sl, shsl, id) VALUES ('O1', 'B1', '香蕉', 4, 1, 12),"
        " ('O1', 'A1', '红苹果', 6, 0, 11), ('O2', 'B2', '干枣', 3, 0, 13);"));
}

template <class Window = ReportFrame>
Window *openForm(WindowFixture &fixture, const QString &formName)
{
    return fixture.open<Window>(MenuCommands::findByForm(formName)->item);
}

void click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    button->click();
}

// Stands in for the goods archive: records where it was moved and whether its
// editor was asked for.
class GoodsArchiveProbe : public QWidget
{
    Q_OBJECT
public:
    explicit GoodsArchiveProbe(AppContext &) {}
    Q_INVOKABLE bool locateCode(const QString &code)
    {
        located = code;
        return code != QStringLiteral("gone");
    }
    Q_INVOKABLE void editCurrent() { ++edits; }
    static inline QString located;
    static inline int edits = 0;
};

}  // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { server::registerReportWindows(); }
    void init()
    {
        GoodsArchiveProbe::located.clear();
        GoodsArchiveProbe::edits = 0;
    }
    void cleanup()
    {
        WindowFixture::closeAll();
        GridPrintExport::setFileChooser({});
        GridPrintExport::setPreviewAction({});
    }

    // Each window opens from its command with its caption; those that say so
    // open filled.
    void everyWindowOpens_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("filled");
        for (const char *f : {"kcda", "spkcyjb", "ghskccx", "lbkccx", "cgddzxqk", "xsddzxqk", "tmcf", "wjjsp", "sjdjj"})
            QTest::newRow(f) << f << true;
        for (const char *f : {"kcjeb", "cgshhz", "cgshmx", "ghsghcx", "lbjhcx", "xschhz", "xschmx", "pfsdxscx",
                              "khxshz", "khlbxscx", "khdqxscx", "yskhz", "yfkhz"})
            QTest::newRow(f) << f << false;
    }
    void everyWindowOpens()
    {
        QFETCH(QString, form);
        QFETCH(bool, filled);
        WindowFixture fixture;
        const MenuCommand *command = MenuCommands::findByForm(form);
        QVERIFY(command && command->available());
        auto *window = fixture.open<ReportFrame>(command->item);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), command->windowCaption);
        QCOMPARE(!window->lastStatement().isEmpty(), filled);
        QVERIFY(window->summaryGrid()->model() && window->summaryGrid()->model()->columnCount() > 0);
    }

    // Rows and footers of the one-grid reports over the fixture, the whole
    // period, every filter empty.
    void rowsAndFooters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("sumField");
        QTest::addColumn<QString>("sum");
        QTest::newRow("purchases: archived in, return negative, unapproved out")
            << "cgshhz"
            << "code" << QStringList{"R1", "R2", "R9", "T1"} << "zje"
            << "78.00";
        QTest::newRow("purchase lines") << "cgshmx"
                                        << "spcode" << QStringList{"A1", "B1", "B2", "A1"} << "je"
                                        << "78.00";
        QTest::newRow("purchases per supplier") << "ghsghcx"
                                                << "spcode" << QStringList{"A1", "B1", "B2", "A1"} << "sl"
                                                << "15.00";
        QTest::newRow("deliveries, return negative") << "xschhz"
                                                     << "code" << QStringList{"S1", "S2", "X1"} << "zje"
                                                     << "20.00";
        // The return's line has no recorded cost: it costs at the goods' cost
        // (5), so the return takes its margin back instead of dropping out.
        QTest::newRow("delivery lines with margin") << "xschmx"
                                                    << "spcode" << QStringList{"A1", "B1", "A1"} << "mlje"
                                                    << "6.00";
        QTest::newRow("delivery lines with cost") << "xschmx"
                                                  << "spcode" << QStringList{"A1", "B1", "A1"} << "jhje"
                                                  << "14.00";
        QTest::newRow("receivable: part-settled only") << "yskhz"
                                                       << "code" << QStringList{"S1"} << "ce"
                                                       << "14.00";
        QTest::newRow("payable: part-settled only") << "yfkhz"
                                                    << "code" << QStringList{"R2"} << "ce"
                                                    << "15.00";
    }
    void rowsAndFooters()
    {
        QFETCH(QString, form);
        QFETCH(QString, field);
        QFETCH(QStringList, rows);
        QFETCH(QString, sumField);
        QFETCH(QString, sum);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openForm(fixture, form);
        QVERIFY(window);
        window->setPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
        click(window, "Button1");
        QCOMPARE(column(window->summaryGrid(), field), rows);
        QCOMPARE(footerOf(window->summaryGrid(), sumField), sum);
    }

    // 货品库存金额表 to Excel: the amounts as stored (shown to two places), so a
    // sum of the column equals the footer; its print-out shows every figure.
    void stockValue_exportAddsUpToFooter()
    {
        WindowFixture fixture;
        seed(fixture.set());
        // Weighed stock: 0.5 kg at 0.25 is worth 0.125, shown 0.13.
        fixture.set().exec(
            QStringLiteral("UPDATE spda SET jhj = 0.25, barcode = '692654540412' || right(code, 1);"
                           "UPDATE spkcda SET kcsl = 0.5"));
        ReportFrame *window = openForm(fixture, "kcjeb");
        QVERIFY(window);
        click(window, "BitBtn5");
        DataGrid *grid = window->summaryGrid();
        QCOMPARE(footerOf(grid, "hsjjje"), QStringLiteral("0.50"));  // each row shows 0.13
        QTemporaryDir dir;
        const QString file = dir.filePath("kcjeb.xlsx");
        GridPrintExport::setFileChooser([&](QWidget *, const QString &, const QString &) { return file; });
        fixture.messages().expect("文件已成功导出.");
        window->popupMenu()->findChild<QAction *>("Excel1")->trigger();
        const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
        const int amount = grid->horizontalHeader()->visualIndex(grid->columnOf("hsjjje"));
        const QString letter(QChar(u'A' + amount));
        QCOMPARE(cells.value(letter + "1").value, QStringLiteral("含税进价金额"));
        Decimal sum;
        for (int row = 2; row <= 5; ++row) {
            const testsupport::SheetCell cell = cells.value(letter + QString::number(row));
            QCOMPARE(cell.value, QStringLiteral("0.125"));
            QCOMPARE(cell.numberFormat, QStringLiteral("0.00"));
            sum += Decimal::fromString(cell.value);
        }
        QCOMPARE(sum.toString(2), footerOf(grid, "hsjjje"));
        QCOMPARE(cells.value(letter + "6").value, QStringLiteral("0.5"));

        platform::report::PreparedReport shown;
        GridPrintExport::setPreviewAction([&](const platform::report::PreparedReport &r, QWidget *) { shown = r; });
        click(window, "BitBtn3");
        const QStringList texts = shown.texts();
        for (const char *barcode : {"6926545404121", "6926545404122"})
            QVERIFY2(texts.contains(QString::fromLatin1(barcode)), barcode);
        QVERIFY(texts.contains(QStringLiteral("0.50")));
    }

    // Dates go into the sheet as dates in the column's format, the stored time kept.
    void export_datesAsDates()
    {
        WindowFixture fixture;
        seed(fixture.set());
        fixture.set().exec(QStringLiteral("UPDATE cgsh001 SET kdrq = '2026-03-02 10:30' WHERE code = 'R1'"));
        ReportFrame *window = openForm(fixture, "cgshmx");
        QVERIFY(window);
        window->setPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
        click(window, "Button1");
        QTemporaryDir dir;
        const QString file = dir.filePath("cgshmx.xlsx");
        GridPrintExport::setFileChooser([&](QWidget *, const QString &, const QString &) { return file; });
        fixture.messages().expect("文件已成功导出.");
        click(window, "Button3");
        const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
        QCOMPARE(cells.value("A1").value, QStringLiteral("销售日期"));
        const testsupport::SheetCell first = cells.value("A2");  // R1, dated 2026-03-02 10:30
        QCOMPARE(first.type, QString());
        QCOMPARE(first.numberFormat, QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(first.value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 3, 2)) + 10.5 / 24);
    }

    // The category trees: the root at opening takes every category below it,
    // a leaf itself, a name with a quote and a comma is a plain value.
    void categoryTrees_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("stock, root") << "lbkccx" << -1 << QStringList{"O'Neil, 杂", "水果", "苹果类"};
        QTest::newRow("stock, parent") << "lbkccx" << 11 << QStringList{"水果", "苹果类"};
        QTest::newRow("stock, quote") << "lbkccx" << 13 << QStringList{"O'Neil, 杂"};
        QTest::newRow("purchases, leaf") << "lbjhcx" << 12 << QStringList{"苹果类", "苹果类"};
        QTest::newRow("customer sales, root") << "khlbxscx" << -1 << QStringList{"水果", "苹果类", "苹果类"};
    }
    void categoryTrees()
    {
        QFETCH(QString, form);
        QFETCH(int, node);
        QFETCH(QStringList, categories);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openForm(fixture, form);
        QVERIFY(window);
        window->setPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
        if (node >= 0)
            window->SELECTLB(node);
        click(window, "Button1");
        QStringList shown = column(window->summaryGrid(), "lb");
        shown.sort();
        categories.sort();
        QCOMPARE(shown, categories);
    }

    // The purchases per category: at the tree's root the first page is read
    // from the headers' dates (the view groups every line first); either way
    // the rows are the view's, in its order: a line spelled in another case
    // joins its goods' category, a return on a receipt's day is a row of its
    // own, lines of unknown goods, archived and unapproved receipts are left out.
    void purchasesPerCategory_rowsAsTheView_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("byDates");
        QTest::addColumn<QStringList>("rows");
        const QStringList apples = {"2026-03-02 苹果类 -1.00 -6.00", "2026-03-02 苹果类 13.00 65.00",
                                    "2026-03-06 苹果类 -2.00 -10.00"};
        QTest::newRow("root") << -1 << true
                              << QStringList{apples.at(0), apples.at(1), "2026-03-02 水果 1.00 4.00",
                                             "2026-03-03 水果 5.00 20.00", apples.at(2)};
        QTest::newRow("leaf") << 12 << false << apples;
    }
    void purchasesPerCategory_rowsAsTheView()
    {
        QFETCH(int, node);
        QFETCH(bool, byDates);
        QFETCH(QStringList, rows);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.set().exec(QStringLiteral(
            "INSERT INTO cgsh001 (code, kdrq, ghs, ck, zt) VALUES ('R3', '2026-03-02', 'G1', 'C1', '审核入账');"
            "INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) VALUES ('r3', 'a1', '红苹果', 3, 5, 15),"
            " ('R3', 'B1', '香蕉', 1, 4, 4), ('R3', 'ZZ9', '无此货', 7, 1, 7);"
            "INSERT INTO cgth001 (code, kdrq, ghs, zt) VALUES ('T2', '2026-03-02', 'G1', '审核入账');"
            "INSERT INTO cgth002 (code, spcode, spname, sl, dj, je) VALUES ('T2', 'A2', '青苹果', 1, 6, 6);"));
        ReportFrame *window = openForm(fixture, "lbjhcx");
        QVERIFY(window);
        window->setPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
        if (node >= 0)
            window->SELECTLB(node);
        platform::sql::StatementLog log;
        click(window, "Button1");
        QCOMPARE(log.count(QStringLiteral("LATERAL")) > 0, byDates);
        const platform::Dataset *d = window->summaryGrid()->dataset();
        QStringList shown;
        for (int row = 0; row < d->rowCount(); ++row)
            shown << QStringLiteral("%1 %2 %3 %4")
                         .arg(d->valueAt(row, d->fieldIndex("kdrq")).toDate().toString(Qt::ISODate),
                              d->valueAt(row, d->fieldIndex("lb")).toString(),
                              d->valueAt(row, d->fieldIndex("sl")).toString(),
                              d->valueAt(row, d->fieldIndex("je")).toString());
        QCOMPARE(shown, rows);
    }

    // Stock typed with another letter case than the archives (a goods' category,
    // a stock row's warehouse) is the same category and warehouse: one row each.
    void categoryStockIgnoresLetterCase()
    {
        WindowFixture fixture;
        seed(fixture.set());
        fixture.set().exec(
            QStringLiteral("INSERT INTO spda (code, name, lb, mainghs) VALUES ('B3', '红枣', 'o''NEIL, 杂', 'G1');"
                           "UPDATE spkcda SET kcsl = 5, ckcode = 'c1' WHERE spcode = 'B3';"));
        ReportFrame *window = openForm(fixture, "lbkccx");
        QVERIFY(window);
        const QStringList codes = column(window->summaryGrid(), "code");
        const QStringList categories = column(window->summaryGrid(), "lb");
        const QStringList stock = column(window->summaryGrid(), "kcsl");
        QStringList rows;
        for (int i = 0; i < codes.size(); ++i)
            rows << codes.at(i) + u' ' + categories.at(i) + u' ' + stock.at(i);
        rows.sort();
        QCOMPARE(rows, (QStringList{"C1 O'Neil, 杂 2.00", "C1 水果 60.00", "C1 苹果类 13.00"}));
    }

    // The windows that group a view's rows again put codes and names that
    // differ only in letter case into one row with the sums of both (the
    // rows compared up to letter case: either spelling may show).
    void groupingWindowsIgnoreLetterCase_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("sum");
        QTest::newRow("per goods over a period")
            << "pfsdxscx" << QStringList{"A1 红苹果 4.00", "B1 香蕉 1.00"} << "36.00";
        QTest::newRow("per goods for customers")
            << "khxshz" << QStringList{"A1 红苹果 4.00", "B1 香蕉 1.00"} << "36.00";
    }
    void groupingWindowsIgnoreLetterCase()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, rows);
        QFETCH(QString, sum);
        WindowFixture fixture;
        seed(fixture.set());
        fixture.set().exec(QStringLiteral(
            "INSERT INTO xsch001 (code, kdrq, kh, ck, zt) VALUES ('s3', '2026-03-05', 'k1', 'C1', '审核入账');"
            "INSERT INTO xsch002 (code, spcode, spname, sl, dj, je, jhj) VALUES"
            " ('s3', 'a1', '红苹果', 2, 8, 16, 5);"));
        ReportFrame *window = openForm(fixture, form);
        QVERIFY(window);
        window->setPeriod(QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59)));
        click(window, "Button1");
        const QStringList codes = column(window->summaryGrid(), "spcode");
        const QStringList names = column(window->summaryGrid(), "spname");
        const QStringList quantities = column(window->summaryGrid(), "sl");
        QStringList shown;
        for (int i = 0; i < codes.size(); ++i)
            shown << (codes.at(i) + u' ' + names.at(i) + u' ' + quantities.at(i)).toUpper();
        QCOMPARE(shown, rows);
        QCOMPARE(footerOf(window->summaryGrid(), QStringLiteral("je")), sum);
    }

    // The warning buttons replace the statement (name prefix only); 查询 restores it.
    void stockWarnings()
    {
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openForm(fixture, "spkcyjb");
        QVERIFY(window);
        // Sorted by stock ascending at opening.
        QCOMPARE(column(window->summaryGrid(), "spcode"), (QStringList{"B2", "A2", "A1", "B1"}));
        window->filterEditor(1)->setText("ZZZ");  // the code takes no part in the warnings
        click(window, "BitBtn6");                 // 超上限: A1 above 10, A2 and B2 above an unset 0
        QCOMPARE(column(window->summaryGrid(), "spcode"), (QStringList{"A2", "A1"}));
        click(window, "BitBtn7");  // 低下限
        QCOMPARE(column(window->summaryGrid(), "spcode"), (QStringList{"B2", "B1"}));
        window->filterEditor(0)->setText("干");
        click(window, "BitBtn8");  // 负库存, name prefix
        QCOMPARE(column(window->summaryGrid(), "spcode"), QStringList{"B2"});
        window->filterEditor(0)->clear();
        window->filterEditor(1)->clear();
        click(window, "BitBtn5");
        QCOMPARE(column(window->summaryGrid(), "spcode").size(), 4);
        QCOMPARE(footerOf(window->summaryGrid(), "kcsl"), QStringLiteral("70.00"));
    }

    // Orders: every executing order at opening, 已到期 on the due day, 全部;
    // the lines follow the focused order in id order; Excel exports the list.
    void orderExecution()
    {
        WindowFixture fixture;
        seed(fixture.set());
        fixture.context().setWorkDateTo(QDate(2026, 3, 31));
        auto *window = openForm<server::Tcgddzxqk>(fixture, "cgddzxqk");
        QVERIFY(window);
        QCOMPARE(column(window->summaryGrid(), "code"), (QStringList{"O1", "O2"}));
        QCOMPARE(column(window->detailGrid(), "spcode"), (QStringList{"A1", "B1"}));
        window->summaryGrid()->dataset()->moveTo(1);
        QCOMPARE(column(window->detailGrid(), "spcode"), QStringList{"B2"});
        click(window, "BitBtn1");
        QCOMPARE(column(window->summaryGrid(), "code"), QStringList{"O1"});
        click(window, "BitBtn2");
        QCOMPARE(column(window->summaryGrid(), "code"), (QStringList{"O1", "O2"}));

        window->pages()->setCurrentIndex(1);
        QTemporaryDir dir;
        const QString file = dir.filePath("orders.txt");
        GridPrintExport::setFileChooser([&](QWidget *, const QString &, const QString &) { return file; });
        fixture.messages().expect("文件已成功导出.");
        click(window, "Button3");
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // The goods checks: one barcode in case and blank variants is a duplicate,
    // empty barcodes never are; no purchase price; price not above cost.
    void goodsChecks_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("shared barcode") << "tmcf" << QStringList{"A1", "A2"};
        QTest::newRow("no purchase price") << "wjjsp" << QStringList{"A2"};
        QTest::newRow("price not above cost") << "sjdjj" << QStringList{"B1", "B2"};
    }
    void goodsChecks()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, codes);
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openForm(fixture, form);
        QVERIFY(window);
        QCOMPARE(column(window->summaryGrid(), "code"), codes);
    }

    // "导出Excel" writes the file with no message; a cancel writes nothing.
    void goodsChecks_silentExport()
    {
        WindowFixture fixture;
        seed(fixture.set());
        ReportFrame *window = openForm(fixture, "tmcf");
        QVERIFY(window);
        QTemporaryDir dir;
        QString chosen;
        GridPrintExport::setFileChooser([&](QWidget *, const QString &, const QString &) { return chosen; });
        QAction *excel = window->popupMenu()->findChild<QAction *>("Excel1");
        QVERIFY(excel);
        QCOMPARE(excel->text(), QStringLiteral("导出Excel"));
        excel->trigger();
        QVERIFY(QDir(dir.path()).isEmpty());
        chosen = dir.filePath("dup.xlsx");
        excel->trigger();
        QVERIFY(QFileInfo(chosen).size() > 0);
    }

    // The double-click runs the goods archive command: refused without its
    // right (its message, no editor); otherwise moves the archive and edits.
    void goodsChecks_doubleClick()
    {
        MenuCommands::setWindowFactory("spdawh", MenuCommands::windowOf<GoodsArchiveProbe>());
        {
            WindowFixture fixture;
            seed(fixture.set());
            auto *window = openForm<server::GoodsCheckForm>(fixture, "wjjsp");
            QVERIFY(window);
            window->dxDBGrid1DblClick();
            QCOMPARE(GoodsArchiveProbe::located, QStringLiteral("A2"));
            QCOMPARE(GoodsArchiveProbe::edits, 1);
            window->dxDBGrid1DblClick();  // the archive already open
            QCOMPARE(GoodsArchiveProbe::edits, 2);
        }
        WindowFixture::closeAll();
        init();
        WindowFixture fixture;
        fixture.set().addOperator("U1", "pw", {"无进价商品查询"});
        fixture.set().logIn(fixture.context(), "U1");
        seed(fixture.set());
        auto *window = openForm<server::GoodsCheckForm>(fixture, "wjjsp");
        QVERIFY(window);
        fixture.messages().expect("您无权执行该功能。");
        window->dxDBGrid1DblClick();
        QCOMPARE(GoodsArchiveProbe::edits, 0);
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
