// The retail sales queries on the large generated set (200,000 goods,
// 1,000,000 till sale lines): 查询 of each window with empty filters over a
// period covering every sale, until its rows and footers show, under 2 seconds
// each, beside the bare SQL of the same grouping read to its end. Run by hand;
// the last line is the slowest window against its bare statement.
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "server/common/AppContext.h"
#include "server/common/ReportFrame.h"
#include "server/retail/RetailQueries.h"
#include "server/retail/RetailReports.h"

namespace {

constexpr double kTarget = 2.0;
constexpr double kTargetRatio = 3.0;

struct Case
{
    const char *name;
    std::function<server::ReportFrame *(AppContext &)> make;
    QString bare;  // the same rows, bare
};

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    QApplication app(argc, argv);
    try {
        QTemporaryDir settings;
        qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
        bench::Cluster cluster;
        bench::restoreLargeSet(cluster, QStringLiteral("bench"));
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        AppContext context;
        const QString period = QStringLiteral(" WHERE xsrq >= '1900-01-01' AND xsrq <= '2100-01-01'");
        auto row = [](const char *className) {
            return [className](AppContext &c) {
                return new server::ReportFrame(*retail::findRetailReport(QString::fromLatin1(className)), c);
            };
        };
        const QList<Case> cases = {
            {"Txsdcx", [](AppContext &c) { return new Txsdcx(c); },
             QStringLiteral("SELECT * FROM spxs_m") + period + QStringLiteral(" ORDER BY xsrq, xsid")},
            {"Tspxshz", row("Tspxshz"),
             QStringLiteral("SELECT spcode, name, lb, jldw, barcode, sum(sl), sum(xsje), sum(zkje), ghscode, mainghs, "
                            "suilu FROM sprxshz_v")
                 + period + QStringLiteral(" GROUP BY spcode, name, lb, jldw, barcode, mainghs, ghscode, suilu")},
            {"Tspxsml", row("Tspxsml"),
             QStringLiteral("SELECT spcode, name, jhj, dj, sum(sl), sum(xsje), sum(zkje) FROM sprxshz_v") + period
                 + QStringLiteral(" AND dj <> 0 GROUP BY spcode, name, lb, jldw, barcode, jhj, dj, mainghs, ghscode "
                                  "HAVING sum(sl) <> 0")},
            {"Tcxspxscx", row("Tcxspxscx"), QStringLiteral("SELECT * FROM cxspxscx_v") + period},
            {"Tghsxscx", row("Tghsxscx"),
             QStringLiteral("SELECT ghscode, ghsname, sum(je), sum(zkje), sum(jhje), sum(mlje) FROM ghsxscx_v") + period
                 + QStringLiteral(" GROUP BY ghscode, ghsname")},
            {"Tlbxscx", [](AppContext &c) { return new server::ReportFrame(QStringLiteral("Tlbxscx"), c); },
             QStringLiteral("SELECT lb, sum(sl), sum(je), sum(zkje), sum(jjje) FROM lbxshz_v") + period
                 + QStringLiteral(" GROUP BY lb")},
            {"Thyxfcx", [](AppContext &c) { return new server::ReportFrame(Thyxfcx::purchasesKind(), c); },
             QStringLiteral("SELECT * FROM hyxf_v") + period},
            {"Tsdxscx", [](AppContext &c) { return new server::ReportFrame(Tsdxscx::daysKind(), c); },
             QStringLiteral("SELECT xsrq, sum(xsje), sum(zkje), count(*), avg(xsje) FROM spxs_m") + period
                 + QStringLiteral(" GROUP BY xsrq")},
        };
        double worst = 0;
        for (const Case &c : cases) {
            std::unique_ptr<server::ReportFrame> frame(c.make(context));
            frame->setPeriod(QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
            frame->show();
            bench::readAll(db, c.bare, bench::Cursor::ForwardOnly);  // the same warm caches for both
            const double window = bench::seconds([&] {
                frame->Button1Click();
                QCoreApplication::processEvents();
            });
            const double bare = bench::seconds([&] { bench::readAll(db, c.bare, bench::Cursor::ForwardOnly); });
            const int rows = frame->summaryGrid()->dataset() ? frame->summaryGrid()->dataset()->rowCount() : -1;
            std::printf("%-10s %8d rows %8.3f s (target < %.0f s)%s   bare %8.3f s   ratio %.2f\n", c.name, rows,
                        window, kTarget, window < kTarget ? "" : "  TOO SLOW", bare, window / bare);
            worst = std::max(worst, window / bare);
        }
        db = QSqlDatabase();
        std::printf("ratio: %.2f (target %.0f)\n", worst, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
