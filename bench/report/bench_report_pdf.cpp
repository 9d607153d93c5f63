// Preparing and exporting to PDF a 2,000-line purchase receipt with the seed
// template that prints each line's barcode. Target: under 2 seconds in all.
// Lower bound: the same texts drawn straight into a PDF with QPainter (no
// templates, no datasets, no pagination, no barcodes). Last line: the ratio to
// it, against the target's 2 seconds over it.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/report/Barcode.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportRenderer.h"

using namespace platform::report;

namespace {

// Builds a receipt in memory, lays it out with the template and writes it to PDF, timing each
// stage. The prepared report then feeds the bare drawing, so both PDFs hold the same texts at the
// same page positions. That order is fixed: the lower bound needs the finished layout. Building
// the datasets is timed but left out of the total that is held against the target.
constexpr int kLines = 2000;

QString goodsCode(int i) { return QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0')); }

// Columns, labels and row values are matched by position, so a column added to one list needs its
// place in the other two. A table may be added under several names, as the two receipt tables are.
DataContext documentData()
{
    DataContext data;
    DataTable header;
    header.columns = {QStringLiteral("code"), QStringLiteral("kdrq"), QStringLiteral("kdr"),
                      QStringLiteral("fplx"), QStringLiteral("zt"),   QStringLiteral("bz")};
    header.labels = {QStringLiteral("单号"),     QStringLiteral("开单日期"), QStringLiteral("开单人"),
                     QStringLiteral("发票类型"), QStringLiteral("状态"),     QStringLiteral("备注")};
    header.rows.append({QStringLiteral("20260301001"), QDateTime(QDate(2026, 3, 1), QTime()), QStringLiteral("SYSTEM"),
                        QStringLiteral("普通发票"), QStringLiteral("未审核"), QStringLiteral("基准测试")});
    DataTable lines;
    lines.columns = {QStringLiteral("spcode"), QStringLiteral("spname"), QStringLiteral("jldw"),
                     QStringLiteral("bzgg"),   QStringLiteral("js"),     QStringLiteral("ss"),
                     QStringLiteral("sl"),     QStringLiteral("dj"),     QStringLiteral("sui"),
                     QStringLiteral("je"),     QStringLiteral("ddcode")};
    lines.labels = {QStringLiteral("货品编码"), QStringLiteral("货品名称"), QStringLiteral("计量单位"),
                    QStringLiteral("包装规格"), QStringLiteral("件数"),     QStringLiteral("散数"),
                    QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("税率"),
                    QStringLiteral("金额"),     QStringLiteral("订单号")};
    // The amounts agree with each other: 1 pack of 12 plus 2 loose is 14, times 2.50 is 35.00, and
    // with 17% tax 40.95. They are texts already, except the pack size.
    for (int i = 1; i <= kLines; ++i)
        lines.rows.append({goodsCode(i), QStringLiteral("货品%1").arg(i), QStringLiteral("个"), 12.0,
                           QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("14.00"),
                           QStringLiteral("2.50"), QStringLiteral("17.00"), QStringLiteral("40.95"), QString()});
    data.addTable({QStringLiteral("ADOQuery1"), QStringLiteral("采购单主表")}, header);
    data.addTable({QStringLiteral("ADOQuery2"), QStringLiteral("采购单子表")}, lines);
    DataTable company;
    company.columns = {QStringLiteral("name")};
    company.labels = {QStringLiteral("名称")};
    company.rows.append({QStringLiteral("示例超市")});
    data.addTable({QStringLiteral("企业档案")}, company);
    // The three tables differ only in their name and in the label of the first column.
    for (const char *name : {"业务员档案", "供货商档案", "仓库档案表"}) {
        DataTable t;
        t.columns = {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("lxr"), QStringLiteral("lxdh"),
                     QStringLiteral("lxdz")};
        t.labels = {
            QString::fromUtf8(name) == QStringLiteral("业务员档案") ? QStringLiteral("姓名") : QStringLiteral("名称"),
            QStringLiteral("编码"), QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("联系地址")};
        t.rows.append({QStringLiteral("名字"), QStringLiteral("001"), QStringLiteral("联系人"), QStringLiteral("555"),
                       QStringLiteral("地址")});
        data.addTable({QString::fromUtf8(name)}, t);
    }
    // The goods of each line, looked up by its code as the print window does.
    data.addLinked({QStringLiteral("货品资料档案")}, QStringLiteral("采购单子表"), QStringLiteral("spcode"),
                   [](const QVariant &key) {
                       DataTable goods;
                       goods.columns = {QStringLiteral("code"), QStringLiteral("barcode")};
                       goods.labels = {QString(), QStringLiteral("条形码")};
                       // Key 100001 loses its first digit, becomes the number 1 and is padded to
                       // nine digits: 690000000001. The EAN-13 check digit is then 4, since 6 +
                       // 9×3 + 1×3 = 36, and the barcode is 6900000000014.
                       const QString twelve = QStringLiteral("690%1").arg(key.toString().mid(1).toInt(), 9, 10,
                                                                          QLatin1Char('0'));
                       goods.rows.append({key, twelve + QString::number(ean13CheckDigit(twelve))});
                       return goods;
                   });
    return data;
}

// Returns milliseconds, with creating the writer and finishing the file included. Pages and
// positions come from the report, so no layout work is counted.
double bareTextLowerBound(const PreparedReport &report, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(report.pageSize, QPageSize::Millimeter));
    // Without margins the origin is the corner of the paper, which the item positions are measured
    // from.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(9);
    painter.setFont(font);
    // Dots per millimetre, about 23.6, so an item 10 mm from the edge lands at dot 236. The 600
    // must match the resolution set on the writer.
    const double k = 600 / 25.4;
    for (int p = 0; p < report.pages.size(); ++p) {
        // The writer starts with a page already open; calling this for the first one too would put
        // a blank page in front.
        if (p > 0)
            writer.newPage();
        // Drawing at a point puts the text's baseline there, with no wrapping, alignment or
        // clipping, hence the bottom edge of the item. Items without text are skipped.
        for (const PreparedItem &item : report.pages[p].items)
            if (!item.text.isEmpty())
                painter.drawText(QPointF(item.rect.x() * k, item.rect.bottom() * k), item.text);
    }
    // Ending the painter completes the PDF, so it has to come before the timer is read.
    painter.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform when the application object is created, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The source folder is compiled in, so the template is found from whatever folder the program
    // is run.
    const QString source = QStringLiteral(SHOPSYS_SOURCE_DIR "/database/reports/19_purchase_receipt_barcode.json");
    ReportTemplate tmpl;
    QString error;
    if (!ReportTemplate::fromFile(source, &tmpl, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The folder and the PDFs in it are deleted when main() returns, so the file size has to be
    // read before that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));

    // A warm-up run loads the font and the PDF engine.
    {
        // Has its own data, so the measured run starts from a context that no report has used yet.
        DataContext warm = documentData();
        exportPdf(prepareReport(tmpl, warm), dir.filePath(QStringLiteral("warm.pdf")), &error);
    }

    QElapsedTimer timer;
    timer.start();
    DataContext data = documentData();
    const double dataMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    const PreparedReport report = prepareReport(tmpl, data);
    const double prepareMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    if (!exportPdf(report, pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = double(timer.nsecsElapsed()) / 1e6;
    // Only preparing and exporting count towards the 2 seconds.
    const double totalMs = prepareMs + pdfMs;
    // Runs last, when fonts and PDF engine are loaded, so the bound carries no start-up cost. With
    // a total of 800 ms and a bound of 200 ms the last line shows ratio 4.00 against target 10.00.
    const double bareMs = bareTextLowerBound(report, dir.filePath(QStringLiteral("bare.pdf")));

    std::printf("lines                    %d\n", kLines);
    std::printf("pages                    %d\n", report.pageCount());
    std::printf("unresolved names         %lld\n", static_cast<long long>(report.unresolved.size()));
    std::printf("datasets built           %8.1f ms\n", dataMs);
    std::printf("prepare                  %8.1f ms\n", prepareMs);
    std::printf("export PDF               %8.1f ms  (%lld bytes)\n", pdfMs,
                static_cast<long long>(QFileInfo(pdf).size()));
    std::printf("prepare + PDF            %8.1f ms  (target < 2000 ms: %s)\n", totalMs,
                totalMs < 2000 ? "met" : "MISSED");
    std::printf("lower bound (bare text)  %8.1f ms\n", bareMs);
    // The target is the 2 seconds over the bare drawing of the same texts.
    std::printf("ratio: %.2f (target %.2f)\n", bareMs > 0 ? totalMs / bareMs : 0.0, bareMs > 0 ? 2000 / bareMs : 0.0);
    // A missed target gives 2, apart from the 1 of a template or export that failed, so a calling
    // script can tell them apart. Exactly 2000 ms counts as missed.
    return totalMs < 2000 ? 0 : 2;
}
