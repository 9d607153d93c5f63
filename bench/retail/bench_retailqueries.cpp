// The retail sales queries on the large generated set (200,000 goods,
// 1,000,000 till sale lines): 查询 of each window with empty filters over a
// period covering every sale, until its rows and footers show, under 2 seconds
// each, beside the bare SQL of the same statement (built from the window's row)
// read to its end. Run by hand; the last line is the slowest window against
// its bare statement.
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
#include "platform/Sql.h"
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
    server::ReportKind kind;  // its summary statement, bare
};

// The window's summary statement as the frame builds it, over a period covering
// every sale; unsorted (the window sorts a page of it).
QString bareStatement(const server::ReportKind &kind)
{
    const server::ReportQuery &q = kind.summary;
    const QString period = QStringLiteral("%1 >= '1900-01-01' AND %1 <= '2100-01-01'").arg(kind.periodColumn);
    QString from = q.from;
    QStringList where;
    if (!q.condition.isEmpty())
        where << u'(' + q.condition + u')';
    if (from.contains(server::kPeriodMark))
        from.replace(server::kPeriodMark, u'(' + period + u')');
    else
        where << period;
    QString statement = QStringLiteral("SELECT %1 FROM %2").arg(q.select, from);
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where.join(u" AND ");
    if (!q.groupBy.isEmpty())
        statement += QStringLiteral(" GROUP BY ") + q.groupBy;
    return statement;
}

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
        // The context closes and removes the connection when it goes: made first, it goes last.
        AppContext context;
        QSqlDatabase db = cluster.open(QStringLiteral("bench"), AppContext::connectionName());
        // With its session settings kept, as the programs open it: a count read
        // on a second connection takes the same.
        db.close();
        if (!platform::sql::openSession(db, {QStringLiteral("SET jit = off")}))
            bench::fail(QStringLiteral("cannot open the set again"));
        auto row = [](const char *className) {
            return [className](AppContext &c) {
                return new server::ReportFrame(*retail::findRetailReport(QString::fromLatin1(className)), c);
            };
        };
        auto kindOf = [](const char *className) { return *retail::findRetailReport(QString::fromLatin1(className)); };
        const QList<Case> cases = {
            {"Txsdcx", [](AppContext &c) { return new Txsdcx(c); }, kindOf("Txsdcx")},
            {"Tspxshz", row("Tspxshz"), kindOf("Tspxshz")},
            {"Tspxsml", row("Tspxsml"), kindOf("Tspxsml")},
            {"Tcxspxscx", row("Tcxspxscx"), kindOf("Tcxspxscx")},
            {"Tghsxscx", row("Tghsxscx"), kindOf("Tghsxscx")},
            {"Tlbxscx", [](AppContext &c) { return new server::ReportFrame(QStringLiteral("Tlbxscx"), c); },
             *server::findReportKind(QStringLiteral("Tlbxscx"))},
            {"Thyxfcx", [](AppContext &c) { return new server::ReportFrame(Thyxfcx::purchasesKind(), c); },
             Thyxfcx::purchasesKind()},
            {"Tsdxscx", [](AppContext &c) { return new server::ReportFrame(Tsdxscx::daysKind(), c); },
             Tsdxscx::daysKind()},
        };
        double worst = 0;
        for (const Case &c : cases) {
            std::unique_ptr<server::ReportFrame> frame(c.make(context));
            frame->setPeriod(QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(QDate(2100, 1, 1), QTime(0, 0)));
            frame->show();
            const QString bareSql = bareStatement(c.kind);
            bench::readAll(db, bareSql, bench::Cursor::ForwardOnly);  // the same warm caches for both
            // The first rows, then their count and footers (read in the background for a large result).
            double window = 0;
            const double complete = bench::seconds([&] {
                window = bench::seconds([&] {
                    frame->Button1Click();
                    QCoreApplication::processEvents();
                });
                if (frame->summaryGrid()->dataset())
                    frame->summaryGrid()->dataset()->waitForCount();
                QCoreApplication::processEvents();
            });
            const double bare = bench::seconds([&] { bench::readAll(db, bareSql, bench::Cursor::ForwardOnly); });
            const int rows = frame->summaryGrid()->dataset() ? frame->summaryGrid()->dataset()->rowCount() : -1;
            std::printf(
                "%-10s %8d rows  first page %6.3f s (target < %.0f s)%s  complete %6.3f s  bare %6.3f s  "
                "ratio %.2f\n",
                c.name, rows, window, kTarget, window < kTarget ? "" : "  TOO SLOW", complete, bare, complete / bare);
            worst = std::max(worst, complete / bare);
        }
        db = QSqlDatabase();
        std::printf("ratio: %.2f (target %.0f)\n", worst, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
