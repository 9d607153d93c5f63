// A data grid over 200,000 goods: opening, sorting by a column, filtering a
// column, the footer and saving one edited row, each beside the bare SQL that
// reads or writes the same rows (the row count and the first page the grid
// shows, the aggregate, the one-row update). Runs in a private cluster.
#include <QApplication>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/support/BenchCluster.h"
#include "platform/DataGrid.h"

using namespace bench;

namespace {

constexpr int kGoods = 200000;
constexpr int kRuns = 9;
constexpr int kPage = 200;

struct Measure
{
    const char *what;
    std::function<void()> grid;
    std::function<void()> bare;
    std::function<void()> after = [] {};  // puts the grid back, untimed
};

void benchmark()
{
    Cluster cluster(Durability::Safe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);
    {
        QSqlDatabase db = cluster.open("bench", "bench");
        exec(db, "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING");
        exec(db, QStringLiteral("INSERT INTO spda (code, name, lb, jldw, jhj, lsj, barcode, pybm) "
                                "SELECT lpad(i::text, 8, '0'), '货品' || (i * 7919 % %1), '类别档案', '个', "
                                "(i % 1000) / 10.0, (i % 997) / 7.0, '69' || lpad(i::text, 11, '0'), 'HP' || i "
                                "FROM generate_series(1, %1) AS i")
                     .arg(kGoods));
        exec(db, "VACUUM ANALYZE spda");

        platform::Dataset ds(db, "spda");
        ds.setSort("code");
        ds.setPageSize(kPage);
        platform::DataGrid grid;
        using platform::FooterKind;
        using platform::GridColumn;
        grid.setColumns({GridColumn("code", "货品编码", 90).withFooterText("合计"),
                         GridColumn("name", "货品名称", 160).withFooter(FooterKind::Count),
                         GridColumn("jhj", "进货价", 80).withFormat("0.00").withFooter(FooterKind::Average),
                         GridColumn("lsj", "零售价", 80).withFormat("0.00").withFooter(FooterKind::Sum),
                         GridColumn("barcode", "条码", 120)});
        grid.setDataset(&ds);
        const QString page = QStringLiteral(" LIMIT %1").arg(kPage);
        int edits = 0;

        // The grid reads the row count with its footer in one statement, and the
        // page it shows; a new sort reads the page alone (the count is the same).
        const std::vector<Measure> measures = {
            {"open (count, footer, page)",
             [&] {
                 if (!ds.open())
                     fail(ds.lastError().text());
             },
             [&] {
                 readAll(db, "SELECT count(*) FROM spda");
                 readAll(db, "SELECT * FROM spda ORDER BY code" + page);
             }},
            {"sort by name",
             [&] {
                 if (!grid.setSortKeys({{"name", Qt::AscendingOrder}}))
                     fail(ds.lastError().text());
             },
             [&] { readAll(db, "SELECT * FROM spda ORDER BY name, code" + page); },
             [&] {
                 grid.setSortKeys({{"code", Qt::AscendingOrder}});
             }},
            {"filter a column (name)",
             [&] {
                 if (!grid.setColumnFilter("name", "货品1999"))
                     fail(ds.lastError().text());
             },
             [&] {
                 readAll(db, "SELECT count(*) FROM spda WHERE name LIKE '%货品1999%'");
                 readAll(db, "SELECT * FROM spda WHERE name LIKE '%货品1999%' ORDER BY code" + page);
             },
             [&] { grid.setColumnFilter("name", QString()); }},
            {"footer (sum, average, count)", [&] { grid.refreshFooter(); },
             [&] { readAll(db, "SELECT sum(lsj), avg(jhj), count(*) FROM spda"); }},
            {"save one edited row",
             [&] {
                 ds.moveTo(5);
                 if (!ds.edit() || !ds.setValue("lsj", QString::number(++edits)) || !ds.post())
                     fail(ds.lastError().text());
             },
             [&] { exec(db, QStringLiteral("UPDATE spda SET lsj = %1 WHERE code = '00000006'").arg(++edits)); }},
        };

        ds.open();
        std::printf("data grid over %d goods (page of %d rows), median of %d runs\n", kGoods, kPage, kRuns);
        double worst = 0;
        for (const Measure &m : measures) {
            std::vector<double> g, b;
            for (int run = 0; run < kRuns; ++run) {
                // Alternate which goes first so neither profits from warmer caches.
                if (run % 2 == 0) {
                    g.push_back(milliseconds(m.grid));
                    m.after();
                    b.push_back(milliseconds(m.bare));
                } else {
                    b.push_back(milliseconds(m.bare));
                    g.push_back(milliseconds(m.grid));
                    m.after();
                }
            }
            const double gm = median(g), bm = median(b), ratio = gm / bm;
            worst = std::max(worst, ratio);
            std::printf("%-30s grid %8.2f ms   bare SQL %8.2f ms   ratio %5.2f%s\n", m.what, gm, bm, ratio,
                        gm < 1000 ? "" : "   (over 1 s)");
        }
        std::printf("footer: %s (sum of 零售价)\n", qPrintable(grid.footerText(grid.columnOf("lsj"))));
        std::printf("ratio: %.2f (target 2)\n", worst);
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_grid: %s\n", qPrintable(failure.what));
        return 1;
    }
    return 0;
}
