// Approving a 1,000-line purchase receipt against a 1,000-line purchase order:
// the approving update with its posting triggers, against the bare SQL that
// changes the same rows (receipt state, stock rows, order lines, order state,
// supplier balance) with every trigger switched off. Both run in one private
// cluster, alternately, each inside a transaction that is rolled back.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <cstdio>
#include <vector>

#include "bench/support/BenchCluster.h"

using namespace bench;

namespace {

constexpr int kLines = 1000;      // lines of the receipt and of its order
constexpr int kGoods = 5000;      // goods in the archive
constexpr int kOtherOrders = 10;  // other open orders of kLines lines each
constexpr int kRuns = 15;

// Goods P000001..; order B1 and receipt R1 over goods 1..kLines (10 each, so
// the receipt serves the order in full); other open orders over other goods.
// Lines are loaded with triggers off and the totals set once.
const char *const kData[] = {
    "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING",
    "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
    "INSERT INTO ckda (code, name) VALUES ('01', '总仓'), ('02', '分仓'), ('03', '门店')",
    "INSERT INTO ghsda (code, name) VALUES ('G1', '供货商一'), ('G2', '供货商二')",
    "INSERT INTO spda (code, name, lb, qckc) SELECT 'P' || lpad(i::text, 6, '0'), '货品' || i, '类别档案', 50"
    " FROM generate_series(1, {goods}) i",
    "SET session_replication_role = replica",
    "INSERT INTO cgdd001 (code, kdr, ghs) SELECT 'D' || o, 'SYSTEM', 'G2' FROM generate_series(1, {orders}) "
    "o",
    "INSERT INTO cgdd002 (code, spcode, sl, dj, je) SELECT 'D' || o, 'P' || lpad(({lines} + g)::text, 6, "
    "'0'), 10, 1, 10"
    " FROM generate_series(1, {orders}) o, generate_series(1, {lines}) g ORDER BY o, g",
    "INSERT INTO cgdd001 (code, kdr, ghs) VALUES ('B1', 'SYSTEM', 'G1')",
    "INSERT INTO cgdd002 (code, spcode, sl, dj, je) SELECT 'B1', 'P' || lpad(g::text, 6, '0'), 10, 2, 20"
    " FROM generate_series(1, {lines}) g",
    "INSERT INTO cgsh001 (code, kdr, ghs, ck) VALUES ('R1', 'SYSTEM', 'G1', '01')",
    "INSERT INTO cgsh002 (code, spcode, sl, dj, je, ddcode) SELECT 'R1', 'P' || lpad(g::text, 6, '0'), 10, "
    "2, 20, 'B1'"
    " FROM generate_series(1, {lines}) g",
    "UPDATE cgdd001 h SET zje = (SELECT sum(je) FROM cgdd002 l WHERE l.code = h.code)",
    "UPDATE cgsh001 h SET zje = (SELECT sum(je) FROM cgsh002 l WHERE l.code = h.code)",
    "SET session_replication_role = DEFAULT",
    "VACUUM ANALYZE",
};

const char *const kApprove =
    "UPDATE cgsh001 SET zt = '审核入账', shr = 'SYSTEM', shrq = localtimestamp(0)"
    " WHERE code = 'R1' AND zt = '未审核'";

// What the triggers do for this receipt, written directly.
const char *const kBare =
    "WITH head AS (UPDATE cgsh001 SET zt = '审核入账', shr = 'SYSTEM', shrq = localtimestamp(0)"
    "              WHERE code = 'R1' AND zt = '未审核' RETURNING zje),"
    " stock AS (UPDATE spkcda k SET kcsl = k.kcsl + l.sl FROM cgsh002 l"
    "           WHERE l.code = 'R1' AND k.ckcode = '01' AND k.spcode = l.spcode RETURNING 1),"
    " served AS (UPDATE cgdd002 d SET shsl = d.shsl + l.sl FROM cgsh002 l"
    "            WHERE l.code = 'R1' AND d.code = l.ddcode AND d.spcode = l.spcode RETURNING 1),"
    " done AS (UPDATE cgdd001 SET zt = '执行完毕' WHERE code = 'B1' RETURNING 1)"
    " UPDATE ghsda SET ye = ye + (SELECT zje FROM head) WHERE code = 'G1'";

// The posted state that both ways must reach.
const char *const kCheck =
    "SELECT format('%s %s %s %s %s', (SELECT zt FROM cgsh001 WHERE code = 'R1'),"
    " (SELECT count(*) FROM cgdd002 WHERE code = 'B1' AND shsl = 10),"
    " (SELECT zt FROM cgdd001 WHERE code = 'B1'),"
    " (SELECT sum(kcsl) FROM spkcda WHERE ckcode = '01'),"
    " (SELECT ye FROM ghsda WHERE code = 'G1'))";

double timedRun(const QSqlDatabase &db, bool bare, QString *state)
{
    exec(db, "BEGIN");
    if (bare)
        exec(db, "SET LOCAL session_replication_role = replica");
    QElapsedTimer timer;
    timer.start();
    exec(db, bare ? kBare : kApprove);
    const qint64 ns = timer.nsecsElapsed();
    *state = scalar(db, kCheck);
    exec(db, "ROLLBACK");
    exec(db, "VACUUM cgsh001, cgdd001, cgdd002, spkcda, ghsda");
    return double(ns) / 1e6;
}

void benchmark()
{
    Cluster cluster;
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);

    {
        QSqlDatabase db = cluster.open("bench", "bench");
        for (const char *sql : kData)
            exec(db, QString::fromUtf8(sql)
                         .replace("{goods}", QString::number(kGoods))
                         .replace("{lines}", QString::number(kLines))
                         .replace("{orders}", QString::number(kOtherOrders)));

        std::vector<double> triggered, bare;
        QString expected;
        for (int run = 0; run < kRuns; ++run) {
            // Alternate which goes first so neither profits from warmer caches.
            for (const bool isBare : {run % 2 == 1, run % 2 == 0}) {
                QString state;
                (isBare ? bare : triggered).push_back(timedRun(db, isBare, &state));
                if (expected.isEmpty())
                    expected = state;
                if (state != expected)
                    fail("posted states differ: " + state + " vs " + expected);
            }
        }
        const double t = median(triggered), b = median(bare);
        std::printf("approve a %d-line purchase receipt against a %d-line order (%d goods, %d other orders)\n", kLines,
                    kLines, kGoods, kOtherOrders);
        std::printf("posted state: %s\n", qPrintable(expected));
        std::printf("triggers (approving update):  %8.2f ms (median of %d)\n", t, kRuns);
        std::printf("bare SQL (same rows changed): %8.2f ms (median of %d)\n", b, kRuns);
        std::printf("ratio: %.2f (target 1.5)\n", t / b);
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_receipt_posting: %s\n", qPrintable(failure.what));
        return 1;
    }
    return 0;
}
