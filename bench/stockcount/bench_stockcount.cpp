// The stock count on the large generated set (200,000 goods, here in two
// warehouses, approved counts for nine goods in ten): building the count list
// and posting the count, each against the bare set-based SQL of the same work
// (the snapshot INSERT … SELECT; the log insert and the UPDATE … FROM SPKCDA),
// and the gain and loss query against the bare SELECT of its view.
// Targets: each under 10 s and at most 2× the bare SQL; the query under 2 s.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/DataGrid.h"
#include "server/common/AppContext.h"
#include "server/stock/CountReports.h"
#include "server/stock/StockCount.h"

namespace {

// The count documents of the bench: one approved document per warehouse
// counting nine goods in ten, each one off its book quantity.
void enterCounts(const QSqlDatabase &db)
{
    bench::exec(db, QStringLiteral("INSERT INTO spsj001 (code, kdrq, ck, zt) "
                                   "SELECT 'B' || code, '2026-11-30', code, '审核入账' FROM ckda"));
    bench::exec(db, QStringLiteral("INSERT INTO spsj002 (code, spcode, sl) "
                                   "SELECT 'B' || z.ckcode, z.spcode, coalesce(z.sl, 0) + 1 FROM pdzcb z "
                                   "WHERE hashtext(z.spcode) % 10 <> 0"));
}

void bareList(const QSqlDatabase &db)
{
    bench::exec(db, QStringLiteral("BEGIN"));
    for (const char *s : {"delete from SPSJ001", "delete from pdykb", "delete from pdzcb",
                          "insert into pdzcb select ckcode,spcode,kcsl from spkcda"})
        bench::exec(db, QString::fromLatin1(s));
    bench::exec(db, QStringLiteral("COMMIT"));
}

void barePosting(const QSqlDatabase &db)
{
    bench::exec(db, QStringLiteral("BEGIN"));
    bench::exec(db, QStringLiteral("insert into pdykb (spcode, zcsl, spsl, yksl, ckcode) "
                                   "select z.spcode, z.sl, coalesce(g.kcsl, 0), coalesce(g.kcsl, 0) - z.sl, z.ckcode "
                                   "from pdzcb z left join pdgx_v g on g.ckcode = z.ckcode and g.spcode = z.spcode"));
    bench::exec(db, QStringLiteral("update spkcda k set kcsl = k.kcsl + d.diff from ("
                                   "select z.ckcode, z.spcode, sum(g.kcsl - z.sl) as diff from pdzcb z "
                                   "join pdgx_v g on g.ckcode = z.ckcode and g.spcode = z.spcode "
                                   "group by z.ckcode, z.spcode) d where k.ckcode = d.ckcode and k.spcode = d.spcode"));
    bench::exec(db, QStringLiteral("COMMIT"));
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    try {
        QTemporaryDir settings;  // the window's grid layout, not the user's
        qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
        bench::Cluster cluster;
        bench::restoreLargeSet(cluster, QStringLiteral("bench"));
        // The context closes and removes the connection when it goes: made first, it goes last.
        AppContext context;
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        if (bench::scalar(db, QStringLiteral("SELECT count(*) FROM ckda")).toInt() < 2)
            bench::exec(db, QStringLiteral("INSERT INTO ckda (code, name) VALUES ('B2', '第二仓')"));
        bench::exec(db, QStringLiteral("UPDATE spkcda SET kcsl = 5 WHERE ckcode = 'B2'"));
        bench::exec(db, QStringLiteral("ANALYZE"));
        std::printf("stock rows: %s\n", qPrintable(bench::scalar(db, QStringLiteral("SELECT count(*) FROM spkcda"))));

        std::vector<double> bareLists, lists, barePosts, posts;
        for (int run = 0; run < 3; ++run) {
            bareLists.push_back(bench::seconds([&] { bareList(db); }));
            lists.push_back(bench::seconds([&] {
                QSqlError error;
                if (!server::stock::buildCountList(db, &error))
                    bench::fail(error.text());
            }));
            enterCounts(db);
            bench::exec(db, QStringLiteral("ANALYZE spsj002"));
            barePosts.push_back(bench::seconds([&] { barePosting(db); }));
            bench::exec(db, QStringLiteral("DELETE FROM pdykb"));
            posts.push_back(bench::seconds([&] {
                const server::stock::CountPosting r = server::stock::postCount(db, false);
                if (r.status != server::stock::CountPosting::Done)
                    bench::fail(QStringLiteral("posting refused: %1").arg(r.error.text()));
            }));
        }
        const double list = bench::median(lists), bareL = bench::median(bareLists);
        const double post = bench::median(posts), bareP = bench::median(barePosts);
        bench::report(QStringLiteral("建立盘点清单 (s)"), list, QStringLiteral("bare snapshot SQL"), bareL);
        bench::report(QStringLiteral("盘点更新 (s)"), post, QStringLiteral("bare log insert and update"), bareP);

        // 盘点盈亏查询 as the window runs it (查询 with every filter empty: the
        // rows counted with their footer sums, the first page shown) beside
        // the bare SELECT of its view.
        const QString view = QStringLiteral("select * from pdykcx_v");
        context.setOperatorCode(QStringLiteral("SYSTEM"));
        std::vector<double> bareQ, query;
        int shown = 0;
        for (int run = 0; run < 3; ++run) {
            bareQ.push_back(bench::seconds([&] { bench::readAll(db, view); }));
            server::ReportFrame window(server::stock::countReportKinds().at(1), context);
            window.show();
            query.push_back(bench::seconds([&] {
                window.BitBtn5Click();
                QCoreApplication::processEvents();
            }));
            if (!window.summaryGrid()->dataset())
                bench::fail(QStringLiteral("盘点盈亏查询 read no rows"));
            shown = window.summaryGrid()->dataset()->rowCount();
        }
        std::printf("盘点盈亏查询 rows: %d\n", shown);
        bench::report(QStringLiteral("盘点盈亏查询 (s)"), bench::median(query), QStringLiteral("bare view SELECT"),
                      bench::median(bareQ));
        const double ratio = std::max(list / bareL, post / bareP);
        std::printf("list %.2f s, posting %.2f s, query %.2f s (targets 10, 10, 2)\n", list, post,
                    bench::median(query));
        std::printf("ratio: %.2f (target 2)\n", ratio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
