// The trade documents on a large account set (200,000 goods, 1,000,000 lines
// of approved deliveries): pulling a 2,000-line order into a receipt (each
// inserted line fires the total trigger), the delivery's stock test over 2,000
// lines, and a typed goods code on a delivery with the customer's last price.
// Each beside the bare SQL of the same work, in one private cluster.
// Targets: 2 s, 1 s and 50 ms.
#include <QApplication>
#include <QSqlDatabase>
#include <cstdio>
#include <vector>

#include "bench/support/BenchCluster.h"
#include "platform/DataGrid.h"
#include "server/common/DocumentForm.h"
#include "server/trade/PullSourceDialog.h"

using namespace bench;

namespace {

constexpr int kGoods = 200000;
// Codes are padded to five digits with lpad, which cuts longer text, so from 100000 on codes would
// repeat. Dates advance one day per 200 deliveries, ending at 2025-09-08.
constexpr int kDeliveries = 50000;
constexpr int kDeliveryLines = 20;  // 1,000,000 lines
// Length of O1 and of D1. It must be at least 1999, as the stock test alters line P001999, and
// below 5000, so that the typed codes are new to D1. The figure titles spell out 2,000 themselves.
constexpr int kLines = 2000;
// An odd count gives the median a real middle run. It is also the number of lines the typed-code
// part adds to D1.
constexpr int kRuns = 5;

// Goods P000001.. with stock in one warehouse; 100 customers; approved
// deliveries A00001.. of 20 lines each; order O1 of 2,000 lines of supplier
// S01; receipt R1; delivery D1 of 2,000 lines to customer K001.
const char *const kData[] = {
    "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING",
    "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
    "INSERT INTO ckda (code, name) VALUES ('01', '总仓')",
    "INSERT INTO ryda (code, name, ywybz) VALUES ('Y1', '业务员', 1)",
    "INSERT INTO ghsda (code, name) VALUES ('S01', '供货商')",
    "INSERT INTO khda (code, name) SELECT 'K' || lpad(i::text, 3, '0'), '客户' || i FROM generate_series(1, 100) i",
    "SET session_replication_role = replica",
    "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, pfj, suilu)"
    " SELECT 'P' || lpad(i::text, 6, '0'), '货品' || i, '类别档案', '个', 12, '69' || lpad(i::text, 11, '0'),"
    " 'S01', 2.5, 3.5, 17 FROM generate_series(1, {goods}) i",
    "INSERT INTO spkcda (ckcode, spcode, kcsl, kkdl) SELECT '01', code, 100, 0 FROM spda",
    "INSERT INTO xsch001 (code, kdrq, kdr, kh, ck, ywy, zt)"
    " SELECT 'A' || lpad(i::text, 5, '0'), date '2025-01-01' + i / 200, 'SYSTEM',"
    " 'K' || lpad((i % 100 + 1)::text, 3, '0'), '01', 'Y1', '审核入账' FROM generate_series(1, {deliveries}) i",
    "INSERT INTO xsch002 (code, spcode, spname, sl, dj, sui, je, jhj)"
    " SELECT 'A' || lpad(i::text, 5, '0'), 'P' || lpad(((i * 37 + g * 9973) % {goods} + 1)::text, 6, '0'), 'x',"
    " 1, 3 + g / 100.0, 0, 3, 2.5 FROM generate_series(1, {deliveries}) i, generate_series(1, {dlines}) g",
    "INSERT INTO cgdd001 (code, kdrq, kdr, ghs, zt, zzzx) VALUES ('O1', '2026-03-01', 'SYSTEM', 'S01', '正在执行', 0)",
    "INSERT INTO cgdd002 (code, spcode, spname, jldw, bzgg, sl, shsl, dj, sui, je)"
    " SELECT 'O1', 'P' || lpad(g::text, 6, '0'), '货品' || g, '个', 12, 25, 10, 2, 17, 58.5"
    " FROM generate_series(1, {lines}) g",
    "INSERT INTO cgsh001 (code, kdrq, kdr, fplx, ghs, ck, ywy, zt)"
    " VALUES ('R1', '2026-03-01', 'SYSTEM', '增值税发票', 'S01', '01', 'Y1', '未审核')",
    "INSERT INTO xsch001 (code, kdrq, kdr, kh, ck, ywy, zt)"
    " VALUES ('D1', '2026-03-01', 'SYSTEM', 'K001', '01', 'Y1', '未审核')",
    "INSERT INTO xsch002 (code, spcode, spname, sl, dj, sui, je)"
    " SELECT 'D1', 'P' || lpad(g::text, 6, '0'), '货品' || g, 50, 3, 0, 150 FROM generate_series(1, {lines}) g",
    "SET session_replication_role = DEFAULT",
    "VACUUM ANALYZE",
};

// Seeds one account set, then times each task through the form and as bare SQL in alternate runs
// on the same connection, so both sides meet the same data. Results are checked as well as timed,
// so a run that did nothing cannot pass as a fast one. The typed-code part comes last because it
// lengthens D1, which the stock test needs at 2,000 lines.
void benchmark()
{
    Cluster cluster(Durability::Safe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);
    std::vector<Figure> figures;
    {
        QSqlDatabase db = cluster.open("bench", "bench");
        // The order matters, and so does the single connection: session_replication_role lasts for
        // the session, and as replica it keeps ordinary triggers and foreign key checks out of the
        // bulk load. It is back to DEFAULT before anything is timed, so the pull does fire its
        // trigger. VACUUM cannot run inside a transaction, so the statements go one by one.
        for (const char *sql : kData)
            exec(db, QString::fromUtf8(sql)
                         .replace("{goods}", QString::number(kGoods))
                         .replace("{deliveries}", QString::number(kDeliveries))
                         .replace("{dlines}", QString::number(kDeliveryLines))
                         .replace("{lines}", QString::number(kLines)));
        const server::DocumentContext context{db, QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};

        // The pull: party, deletion, 2,000 inserts each firing the total trigger, the total.
        const PullSourceKind &pullKind = pullSourceKinds().first();
        std::vector<double> pull, pullBare;
        {
            // Built outside the timed lambdas, so opening the window counts in no run.
            server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), context);
            for (int run = 0; run < kRuns; ++run) {
                pull.push_back(milliseconds([&] {
                    if (!form.documentStore().replaceLines(
                            QStringLiteral("R1"), QStringLiteral("ghs"), QStringLiteral("S01"),
                            QString::fromUtf8(pullKind.insertLines), QStringLiteral("O1")))
                        fail("the pull failed");
                    // The store writes to the database; the reload brings the new lines into the
                    // form, where lineCount below reads them. The SELECT after the bare COMMIT is
                    // its counterpart.
                    form.reloadCurrent();
                }));
                if (form.lineCount() != kLines)
                    fail("the receipt does not hold the order's lines");
                // Leaves R1 with the same lines as the form did, so from the second run on both
                // sides delete 2,000 lines before inserting. Only the form's first run finds R1
                // empty.
                pullBare.push_back(milliseconds([&] {
                    exec(db, "BEGIN");
                    exec(db, "SELECT zt FROM cgsh001 WHERE code = 'R1' FOR UPDATE");
                    exec(db, "UPDATE cgsh001 SET ghs = 'S01' WHERE code = 'R1'");
                    exec(db, "DELETE FROM cgsh002 WHERE code = 'R1'");
                    // The same insert text as the form uses, with the placeholders replaced by
                    // literals. The table's triggers fire here too, so the ratio shows what the
                    // form adds to the database's own work.
                    exec(db,
                         QString::fromUtf8(pullKind.insertLines).replace(":code", "'R1'").replace(":source", "'O1'"));
                    exec(db,
                         "UPDATE cgsh001 SET zje = (SELECT coalesce(sum(je), 0) FROM cgsh002 WHERE code = 'R1')"
                         " WHERE code = 'R1'");
                    exec(db, "COMMIT");
                    readAll(db, "SELECT * FROM cgsh002 WHERE code = 'R1' ORDER BY id", Cursor::ForwardOnly);
                }));
            }
        }
        // The last value is the target in milliseconds.
        figures.push_back({"pull a 2,000-line order into a receipt", median(pull), median(pullBare), 2000});

        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Txschd")), context);
        if (form.currentCode() != u"D1")
            fail("the delivery window did not open on D1");
        // The stock test over the delivery's 2,000 lines (one of them beyond the stock).
        exec(db, "UPDATE xsch002 SET sl = 101 WHERE code = 'D1' AND spcode = 'P001999'");
        const QString stockSql = QString::fromUtf8(form.documentKind().approveCheckStatement);
        std::vector<double> stock, stockBare;
        for (int run = 0; run < kRuns; ++run) {
            stock.push_back(milliseconds([&] {
                if (form.documentStore().approveCheck(QStringLiteral("D1"),
                                                      {{QStringLiteral("ck"), QStringLiteral("01")}})
                    != u"货品1999")
                    fail("the stock test missed the line beyond the stock");
            }));
            stockBare.push_back(milliseconds([&] {
                // The colon keeps :code from matching inside :ckcode, so the order of the two
                // replacements does not matter.
                readAll(db, QString(stockSql).replace(":ckcode", "'01'").replace(":code", "'D1'"), Cursor::ForwardOnly);
            }));
        }
        figures.push_back({"stock test of a 2,000-line delivery", median(stock), median(stockBare), 1000});

        // A typed code with the customer's last price among 1,000,000 delivery lines.
        std::vector<double> typed, typedBare;
        for (int run = 0; run < kRuns; ++run) {
            // A new code each run, P005000 to P005004, none of them among D1's seeded P000001 to
            // P002000.
            const QString goods = QStringLiteral("P%1").arg(5000 + run, 6, 10, QLatin1Char('0'));
            typed.push_back(milliseconds([&] {
                // Typed into the blank row, as the grid's editor hands it over.
                QAbstractItemModel *model = form.lineGrid()->model();
                // Rows count from 0, so lineCount() is the index of the blank row after the last
                // line. It is read anew each run because the previous one added a line: 2000
                // first, then 2001.
                const QModelIndex cell = model->index(form.lineCount(),
                                                      form.lineGrid()->columnOf(QStringLiteral("spcode")));
                form.lineGrid()->setCurrentIndex(cell);
                model->setData(cell, goods, Qt::EditRole);
            }));
            typedBare.push_back(milliseconds([&] {
                exec(db, "BEGIN");
                exec(db, "SELECT zt FROM xsch001 WHERE code = 'D1' FOR UPDATE");
                readAll(db,
                        "SELECT code, barcode, mainghs, name, jldw, pfj, bzgg, kcsl, jhj FROM spda_v WHERE (code = '"
                            + goods + "' OR barcode = '" + goods + "') AND ckcode = '01'",
                        Cursor::ForwardOnly);
                // The code settles ties within a day: A00200 and A00300 are both K001's and both
                // dated 2025-01-02.
                readAll(db,
                        "SELECT dj FROM xsdj_v WHERE spcode = '" + goods
                            + "' AND kh = 'K001' ORDER BY kdrq DESC, code DESC LIMIT 1",
                        Cursor::ForwardOnly);
                exec(db, "SELECT code FROM spda WHERE code = '" + goods + "'");
                exec(db, "INSERT INTO xsch002 (code, spcode, spname) VALUES ('D1', '" + goods + "', 'x')");
                // Undoes the bare insert, so D1 grows only by the form's own lines and the count
                // after the loop holds.
                exec(db, "ROLLBACK");
                readAll(db, "SELECT * FROM xsch002 WHERE code = 'D1' ORDER BY id", Cursor::ForwardOnly);
            }));
        }
        // One stored line per run: 2000 + 5 = 2005.
        if (form.lineCount() != kLines + kRuns)
            fail("the typed codes were not stored");
        figures.push_back({"typed code with the last price", median(typed), median(typedBare), 50});
        std::printf("%d goods, %d delivery lines, documents of %d lines\n", kGoods, kDeliveries * kDeliveryLines,
                    kLines);
    }
    // Qt wants no QSqlDatabase copy alive when a connection is removed, hence the block above,
    // which ends the handle, the context and the forms first.
    QSqlDatabase::removeDatabase("bench");

    // The table of figures, then the closing line: ratio against the bare SQL (target 3).
    reportFigures(figures, 3);
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
    // Lets the forms run without a display, yet keeps a platform the caller has set. It must
    // precede QApplication, which reads the variable when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        // No event loop is started here, so the measured work has to finish within the direct
        // calls.
        benchmark();
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_trade: %s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
