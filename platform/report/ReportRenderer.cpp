/*
 * Draws prepared pages on paint devices and writes reports and plain tables to files. Screen,
 * image, PDF and printer output share paintPage, which turns millimetres into device units by one
 * factor k, so they differ in resolution and page handling only. HTML output places the items by
 * CSS and uses paintPage just for barcodes and pictures, while text and sheet output drop the
 * graphics and regroup the texts into rows. The table exports skip pages altogether and format the
 * stored values directly. Functions that can fail return false, and where they set a message they
 * write through the error pointer unchecked, so callers must pass a valid one.
 */
#include "ReportRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <map>

#include "GridReport.h"
#include "XlsxWriter.h"
#include "platform/Decimal.h"

namespace platform::report {

namespace {

// Gives a font that covers the same millimetres on any device. A 9 point font stays 9 points on a
// 600 dpi PDF at 600 dots per inch, and becomes 18 on a 96 dpi screen at zoom 2, where k is
// doubled but the logical dpi is not.
QFont makeFont(const ReportFont &f, double dotsPerMm, const QPaintDevice *device)
{
    QFont font(f.family);
    // Points on paper: scale by the device's pixels per millimetre against its logical dpi.
    const double logicalDpi = device ? device->logicalDpiY() : 96.0;
    // The floor of one point keeps the size positive, as setPointSizeF requires, at small zooms.
    font.setPointSizeF(qMax(1.0, f.size * dotsPerMm * 25.4 / logicalDpi));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QRectF scaled(const QRectF &r, double k) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }

// Stretches the modules over the full width of the box and puts the caption under them. Without
// modules the text alone is centred in the box, so a code that could not be encoded still shows.
void paintBarcode(QPainter &painter, const PreparedItem &item, double k, const QFont &font)
{
    const QRectF r = scaled(item.rect, k);
    if (item.modules.isEmpty()) {
        painter.drawText(r, Qt::AlignCenter, item.text);
        return;
    }
    double textHeight = 0;
    if (item.barcodeText) {
        const QFontMetricsF fm(font, painter.device());
        textHeight = fm.height();
    }
    // The bars keep at least half the height: in a box 40 high a caption of 15 leaves 25 for them,
    // and a caption of 30 still leaves 20.
    const double barHeight = qMax(r.height() - textHeight, r.height() * 0.5);
    // Kept as a fraction; rounding each module to whole pixels would add up to a wrong total width
    // over a long code.
    const double module = r.width() / double(item.modules.size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    int i = 0;
    const int n = int(item.modules.size());
    while (i < n) {
        if (item.modules.at(i) != '1') {
            ++i;
            continue;
        }
        // Neighbouring bar modules are drawn as one rectangle, so no seam can open inside a wide
        // bar. "1101" gives a bar two modules wide at 0 and one a single module wide at 3.
        int j = i;
        while (j < n && item.modules.at(j) == '1')
            ++j;
        painter.drawRect(QRectF(r.x() + i * module, r.y(), (j - i) * module, barHeight));
        i = j;
    }
    // The bars needed a brush and no pen; the caption needs a pen again, or it would not be drawn.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    if (item.barcodeText)
        painter.drawText(QRectF(r.x(), r.y() + barHeight, r.width(), r.height() - barHeight),
                         Qt::AlignHCenter | Qt::AlignTop, item.text);
}

// A text wider than its box: a figure (one unbroken piece: a code, a number, a
// date) or a text laid out to fit (measured for paper, drawn on a coarser
// screen) is narrowed to the box, never cut; other text is cut short with "…"
// rather than printed over its neighbours.
void drawFitted(QPainter &painter, const QRectF &box, int flags, const QString &text, bool laidOut)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double width = metrics.horizontalAdvance(text);
    // Half a device unit of slack, so that rounding in the metrics does not shorten or squeeze a
    // text that fits.
    if (width <= box.width() + 0.5) {
        painter.drawText(box, flags, text);
        return;
    }
    if (!laidOut && !isUnbrokenText(text)) {
        painter.drawText(box, flags, metrics.elidedText(text, Qt::ElideRight, box.width()));
        return;
    }
    // A text 120 wide in a box 100 wide is drawn at 0.83 of its width and full height.
    const double narrow = box.width() / width;
    painter.save();
    // Moving the origin to the box first makes the scaling start at its left edge. The text is
    // then drawn in a rectangle of its natural width, which the scale brings down to exactly the
    // box.
    painter.translate(box.left(), box.top());
    painter.scale(narrow, 1.0);
    painter.drawText(QRectF(0, 0, width, box.height()), flags, text);
    painter.restore();
}

// Devices at least this fine (300 dpi) draw laid-out texts as measured.
constexpr double kPrinterDotsPerMm = 300 / 25.4;

// One printed line. It points into the page's item list, so the page must outlive it and its items
// must not be changed meanwhile.
struct Row
{
    // Top of the line's first item in millimetres; later items are compared with this, not with
    // the item before them.
    double y = 0;
    QList<const PreparedItem *> items;
};

// The text items of a page grouped into printed lines (same top within a millimetre).
QList<Row> textRows(const PreparedPage &page)
{
    // Sorts the items by top edge while keeping several with the same top, which a plain map would
    // drop.
    std::multimap<double, const PreparedItem *> byTop;
    for (const PreparedItem &item : page.items)
        if (!item.text.isEmpty())
            byTop.emplace(item.rect.top(), &item);
    QList<Row> rows;
    for (const auto &[top, item] : byTop) {
        // Measuring from the first item stops a line from growing step by step: tops of 10.0, 10.6
        // and 11.2 give one row with the first two and a new row for the third.
        if (rows.isEmpty() || top - rows.last().y > 1.0)
            rows.append(Row{top, {}});
        rows.last().items.append(item);
    }
    for (Row &row : rows)
        std::sort(row.items.begin(), row.items.end(),
                  [](const PreparedItem *a, const PreparedItem *b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves an
// existing file as it was. The checks run in order and stop at the first failure, whose reason
// goes into the message.
bool writeFile(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

// Escapes first and adds the breaks afterwards; the other way round the <br> tags would be escaped
// too and show as text.
QString htmlEscaped(const QString &s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")); }

QString cssAlign(Qt::Alignment a)
{
    return a & Qt::AlignHCenter ? QStringLiteral("center")
           : a & Qt::AlignRight ? QStringLiteral("right")
                                : QStringLiteral("left");
}

// Packs the image into the address itself, so the HTML file needs no picture files beside it.
QString pngDataUri(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Draws a single item as an image of its own, through the same code as a whole page.
QImage itemImage(const PreparedItem &item, int dpi)
{
    const double k = dpi / 25.4;
    PreparedPage page;
    PreparedItem copy = item;
    // The image is only as large as the item, so the copy moves to the origin; at its place on the
    // page it would fall outside.
    copy.rect.moveTopLeft(QPointF(0, 0));
    // The frame is left to the CSS borders of the surrounding div; drawn here as well it would
    // appear twice.
    copy.frame = 0;
    page.items.append(copy);
    QImage image(qMax(1, int(item.rect.width() * k + 0.5)), qMax(1, int(item.rect.height() * k + 0.5)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // makeFont reads the logical dpi from the image, so the resolution must be set before painting
    // or captions come out in the wrong size.
    image.setDotsPerMeterX(int(k * 1000));
    image.setDotsPerMeterY(int(k * 1000));
    QPainter painter(&image);
    paintPage(painter, page, k);
    return image;
}

}  // namespace

// Paints the items in list order, so later ones cover earlier ones. k is device units per
// millimetre. The painter's state is saved and restored around the page, so a caller can paint
// several pages with one painter.
void paintPage(QPainter &painter, const PreparedPage &page, double k)
{
    painter.save();
    // Keeps rules and bars sharp-edged; only text is smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QHash<QString, QFont> fonts;
    // Builds each distinct font once per page, as many items share a few fonts. The returned
    // reference points into the hash and holds only until another font is inserted.
    auto fontFor = [&](const ReportFont &f) -> const QFont & {
        const QString key =
            QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
        auto it = fonts.find(key);
        if (it == fonts.end())
            it = fonts.insert(key, makeFont(f, k, painter.device()));
        return it.value();
    };
    QPen pen(Qt::black);
    for (const PreparedItem &item : page.items) {
        // A width of 0 gives Qt's cosmetic pen, one device pixel at any scale; the qMax turns
        // negative widths into that.
        pen.setWidthF(qMax(0.0, item.lineWidth * k));
        painter.setPen(pen);
        const QRectF r = scaled(item.rect, k);
        switch (item.kind) {
        case ObjectKind::Text: {
            if (!item.text.isEmpty()) {
                painter.setFont(fontFor(item.font));
                // Half a millimetre is kept free on the left and right so text does not touch the
                // frame.
                const double pad = 0.5 * k;
                int flags = int(item.align);
                const QRectF box = r.adjusted(pad, 0, -pad, 0);
                // Wrapped text and text with line breaks go straight to drawText, because
                // drawFitted measures a text as one line. Text already laid out skips measuring on
                // fine devices only; on a coarse screen its metrics may run wider than the box.
                if (item.wordWrap) {
                    painter.drawText(box, flags | Qt::TextWordWrap, item.text);
                } else if ((item.fitted && k >= kPrinterDotsPerMm) || item.text.contains(u'\n')) {
                    // Laid out for paper: a printer's or a PDF's metrics hold it, no need to measure.
                    painter.drawText(box, flags, item.text);
                } else {
                    drawFitted(painter, box, flags, item.text, item.fitted);
                }
            }
            break;
        }
        case ObjectKind::Line:
            // The longer side decides the direction, and the line runs along the top or left edge
            // of the box. A box 50 x 2 mm gives a horizontal line, and equal sides count as
            // horizontal too.
            if (item.rect.width() >= item.rect.height())
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            else
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            break;
        case ObjectKind::Rect:
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case ObjectKind::Picture:
            // The picture is stretched to the box, whatever its own proportions; an item without
            // one draws nothing but its frame.
            if (item.picture)
                painter.drawImage(r, *item.picture);
            break;
        case ObjectKind::Barcode:
            painter.setFont(fontFor(item.font));
            paintBarcode(painter, item, k, fontFor(item.font));
            // paintBarcode leaves a plain black pen behind; the frame below needs the item's own
            // line width.
            painter.setPen(pen);
            break;
        }
        // Lines and rectangles are left out because they are their own outline. For the others
        // each flag adds one side, so a grid cell can have just the sides it needs.
        if (item.frame && item.kind != ObjectKind::Rect && item.kind != ObjectKind::Line) {
            if (item.frame & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (item.frame & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (item.frame & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
    }
    painter.restore();
}

// Gives a page as an image, for example 1240 x 1754 pixels for A4 at 150 dpi. A page index out of
// range gives a blank white sheet, and the size never falls below one pixel, so the image is valid
// even for a tiny page.
QImage renderPage(const PreparedReport &report, int pageIndex, int dpi)
{
    const double k = dpi / 25.4;
    QImage image(qMax(1, int(report.pageSize.width() * k + 0.5)), qMax(1, int(report.pageSize.height() * k + 0.5)),
                 QImage::Format_ARGB32_Premultiplied);
    // Must come before painting, as makeFont scales by the image's logical dpi; here rounded to
    // the nearest whole number of dots per metre.
    image.setDotsPerMeterX(int(k * 1000 + 0.5));
    image.setDotsPerMeterY(int(k * 1000 + 0.5));
    image.fill(Qt::white);
    if (pageIndex >= 0 && pageIndex < report.pages.size()) {
        QPainter painter(&image);
        paintPage(painter, report.pages.at(pageIndex), k);
    }
    return image;
}

bool exportPdf(const PreparedReport &report, const QString &fileName, QString *error)
{
    {
        // Opens the file once beforehand, because QFile can tell the reason for a failure and the
        // PDF writer gives no such text. The block closes it again before the writer opens the
        // same file; an existing file is emptied by this.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("shopsys"));
    writer.setTitle(report.title);
    // Resolution, page size and margins are set before the painter begins, so they hold from the
    // first page. At 600 dpi k is about 23.6, above kPrinterDotsPerMm, so fitted texts are drawn
    // without measuring.
    writer.setResolution(600);
    writer.setPageSize(QPageSize(report.pageSize, QPageSize::Millimeter));
    // With no margins the painter's origin is the corner of the sheet, from which the item
    // positions are counted.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("无法写入文件“%1”。").arg(fileName);
        return false;
    }
    const double k = writer.resolution() / 25.4;
    for (int i = 0; i < report.pages.size(); ++i) {
        // Beginning the painter has already opened the first page; a call here for i = 0 would put
        // a blank page in front.
        if (i > 0)
            writer.newPage();
        paintPage(painter, report.pages.at(i), k);
    }
    return painter.end();
}

// A single page goes to the given name; with more, "out/list.png" becomes out/list_1.png,
// out/list_2.png and so on. It stops at the first failure and leaves the pages already saved in
// place. A report without pages writes nothing and returns true.
bool exportImages(const PreparedReport &report, const QString &fileName, int dpi, QString *error, QStringList *written)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    for (int i = 0; i < report.pages.size(); ++i) {
        const QString name = report.pages.size() == 1 ? fileName
                                                      : info.path() + QLatin1Char('/') + info.completeBaseName()
                                                            + QStringLiteral("_%1.").arg(i + 1) + suffix;
        // The suffix also serves as the image format, so one that Qt has no writer for makes save
        // fail and ends in this message.
        if (!renderPage(report, i, dpi).save(name, suffix.toLatin1().constData())) {
            *error = QStringLiteral("无法写入文件“%1”。").arg(name);
            return false;
        }
        // Names are added only once their file is saved, so after a failure the list holds just
        // the files that were written.
        if (written)
            written->append(name);
    }
    return true;
}

// Each page becomes a positioned div and each item an absolutely placed div inside it, in
// millimetres as prepared. The styles are built up by appending, and a later CSS declaration
// overrides an earlier one for the same property.
bool exportHtml(const PreparedReport &report, const QString &fileName, QString *error)
{
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << htmlEscaped(report.title)
        << "</title>\n<style>body{background:#ddd;font-family:'WenQuanYi Micro Hei',sans-serif}"
           ".page{position:relative;background:#fff;margin:8mm auto;overflow:hidden}"
           ".page div{position:absolute;box-sizing:border-box;white-space:nowrap;overflow:hidden;"
           "display:flex}</style></head><body>\n";
    for (const PreparedPage &page : report.pages) {
        out << "<div class=\"page\" style=\"width:" << report.pageSize.width()
            << "mm;height:" << report.pageSize.height() << "mm\">\n";
        for (const PreparedItem &item : page.items) {
            const QRectF &r = item.rect;
            QString style = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height());
            const QString border = QStringLiteral("%1mm solid #000;").arg(item.lineWidth);
            if (item.kind == ObjectKind::Line) {
                // The appended zero height or width replaces the one set above, so the border
                // alone draws the line. The direction test is the same as in paintPage.
                style += r.width() >= r.height() ? QStringLiteral("height:0;border-top:") + border
                                                 : QStringLiteral("width:0;border-left:") + border;
                out << "<div style=\"" << style << "\"></div>\n";
                continue;
            }
            if (item.kind == ObjectKind::Rect)
                style += QStringLiteral("border:") + border;
            if (item.frame & FrameLeft)
                style += QStringLiteral("border-left:") + border;
            if (item.frame & FrameTop)
                style += QStringLiteral("border-top:") + border;
            if (item.frame & FrameRight)
                style += QStringLiteral("border-right:") + border;
            if (item.frame & FrameBottom)
                style += QStringLiteral("border-bottom:") + border;
            if (item.kind == ObjectKind::Text) {
                // The divs are flex boxes: justify-content places the text across and align-items
                // up or down. With neither top nor bottom set, it is centred vertically.
                style += QStringLiteral("font-size:%1pt;justify-content:%2;align-items:%3;")
                             .arg(item.font.size)
                             .arg(item.align & Qt::AlignHCenter ? QStringLiteral("center")
                                  : item.align & Qt::AlignRight ? QStringLiteral("flex-end")
                                                                : QStringLiteral("flex-start"))
                             .arg(item.align & Qt::AlignTop      ? QStringLiteral("flex-start")
                                  : item.align & Qt::AlignBottom ? QStringLiteral("flex-end")
                                                                 : QStringLiteral("center"));
                if (item.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic)
                    style += QStringLiteral("font-style:italic;");
                if (item.font.underline)
                    style += QStringLiteral("text-decoration:underline;");
                if (item.wordWrap)
                    style += QStringLiteral("white-space:normal;");
                // Flex placement moves the text as one block; text-align is what lines up the
                // separate lines inside it when it wraps or has breaks.
                style += QStringLiteral("text-align:") + cssAlign(item.align) + QLatin1Char(';');
                out << "<div style=\"" << style << "\">" << htmlEscaped(item.text) << "</div>\n";
            } else if (item.kind == ObjectKind::Barcode || item.kind == ObjectKind::Picture) {
                // Drawn at 300 dpi and scaled to the div, so bars stay sharp when the page is
                // printed from a browser.
                out << "<div style=\"" << style << "\"><img alt=\"" << htmlEscaped(item.text) << "\" src=\""
                    << pngDataUri(itemImage(item, 300)) << "\" style=\"width:100%;height:100%\"></div>\n";
            } else {
                out << "<div style=\"" << style << "\"></div>\n";
            }
        }
        out << "</div>\n";
    }
    out << "</body></html>\n";
    out.flush();
    return writeFile(fileName, html.toUtf8(), error);
}

// One line per printed row, with tabs between texts and a form feed between pages. Line breaks
// inside a text become spaces, or one row would spread over several lines.
bool exportText(const PreparedReport &report, const QString &fileName, QString *error)
{
    QString text;
    for (int p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            text += QLatin1Char('\f');
        for (const Row &row : textRows(report.pages.at(p))) {
            QStringList cells;
            for (const PreparedItem *item : row.items)
                cells.append(QString(item->text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return writeFile(fileName, text.toUtf8(), error);
}

namespace {

// "12.50", "-3", "0" and "0.5" go in as numbers; "007" stays text and keeps its zeros, and "1,234"
// stays text because the pattern allows no separators.
void writeNumberOrText(XlsxWriter &sheet, int column, const QString &text)
{
    // A plain number (not a code with leading zeros) goes in as the number its
    // digits say; anything else as text.
    const auto number = Decimal::parse(text);
    // At most 15 digits before the point, since a spreadsheet number holds about 15 significant
    // digits and a longer code would lose its last ones. Static, so the pattern is built once and
    // not for each cell.
    static const QRegularExpression numeric(QStringLiteral("^-?[0-9]{1,15}(\\.[0-9]+)?$"));
    if (number && numeric.match(text.trimmed()).hasMatch()
        && !(text.trimmed().size() > 1 && text.trimmed().startsWith(QLatin1Char('0'))
             && !text.contains(QLatin1Char('.'))))
        sheet.decimal(column, *number);
    else
        sheet.text(column, text);
}

}  // namespace

// A report with its own sheet export hands the whole job over. Otherwise the columns are gathered
// over all pages before anything is written, so that the same position lands in the same column on
// each page.
bool exportXlsx(const PreparedReport &report, const QString &fileName, QString *error)
{
    if (report.sheetExport)
        return report.sheetExport(fileName, error);
    // Columns: every distinct left edge of a text (rounded to a millimetre), in order.
    QList<int> lefts;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (!item.text.isEmpty()) {
                // Left edges of 10.2, 10.4 and 45.0 mm round to 10, 10 and 45 and give two
                // columns, 0 and 1.
                const int left = int(item.rect.left() + 0.5);
                if (!lefts.contains(left))
                    lefts.append(left);
            }
    // A column's number is its place in this list, so the list must be sorted before the first
    // lookup; pages may bring their edges in any order.
    std::sort(lefts.begin(), lefts.end());
    XlsxWriter sheet;
    if (!sheet.open(fileName, error))
        return false;
    for (const PreparedPage &page : report.pages) {
        for (const Row &row : textRows(page)) {
            sheet.nextRow();
            for (const PreparedItem *item : row.items)
                writeNumberOrText(sheet, int(lefts.indexOf(int(item->rect.left() + 0.5))), item->text);
        }
    }
    return sheet.close(error);
}

// Sends the pages of the printer's chosen range. The range counts from 1, and 0 means no range was
// set, which prints everything.
bool printReport(const PreparedReport &report, QPrinter &printer, QString *error)
{
    printer.setPageSize(QPageSize(report.pageSize, QPageSize::Millimeter));
    // Puts the origin at the corner of the paper instead of the printable area, so items land
    // where the template has them.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("无法开始打印。");
        return false;
    }
    const double k = printer.resolution() / 25.4;
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    // The end is cut to the last page: with 5 pages, a range of 2 to 9 prints 2 to 5. The start is
    // not cut, but a start past the end skips the loop, so no page is read out of range.
    int to = printer.toPage() > 0 ? qMin(printer.toPage(), report.pageCount()) : report.pageCount();
    for (int i = from; i <= to; ++i) {
        // Compared with from, not with 1, as the painter already stands on the first sheet
        // whichever page comes first.
        if (i > from)
            printer.newPage();
        paintPage(painter, report.pages.at(i - 1), k);
    }
    return painter.end();
}

// Sets up the printer, lets the user change it in the dialog, then prints. False can mean either
// that the user cancelled or that printing failed.
bool printWithDialog(const PreparedReport &report, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title);
    printer.setPageSize(QPageSize(report.pageSize, QPageSize::Millimeter));
    printer.setFromTo(1, report.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The qMax keeps the range valid, 1 to 1, for a report without pages.
    dialog.setMinMax(1, qMax(1, report.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    return printReport(report, printer, &error);
}

// Writes the table with a bold heading row, then one row per record. Cells are placed by column
// number, so leaving one out does not shift the others.
bool exportTableXlsx(const DataTable &table, const QString &fileName, QString *error)
{
    XlsxWriter sheet;
    const int bold = sheet.style(QString(), true);
    if (!sheet.open(fileName, error))
        return false;
    sheet.nextRow();
    for (int c = 0; c < table.columns.size(); ++c) {
        // Labels may be fewer than the columns or empty; the column's own name then serves as the
        // heading.
        const QString label = c < table.labels.size() && !table.labels.at(c).isEmpty() ? table.labels.at(c)
                                                                                       : table.columns.at(c);
        sheet.text(c, label, bold);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        sheet.nextRow();
        for (int c = 0; c < table.columns.size(); ++c) {
            const QVariant v = table.value(r, c);
            const int type = v.typeId();
            const QString text = formatValue(v, QString());
            // Strings go in as text even when they look like numbers, so a code such as "12345"
            // stays a code. Dates go in as formatted text. Other values become numbers where their
            // text allows it, and nulls among them leave the cell empty.
            if (type == QMetaType::QString || type == QMetaType::QDateTime || type == QMetaType::QDate)
                sheet.text(c, text);
            else if (!v.isNull())
                writeNumberOrText(sheet, c, text);
        }
    }
    return sheet.close(error);
}

// Writes the data rows only, without a heading line, each ended by a carriage return and line
// feed. Values take their default format, as in the other table exports.
bool exportTableText(const DataTable &table, const QString &fileName, const QString &separator, QString *error)
{
    QString text;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns.size(); ++c)
            cells.append(formatValue(table.value(r, c), QString()));
        text += cells.join(separator) + QStringLiteral("\r\n");
    }
    return writeFile(fileName, text.toUtf8(), error);
}

// Writes one HTML table with the headings chosen as in the sheet export. Each label and value is
// filled into a small string of its own and then appended, so a "%1" inside the data is not taken
// for a placeholder by a later arg().
bool exportTableHtml(const DataTable &table, const QString &title, const QString &fileName, QString *error)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                       "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>")
                       .arg(htmlEscaped(title));
    for (int c = 0; c < table.columns.size(); ++c) {
        const QString label = c < table.labels.size() && !table.labels.at(c).isEmpty() ? table.labels.at(c)
                                                                                       : table.columns.at(c);
        html += QStringLiteral("<th>%1</th>").arg(htmlEscaped(label));
    }
    html += QStringLiteral("</tr>\n");
    for (int r = 0; r < table.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < table.columns.size(); ++c)
            html += QStringLiteral("<td>%1</td>").arg(htmlEscaped(formatValue(table.value(r, c), QString())));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return writeFile(fileName, html.toUtf8(), error);
}

}  // namespace platform::report
