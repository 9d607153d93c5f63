// Exporting and printing the goods list of 200,000 goods (its 23 columns) the
// way the list window does it: a data grid over the goods.
// - To .xlsx: every stored value exact under its column's format. Target: under
//   5 seconds (--export-only: this part alone, its last line the export's time
//   over those 5 seconds). Lower bound printed beside it: the bare fetch of the same rows
//   plus writing the same cells straight with libxlsxwriter.
// - To PDF through the print-out (pages laid out so that every figure prints
//   whole, from the rows read to the file written), against drawing the same
//   texts at the same places straight into a PDF. Target: within 2 times; the
//   last line.
#include <xlsxwriter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/support/BenchCluster.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/GridPrintExport.h"
#include "platform/report/ReportRenderer.h"

using namespace bench;
using platform::GridColumn;

namespace {

// Fills a goods table, times the plain fetch and the plain workbook, then puts the same query
// behind a grid and times its export and print-out. One GoodsList, opened once, serves both grid
// steps. The print step hands back its prepared pages, and the plain drawing replays the texts of
// those pages, so it can only run afterwards. With exportOnly set, the work stops after the
// workbook figures. A failure anywhere is thrown up to main, which prints it and returns 1.
constexpr int kGoods = 200000;
constexpr double kTargetMs = 5000;
constexpr double kTargetRatio = 2;

// Shared by the plain fetch, the plain workbook and the grid. Its column order is a contract:
// kColumns must match its length, and bareFetchAndWrite picks the number columns by position. The
// left join keeps goods whose supplier code finds no row.
const char *const kSelect =
    "SELECT s.code, s.name, s.lb, s.jldw, s.bzgg, s.barcode, s.cd, s.mainghs, g.name AS ghsname, s.jhj, s.suilu, "
    "s.wsjj, s.lsj, s.hyj, s.pfj, s.jqj, s.cxj, s.cxbz, s.sybz, s.zhsp, s.kcsx, s.kcxx, s.bz "
    "FROM spda s LEFT JOIN ghsda g ON g.code = s.mainghs";
constexpr int kColumns = 23;

// The goods list's columns, as the goods archive window declares them.
QList<GridColumn> goodsColumns()
{
    auto money = [](const char *f, const char *l) { return GridColumn(f, l, 90).withFormat("0.00"); };
    // Each first argument is a field name of kSelect; ghsname exists only as the alias given there
    // to the supplier's name.
    return {GridColumn("code", "货品编码", 90),
            GridColumn("name", "货品名称", 180),
            GridColumn("lb", "类别", 90),
            GridColumn("jldw", "计量单位", 60),
            GridColumn("bzgg", "包装规格", 60).withFormat("0"),
            GridColumn("barcode", "条码", 110),
            GridColumn("cd", "产地", 80),
            GridColumn("mainghs", "供货商编码", 70),
            GridColumn("ghsname", "供货商名称", 150),
            money("jhj", "含税进价"),
            GridColumn("suilu", "进价税率", 60).withFormat("0"),
            money("wsjj", "无税进价"),
            money("lsj", "零售价"),
            money("hyj", "会员价"),
            money("pfj", "批发价"),
            money("jqj", "加权价"),
            money("cxj", "促销价"),
            GridColumn("cxbz", "是否促销", 50).asFlag(),
            GridColumn("sybz", "是否使用", 50).asFlag(),
            GridColumn("zhsp", "组合货品", 50).asFlag(),
            GridColumn("kcsx", "库存上限", 60).withFormat("0"),
            GridColumn("kcxx", "库存下限", 60).withFormat("0"),
            GridColumn("bz", "备注", 150)};
}

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

double bareFetch(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    // Set before exec, this tells the driver that rows are read once from first to last, so it
    // need not keep them for going back.
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSelect)))
        fail(q.lastError().text());
    qint64 total = 0;
    // Adding up the text lengths forces each value to be fetched and converted. The sum has no
    // other use than to show, when it is zero, that nothing was read.
    while (q.next())
        for (int c = 0; c < kColumns; ++c)
            total += q.value(c).toString().size();
    if (total == 0)
        fail("no rows");
    return elapsedMs(timer);
}

double bareFetchAndWrite(const QSqlDatabase &db, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when the
    // next begins, so cells must be written in rising row order, as the header and the loop below
    // do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(kSelect)))
        fail(q.lastError().text());
    const QSqlRecord record = q.record();
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), record.fieldName(c).toUtf8().constData(), nullptr);
    // Row 0 holds the field names. The goods fill rows 1 to 200,000, well within a sheet's
    // 1,048,576.
    lxw_row_t row = 1;
    while (q.next()) {
        for (int c = 0; c < kColumns; ++c) {
            const QVariant v = q.value(c);
            // A null leaves its cell blank. An empty remark is not null and goes on to the text
            // branch.
            if (v.isNull())
                continue;
            // Positions in kSelect, counted from 0: 4 is bzgg, 9 to 21 run from jhj to kcxx. The
            // rest must stay text, since a supplier code such as 00002 would lose its zeros as a
            // number. Inserting a column into kSelect shifts these positions.
            if (c == 4 || (c >= 9 && c <= 21))
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toString().toDouble(), nullptr);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
        ++row;
    }
    // Closing assembles the file and frees the book, so it belongs inside the timed span, and its
    // result tells whether the file could be written.
    if (workbook_close(book) != LXW_NO_ERROR)
        fail("cannot write " + fileName);
    return elapsedMs(timer);
}

// The goods list: a data grid over the goods with their supplier's name.
struct GoodsList
{
    // The dataset is declared before the grid, so it is built first and destroyed last; the grid
    // holds only a plain pointer to it. The sort is set before open, so the first read already
    // uses it.
    explicit GoodsList(const QSqlDatabase &db) : data(platform::Dataset::query(db, QString::fromLatin1(kSelect)))
    {
        grid.setColumns(goodsColumns());
        grid.setDataset(data.get());
        data->setSort(QStringLiteral("code"));
        if (!data->open())
            fail(data->lastError().text());
    }
    std::unique_ptr<platform::Dataset> data;
    platform::DataGrid grid;
};

// The list is already open when the timer starts, so the time covers writeFile and not the first
// opening.
double gridExport(GoodsList &list, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    platform::GridPrintOptions options;
    options.title = QStringLiteral("货品档案表");
    QString error;
    if (!platform::GridPrintExport::writeFile(&list.grid, platform::GridPrintExport::Format::Excel, fileName, options,
                                              &error))
        fail(error);
    return elapsedMs(timer);
}

// The print-out from the rows to the PDF file.
double gridPrint(GoodsList &list, const QString &fileName, platform::report::PreparedReport *report)
{
    // Covers both the layout and the writing of the PDF. The prepared pages go out through the
    // report pointer, because bareDraw needs them later.
    QElapsedTimer timer;
    timer.start();
    platform::GridPrintOptions options;
    options.title = QStringLiteral("货品档案表");
    *report = platform::GridPrintExport::prepare(&list.grid, options);
    QString error;
    if (!platform::report::exportPdf(*report, fileName, &error))
        fail(error);
    return elapsedMs(timer);
}

// The same texts, with the same fonts at the same places, drawn straight into a PDF.
double bareDraw(const platform::report::PreparedReport &report, const QString &fileName, qint64 *texts)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(fileName);
    // Set before the painter starts, since the scale below is worked out from it.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(report.pageSize, QPageSize::Millimeter));
    // With no margins, the items' positions count from the corner of the sheet.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Device units per millimetre: 600 / 25.4 is about 23.62, so an item 10 mm from the edge is
    // drawn at about 236.
    const double k = writer.resolution() / 25.4;
    // One QFont for each family, size and weight, so that building fonts does not weigh on the
    // time of the plain drawing.
    QHash<QString, QFont> fonts;
    *texts = 0;
    for (int p = 0; p < report.pages.size(); ++p) {
        // The painter opens on a first page, so a new one is begun only from the second onwards;
        // otherwise the file would start with a blank sheet.
        if (p > 0)
            writer.newPage();
        for (const platform::report::PreparedItem &item : report.pages.at(p).items) {
            // Items of other kinds and empty texts are passed over, and they are not counted in
            // texts either.
            if (item.kind != platform::report::ObjectKind::Text || item.text.isEmpty())
                continue;
            const QString key =
                QStringLiteral("%1|%2|%3").arg(item.font.family).arg(item.font.size).arg(item.font.bold);
            auto it = fonts.find(key);
            if (it == fonts.end()) {
                QFont font(item.font.family);
                font.setPointSizeF(item.font.size);
                font.setBold(item.font.bold);
                it = fonts.insert(key, font);
            }
            painter.setFont(it.value());
            const QRectF r(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k);
            painter.drawText(r, int(item.align), item.text);
            ++*texts;
        }
    }
    // Ending the painter completes the PDF, so it must come before the clock is read and before
    // the caller asks for the file's size.
    painter.end();
    return elapsedMs(timer);
}

void benchmark(bool exportOnly)
{
    Cluster cluster(Durability::FastUnsafe);
    cluster.createDatabase("bench");
    cluster.psqlFile("bench", SHOPSYS_ACCOUNTSET_SQL);

    QSqlDatabase db = cluster.open("bench", "bench");
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QElapsedTimer timer;
    timer.start();
    exec(db, "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING");
    // Codes 00001 to 00200. The goods use i % 200 + 1, which stays within 1 to 200 (199 gives 200,
    // 200 gives 1), so each of them finds its supplier.
    exec(db,
         "INSERT INTO ghsda (code, name) SELECT lpad(i::text, 5, '0'), '供货商' || i || '食品饮料有限公司' "
         "FROM generate_series(1, 200) AS i");
    // Keeps the table's own triggers from running for each of the 200,000 rows. USER leaves the
    // internal constraint triggers on.
    exec(db, QStringLiteral("ALTER TABLE spda DISABLE TRIGGER USER"));
    // Divisors such as 7.0 and 8.19 give prices with long fractions (1 / 7.0 is 0.142857...), so
    // the stored value and its 0.00 display differ. Every seventh remark holds a comma and quotes.
    // The modulo signs need the space after them: arg() would take a % followed directly by a
    // digit as a place marker.
    exec(db, QStringLiteral(
                 "INSERT INTO spda (code, name, lb, jldw, bzgg, barcode, cd, mainghs, jhj, suilu, wsjj, "
                 "lsj, hyj, pfj, jqj, cxj, cxbz, sybz, zhsp, kcsx, kcxx, bz) "
                 "SELECT 'P' || lpad(i::text, 9, '0'), '货品名称' || i || '号 可口可乐 500ml', '类别档案', '瓶', "
                 "24, '69' || lpad(i::text, 11, '0'), '广东佛山', lpad((i % 200 + 1)::text, 5, '0'), "
                 "(i % 1000) / 7.0, 17, (i % 1000) / 8.19, (i % 1000) / 6.0, (i % 1000) / 6.5, "
                 "(i % 1000) / 6.2, (i % 1000) / 7.1, (i % 1000) / 6.9, i % 2, 1, 0, 1000, 10, "
                 "CASE WHEN i % 7 = 0 THEN '备注, \"引号\"' ELSE '' END "
                 "FROM generate_series(1, %1) AS i")
                 .arg(kGoods));
    exec(db, "ANALYZE spda");
    std::printf("goods generated            %8.1f ms\n", elapsedMs(timer));

    QTemporaryDir dir;
    bareFetch(db);  // warm-up: the table in the server's cache
    const double fetchMs = bareFetch(db);
    const QString bareFile = dir.filePath(QStringLiteral("bare.xlsx"));
    const double bareMs = bareFetchAndWrite(db, bareFile);
    // Made after the plain timings, so the grid's own reading and memory do not disturb them.
    GoodsList list(db);
    const QString gridFile = dir.filePath(QStringLiteral("grid.xlsx"));
    const double exportMs = gridExport(list, gridFile);

    std::printf("rows                       %8d, %d columns\n", kGoods, kColumns);
    std::printf("bare fetch                 %8.1f ms\n", fetchMs);
    std::printf("bare fetch + bare xlsx     %8.1f ms  (%lld bytes)\n", bareMs,
                static_cast<long long>(QFileInfo(bareFile).size()));
    std::printf("grid export to xlsx        %8.1f ms  (%lld bytes; target < %.0f ms: %s)\n", exportMs,
                static_cast<long long>(QFileInfo(gridFile).size()), kTargetMs, exportMs < kTargetMs ? "met" : "MISSED");
    std::printf("grid export / bare xlsx    %8.2f\n", bareMs > 0 ? exportMs / bareMs : 0.0);
    // Removed only after their sizes have been printed.
    QFile::remove(gridFile);
    QFile::remove(bareFile);
    // Here the ratio is against the fixed limit and not the plain workbook: 4,000 ms prints 0.80,
    // and anything above 1 is too slow.
    if (exportOnly) {
        // The export alone: its time against the 5-second target.
        std::printf("ratio: %.2f (target 1)\n", exportMs / kTargetMs);
        return;
    }

    platform::report::PreparedReport report;
    const QString printFile = dir.filePath(QStringLiteral("print.pdf"));
    // Fills report, whose pages bareDraw then reads; the two calls cannot change places.
    const double printMs = gridPrint(list, printFile, &report);
    std::printf("grid print to pdf          %8.1f ms  (%d pages, %s, %lld bytes)\n", printMs, report.pageCount(),
                report.pageSize.width() > report.pageSize.height() ? "landscape" : "portrait",
                static_cast<long long>(QFileInfo(printFile).size()));
    QFile::remove(printFile);
    qint64 texts = 0;
    const QString drawFile = dir.filePath(QStringLiteral("draw.pdf"));
    const double drawMs = bareDraw(report, drawFile, &texts);
    std::printf("same texts drawn to pdf    %8.1f ms  (%lld texts, %lld bytes)\n", drawMs,
                static_cast<long long>(texts), static_cast<long long>(QFileInfo(drawFile).size()));
    // Print time over drawing time: 3,000 ms against 2,000 ms prints 1.50. The guard avoids a
    // division by zero.
    std::printf("ratio: %.2f (target %.0f)\n", drawMs > 0 ? printMs / drawMs : 0.0, kTargetRatio);
}

}  // namespace

int main(int argc, char **argv)
{
    // Must run before QApplication is built, which loads the platform plugin. A platform chosen by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        benchmark(app.arguments().contains(QStringLiteral("--export-only")));
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.what));
        return 1;
    }
    // By now benchmark has returned and its database handle and grid are gone, so nothing in it
    // still uses the connection.
    QSqlDatabase::removeDatabase("bench");
    return 0;
}
