// The retail sales queries on a small fixture of till sales: the hand-in list's
// suffix filter and default period, margins leaving out zero quantities and
// prices and an empty ratio over no sales, the points query with its base,
// 积分清零, the time slots of one day matched exactly, the category subtree,
// a till line's goods code typed in another letter case, the per-goods
// summaries' first page against their whole rows, and every row opening from
// its menu command.
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "WindowFixture.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/DecimalEdit.h"
#include "server/retail/MemberPoints.h"
#include "server/retail/RetailQueries.h"
#include "server/retail/RetailWindows.h"

using server::ReportFrame;
using testsupport::WindowFixture;

namespace {

// Categories 饮料 > 碳酸 and 食品; goods in each; three sales on two days, one
// of them at 10:30 rather than midnight; a return making one goods' quantity 0;
// a line at price 0 and a fully discounted line.
void addSales(testsupport::AccountSetFixture &set)
{
    set.exec(
        QStringLiteral("INSERT INTO lbda (lbid, lbname, sjlbid) VALUES (1, '饮料', 0), (2, '碳酸', 1), "
                       "(3, '食品', 0)"));
    set.exec(QStringLiteral("INSERT INTO ghsda (code, name) VALUES ('G01', '供货一')"));
    set.exec(
        QStringLiteral("INSERT INTO spda (code, name, lb, jldw, barcode, mainghs, lsj, jhj) VALUES "
                       "('A001', '可乐', '碳酸', '瓶', '690001', 'G01', 3, 2), "
                       "('A002', '果汁', '饮料', '瓶', '690002', NULL, 5, 3), "
                       "('B001', '面包', '食品', '个', '690003', 'G01', 4, 2.5)"));
    set.exec(QStringLiteral("INSERT INTO skyda (skyid, skyname) VALUES ('001', '张三')"));
    set.exec(
        QStringLiteral("INSERT INTO spxs_m (xsid, posid, xsrq, skyid, xsje, zkje, xssd) VALUES "
                       "('S1', '01', '2026-03-01', '001', 11, 1, '09'), ('S2', '01', '2026-03-01', '001', 4, 0, '10'), "
                       "('S3', '02', '2026-03-02 10:30', '001', 3, 0, '10')"));
    set.exec(
        QStringLiteral("INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zkje, xsrq, jhj) VALUES "
                       "('S1', 'A001', 3, 2, 6, 0, '2026-03-01', 2), ('S1', 'A002', 5, 1, 5, 1, '2026-03-01', 3), "
                       "('S2', 'B001', 4, 1, 4, 0, '2026-03-01', 2.5), ('S2', 'A002', 5, -1, -5, 0, '2026-03-01', 3), "
                       "('S3', 'B001', 0, 1, 0, 0, '2026-03-02', 2.5), ('S3', 'A001', 3, 1, 0, 3, '2026-03-02', 2.2)"));
}

// The rows of a grid's dataset as "a|b|c" texts of the given fields.
QStringList rows(platform::DataGrid *grid, const QStringList &fields)
{
    QStringList out;
    platform::Dataset *d = grid->dataset();
    if (!d)
        return out;
    for (int r = 0; r < d->rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << grid->displayText(d->fieldIndex(f), d->valueAt(r, d->fieldIndex(f)));
        out << cells.join(u'|');
    }
    return out;
}

// The shown column headers of a grid, left to right.
QStringList headers(platform::DataGrid *grid)
{
    QStringList out;
    if (!grid->model())
        return out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Every row of a dataset, in its order, every field.
QStringList allRows(platform::Dataset *d)
{
    QStringList out;
    for (int r = 0; r < d->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < d->fields().count(); ++c)
            cells << d->valueAt(r, c).toString();
        out << cells.join(u'|');
    }
    return out;
}

void wholePeriod(ReportFrame *frame)
{
    frame->setPeriod(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
}

}  // namespace

class TestRetailQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRetailWindows(); }
    void cleanup() { WindowFixture::closeAll(); }

    // Protects: every retail query opens from its menu command with its caption
    // and its grids' headers.
    void open_eachWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Tsyyjkcx") << "N95"
                                  << "收银员结款查询";
        QTest::newRow("Txsdcx") << "N101"
                                << "销售单查询";
        QTest::newRow("Thyxfcx") << "N66"
                                 << "会员消费查询";
        QTest::newRow("Tsdxscx") << "N98"
                                 << "时段销售查询";
        QTest::newRow("Tspxshz") << "N99"
                                 << "商品时段销售查询";
        QTest::newRow("Tspxsml") << "N100"
                                 << "商品销售毛利";
        QTest::newRow("Tcxspxscx") << "N102"
                                   << "促销商品销售查询";
        QTest::newRow("Tghsxscx") << "N106"
                                  << "供货商销售查询";
        QTest::newRow("Tlbxscx") << "N110"
                                 << "类别销售查询";
    }
    void open_eachWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        WindowFixture f;
        QWidget *w = f.open(item);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        // Every grid, on every tab, shows its column headers before the first query.
        for (platform::DataGrid *grid : w->findChildren<platform::DataGrid *>())
            QVERIFY2(!headers(grid).isEmpty(), qPrintable(grid->objectName()));
    }

    // Protects: a typed cashier code matches the codes ending with it; the
    // period "日期：" runs from 30 days ago to today, both days whole.
    void handIns_suffixAndDefaultPeriod()
    {
        WindowFixture f;
        f.set().exec(
            QStringLiteral("INSERT INTO skyda (skyid, skyname) VALUES ('001', 'a'), ('011', 'b'), "
                           "('010', 'c')"));
        f.set().exec(QStringLiteral(
            "INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES (current_date, '001', '现金', 10, 9), "
            "(current_date - 30, '011', '现金', 5, 5), (current_date, '010', '现金', 1, 1), "
            "(current_date - 31, '001', '现金', 7, 7)"));
        auto *w = f.open<ReportFrame>(QStringLiteral("N95"));
        QVERIFY(w);
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("LabelPeriod"))->text(), QStringLiteral("日期："));
        QCOMPARE(w->periodFrom(), QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0)));
        QCOMPARE(w->periodTo().date(), QDate::currentDate());
        w->filterEditor(0)->setText(QStringLiteral("1"));
        w->Button1Click();
        QCOMPARE(rows(w->summaryGrid(), {QStringLiteral("syy"), QStringLiteral("ce")}),
                 QStringList({QStringLiteral("011|0.00"), QStringLiteral("001|-1.00")}));
        w->filterEditor(0)->clear();
        w->Button1Click();
        QCOMPARE(w->summaryGrid()->dataset()->rowCount(), 3);
    }

    // Protects: groups whose quantity sums to 0 or whose price is 0 are left
    // out; a margin ratio over no sales is empty, not an error.
    void margins_exclusionsAndZeroSales()
    {
        WindowFixture f;
        addSales(f.set());
        auto *w = f.open<ReportFrame>(QStringLiteral("N100"));
        QVERIFY(w);
        wholePeriod(w);
        w->Button1Click();
        QCOMPARE(rows(w->summaryGrid(),
                      {QStringLiteral("spcode"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("xsje"),
                       QStringLiteral("jjje"), QStringLiteral("ml"), QStringLiteral("mll")}),
                 QStringList({QStringLiteral("A001|3.00|2.00|6.00|4.00|2.00|0.3333"),
                              QStringLiteral("A001|3.00|1.00|0.00|2.20|-2.20|"),
                              QStringLiteral("B001|4.00|1.00|4.00|2.50|1.50|0.3750")}));
    }

    // Protects: the points tab shows its headers and no member before the first
    // query; with the defaults (base 100, 100 to 1000) members holding 10000
    // to 100000 points show as 100 to 1000; a base of 0 is refused without a
    // query; 积分清零 clears the focused member and runs the query again.
    void points_baseBoundsAndClearing()
    {
        WindowFixture f;
        f.set().exec(
            QStringLiteral("INSERT INTO hyda (code, name, jf) VALUES ('H1', '甲', 9999.99), "
                           "('H2', '乙', 10000), ('H3', '丙', 100000), ('H4', '丁', 100000.01)"));
        auto *w = f.open<Thyxfcx>(QStringLiteral("N66"));
        QVERIFY(w);
        QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), QStringLiteral("积分情况"));
        retail::MemberPoints *points = w->points();
        QCOMPARE(headers(points->grid()),
                 QStringList({QStringLiteral("会员编号"), QStringLiteral("会员名称"), QStringLiteral("目前积分")}));
        QCOMPARE(points->grid()->model()->rowCount(), 0);
        points->BitBtn1Click();
        QCOMPARE(rows(points->grid(), {QStringLiteral("code"), QStringLiteral("jf")}),
                 QStringList({QStringLiteral("H2|100"), QStringLiteral("H3|1000")}));

        points->points()->moveTo(0);
        f.messages().expect(QStringLiteral("是否将此会员的积分清除,重新记分？"), QMessageBox::Yes);
        points->BitBtn2Click();
        QCOMPARE(f.set().scalar(QStringLiteral("SELECT jf FROM hyda WHERE code = 'H2'")).toString(),
                 QStringLiteral("0.00"));
        QCOMPARE(rows(points->grid(), {QStringLiteral("code")}), QStringList{QStringLiteral("H3")});

        points->findChild<platform::CalcEdit *>(QStringLiteral("RxCalcEdit3"))->setText(QStringLiteral("0"));
        f.messages().expect(QStringLiteral("积分基数必须大于0."));
        points->BitBtn1Click();
        QCOMPARE(rows(points->grid(), {QStringLiteral("code")}), QStringList{QStringLiteral("H3")});
    }

    // Protects: 日明细 takes the sales dated exactly at the day's midnight, per
    // time slot; 日汇总 sums per sale date over its own period.
    void timeSlots_dayExactAndPerDate()
    {
        WindowFixture f;
        addSales(f.set());
        auto *w = f.open<Tsdxscx>(QStringLiteral("N98"));
        QVERIFY(w);
        const QStringList figures = {QStringLiteral("xsje"), QStringLiteral("zkje"), QStringLiteral("kdl"),
                                     QStringLiteral("kdj")};
        w->daySlots()->dayPicker()->setDate(QDate(2026, 3, 1));
        w->daySlots()->queryClick();
        QCOMPARE(rows(w->daySlots()->summaryGrid(), QStringList{QStringLiteral("xssd")} + figures),
                 QStringList({QStringLiteral("09|11.00|1.00|1|11.00"), QStringLiteral("10|4.00|0.00|1|4.00")}));
        // The sale of 2 March was stored at 10:30: that day shows nothing.
        w->daySlots()->dayPicker()->setDate(QDate(2026, 3, 2));
        w->daySlots()->queryClick();
        QCOMPARE(w->daySlots()->summaryGrid()->dataset()->rowCount(), 0);

        wholePeriod(w->days());
        w->days()->Button1Click();
        QCOMPARE(rows(w->days()->summaryGrid(), QStringList{QStringLiteral("xsrq")} + figures),
                 QStringList(
                     {QStringLiteral("2026-03-01|15.00|1.00|2|7.50"), QStringLiteral("2026-03-02|3.00|0.00|1|3.00")}));
    }

    // Protects: a category takes its whole subtree; a leaf category itself alone.
    void categories_subtree()
    {
        WindowFixture f;
        addSales(f.set());
        auto *w = f.open<ReportFrame>(QStringLiteral("N110"));
        QVERIFY(w);
        wholePeriod(w);
        w->SELECTLB(1);
        w->Button1Click();
        QCOMPARE(rows(w->summaryGrid(), {QStringLiteral("lb"), QStringLiteral("sl"), QStringLiteral("je")}),
                 QStringList({QStringLiteral("碳酸|3.00|6.00"), QStringLiteral("饮料|0.00|0.00")}));
        w->SELECTLB(2);
        w->Button1Click();
        QCOMPARE(rows(w->summaryGrid(), {QStringLiteral("lb")}), QStringList{QStringLiteral("碳酸")});
    }

    // Protects: a till line whose goods code differs from the archive's in letter
    // case only is the same goods: one row per goods (supplier, category), its
    // figures summed with the goods' other lines; letters beyond ASCII too.
    void goodsCodeInOtherCase_oneRowPerGoods_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Tspxshz") << "N99" << QStringList({"spcode", "sl", "xsje"})
                                 << QStringList(
                                        {"A001|7.00|18.00", "Ä001|3.00|6.00", "A002|0.00|0.00", "B001|2.00|4.00"});
        QTest::newRow("Tspxsml") << "N100" << QStringList({"spcode", "jhj", "sl", "xsje"})
                                 << QStringList({"A001|2.00|6.00|18.00", "A001|2.20|1.00|0.00", "B001|2.50|1.00|4.00",
                                                 "Ä001|1.00|3.00|6.00"});
        QTest::newRow("Tghsxscx") << "N106" << QStringList({"ghscode", "je", "jhje", "mlje"})
                                  << QStringList{"G01|28.00|22.00|6.00"};
        QTest::newRow("Tlbxscx") << "N110" << QStringList({"lb", "sl", "je", "jjje"})
                                 << QStringList({"碳酸|10.00|24.00|17.20", "饮料|0.00|0.00|0.00"});
    }
    void goodsCodeInOtherCase_oneRowPerGoods()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        WindowFixture f;
        addSales(f.set());
        f.set().exec(
            QStringLiteral("INSERT INTO spda (code, name, lb, jldw, barcode, mainghs, lsj, jhj) VALUES "
                           "('Ä001', '奶', '碳酸', '瓶', '690004', 'G01', 2, 1);"
                           "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zkje, xsrq, jhj) VALUES "
                           "('S2', 'a001', 3, 4, 12, 0, '2026-03-01', 2), ('S2', 'ä001', 2, 1, 2, 0, '2026-03-01', 1), "
                           "('S2', 'Ä001', 2, 2, 4, 0, '2026-03-01', 1)"));
        auto *w = f.open<ReportFrame>(item);
        QVERIFY(w);
        wholePeriod(w);
        w->SELECTLB(1);  // the categories below 饮料 (other windows have no tree)
        w->Button1Click();
        QCOMPARE(rows(w->summaryGrid(), fields), expected);
    }

    // Protects: a window that orders its rows by declared key columns shows
    // each header sort, either way, in the order the sort and then every
    // column give: names and codes that differ in letter case only, a code
    // beyond ASCII, one goods sold at one cost for two prices.
    void keyedOrder_everyHeaderSort_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Tspxshz") << "N99";
        QTest::newRow("Tspxsml") << "N100";
    }
    void keyedOrder_everyHeaderSort()
    {
        QFETCH(QString, item);
        WindowFixture f;
        addSales(f.set());
        f.set().exec(QStringLiteral(
            "INSERT INTO spda (code, name, lb, jldw, barcode, mainghs, lsj, jhj) VALUES "
            "('ab01', 'Cola', '碳酸', '瓶', '', 'G01', 2, 1), ('AB02', 'cola', '碳酸', '瓶', '', NULL, 2, 1), "
            "('饮料01', '可乐', '饮料', '瓶', '690009', 'G01', 2, 1);"
            "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zkje, xsrq, jhj) VALUES "
            "('S2', 'a001', 3.5, 1, 3.5, 0, '2026-03-01', 2), ('S2', 'A001', 4, 2, 8, 0, '2026-03-01', 2), "
            "('S2', 'AB01', 2, 1, 2, 0, '2026-03-01', 1), ('S2', 'ab02', 2, 1, 2, 0, '2026-03-01', 1), "
            "('S2', '饮料01', 2, 3, 6, 0, '2026-03-01', 1)"));
        auto *w = f.open<ReportFrame>(item);
        QVERIFY(w);
        w->resize(800, 400);
        w->show();
        wholePeriod(w);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        platform::DataGrid *grid = w->summaryGrid();
        QVERIFY(grid->dataset()->rowCount() >= 6);
        // The same rows ordered by every column after the sort.
        std::unique_ptr<platform::Dataset> everyColumn(
            platform::Dataset::query(f.set().db(), w->lastStatement(), w->lastValues()));
        everyColumn->setSnapshot(true);
        auto sameOrder = [&] {
            const QList<platform::SortKey> sort = grid->dataset()->sort();
            everyColumn->setSort(sort);
            if (!(everyColumn->isActive() ? everyColumn->requery() : everyColumn->open()))
                return QStringLiteral("error: ") + everyColumn->lastError().text();
            const QString name = sort.first().field
                                 + (sort.first().order == Qt::DescendingOrder ? QStringLiteral(" desc")
                                                                              : QStringLiteral(" asc"));
            return allRows(grid->dataset()) == allRows(everyColumn.get()) ? QString() : name;
        };
        QCOMPARE(sameOrder(), QString());  // the window's own sort
        QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            for (int turn = 0; turn < 2; ++turn) {
                grid->scrollTo(grid->model()->index(0, c));
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
                QCOMPARE(grid->dataset()->sort().size(), 1);
                QCOMPARE(sameOrder(), QString());
            }
        }
    }

    // Protects: the first page of the till sales summaries, read from their
    // statement that walks the goods in the sort's order, holds the rows of
    // the window's own statement in its order (as a snapshot numbers them):
    // codes and names that differ in letter case only, a code beyond ASCII,
    // several costs and prices per goods, lines at price 0, groups whose
    // quantities sum to 0, goods not sold in the period; the whole period, one
    // day of it and a period without sales.
    void firstPage_sameRowsInOrder_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("count");
        const QDate year(2026, 1, 1), day(2026, 3, 2), before(2025, 1, 1);
        QTest::newRow("Tspxshz, whole") << "N99" << year << year.addYears(1).addDays(-1) << 7;
        QTest::newRow("Tspxshz, one day") << "N99" << day << day << 6;
        QTest::newRow("Tspxshz, no sales") << "N99" << before << before.addYears(1).addDays(-1) << 0;
        QTest::newRow("Tspxsml, whole") << "N100" << year << year.addYears(1).addDays(-1) << 8;
        QTest::newRow("Tspxsml, one day") << "N100" << day << day << 5;
        QTest::newRow("Tspxsml, no sales") << "N100" << before << before.addYears(1).addDays(-1) << 0;
    }
    void firstPage_sameRowsInOrder()
    {
        QFETCH(QString, item);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, count);
        WindowFixture f;
        addSales(f.set());
        // Abc01 sold as abc01 and ABC01 at two costs and two prices, once at
        // price 0; abc02's lines at one cost and price sum to 0; ABC03 and
        // 饮料01 sold on the second day only; Z01 never. The names, equal but
        // for case, order otherwise than the codes where case counts.
        f.set().exec(QStringLiteral(
            "INSERT INTO spda (code, name, lb, jldw, barcode, mainghs, lsj, jhj) VALUES "
            "('Abc01', 'COLA', '碳酸', '瓶', '', 'G01', 2, 1), ('abc02', 'cola', '碳酸', '瓶', '', NULL, 2, 1), "
            "('ABC03', 'Cola', '碳酸', '瓶', '', 'G01', 2, 1), "
            "('饮料01', '可乐', '饮料', '瓶', '690009', 'G01', 2, 1), ('Z01', 'cola', '食品', '个', '', NULL, 1, 1);"
            "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zkje, xsrq, jhj) VALUES "
            "('S2', 'abc01', 2, 1, 2, 0, '2026-03-01', 1), ('S2', 'ABC01', 2.5, 2, 5, 0, '2026-03-01', 1), "
            "('S3', 'Abc01', 2, 1, 2, 0, '2026-03-02', 1.5), ('S3', 'ABC01', 0, 1, 0, 0, '2026-03-02', 1), "
            "('S2', 'abc02', 2, 1, 2, 0, '2026-03-01', 1), ('S3', 'ABC02', 2, -1, -2, 0, '2026-03-02', 1), "
            "('S3', 'abc03', 2, 2, 4, 1, '2026-03-02', 1), ('S3', '饮料01', 2, 3, 6, 0, '2026-03-02', 1)"));
        auto *w = f.open<ReportFrame>(item);
        QVERIFY(w);
        w->setPeriod(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59)));
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        const server::ReportQuery &query = w->kind().summary;
        QVERIFY(!query.firstPage.isEmpty());
        // The statements as the window fills in the period.
        const QString period = QStringLiteral("(xsrq >= :d1 AND xsrq <= :d2)");
        QCOMPARE(w->lastStatement(),
                 QStringLiteral("SELECT * FROM ") + QString(query.from).replace(server::kPeriodMark, period));
        const QString firstPage = QStringLiteral("SELECT * FROM ")
                                  + QString(query.firstPage).replace(server::kPeriodMark, period);

        const auto rowsOf = [&](const QString &statement, bool snapshot) {
            std::unique_ptr<platform::Dataset> d(platform::Dataset::query(f.set().db(), statement, w->lastValues()));
            d->setSort(query.sort);
            d->setKeyFields(query.keys);
            d->setSnapshot(snapshot);
            return d->open() ? allRows(d.get()) : QStringList{QStringLiteral("error: ") + d->lastError().text()};
        };
        const QStringList expected = rowsOf(w->lastStatement(), true);
        QCOMPARE(expected.size(), count);
        QCOMPARE(rowsOf(firstPage, false), expected);
    }

    // Protects: the sale list's detail is keyed by the sale number, not the first column.
    void saleList_detailBySaleNumber()
    {
        WindowFixture f;
        addSales(f.set());
        auto *w = f.open<ReportFrame>(QStringLiteral("N101"));
        QVERIFY(w);
        QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
        wholePeriod(w);
        w->filterEditor(2)->setText(QStringLiteral("S2"));
        w->Button1Click();
        QCOMPARE(w->summaryGrid()->dataset()->rowCount(), 1);
        w->pages()->setCurrentIndex(1);
        QCOMPARE(rows(w->detailGrid(), {QStringLiteral("spcode"), QStringLiteral("sl")}),
                 QStringList({QStringLiteral("A002|-1.00"), QStringLiteral("B001|1.00")}));
    }
};

QTEST_MAIN(TestRetailQueries)
#include "tst_retailqueries.moc"
