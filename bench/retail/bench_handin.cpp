// The cashier's hand-in on the large generated set (200,000 goods, 1,000,000
// till sale lines) for a cashier holding 2,000 unsettled sales: loading the
// cashier's payments and saving the hand-in through the window, each under
// 1 second, beside the bare SQL of the same work (the summing query; the
// window's inserts and its delete of the loaded ids in one transaction). Run
// by hand; the last line is the save against its bare statements.
#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "bench/support/LargeSet.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/retail/Tsyjk.h"

namespace {

constexpr double kTarget = 1.0;
constexpr double kTargetRatio = 3.0;
constexpr int kSales = 2000;
const QString kCashier = QStringLiteral("BH1");

void figure(const char *what, double s, double target)
{
    std::printf("%-44s %8.3f s (target < %.0f s)%s\n", what, s, target, s < target ? "" : "  TOO SLOW");
}

// The cashier's sales, each paid by one of two methods.
void addSales(const QSqlDatabase &db)
{
    bench::exec(db, QStringLiteral("INSERT INTO skyda (skyid, skyname) VALUES ('BH1', '基准收银员') "
                                   "ON CONFLICT DO NOTHING"));
    bench::exec(db, QStringLiteral("INSERT INTO syfkfs (code, name) VALUES ('BH1', '基准现金'), ('BH2', '基准刷卡') "
                                   "ON CONFLICT DO NOTHING"));
    bench::exec(db, QStringLiteral("INSERT INTO spxs_m (xsid, xsrq, skyid, xsje, zkje) "
                                   "SELECT 'BH' || lpad(g::text, 6, '0'), now(), 'BH1', 10 + g % 7, 0 "
                                   "FROM generate_series(1, %1) g")
                        .arg(kSales));
    bench::exec(db, QStringLiteral("INSERT INTO syfk (xsid, xsrq, fkfsid, fkje) "
                                   "SELECT 'BH' || lpad(g::text, 6, '0'), now(), "
                                   "CASE WHEN g % 3 = 0 THEN 'BH2' ELSE 'BH1' END, 10 + g % 7 "
                                   "FROM generate_series(1, %1) g")
                        .arg(kSales));
    bench::exec(db, QStringLiteral("ANALYZE syfk"));
    bench::exec(db, QStringLiteral("ANALYZE spxs_m"));
}

const char *const kSums = "SELECT name, sum(fkje) FROM syjk_v WHERE zt = '未结款' AND skyid = 'BH1' GROUP BY name";

double bareLoad(const QSqlDatabase &db)
{
    return bench::seconds([&] { bench::readAll(db, QString::fromUtf8(kSums)); });
}

// The bare save, the window's statements without the window: the hand-in rows
// and the delete of the loaded payment ids in one transaction, rolled back.
double bareSave(const QSqlDatabase &db)
{
    const QString ids = bench::scalar(db,
                                      QStringLiteral("SELECT array_agg(p.id) FROM syfk p JOIN spxs_m m "
                                                     "ON m.xsid = p.xsid WHERE p.zt = '未结款' AND m.skyid = 'BH1'"));
    return bench::seconds([&] {
        bench::exec(db, QStringLiteral("BEGIN"));
        bench::exec(db,
                    QStringLiteral("INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES "
                                   "(current_date, 'BH1', '基准现金', 0, 0), (current_date, 'BH1', '基准刷卡', 0, 0)"));
        bench::exec(db, QStringLiteral("DELETE FROM syfk WHERE zt = '未结款' AND id = ANY ('%1'::integer[])").arg(ids));
        bench::exec(db, QStringLiteral("ROLLBACK"));
    });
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
        addSales(db);
        std::printf("till payments: %s, unsettled of the cashier: %d\n",
                    qPrintable(bench::scalar(db, QStringLiteral("SELECT count(*) FROM syfk"))), kSales);
        platform::MessageBox::setAnswerer([](const platform::MessageRequest &) { return QMessageBox::Yes; });

        Tsyjk window(context);
        // Warm the caches the same way for both.
        bareLoad(db);
        const double load = bench::seconds([&] {
            if (!window.loadCashier(kCashier))
                bench::fail("the cashier's payments did not load");
        });
        const double bare = bareLoad(db);
        figure("load the cashier (2,000 unsettled sales)", load, kTarget);
        std::printf("%-44s %8.3f s\n", "bare summing query", bare);

        bareSave(db);  // warms the caches the same way for the window's save
        const double bareWrite = bareSave(db);
        window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(kCashier);
        const double save = bench::seconds([&] { window.Button1Click(); });
        if (bench::scalar(db, QStringLiteral("SELECT count(*) FROM syjkb WHERE syy = 'BH1'")) != QStringLiteral("2"))
            bench::fail("the hand-in was not recorded");
        figure("save the hand-in", save, kTarget);
        std::printf("%-44s %8.3f s\n", "bare inserts and delete", bareWrite);
        std::printf("load ratio: %.2f\n", load / bare);
        platform::MessageBox::setAnswerer({});
        db = QSqlDatabase();
        std::printf("ratio: %.2f (target %.0f)\n", save / bareWrite, kTargetRatio);
    } catch (const bench::Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
