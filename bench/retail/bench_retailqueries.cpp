// The retail sales queries on the large generated set (200,000 goods,
// 1,000,000 till sale lines): 查询 of each window with empty filters over a
// period covering every sale, until its rows and footers show, under 2 seconds
// each, beside the bare SQL of the same statement (built from the window's row)
// read to its end. Before the timings, goods codes in several letter cases and
// beyond ASCII join the set, and the windows that order their snapshot by
// declared keys are checked to give every sort the same rows in the same
// order as with every column as the tail. Run by hand; the last line is the
// slowest window against its bare statement.
#include <QApplication>
#include <QCryptographicHash>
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

// Goods whose codes and names differ only in letter case or go beyond ASCII,
// and till lines that spell the codes in several cases.
void addCodeVariants(const bench::Cluster &cluster, const QString &database)
{
    cluster.psql(database, QStringLiteral(R"sql(
        ALTER TABLE spda DISABLE TRIGGER USER;
        ALTER TABLE spxs_s DISABLE TRIGGER USER;
        INSERT INTO spda (code, name, lb, mainghs, jldw, barcode)
        SELECT v.code, v.name, s.lb, s.mainghs, s.jldw, v.code
        FROM (SELECT * FROM spda ORDER BY id LIMIT 1) s
        CROSS JOIN (VALUES ('Abc01', 'Cola'), ('饮料01', '可乐'), ('YL02', 'COLA'), ('yl-3', 'cola')) v(code, name);
        INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)
        SELECT l.xsid, v.code, l.dj, l.sl, l.je, l.zk, l.zkje, l.xsrq, l.sfcx, l.jhj
        FROM (SELECT * FROM spxs_s ORDER BY id LIMIT 40) l
        CROSS JOIN (VALUES ('abc01'), ('ABC01'), ('Abc01'), ('饮料01'), ('YL02'), ('yl02'), ('YL-3')) v(code);
        ALTER TABLE spda ENABLE TRIGGER USER;
        ALTER TABLE spxs_s ENABLE TRIGGER USER;
        ANALYZE spda;
        ANALYZE spxs_s;)sql"));
}

// The rows of a dataset in its order, as one hash.
QByteArray orderedRows(const platform::Dataset &dataset, int *rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *rows = 0;
    const bool ok = dataset.readAll([&](const QVariantList &row) {
        for (const QVariant &v : row)
            hash.addData((v.isNull() ? QStringLiteral("\\N") : v.toString()).toUtf8() + '\t');
        hash.addData("\n");
        ++*rows;
    });
    if (!ok)
        bench::fail(dataset.lastError().text());
    return hash.result();
}

// Every sort the window offers (its own, and each column either way) orders
// the snapshot with the window's keys as the tail exactly as with every
// column as the tail (the order before the keys were declared): the same
// rows (so no row more or less either way) in the same sequence.
void checkKeyOrder(QSqlDatabase db, const char *name, const server::ReportKind &kind, const QString &statement)
{
    const server::ReportQuery &q = kind.summary;
    if (q.keys.isEmpty())
        return;
    std::unique_ptr<platform::Dataset> before(platform::Dataset::query(db, statement));
    std::unique_ptr<platform::Dataset> keyed(platform::Dataset::query(db, statement));
    before->setSnapshot(true);
    keyed->setSnapshot(true);
    keyed->setKeyFields(q.keys);
    QList<QList<platform::SortKey>> sorts{q.sort};
    for (const platform::GridColumn &column : q.columns)
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
            sorts.append({{column.field, order}});
    double beforeTime = 0, keyedTime = 0;
    int rows = 0;
    for (const QList<platform::SortKey> &sort : sorts) {
        before->setSort(sort);
        keyed->setSort(sort);
        // The first sort takes the snapshot, the others sort it again, as the window does.
        beforeTime += bench::seconds([&] {
            if (!(before->isActive() ? before->requery() : before->open()))
                bench::fail(before->lastError().text());
        });
        keyedTime += bench::seconds([&] {
            if (!(keyed->isActive() ? keyed->requery() : keyed->open()))
                bench::fail(keyed->lastError().text());
        });
        int keyedRows = 0;
        if (orderedRows(*before, &rows) != orderedRows(*keyed, &keyedRows) || rows != keyedRows)
            bench::fail(
                QStringLiteral("%1: the rows differ in the order by %2").arg(QLatin1String(name), sort.first().field));
    }
    std::printf(
        "%-10s %8d rows  %d sorts equal with the keys (%s) and with every column; "
        "snapshot and sorts %.2f s keyed against %.2f s\n",
        name, rows, int(sorts.size()), qPrintable(q.keys.join(u", ")), keyedTime, beforeTime);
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
        addCodeVariants(cluster, QStringLiteral("bench"));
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
        for (const Case &c : cases)
            checkKeyOrder(db, c.name, c.kind, bareStatement(c.kind));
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
