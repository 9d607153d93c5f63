// Approval with settlement on an account set of 50,000 approved receipts (half
// of them archived): a 1,000-line receipt approved with a payment of it, a
// payment of 500 lines approved, and a supplier's open receipts listed as the
// lines of a payment. Each beside the bare SQL of the same writes and reads.
// Targets: the two approvals at most twice their bare SQL, the list under 1 s.
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "bench/support/BenchCluster.h"
#include "server/common/DocumentForm.h"
#include "server/common/Settlement.h"

using namespace bench;

namespace {

// Spread by i % 50 + 1 over 50 suppliers, this gives each one 500 live and 500 archived receipts.
// The receipt codes pad the number to five digits and lpad cuts longer ones, so above 99,999 codes
// would repeat.
constexpr int kReceipts = 25000;  // live, and as many archived
constexpr int kLines = 1000;
// At most kReceipts / 50, which it equals now: S02 has just 500 live receipts to fill the lines.
// With a larger value the LIMIT would yield fewer lines than the fkje written in the payment's
// header.
constexpr int kPaymentLines = 500;
// An approval uses up its document, so the seed makes 2 * kRuns of each kind: numbers 1 to 5 go
// through the project's code, 6 to 10 through the bare SQL.
constexpr int kRuns = 5;

// Suppliers S01..S50, receipts L00001.. (live) and A00001.. (archived) spread
// over them, approved, 1,000.00 each with 0 settled; receipts N1..N10 of S01
// unapproved with 1,000 lines each; payments P1..P10 of S02, 500 lines each
// settling 1.00 of S02's first 500 live receipts.
const char *const kData[] = {
    "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING",
    "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
    "INSERT INTO ckda (code, name) VALUES ('01', '总仓')",
    "INSERT INTO ryda (code, name, ywybz) VALUES ('Y1', '业务员', 1)",
    "INSERT INTO ghsda (code, name, ye) SELECT 'S' || lpad(i::text, 2, '0'), '供货商' || i, 1000000000"
    " FROM generate_series(1, 50) i",
    "INSERT INTO spda (code, name, lb, jldw, bzgg, mainghs, jhj, suilu)"
    " SELECT 'P' || lpad(i::text, 4, '0'), '货品' || i, '类别档案', '个', 1, 'S01', 1, 0 FROM generate_series(1, "
    "{lines}) i",
    "INSERT INTO cgsh001 (code, kdrq, kdr, ghs, ck, ywy, zje, yfje, zt)"
    " SELECT 'L' || lpad(i::text, 5, '0'), date '2026-01-01', 'SYSTEM', 'S' || lpad((i % 50 + 1)::text, 2, '0'),"
    " '01', 'Y1', 1000, 0, '审核入账' FROM generate_series(1, {receipts}) i",
    "INSERT INTO cgsh001bak (code, kdrq, kdr, ghs, ck, ywy, zje, yfje, zt)"
    " SELECT 'A' || lpad(i::text, 5, '0'), date '2025-01-01', 'SYSTEM', 'S' || lpad((i % 50 + 1)::text, 2, '0'),"
    " '01', 'Y1', 1000, 0, '审核入账' FROM generate_series(1, {receipts}) i",
    "INSERT INTO cgsh001 (code, kdrq, kdr, ghs, ck, ywy, zt)"
    " SELECT 'N' || r, date '2026-03-01', 'SYSTEM', 'S01', '01', 'Y1', '未审核' FROM generate_series(1, {runs2}) r",
    "INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je)"
    " SELECT 'N' || r, 'P' || lpad(g::text, 4, '0'), '货品' || g, 1, 1, 1"
    " FROM generate_series(1, {runs2}) r, generate_series(1, {lines}) g",
    "INSERT INTO cgfk001 (code, ghs, ywy, fkfs, fkje, kdrq, kdr, zt)"
    " SELECT 'P' || r, 'S02', 'Y1', '现金', {paymentLines}, date '2026-03-01', 'SYSTEM', '未审核'"
    " FROM generate_series(1, {runs2}) r",
    "INSERT INTO cgfk002 (code, cgdh, djje, yfje, fkje)"
    " SELECT 'P' || r, h.code, h.zje, 0, 1 FROM generate_series(1, {runs2}) r,"
    " (SELECT code, zje FROM cgsh001 WHERE ghs = 'S02' ORDER BY code LIMIT {paymentLines}) h",
    "INSERT INTO cgfk001 (code, ghs, ywy, fkfs, kdrq, kdr, zt) VALUES ('Q1', 'S03', 'Y1', '现金', date '2026-03-01',"
    " 'SYSTEM', '未审核')",
    "VACUUM ANALYZE",
};

// One line of the report: the median milliseconds of the project's code and of its bare SQL.
struct Figure
{
    const char *what;
    double project;
    double bare;
};

// Seeds one database, then times the three cases in turn on it. The approvals commit, so later
// runs see their effects; the listing uses S03, which neither approval case touches, and its
// expected count therefore holds.
void benchmark()
{
    Cluster cluster(Durability::Safe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);
    std::vector<Figure> figures;
    // Kept outside the block because the 1 s target is judged after the connection is gone.
    double listMs = 0;
    {
        // The block ends the life of this handle and of the context and services built on it, so
        // that removeDatabase below finds no connection still in use.
        QSqlDatabase db = cluster.open("bench", "bench");
        // Each statement runs by itself, outside a transaction, which the closing VACUUM requires.
        // The marks include their braces, so {lines} does not match inside {paymentLines} and the
        // order of the replacements is free.
        for (const char *sql : kData)
            exec(db, QString::fromUtf8(sql)
                         .replace("{lines}", QString::number(kLines))
                         .replace("{receipts}", QString::number(kReceipts))
                         .replace("{paymentLines}", QString::number(kPaymentLines))
                         .replace("{runs2}", QString::number(2 * kRuns)));
        const server::DocumentContext context{db, QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};
        const server::DocumentStore receipts(*server::findDocumentKind(QStringLiteral("Tcgrkd")), context);
        const server::SettlementService payments(*server::findDocumentKind(QStringLiteral("Tcgfkd")), context);

        // A 1,000-line receipt approved with a payment of its total, one transaction.
        std::vector<double> approve, approveBare;
        for (int run = 1; run <= kRuns; ++run) {
            server::NewSettlement s;
            s.party = QStringLiteral("S01");
            s.salesman = QStringLiteral("Y1");
            s.method = QStringLiteral("现金");
            // Each of the receipt's lines has je 1, so its total is kLines.
            s.amount = Decimal(kLines);
            s.withLine = true;
            approve.push_back(milliseconds([&] {
                if (!payments.approveWithSettlement(receipts, QStringLiteral("N%1").arg(run), s))
                    fail(QStringLiteral("receipt N%1 was not approved").arg(run));
            }));
            // The quotes are part of the string, ready to be joined into the SQL: run 1 gives
            // 'N6'.
            const QString code = QStringLiteral("'N%1'").arg(kRuns + run);
            const QString number = QStringLiteral("'B%1'").arg(run);
            approveBare.push_back(milliseconds([&] {
                exec(db, "BEGIN");
                // The N receipts are seeded without zje. The total has to be written before the
                // payment line below copies it into djje.
                exec(db, "UPDATE cgsh001 SET zje = (SELECT sum(je) FROM cgsh002 WHERE code = " + code
                             + ") WHERE code = " + code);
                // The condition on zt lets only an unapproved receipt change; for one already
                // approved the statement would succeed with no row updated.
                exec(db, "UPDATE cgsh001 SET shrq = '2026-03-01', shr = 'SYSTEM', zt = '审核入账' WHERE code = " + code
                             + " AND zt = '未审核'");
                // The result is not used, since the payment's code is already fixed as B1 to B5.
                // The half-open range takes in the whole day.
                exec(db, "SELECT count(*) FROM cgfk001 WHERE kdrq >= '2026-03-01' AND kdrq < '2026-03-02'");
                // The 1000 here and in the payment line is kLines written out; change them
                // together.
                exec(db, "INSERT INTO cgfk001 (code, kdrq, kdr, fkfs, zt, ywy, fkje, ghs) VALUES (" + number
                             + ", '2026-03-01', 'SYSTEM', '现金', '未审核', 'Y1', 1000, 'S01')");
                exec(db, "INSERT INTO cgfk002 (code, cgdh, djje, yfje, fkje) SELECT " + number + ", code, zje, 0, 1000"
                             " FROM cgsh001 WHERE code = " + code);
                exec(db, "UPDATE cgfk001 SET shrq = '2026-03-01', shr = 'SYSTEM', zt = '审核入账' WHERE code = "
                             + number + " AND zt = '未审核'");
                exec(db, "COMMIT");
            }));
        }
        // With five runs the median is the third fastest, so a single slow run, such as a first
        // one on cold caches, does not move the figure.
        figures.push_back({"approve a 1,000-line receipt with its payment", median(approve), median(approveBare)});

        // A payment of 500 lines approved: the lines checked, then the posting.
        std::vector<double> pay, payBare;
        // All ten payments settle 1.00 of the same 500 receipts. Together that is 10.00 of each
        // 1,000.00, so no run meets a receipt already settled in full.
        for (int run = 1; run <= kRuns; ++run) {
            pay.push_back(milliseconds([&] {
                if (!payments.approve(QStringLiteral("P%1").arg(run)))
                    fail(QStringLiteral("payment P%1 was not approved").arg(run));
            }));
            const QString code = QStringLiteral("'P%1'").arg(kRuns + run);
            payBare.push_back(milliseconds([&] {
                exec(db, "BEGIN");
                exec(db, "UPDATE cgfk001 SET shrq = '2026-03-01', shr = 'SYSTEM', zt = '审核入账' WHERE code = " + code
                             + " AND zt = '未审核'");
                exec(db, "COMMIT");
            }));
        }
        figures.push_back({"approve a payment of 500 lines", median(pay), median(payBare)});

        // A supplier's open receipts (live and archived) as the lines of a payment.
        const server::DocumentStore &paymentStore = payments.store();
        std::vector<double> list, listBare;
        for (int run = 0; run < kRuns; ++run) {
            list.push_back(milliseconds([&] {
                // Every run refills the same payment Q1. Lines left over from the run before would
                // make the count below too high.
                if (!paymentStore.refillSettlementLines(QStringLiteral("Q1"), QStringLiteral("S03")))
                    fail(QStringLiteral("the open receipts were not listed"));
                // 2 * 25000 / 50 = 1000, the supplier's live and archived receipts. Reading the
                // lines back is part of the measured time.
                if (paymentStore.lines(QStringLiteral("Q1")).size() != 2 * kReceipts / 50)
                    fail(QStringLiteral("the open receipts were not all listed"));
            }));
            listBare.push_back(milliseconds([&] {
                // Only the read is repeated here, with no lines written, so this pair does not
                // compare equal work. A null yfje counts as nothing settled.
                readAll(db,
                        "SELECT code, zje, yfje FROM cgshcx_v WHERE ghs = 'S03' AND zt = '审核入账'"
                        " AND zje > coalesce(yfje, 0) ORDER BY code",
                        Cursor::ForwardOnly);
            }));
        }
        listMs = median(list);
        figures.push_back({"list a supplier's open receipts", listMs, median(listBare)});
    }
    QSqlDatabase::removeDatabase("bench");

    double worst = 0;
    for (const Figure &f : figures) {
        std::printf("%-48s project %8.2f ms   bare SQL %8.2f ms   ratio %.2f\n", f.what, f.project, f.bare,
                    f.project / f.bare);
        // Leaves out the listing, which has a time target instead of a ratio. This compares
        // addresses, so f must stay a reference and the listing must stay the last figure added.
        if (&f != &figures.back())
            worst = std::max(worst, f.project / f.bare);
    }
    std::printf("open receipts listed within 1 s: %s\n", listMs < 1000 ? "yes" : "no");
    std::printf("ratio: %.2f (target 2)\n", worst);
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    // Qt's SQL drivers need an application object; no window is opened, so the core one is enough.
    QCoreApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_settlement: %s\n", qPrintable(f.what));
        return 1;
    }
    // A missed target still ends with 0 and shows only in the printed figures; 1 means that a step
    // failed.
    return 0;
}
