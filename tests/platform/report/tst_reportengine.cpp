/*
 * Tests report printing from stored template text to finished pages: value formats, barcodes,
 * pagination, exports, preview, printer, designer and grid reports. Document tests build a
 * template with documentTemplate and data with fillDocument, turn them into a PreparedReport
 * through prepareReport, and then check its items or the text read back from an exported PDF. Grid
 * tests go through gridReport instead and also look at the layout it chose. Expected positions and
 * page counts are sums of band heights and margins in millimetres, so changing a height in the
 * shared template means working out the counts again.
 */
#include <QApplication>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ExportedFiles.h"
#include "platform/report/Barcode.h"
#include "platform/report/GridReport.h"
#include "platform/report/HexText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportTemplate.h"

using namespace platform::report;

namespace {

// Makes a text object at the top edge of its band, 6 mm high, with x and width in millimetres.
// Callers that need another height, font or kind change the returned object before putting it into
// a band.
ReportObject text(double x, double w, const QString &t, int frame = 0)
{
    ReportObject o;
    o.rect = QRectF(x, 0, w, 6);
    o.text = t;
    o.frame = frame;
    return o;
}

// The dataset is what a MasterData band repeats over, and it must be one of the names the data is
// registered under. Other bands leave it empty. The objects are copied into the band, so later
// changes must go through the band's own list.
ReportBand band(BandKind kind, double height, QList<ReportObject> objects, const QString &dataset = {})
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    b.objects = objects;
    b.dataset = dataset;
    return b;
}

// A document template: title 30 mm, column header 8 mm, 7 mm lines, footer 10 mm on A4.
ReportTemplate documentTemplate()
{
    // The page is left at its default, on which the tests count 277 mm of usable height: 297 less
    // two margins of 10.
    ReportTemplate t;
    t.title = QStringLiteral("测试单");
    // Printed on the first page only, which the pagination test uses to tell page 1 from the
    // others. The field is addressed by its label 单号, not by its column name.
    t.bands.append(band(BandKind::ReportTitle, 30, {text(0, 190, QStringLiteral("单号：[主表.单号]"))}));
    // Repeated on every page. The label 货品名称 must occur nowhere else as printed text, since a test
    // counts it once per page.
    t.bands.append(band(BandKind::ColumnHeader, 8,
                        {text(0, 15, QStringLiteral("序号")), text(15, 40, QStringLiteral("货品名称"))}));
    // text() gives 6 mm, so the height is raised to 7 to fill the line band exactly. A taller
    // object would reach beyond the 7 mm on which the page counts rest.
    ReportObject barcode = text(150, 40, QStringLiteral("[货品.barcode]"));
    barcode.kind = ObjectKind::Barcode;
    barcode.rect.setHeight(7);
    // One copy is printed for each row of 子表. The 货品 fields belong to the linked dataset and must
    // follow the row being printed, so each line shows its own goods' name and barcode.
    t.bands.append(
        band(BandKind::MasterData, 7,
             {text(0, 15, QStringLiteral("[Line#]")), text(15, 40, QStringLiteral("[子表.货品名称]")),
              text(55, 40, QStringLiteral("[货品.name]")), text(95, 30, QStringLiteral("[子表.je]")), barcode},
             QStringLiteral("子表")));
    // Index 3 is the [子表.je] object; inserting an object before it in the list would move the
    // format to another one. It turns 1000.50 into 1,000.50.
    t.bands.back().objects[3].format = QStringLiteral("#,##0.00");
    // Comes once, after the last line, on whichever page that falls. SUM runs over the whole
    // dataset, not over the lines of one page.
    t.bands.append(band(
        BandKind::Summary, 10,
        {text(0, 100, QStringLiteral("备注：[主表.备注]")), text(100, 90, QStringLiteral("合计：[SUM(子表.je)]"))}));
    // Index 1 is the total. The format applies to the value inside the brackets and leaves the
    // words around it alone, giving 合计：7,260,060.00.
    t.bands.back().objects[1].format = QStringLiteral("#,##0.00");
    // TotalPages is on every page, including the first, so the number of pages must be known
    // before the page texts are final.
    t.bands.append(band(BandKind::PageFooter, 10, {text(0, 190, QStringLiteral("第[Page#]页共[TotalPages]页"))}));
    return t;
}

// The lookup registered by fillDocument keeps a reference to this struct. It must therefore stay
// in place, neither copied nor moved, for as long as the context is used.
struct DocumentData
{
    DataContext context;
    // Counts the calls of the goods lookup, so a test can tell whether it ran once per line.
    int fetches = 0;
};

// Lines with goods codes G001..; the goods dataset follows each line's code.
void fillDocument(DocumentData &d, int lines)
{
    // Each column has a name and may have a label, and templates can use either: [主表.单号] and
    // [主表.CODE] both find this value.
    DataTable header;
    header.columns = {QStringLiteral("code"), QStringLiteral("bz")};
    header.labels = {QStringLiteral("单号"), QStringLiteral("备注")};
    header.rows.append({QStringLiteral("20260101001"), QStringLiteral("备注文字")});
    DataTable body;
    // The amount has an empty label, so it can only be addressed by its column name, as the
    // template does with [子表.je].
    body.columns = {QStringLiteral("spcode"), QStringLiteral("spname"), QStringLiteral("je")};
    body.labels = {QStringLiteral("货品编码"), QStringLiteral("货品名称"), QString()};
    for (int i = 1; i <= lines; ++i)
        body.rows.append({QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("行%1").arg(i),
                          QStringLiteral("%1.50").arg(i * 1000)});
    // Each table gets two names for the same rows. The templates here use the second; they must
    // match it exactly in their brackets and band datasets.
    d.context.addTable({QStringLiteral("ADOQuery1"), QStringLiteral("主表")}, header);
    d.context.addTable({QStringLiteral("ADOQuery2"), QStringLiteral("子表")}, body);
    // Links 货品 to the spcode of the current 子表 row: the function is handed that value as key and
    // returns the matching goods as a table.
    d.context.addLinked(
        {QStringLiteral("货品")}, QStringLiteral("子表"), QStringLiteral("spcode"), [&d](const QVariant &key) {
            ++d.fetches;
            DataTable goods;
            goods.columns = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("barcode")};
            // Cuts the number out of the key: G007 gives 7, then 品名7 and the twelve digits
            // 690000000007. The goods are thereby derived from the line's own code, and a lookup
            // left on a previous row would print a wrong number.
            const int n = key.toString().mid(1).toInt();
            goods.rows.append(
                {key, QStringLiteral("品名%1").arg(n), QStringLiteral("690000%1").arg(n, 6, 10, QLatin1Char('0'))});
            return goods;
        });
}

// Pages are joined with a form feed so that callers can split them again. They split with
// SkipEmptyParts, so a page without text would be missing from their count.
QString pdfText(const QString &pdf) { return testsupport::pdfPages(pdf, false).join(QLatin1Char('\f')); }

// The texts of a PDF file with every blank and line break taken out, per page
// (a wrapped name reads as one text again; a cut one does not).
QStringList pdfPagesJoined(const PreparedReport &r, const QString &file)
{
    // A failed export returns the message as the only entry. The callers' content checks then
    // fail, and where they print the list or its size the cause is not far to seek.
    QString error;
    if (!exportPdf(r, file, &error))
        return {error};
    QStringList pages = testsupport::pdfPages(file);
    // Expected texts have to be stripped of blanks in the same way, or they would never be found:
    // a date and time reads as 2026-09-1410:30:00.
    for (QString &page : pages)
        page.remove(QRegularExpression(QStringLiteral("\\s")));
    return pages;
}

}  // namespace

// Each slot builds its own template and data, so they share no state and can be run singly. A slot
// ending in _data supplies the rows for the slot of the same name, and the column names in one
// must equal the QFETCH names in the other.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void hexText_roundTrip_data();
    void hexText_roundTrip();
    void storedText_damaged_data();
    void storedText_damaged();
    void storedText_emptyIsEmptyTemplate();
    void template_jsonRoundTrip();
    void formatValue_data();
    void formatValue();
    void barcodes();
    void missingNames_printEmptyAndAreListed();
    void document_paginatesWithOwnGoodsPerLine();
    void priceTags_placedAcross();
    void exports_writeEveryFormat();
    void preview_navigatesPages();
    void print_pageRangeAndCancelledDialog();
    void designer_savesOnlyChanges();
    void designer_canvasSelectsAndMoves();
    void gridReport_printsTheGridAsShown();
    void gridReport_shrinksTextsWithColumns_data();
    void gridReport_shrinksTextsWithColumns();
    void gridReport_figuresWhole_data();
    void gridReport_figuresWhole();
    void template_figuresNarrowedNotCut();
};

// The rows cover no bytes at all, multi-byte UTF-8 with quotes, and each value from 0 to 255. The
// last one includes zero bytes, which must not end the text early, and values above 127, which are
// negative where char is signed.
void TestReportEngine::hexText_roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("{\"a\":\"中文\"}");
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QTest::newRow("every byte") << all;
}

// The stored form is two upper-case hex digits for each byte and a closing '#', so the length is
// 2n + 1: 1 for empty input and 513 for the 256 bytes. Decoding must accept the lone '#' as well.
void TestReportEngine::hexText_roundTrip()
{
    QFETCH(QByteArray, bytes);
    const QByteArray text = toHexText(bytes);
    QVERIFY(text.endsWith('#'));
    QCOMPARE(text.size(), bytes.size() * 2 + 1);
    QCOMPARE(text, text.toUpper());
    QByteArray back;
    QString error;
    QVERIFY2(fromHexText(text, &back, &error), qPrintable(error));
    QCOMPARE(back, bytes);
}

void TestReportEngine::storedText_damaged_data()
{
    QTest::addColumn<QByteArray>("text");
    // The text of an empty template is known to be readable, so each of the next rows fails only
    // for the one damage it does.
    const QByteArray good = ReportTemplate().toStoredText();
    // Removing one digit leaves an odd count, so the last byte has only half its digits.
    QTest::newRow("odd digits") << QByteArray(good).remove(0, 1);
    // G is the first letter beyond the hex digits.
    QTest::newRow("not hex") << QByteArray(good).replace(2, 1, "G");
    // chopped(1) takes off the closing '#', as if the text had been cut short in storage.
    QTest::newRow("no end mark") << QByteArray(good).chopped(1);
    QTest::newRow("data after end") << good + "41";
    // From here on the hex text itself is well formed, so decoding succeeds and the refusal has to
    // come from the later checks: JSON, format name, version and band type.
    QTest::newRow("not json") << toHexText("not a template");
    QTest::newRow("other format") << toHexText("{\"format\":\"other\",\"version\":\"1.0\"}");
    // A higher major version is refused, while the test for empty texts shows that 1.7 is still
    // read.
    QTest::newRow("unknown major") << toHexText("{\"format\":\"shopsys-report\",\"version\":\"2.0\",\"bands\":[]}");
    QTest::newRow("unknown band") << toHexText(
        "{\"format\":\"shopsys-report\",\"version\":\"1.0\",\"bands\":[{\"type\":\"x\"}]}");
}

// A damaged template gives a message and no template, never a crash.
void TestReportEngine::storedText_damaged()
{
    QFETCH(QByteArray, text);
    ReportTemplate t;
    // A marker: it must still be there after the failed read, which shows that the caller's
    // template is not touched until the whole text has been accepted.
    t.title = QStringLiteral("unchanged");
    QString error;
    QVERIFY(!ReportTemplate::fromStoredText(text, &t, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(t.title, QStringLiteral("unchanged"));
}

void TestReportEngine::storedText_emptyIsEmptyTemplate()
{
    // No text and a bare '#' both mean an empty template and count as success. The title set
    // beforehand must be gone, so a successful read replaces everything in the target and does not
    // merge into it.
    for (const QByteArray &text : {QByteArray(), QByteArray("#")}) {
        ReportTemplate t;
        t.title = QStringLiteral("x");
        QString error;
        QVERIFY(ReportTemplate::fromStoredText(text, &t, &error));
        QVERIFY(t.isEmpty());
        QVERIFY(t.title.isEmpty());
    }
    // A newer minor version still reads.
    ReportTemplate t;
    QString error;
    // Version 1.7 with major 1 is accepted, so additions within the major version do not lock out
    // this reader.
    QVERIFY2(ReportTemplate::fromStoredText(
                 toHexText("{\"format\":\"shopsys-report\",\"version\":\"1.7\",\"bands\":[]}"), &t, &error),
             qPrintable(error));
}

void TestReportEngine::template_jsonRoundTrip()
{
    // Starts from the document template and adds values that it does not use, so that a property
    // forgotten in writing or reading shows up as a difference.
    ReportTemplate t = documentTemplate();
    // A horizontal line has a rectangle of height 0, which must come back as it is and not be
    // dropped or corrected as empty.
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = QRectF(0, 5, 190, 0);
    line.lineWidth = 0.5;
    ReportObject pic;
    pic.kind = ObjectKind::Picture;
    pic.rect = QRectF(0, 0, 10, 10);
    // The length of 9 is given explicitly. The first byte, 0x89, is not valid UTF-8 on its own, so
    // the picture cannot pass through JSON as plain text and must be encoded.
    pic.picture = QByteArray("\x89PNG fake", 9);
    t.bands[0].objects += {line, pic};
    // Sets family, size and all three flags away from their usual values; a flag lost on the way
    // would otherwise look like its default.
    t.bands[0].objects[0].font = ReportFont{QStringLiteral("Serif"), 14, true, true, true};
    t.bands[0].objects[0].align = Qt::AlignRight | Qt::AlignTop;
    // Index 2 is the line band of documentTemplate.
    t.bands[2].columns = 3;
    t.bands[2].columnWidth = 60;
    // The four margins are all different, so swapped margins are noticed as well as lost ones.
    t.page = PageSetup{100, 150, 5, 6, 7, 8};
    ReportTemplate back;
    QString error;
    QVERIFY2(ReportTemplate::fromStoredText(t.toStoredText(), &back, &error), qPrintable(error));
    // The JSON texts are compared first because a mismatch there can be read in the output. The
    // comparison of the objects then covers what reading puts into the template.
    QCOMPARE(back.toJson(), t.toJson());
    QVERIFY(back == t);
}

void TestReportEngine::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Without a format a number held as text is printed as stored, with its trailing zero.
    QTest::newRow("numeric as stored") << QVariant(QStringLiteral("12.50")) << QString() << QStringLiteral("12.50");
    QTest::newRow("two places") << QVariant(QStringLiteral("12.5")) << QStringLiteral("0.00")
                                << QStringLiteral("12.50");
    // The tie goes away from zero: -2.345 becomes -2.35. The value is passed as text, since a
    // double could not hold 2.345 exactly and might fall to either side.
    QTest::newRow("rounds half away") << QVariant(QStringLiteral("-2.345")) << QStringLiteral("0.00")
                                      << QStringLiteral("-2.35");
    // Grouping and padding together: commas every three digits, and .1 filled up to .10.
    QTest::newRow("grouping") << QVariant(QStringLiteral("1234567.1")) << QStringLiteral("#,##0.00")
                              << QStringLiteral("1,234,567.10");
    // '#' places are printed only where there is a digit to show, so 3.100 loses both zeros.
    QTest::newRow("optional places") << QVariant(QStringLiteral("3.100")) << QStringLiteral("0.##")
                                     << QStringLiteral("3.1");
    // With no decimals left, the point goes too.
    QTest::newRow("whole") << QVariant(QStringLiteral("3.000")) << QStringLiteral("0.##") << QStringLiteral("3");
    // A double without a format prints in its shortest form, 12 and not 12.0.
    QTest::newRow("float column") << QVariant(12.0) << QString() << QStringLiteral("12");
    // A time of midnight counts as no time, so just the date is printed. The next row has a time
    // and shows it down to the seconds.
    QTest::newRow("date default") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(0, 0))) << QString()
                                  << QStringLiteral("2026-03-04");
    QTest::newRow("date time default") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 1))) << QString()
                                       << QStringLiteral("2026-03-04 09:05:01");
    QTest::newRow("date format") << QVariant(QDateTime(QDate(2026, 3, 4), QTime(9, 5)))
                                 << QStringLiteral("yyyy年M月d日") << QStringLiteral("2026年3月4日");
    // A number format leaves a text that is not a number unchanged, rather than printing zero or
    // nothing.
    QTest::newRow("text stays") << QVariant(QStringLiteral("abc")) << QStringLiteral("0.00") << QStringLiteral("abc");
    // Two words with a slash make a flag format: the first stands for a value that is set, the
    // second for zero. The rows try it with a text and with an integer.
    QTest::newRow("flag set") << QVariant(QStringLiteral("1")) << QStringLiteral("是/否") << QStringLiteral("是");
    QTest::newRow("flag clear") << QVariant(0) << QStringLiteral("是/否") << QStringLiteral("否");
    // Null prints as empty text even with a number format, so a missing amount is not taken for
    // 0.00.
    QTest::newRow("null") << QVariant() << QStringLiteral("0.00") << QString();
}

// The call is written with its full namespace because inside the class the plain name means this
// slot.
void TestReportEngine::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(platform::report::formatValue(value, format), expected);
}

void TestReportEngine::barcodes()
{
    // The check digit for 400638133393: the digits in odd places add up to 20, those in even
    // places to 23, taken three times 69, together 89, and 1 is missing to the next ten.
    QString caption, error;
    // EAN-13: the check digit is added to 12 digits and checked on 13.
    QCOMPARE(ean13CheckDigit(QStringLiteral("400638133393")), 1);
    // Twelve digits are accepted and completed, so the caption has thirteen.
    QByteArray ean = encodeEan13(QStringLiteral("400638133393"), &caption, &error);
    QCOMPARE(caption, QStringLiteral("4006381333931"));
    // 95 modules: 3 for the start guard, 42 for six digits, 5 for the centre guard, 42 for six
    // more and 3 for the end guard.
    QCOMPARE(ean.size(), 95);
    // After the start guard 101 comes 0001101, the digit 0. The leading 4 has no bars of its own;
    // it is carried by the choice of patterns in the left half.
    QVERIFY(ean.startsWith("1010001101") && ean.endsWith("101"));
    // The centre guard starts after 3 + 6 times 7 = 45 modules.
    QCOMPARE(ean.mid(45, 5), QByteArray("01010"));
    // The last digit should be 1. With thirteen digits given, a wrong one is refused with a
    // message and no bars, not silently put right.
    QVERIFY(encodeEan13(QStringLiteral("4006381333932"), &caption, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    // Code 128: start, data, check symbol and stop; 11 modules a symbol, 13 the stop.
    QByteArray code = encodeCode128(QStringLiteral("Ab-1"), &error);
    // Six symbols of 11 modules, namely start, the four characters and the check symbol, then the
    // stop of 13, make 79.
    QCOMPARE(code.size(), 11 * 6 + 13);
    QVERIFY(code.startsWith("11010010000"));  // start B
    QVERIFY(code.endsWith("1100011101011"));  // stop
    // A long digit run goes into code set C: two digits per symbol.
    QCOMPARE(encodeCode128(QStringLiteral("123456"), &error).size(), 11 * 5 + 13);
    // auto: a valid EAN-13 stays EAN-13, anything else becomes Code 128.
    QCOMPARE(encodeBarcode(QStringLiteral("auto"), QStringLiteral("4006381333931"), &caption, &error).size(), 95);
    // G001 is no EAN-13, so it gets start, four characters, check symbol and stop, again 79
    // modules.
    QCOMPARE(encodeBarcode(QStringLiteral("auto"), QStringLiteral("G001"), &caption, &error).size(), 11 * 6 + 13);
    // Characters that Code 128 cannot express give an empty result.
    QVERIFY(encodeCode128(QStringLiteral("中文"), &error).isEmpty());
}

// Unknown datasets and fields print as empty text and are reported once.
void TestReportEngine::missingNames_printEmptyAndAreListed()
{
    DocumentData d;
    // The data is in order here; the faults lie in the names used by the template built next.
    fillDocument(d, 2);
    ReportTemplate t;
    t.bands.append(
        band(BandKind::ReportTitle, 10,
             {text(0, 50, QStringLiteral("A[无此表.名称]B")), text(50, 50, QStringLiteral("[主表.无此字段]")),
              text(100, 50, QStringLiteral("[主表.单号]|[主表.CODE]"))}));
    // The dataset of this band does not exist, so the band prints no lines. Its field is still
    // checked against 子表 and reported.
    t.bands.append(
        band(BandKind::MasterData, 6, {text(0, 50, QStringLiteral("[子表.无此字段]"))}, QStringLiteral("无此表")));
    const PreparedReport r = prepareReport(t, d.context);
    QCOMPARE(r.pageCount(), 1);
    // Only the bracketed part vanishes; A and B around it stay and close up.
    QCOMPARE(r.pages[0].items[0].text, QStringLiteral("AB"));
    QCOMPARE(r.pages[0].items[1].text, QString());
    // The same value is found by its label and by its column name, and letter case does not
    // matter: the column is called code.
    QCOMPARE(r.pages[0].items[2].text, QStringLiteral("20260101001|20260101001"));
    // The list is compared in order. The band's missing dataset comes first, followed by the
    // fields in the order in which the template uses them.
    QCOMPARE(r.unresolved, (QStringList{QStringLiteral("无此表"), QStringLiteral("无此表.名称"),
                                        QStringLiteral("主表.无此字段"), QStringLiteral("子表.无此字段")}));
}

// 120 lines: headers on every page, the true page count, each line its own goods.
void TestReportEngine::document_paginatesWithOwnGoodsPerLine()
{
    // 120 lines need several pages with a partly filled last one, so the first, middle and last
    // page layouts all occur.
    DocumentData d;
    fillDocument(d, 120);
    PrepareOptions options;
    options.now = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
    const PreparedReport r = prepareReport(documentTemplate(), d.context, options);
    QVERIFY(r.unresolved.isEmpty());
    // Page 1: 277 - 10 footer - 30 title - 8 header = 229 mm -> 32 lines; then 259 mm -> 37 lines.
    QCOMPARE(r.pageCount(), 4);
    // Each line uses two 货品 fields, its name and its barcode, and still causes a single fetch.
    QCOMPARE(d.fetches, 120);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QString error;
    QVERIFY2(exportPdf(r, pdf, &error), qPrintable(error));
    const QString all = pdfText(pdf);
    // Index 0 is page 1 from here on.
    const QStringList pages = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 4);
    // 229 / 7 gives 32 full lines and 259 / 7 gives 37. After 32 + 37 + 37 = 106, the last page
    // holds 14, which leaves room for the summary below them.
    const int perPage[] = {32, 37, 37, 14};
    // Runs on across the pages, so a line lost or printed twice at a page break throws off the
    // numbers after it.
    int line = 0;
    for (int p = 0; p < 4; ++p) {
        QVERIFY2(pages[p].contains(QStringLiteral("第%1页共4页").arg(p + 1)), qPrintable(pages[p]));
        QCOMPARE(pages[p].count(QStringLiteral("货品名称")), 1);
        QCOMPARE(pages[p].contains(QStringLiteral("单号：20260101001")), p == 0);
        for (int i = 0; i < perPage[p]; ++i) {
            ++line;
            const QString own = QStringLiteral("行%1 +品名%1 ").arg(line);
            // Looks for number, line name, goods name and amount in a row, all of the same line.
            // The inner replace puts commas into the expected amount, so 120000 becomes 120,000,
            // followed by .50.
            QVERIFY2(QRegularExpression(QStringLiteral("\\b%1 +行%1 +品名%1 +%2\\.50")
                                            .arg(line)
                                            .arg(QString::number(line * 1000)
                                                     .replace(QRegularExpression(QStringLiteral("(\\d)(?=(\\d{3})+$)")),
                                                              QStringLiteral("\\1,"))))
                         .match(pages[p])
                         .hasMatch(),
                     qPrintable(QStringLiteral("line %1 on page %2").arg(line).arg(p + 1)));
            Q_UNUSED(own);
        }
    }
    QVERIFY(pages[3].contains(QStringLiteral("备注：备注文字")));
    // The sum over every line, exact: 1000 * (1 + ... + 120) + 120 * 0.50.
    QVERIFY(pages[3].contains(QStringLiteral("合计：7,260,060.00")));
    // Each line's barcode caption is its own goods code.
    QVERIFY(all.contains(QStringLiteral("690000000001")));
    QVERIFY(all.contains(QStringLiteral("690000000120")));
}

// Bands with several columns fill a row from left to right before starting the next, as a sheet of
// price tags needs.
void TestReportEngine::priceTags_placedAcross()
{
    DataTable tags;
    tags.columns = {QStringLiteral("spname")};
    for (int i = 1; i <= 7; ++i)
        tags.rows.append({QStringLiteral("标签%1").arg(i)});
    DataContext data;
    data.addTable({QStringLiteral("tags")}, tags);
    ReportTemplate t;
    ReportBand b = band(BandKind::MasterData, 30, {text(2, 50, QStringLiteral("[tags.spname]"))},
                        QStringLiteral("tags"));
    // Set before the band is appended, since the list keeps a copy. No column width is given, so
    // the usable width is divided evenly.
    b.columns = 3;
    t.bands.append(b);
    const PreparedReport r = prepareReport(t, data);
    // Seven tags make three rows of 30 mm, well within one page.
    QCOMPARE(r.pageCount(), 1);
    const QList<PreparedItem> &items = r.pages[0].items;
    QCOMPARE(items.size(), 7);
    // The page width of 210 less margins of 10 on both sides is 190, shared by three columns.
    const double columnWidth = 190.0 / 3;
    for (int i = 0; i < 7; ++i) {
        // Margin 10, offset 2 inside the tag, then the column: the fifth tag (i = 4) sits in
        // column 1 and row 1, at 75.33 mm from the left and 40 mm from the top.
        QCOMPARE(items[i].rect.left(), 10 + 2 + (i % 3) * columnWidth);
        QCOMPARE(items[i].rect.top(), 10.0 + (i / 3) * 30);
    }
}

void TestReportEngine::exports_writeEveryFormat()
{
    DocumentData d;
    // 40 lines exceed the 32 that fit on the first page, so the exports have a page break to deal
    // with.
    fillDocument(d, 40);
    const PreparedReport r = prepareReport(documentTemplate(), d.context);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(exportHtml(r, dir.filePath(QStringLiteral("a.html")), &error), qPrintable(error));
    QVERIFY2(exportText(r, dir.filePath(QStringLiteral("a.txt")), &error), qPrintable(error));
    QVERIFY2(exportXlsx(r, dir.filePath(QStringLiteral("a.xlsx")), &error), qPrintable(error));
    QStringList images;
    QVERIFY2(exportImages(r, dir.filePath(QStringLiteral("a.png")), 50, &error, &images), qPrintable(error));
    // The names of the written images are returned in the list, one for each page.
    QCOMPARE(images.size(), r.pageCount());
    QFile html(dir.filePath(QStringLiteral("a.html")));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString htmlText = QString::fromUtf8(html.readAll());
    QVERIFY(htmlText.contains(QStringLiteral("品名40")));
    // Each page is an element of class page; the count would fail if pages were run together.
    QCOMPARE(htmlText.count(QStringLiteral("class=\"page\"")), r.pageCount());
    QFile txt(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString plain = QString::fromUtf8(txt.readAll());
    // The cells of a line are parted by tabs, in the order in which they stand on paper, and the
    // barcode appears as its digits.
    QVERIFY(plain.contains(QStringLiteral("1\t行1\t品名1\t1,000.50\t690000000001")));
    // A form feed stands between pages and not after the last, hence one fewer than there are
    // pages.
    QCOMPARE(plain.count(QLatin1Char('\f')), r.pageCount() - 1);
    // Only shows that a workbook of some substance was written; its cells are not read here.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("a.xlsx"))).size() > 1000);
    // A folder that does not exist: a message, no crash.
    QVERIFY(!exportPdf(r, dir.filePath(QStringLiteral("no/such/a.pdf")), &error));
    QVERIFY(!exportText(r, dir.filePath(QStringLiteral("no/such/a.txt")), &error));
    QVERIFY(!error.isEmpty());
}

void TestReportEngine::preview_navigatesPages()
{
    DocumentData d;
    fillDocument(d, 120);
    // 120 lines make four pages, counted from 0 in the preview, so the last one is 3.
    ReportPreview preview(prepareReport(documentTemplate(), d.context));
    preview.show();
    QCOMPARE(preview.currentPage(), 0);
    // The buttons are found by object name. Renaming one makes findChild return null and the test
    // crash instead of fail.
    preview.findChild<QPushButton *>(QStringLiteral("LastPage"))->click();
    QCOMPARE(preview.currentPage(), 3);
    // Next on the last page changes nothing; it neither wraps round nor runs past the end.
    preview.findChild<QPushButton *>(QStringLiteral("NextPage"))->click();
    QCOMPARE(preview.currentPage(), 3);
    preview.findChild<QPushButton *>(QStringLiteral("PriorPage"))->click();
    QCOMPARE(preview.currentPage(), 2);
    preview.setZoom(2.0);
    // The zoom set from code must show in the box as well.
    QCOMPARE(preview.findChild<QComboBox *>(QStringLiteral("Zoom"))->currentText(), QStringLiteral("200%"));
    // Find moves to the next page holding the text, wrapping round.
    QVERIFY(preview.findNext(QStringLiteral("品名40")));
    QCOMPARE(preview.currentPage(), 1);
    // 单号 is printed only in the title on the first page, so the search has to wrap once more.
    QVERIFY(preview.findNext(QStringLiteral("单号")));
    QCOMPARE(preview.currentPage(), 0);
    // A text that is nowhere gives false and leaves the current page as it was.
    QVERIFY(!preview.findNext(QStringLiteral("没有的字")));
    QCOMPARE(preview.currentPage(), 0);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 1);
    // The first entry brings the zoom below 1.0 from the 200% set before, so choosing an entry has
    // to act on the view.
    preview.findChild<QComboBox *>(QStringLiteral("Zoom"))->setCurrentIndex(0);
    QVERIFY(preview.zoom() < 1.0);
    preview.setZoom(2.0);
    // Grabbing the window makes it paint itself, so the drawing code runs even when no picture is
    // kept.
    const QImage shot = preview.grab().toImage();
    QVERIFY(!shot.isNull());
    // Pictures for looking at are written only when REPORT_SHOTS names a folder; without it
    // nothing is left behind.
    const QString out = qEnvironmentVariable("REPORT_SHOTS");
    if (!out.isEmpty()) {
        shot.save(out + QStringLiteral("/preview.png"));
        renderPage(preview.report(), 0, 100).save(out + QStringLiteral("/page1.png"));
    }
}

// A printer prints the chosen pages; a cancelled print dialog prints nothing.
void TestReportEngine::print_pageRangeAndCancelledDialog()
{
    DocumentData d;
    fillDocument(d, 120);
    const PreparedReport r = prepareReport(documentTemplate(), d.context);
    QTemporaryDir dir;
    // A printer writing to PDF takes the path of a real one, and its pages can be read back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Pages are counted from 1 here, unlike in the preview.
    printer.setFromTo(2, 3);
    QString error;
    QVERIFY2(printReport(r, printer, &error), qPrintable(error));
    const QStringList pages = pdfText(printer.outputFileName()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Two pages come out, yet their footers keep the numbers 2 and 3 and the total of 4 from the
    // whole report.
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages[0].contains(QStringLiteral("第2页共4页")));
    QVERIFY(pages[1].contains(QStringLiteral("第3页共4页")));

    bool dialogSeen = false;
    // The timer has to be started before printWithDialog, which does not return until its dialog
    // is closed. The callback then runs inside the dialog's event loop and closes it; without it
    // the test would wait for a user.
    QTimer::singleShot(200, this, [&dialogSeen] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogSeen = true;
            modal->close();
        }
    });
    QVERIFY(!printWithDialog(r, nullptr));
    // Makes sure that the false result came from a dialog that was shown and closed, and not from
    // an early return without one.
    QVERIFY(dialogSeen);
}

// The designer hands the template to its saver only when it holds changes.
void TestReportEngine::designer_savesOnlyChanges()
{
    DocumentData d;
    fillDocument(d, 3);
    // The designer is given a pointer to the context, so the data is declared before it and
    // outlives it.
    ReportDesigner designer(ReportTemplate(), &d.context);
    QList<ReportTemplate> saved;
    // The handler's return value tells the designer whether the template was stored.
    designer.setSaveHandler([&saved](const ReportTemplate &t) {
        saved.append(t);
        return true;
    });
    // With nothing changed, save reports success without calling the handler.
    QVERIFY(designer.save());
    QCOMPARE(saved.size(), 0);
    // The index returned is used below to find the band in the saved template.
    const int b = designer.addBand(BandKind::MasterData);
    // The field lands in the band just added, as a text object with the name in brackets.
    designer.insertField(QStringLiteral("子表.货品名称"));
    QVERIFY(designer.save());
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved[0].bands.size(), 1);
    QCOMPARE(saved[0].bands[b].objects[0].text, QStringLiteral("[子表.货品名称]"));
    // The successful save has cleared the modified state, so a second one does not reach the
    // handler.
    QVERIFY(designer.save());
    QCOMPARE(saved.size(), 1);
    // A refused save keeps the changes pending.
    designer.addObject(b, ObjectKind::Barcode);
    // From here on each save is refused, as when storing fails.
    designer.setSaveHandler([](const ReportTemplate &) { return false; });
    QVERIFY(!designer.save());
    QVERIFY(designer.isModified());
}

// Clicking an object on the canvas selects it; dragging moves it in half millimetres.
void TestReportEngine::designer_canvasSelectsAndMoves()
{
    ReportTemplate t;
    // An empty header band comes first, so the lines are band 1 and their offset on the canvas
    // includes a band above them.
    t.bands.append(band(BandKind::PageHeader, 10, {}));
    t.bands.append(
        band(BandKind::MasterData, 10, {text(10, 20, QStringLiteral("A")), text(40, 20, QStringLiteral("B"))}));
    // No data context is needed for moving objects.
    ReportDesigner designer(t, nullptr);
    designer.show();
    QWidget *canvas = designer.findChild<QWidget *>(QStringLiteral("DesignCanvas"));
    QVERIFY(canvas);
    // 3 pixels a millimetre, a 16-pixel caption above each band, page margin 10 mm.
    const QPointF onB((10 + 45) * 3, 16 + 10 * 3 + 16 + 3 * 3);
    // Events go straight to the canvas with the position given in its own pixels. The buttons
    // argument is the state after the event: still held while moving, none on release.
    auto send = [canvas](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, canvas->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &e);
    };
    // The point is 165, 71: 5 mm inside object B, which covers 40 to 60 mm, and 3 mm below the top
    // of its band.
    send(QEvent::MouseButtonPress, onB, Qt::LeftButton);
    QCOMPARE(designer.selectedBandIndex(), 1);
    QCOMPARE(designer.selectedObjectIndex(), 1);
    // 31 pixels are 10.33 mm, which takes B from 40 to 50.33 and, in half millimetres, to 50.5.
    // The 6 pixels down are exactly 2 mm.
    send(QEvent::MouseMove, onB + QPointF(31, 6), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onB + QPointF(31, 6), Qt::NoButton);
    QCOMPARE(designer.currentTemplate().bands[1].objects[1].rect.topLeft(), QPointF(50.5, 2));
    QVERIFY(designer.isModified());
    const QString out = qEnvironmentVariable("REPORT_SHOTS");
    if (!out.isEmpty())
        designer.grab().save(out + QStringLiteral("/designer-canvas.png"));
}

// A grid prints with its title, the page header texts and every row under the labels.
void TestReportEngine::gridReport_printsTheGridAsShown()
{
    // 100 rows are too many for one page, so the repeated labels can be counted.
    QList<QStringList> rows;
    for (int i = 1; i <= 100; ++i)
        rows.append({QStringLiteral("K%1").arg(i), QStringLiteral("客户%1").arg(i)});
    GridReportOptions options;
    options.title = QStringLiteral("客户档案表");
    options.headerLeft = QStringLiteral("左页眉");
    // 30 and 300 mm together are far more than the 190.5 mm left between the margins of 12.7, so
    // the columns have to shrink.
    const GridColumn code{QStringLiteral("客户编码"), 30};
    const GridColumn name{QStringLiteral("客户名称"), 300};
    const PreparedReport r = gridReport({code, name}, rows, {}, options);
    // The default paper for grids is Letter, upright, and not the A4 of the document templates.
    QCOMPARE(r.pageSize, QSizeF(215.9, 279.4));
    QCOMPARE(r.pageCount(), 2);
    const QStringList texts = r.texts();
    // The title stands on the first page only, while the column labels return on the second.
    QCOMPARE(texts.count(QStringLiteral("客户档案表")), 1);
    QCOMPARE(texts.count(QStringLiteral("客户编码")), 2);
    QVERIFY(texts.contains(QStringLiteral("第2页共2页")));
    QVERIFY(texts.contains(QStringLiteral("左页眉")));
    QVERIFY(texts.contains(QStringLiteral("K100")) && texts.contains(QStringLiteral("客户100")));
    // Columns wider than the page are shrunk to it; the title and the page header keep their size.
    for (const PreparedItem &item : r.pages[0].items) {
        // The right edge is the page width less its margin. The small allowance absorbs rounding
        // in the sums of the shrunken widths.
        QVERIFY(item.rect.right() <= 215.9 - 12.7 + 1e-6);
        if (item.text == u"客户档案表")
            QCOMPARE(item.font.size, 14.0);
        if (item.text == QStringLiteral("左页眉"))
            QCOMPARE(item.font.size, 9.0);
    }
}

// Shrunk to the page width, the cells' texts and rows shrink with the columns
// (down to 5 points), so a code that fits its column on screen fits on paper.
void TestReportEngine::gridReport_shrinksTextsWithColumns_data()
{
    QTest::addColumn<double>("width");  // millimetres of the grid on screen
    QTest::addColumn<double>("points");
    // 100 mm fit into 190.5, so nothing is scaled and the text stays at 9 points.
    QTest::newRow("narrower than the page") << 100.0 << 9.0;
    // 190.5 / 254 = 0.75, and 0.75 times 9 = 6.75 points.
    QTest::newRow("wider: by its share") << 254.0 << 6.75;
    // The share would give 9 times 0.19, under 2 points, so the lower limit of 5 applies.
    QTest::newRow("far wider: 5 points") << 1000.0 << 5.0;
}

void TestReportEngine::gridReport_shrinksTextsWithColumns()
{
    QFETCH(double, width);
    QFETCH(double, points);
    // A quarter and three quarters, so the widths add up to the row's figure.
    const GridColumn code{QStringLiteral("货品编码"), width / 4};
    const GridColumn name{QStringLiteral("货品名称"), width * 3 / 4};
    GridReportOptions options;
    options.title = QStringLiteral("货品档案表");
    GridLayout layout;
    const PreparedReport r = gridReport({code, name}, {{QStringLiteral("100001"), QStringLiteral("可口可乐")}}, {},
                                        options, &layout);
    // Being wide is no reason to turn the page: the short texts of these two columns fit upright
    // at any of the widths.
    QVERIFY(!layout.landscape);
    QCOMPARE(layout.fontSize, points);
    if (width < 190)  // a grid that fits prints at its screen widths
        QCOMPARE(layout.widths, (QList<double>{width / 4, width * 3 / 4}));
    for (const PreparedItem &item : r.pages[0].items) {
        if (item.text == QStringLiteral("100001")) {
            QCOMPARE(item.font.size, points);
            // Row height follows the text: 6 mm at 9 points, 4.5 at 6.75 and 3.33 at 5.
            QCOMPARE(item.rect.height(), 6 * points / 9);
        }
        if (item.text == QStringLiteral("货品档案表"))
            QCOMPARE(item.font.size, 14.0);
        if (item.text.startsWith(QStringLiteral("第")))
            QCOMPARE(item.font.size, 9.0);
    }
}

// Codes, barcodes, document numbers, dates and amounts print whole: text
// columns give up their width (names wrap), then the page turns, then the
// columns continue on following pages with the key column repeated. Read
// back from the PDF as a reader sees it.
void TestReportEngine::gridReport_figuresWhole_data()
{
    QTest::addColumn<int>("amounts");   // amount columns beside the code and the name
    QTest::addColumn<int>("barcodes");  // barcode columns after them
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("bands");
    // 18 + 50 + 8 times 18 + 15 = 227 mm on screen against 190.5 on paper; narrowing the name
    // column is enough.
    QTest::newRow("names wrap") << 8 << 0 << false << 1;
    // Ten barcodes bring the columns to 355 mm, more than an upright page can hold with whole
    // figures.
    QTest::newRow("landscape") << 4 << 10 << true << 1;
    // With 24 barcodes even the turned page is too narrow, so the columns are split into two
    // groups.
    QTest::newRow("page bands") << 4 << 24 << true << 2;
}

void TestReportEngine::gridReport_figuresWhole()
{
    QFETCH(int, amounts);
    QFETCH(int, barcodes);
    QFETCH(bool, landscape);
    QFETCH(int, bands);
    // The screen widths are tight on purpose. The date column has 15 mm for a date with time, so
    // the layout must go by the texts and not by the widths alone.
    QList<GridColumn> columns = {{QStringLiteral("单号"), 18}, {QStringLiteral("货品名称"), 50}};
    for (int i = 0; i < amounts; ++i)
        columns.append({QStringLiteral("含税进价金额"), 18, Qt::AlignRight | Qt::AlignVCenter});
    for (int i = 0; i < barcodes; ++i)
        columns.append({QStringLiteral("条码%1").arg(i), 20});
    columns.append({QStringLiteral("开单日期"), 15});
    QList<QStringList> rows;
    for (int r = 1; r <= 60; ++r) {
        // Row 1 is 20260914001. The long name is the one cell that may be broken into several
        // lines.
        QStringList row = {QStringLiteral("202609140%1").arg(r, 2, 10, QLatin1Char('0')),
                           QStringLiteral("可口可乐无糖零度汽水第%1号大瓶装家庭分享").arg(r)};
        // The row number leads and the column index ends the amount, so each cell is unique and a
        // missing one cannot be hidden by an equal one elsewhere.
        for (int i = 0; i < amounts; ++i)
            row.append(QStringLiteral("%1,345,678.9%2").arg(r).arg(i));
        // Eight fixed digits, two for the column and three for the row make thirteen, the length
        // of a real barcode.
        for (int i = 0; i < barcodes; ++i)
            row.append(QStringLiteral("69265454%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(r, 3, 10, QLatin1Char('0')));
        // The remainder keeps the minutes valid: row 60 gets :00 rather than :60.
        row.append(QStringLiteral("2026-09-14 10:%1:00").arg(r % 60, 2, 10, QLatin1Char('0')));
        rows.append(row);
    }
    // As many entries as columns, empty where nothing is totalled. The total is longer than any
    // amount above it, so the footer has to count when a column's width is chosen.
    QStringList footer(columns.size());
    footer[1] = QStringLiteral("合计");
    if (amounts > 0)
        footer[2] = QStringLiteral("1,234,567,890.12");
    GridReportOptions options;
    options.title = QStringLiteral("货品库存金额表");
    GridLayout layout;
    const PreparedReport r = gridReport(columns, rows, footer, options, &layout);
    QCOMPARE(layout.landscape, landscape);
    QCOMPARE(layout.bands.size(), qsizetype(bands));
    // Whatever the layout does, the text must stay between the limits of 5 and 9 points.
    QVERIFY(layout.fontSize >= 5 && layout.fontSize <= 9);
    QCOMPARE(r.pageSize, landscape ? QSizeF(279.4, 215.9) : QSizeF(215.9, 279.4));
    // The rows of a page are printed once for each column group, so the page count is a multiple
    // of the groups.
    QCOMPARE(r.pageCount() % bands, 0);

    QTemporaryDir dir;
    const QStringList pages = pdfPagesJoined(r, dir.filePath(QStringLiteral("grid.pdf")));
    QCOMPARE(pages.size(), r.pageCount());
    const QString all = pages.join(QString());
    // An ellipsis marks a text cut short, and a grid may not contain one.
    QVERIFY(!all.contains(QStringLiteral("…")));
    // Each cell is looked up without its blanks, because pdfPagesJoined has removed them from the
    // pages; a wrapped name is found again for the same reason.
    for (const QStringList &row : std::as_const(rows))
        for (const QString &cell : row)
            QVERIFY2(all.contains(QString(cell).remove(u' ')), qPrintable(cell));
    QVERIFY(all.contains(QStringLiteral("1,234,567,890.12")));
    // Each page band repeats the key column: its label and its rows' numbers.
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(pages.at(p).contains(QStringLiteral("单号")), qPrintable(QString::number(p)));
        QVERIFY(pages.at(p).contains(QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size())));
    }
    // The groups of the same rows follow each other, so index 1 continues index 0: it repeats the
    // number of the first row, has no amounts, which belong to the first group, and ends with the
    // date column.
    if (bands > 1) {
        QVERIFY(pages.at(1).contains(QStringLiteral("20260914001")));
        QVERIFY(!pages.at(1).contains(QStringLiteral("含税进价金额")));
        QVERIFY(pages.at(1).contains(QStringLiteral("开单日期")));
    }
    // Names wrap; figures stay on one line.
    for (const PreparedPage &page : r.pages)
        for (const PreparedItem &item : page.items)
            if (item.text.contains(u'\n') && !item.font.bold)  // a cell, not a label
                QVERIFY2(item.text.contains(QStringLiteral("可口可乐")) || item.text.contains(QStringLiteral("家庭")),
                         qPrintable(item.text));
}

// A template's narrow box (a document number, a barcode, a date and time)
// prints its figure narrowed, whole; a name too long for its box is cut short.
void TestReportEngine::template_figuresNarrowedNotCut()
{
    // Here a template sets fixed boxes, so unlike in a grid no column can give way; only the text
    // can adapt.
    ReportTemplate t;
    t.page = PageSetup{210, 297, 10, 10, 10, 10};
    // The first three boxes are a little too narrow for their figures. The last is 8 mm wide for
    // eight characters of about 2.8 mm each, far beyond what it can hold.
    ReportBand lines = band(
        BandKind::MasterData, 6,
        {text(0, 17.88, QStringLiteral("[子表.订单号]")), text(20, 15, QStringLiteral("[子表.条码]")),
         text(40, 17.42, QStringLiteral("[子表.开单日期]")), text(60, 8, QStringLiteral("[子表.名称]"))},
        QStringLiteral("子表"));
    // The size is set before the band is appended, as the template keeps a copy.
    for (ReportObject &o : lines.objects)
        o.font.size = 8;
    t.bands.append(lines);
    DataTable body;
    // No labels are given, so the bracketed names are the column names themselves.
    body.columns = {QStringLiteral("订单号"), QStringLiteral("条码"), QStringLiteral("开单日期"),
                    QStringLiteral("名称")};
    // The date is a real date and time, so the default format applies and prints it with seconds.
    body.rows.append({QStringLiteral("20260914001"), QStringLiteral("6926545404123"),
                      QDateTime(QDate(2026, 9, 14), QTime(10, 30)), QStringLiteral("可口可乐无糖零度")});
    DataContext data;
    data.addTable({QStringLiteral("子表")}, body);
    const PreparedReport r = prepareReport(t, data);
    QTemporaryDir dir;
    const QStringList pages = pdfPagesJoined(r, dir.filePath(QStringLiteral("t.pdf")));
    QCOMPARE(pages.size(), 1);
    // The figures must be whole although their boxes are too narrow, and are written here without
    // blanks to match the joined pages.
    for (const char *figure : {"20260914001", "6926545404123", "2026-09-1410:30:00"})
        QVERIFY2(pages.first().contains(QString::fromLatin1(figure)), figure);
    // The name must show the ellipsis and must not be there in full, which proves that the
    // narrowing is kept to figures.
    QVERIFY(pages.first().contains(QStringLiteral("…")));
    QVERIFY(!pages.first().contains(QStringLiteral("可口可乐无糖零度")));
}

// The preview and designer are widgets, so this needs the main function that creates a full
// application.
QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
