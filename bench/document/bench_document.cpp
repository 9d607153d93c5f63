// The purchase receipt window on a large account set (200,000 goods, 20,000
// receipts): opening it on a 2,000-line receipt, a typed goods code stored as a
// new line, the goods selection list and a filtered rerun of it. Each beside
// the bare SQL of the same reads and writes, in one private cluster.
// Targets: opening and lists under 1 s, a typed code under 50 ms.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlDatabase>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchCluster.h"
#include "platform/DataGrid.h"
#include "server/common/DialogGrid.h"
#include "server/common/DocumentForm.h"
#include "server/common/SelectGoodsDialog.h"

using namespace bench;

namespace {

// Goods codes are padded to six digits and lpad cuts longer numbers, so this must stay below
// 1,000,000 to keep codes distinct. It must also reach 60,120, the highest goods number the
// typed-code runs use.
constexpr int kGoods = 200000;
constexpr int kReceipts = 20000;
// Line g names goods g * 20, so the receipt covers goods 20 to 40,000. Fewer than 3,000 lines
// keeps the goods typed later, from 60,000 up, off the receipt beforehand.
constexpr int kLines = 2000;
// An odd count makes the median one of the measured runs. Each typed run also adds a line, so the
// receipt grows by this many.
constexpr int kRuns = 7;

// Goods P000001.. of 20 suppliers (S01..S20) with barcodes 69..; stock rows in
// two warehouses; receipts R00001..; the newest, R20000, holds 2,000 lines.
const char *const kData[] = {
    "INSERT INTO czyda (czyid, czyname, pass) VALUES ('SYSTEM', '系统管理员', '') ON CONFLICT DO NOTHING",
    "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
    "INSERT INTO ckda (code, name) VALUES ('01', '总仓'), ('02', '分仓')",
    "INSERT INTO ryda (code, name, ywybz) VALUES ('Y1', '业务员', 1)",
    "INSERT INTO ghsda (code, name) SELECT 'S' || lpad(i::text, 2, '0'), '供货商' || i FROM generate_series(1, 20) i",
    "SET session_replication_role = replica",
    "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, mainghs, jhj, suilu)"
    " SELECT 'P' || lpad(i::text, 6, '0'), '货品' || i, '类别档案', '个', 12, '69' || lpad(i::text, 11, '0'),"
    " 'S' || lpad((i % 20 + 1)::text, 2, '0'), 2.5, 17 FROM generate_series(1, {goods}) i",
    "INSERT INTO spkcda (ckcode, spcode, kcsl, kkdl) SELECT c.code, s.code, 100, 0 FROM ckda c, spda s",
    "INSERT INTO cgsh001 (code, kdrq, kdr, fplx, ghs, ck, ywy, zt)"
    " SELECT 'R' || lpad(i::text, 5, '0'), date '2026-01-01' + i / 200, 'SYSTEM', '增值税发票', 'S01', '01', 'Y1',"
    " '未审核' FROM generate_series(1, {receipts}) i",
    "INSERT INTO cgsh002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, kcsl)"
    " SELECT 'R' || lpad({receipts}::text, 5, '0'), 'P' || lpad((g * 20)::text, 6, '0'), '货品' || (g * 20), '个',"
    " 12, 1, 2, 14, 2.5, 17, 40.95, 100 FROM generate_series(1, {lines}) g",
    "UPDATE cgsh001 SET zje = {lines} * 40.95 WHERE code = 'R' || lpad({receipts}::text, 5, '0')",
    "SET session_replication_role = DEFAULT",
    "VACUUM ANALYZE",
};

// sendEvent delivers the key press before it returns, so the work done in the edit's key handling
// falls inside the caller's timing. It doesn't take ownership, which is why the event can live on
// the stack.
void enter(QLineEdit *edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
}

// Takes four figures on one connection, each the median of kRuns runs paired with its bare SQL.
// The order matters: the opening is measured on the untouched receipt before the typed codes
// lengthen it, and the lists then reuse the window left open.
void benchmark()
{
    Cluster cluster(Durability::Safe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);
    std::vector<Figure> figures;
    {
        QSqlDatabase db = cluster.open("bench", "bench");
        // The statements run in array order, since stock rows are built from the goods and
        // warehouses before them. Under the replica role ordinary triggers and foreign key checks
        // don't fire, so the data has to agree by itself: the receipt total is set to 2,000 *
        // 40.95 = 81,900. VACUUM refuses to run inside a transaction, so this loop must not be
        // wrapped in one.
        for (const char *sql : kData)
            exec(db, QString::fromUtf8(sql)
                         .replace("{goods}", QString::number(kGoods))
                         .replace("{lines}", QString::number(kLines))
                         .replace("{receipts}", QString::number(kReceipts)));
        // Must give the same text as the lpad in the data: 20000 becomes R20000.
        const QString newest = QStringLiteral("R%1").arg(kReceipts, 5, 10, QLatin1Char('0'));
        const server::DocumentContext context{db, QStringLiteral("SYSTEM"), QDate(2026, 3, 1)};

        // Opening: the headers in id order, the newest receipt's lines, the look-up lists.
        std::vector<double> open, openBare;
        for (int run = 0; run < kRuns; ++run) {
            // The form lives inside the timed block, so each run includes tearing the window down
            // as well as opening it.
            open.push_back(milliseconds([&] {
                server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), context);
                // Keeps a window that opened empty or on another receipt from passing as a fast
                // one.
                if (form.currentCode() != newest || form.lineCount() != kLines)
                    fail("the window did not open on the newest receipt");
            }));
            openBare.push_back(milliseconds([&] {
                readAll(db, "SELECT * FROM cgsh001 ORDER BY id", Cursor::ForwardOnly);
                readAll(db, "SELECT * FROM cgsh002 WHERE code = '" + newest + "' ORDER BY id", Cursor::ForwardOnly);
                readAll(db, "SELECT code, name FROM ghsda ORDER BY 1", Cursor::ForwardOnly);
                readAll(db, "SELECT code, name FROM ckda ORDER BY 1", Cursor::ForwardOnly);
                readAll(db, "SELECT fpname, fpname FROM fplx ORDER BY 1", Cursor::ForwardOnly);
                readAll(db, "SELECT code, name FROM ryda WHERE ywybz = 1 ORDER BY 1", Cursor::ForwardOnly);
            }));
        }
        figures.push_back({"open the window on a 2,000-line receipt", median(open), median(openBare), 1000});

        // This window stays open for the typed codes and then serves as parent and source of the
        // selection dialogs.
        server::DocumentForm form(*server::findDocumentKind(QStringLiteral("Tcgrkd")), context);
        // A typed code (a barcode, found by the second index) stored as a new line.
        std::vector<double> typed, typedBare;
        for (int run = 0; run < kRuns; ++run) {
            // Gives 60000 in the first run and 60120 in the last, a different goods item each
            // time.
            const int goods = 20 * (3000 + run);  // goods of supplier S01: i % 20 == 0
            // Matches the barcode rule of the data: goods 60000 has barcode 6900000060000.
            const QString barcode = QStringLiteral("69%1").arg(goods, 11, 10, QLatin1Char('0'));
            typed.push_back(milliseconds([&] {
                // Typed into the blank row, as the grid's editor hands it over.
                QAbstractItemModel *model = form.lineGrid()->model();
                // Stored lines take rows 0 to lineCount() - 1, so this is the row after them, row
                // 2000 in the first run. It is looked up again each run because the count grows.
                const QModelIndex cell = model->index(form.lineCount(),
                                                      form.lineGrid()->columnOf(QStringLiteral("spcode")));
                form.lineGrid()->setCurrentIndex(cell);
                model->setData(cell, barcode, Qt::EditRole);
            }));
            typedBare.push_back(milliseconds([&] {
                exec(db, "BEGIN");
                exec(db, "SELECT zt FROM cgsh001 WHERE code = '" + newest + "' FOR UPDATE");
                readAll(db,
                        "SELECT code, barcode, mainghs, name, jldw, jhj, bzgg, suilu, kcsl FROM spda_v"
                        " WHERE (code = '"
                            + barcode + "' OR barcode = '" + barcode + "') AND mainghs = 'S01' AND ckcode = '01'",
                        Cursor::ForwardOnly);
                exec(db, "SELECT code FROM spda WHERE code = 'P000020'");
                exec(db, "INSERT INTO cgsh002 (code, spcode, spname) VALUES ('" + newest + "', 'P000020', '货品20')");
                // Rolling back drops the lock and the inserted row, so the receipt keeps only the
                // lines the window stored. The bare figure therefore contains no commit.
                exec(db, "ROLLBACK");
                readAll(db, "SELECT * FROM cgsh002 WHERE code = '" + newest + "' ORDER BY id", Cursor::ForwardOnly);
            }));
        }
        // The result of setData isn't looked at above; a code that stored no line shows up here,
        // where 2,007 lines are expected.
        if (form.lineCount() != kLines + kRuns)
            fail(QStringLiteral("typed codes stored %1 lines").arg(form.lineCount() - kLines));
        figures.push_back({"a typed barcode stored as a line", median(typed), median(typedBare), 50});

        // The goods selection list of the receipt's supplier and warehouse, and a filtered rerun.
        const char *const listSql =
            "SELECT code, barcode, mainghs, name, jldw, jhj, bzgg, suilu, lb, kcsl FROM spda_v WHERE code LIKE '%1'"
            " AND name LIKE '%' AND barcode LIKE '%' AND mainghs = 'S01' AND ckcode = '01'";
        std::vector<double> list, listBare, rerun, rerunBare;
        int rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Declared outside the timed block so that the filtered rerun can use the same dialog
            // and its destruction isn't timed. It is deleted at the end of each run, before its
            // parent form.
            std::unique_ptr<server::SelectGoodsDialog> dialog;
            list.push_back(milliseconds([&] {
                dialog = std::make_unique<server::SelectGoodsDialog>(form.documentKind().selectGoods, form, &form);
                // Counted before any filter is typed: one goods item in 20 belongs to S01, so
                // 10,000 of the 200,000 match.
                rows = dialog->grid()->model()->rowCount();
            }));
            listBare.push_back(
                milliseconds([&] { readAll(db, QString::fromLatin1(listSql).arg("%"), Cursor::ForwardOnly); }));
            auto *code = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            // Matches P000100 to P000199, of which S01 has five: 100, 120, 140, 160 and 180. The
            // text is set outside the timing; only the Return key is measured.
            code->setText(QStringLiteral("P0001%"));
            rerun.push_back(milliseconds([&] { enter(code); }));
            rerunBare.push_back(
                milliseconds([&] { readAll(db, QString::fromLatin1(listSql).arg("P0001%"), Cursor::ForwardOnly); }));
        }
        figures.push_back({"goods selection list", median(list), median(listBare), 1000});
        figures.push_back({"filtered rerun of the list", median(rerun), median(rerunBare), 1000});
        std::printf("%d goods, %d receipts, newest receipt %d lines; list of one supplier: %d goods\n", kGoods,
                    kReceipts, kLines, rows);
    }
    // A Qt connection may be removed only once nothing uses it, so the block above ends first and
    // takes the handle, the context's copy and the form with it.
    QSqlDatabase::removeDatabase("bench");

    reportFigures(figures, 3);
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when QApplication is constructed, so this has to come first. A value
    // already set wins, which lets the windows be shown on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark();
    } catch (const Failure &f) {
        std::fprintf(stderr, "bench_document: %s\n", qPrintable(f.what));
        return 1;
    }
    return 0;
}
