/*
 * Runs the command-line tools unzip and pdftotext and turns their output into cells and page texts
 * that a test can compare. For a workbook, readSheet first has the style part turned into a list
 * of format codes, then walks the sheet part and looks up each cell's code by its style index. A
 * tool that fails or runs out of time gives an empty result rather than an error.
 */
#include "ExportedFiles.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace testsupport {

namespace {

QByteArray unzipped(const QString &zip, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// The number format code of each cell style, by the style's index.
QStringList styleFormats(const QByteArray &styles)
{
    // The formats the file format knows by number.
    QHash<int, QString> codes = {{0, "General"},  {1, "0"},        {2, "0.00"},         {3, "#,##0"},
                                 {4, "#,##0.00"}, {9, "0%"},       {10, "0.00%"},       {14, "m/d/yy"},
                                 {20, "h:mm"},    {21, "h:mm:ss"}, {22, "m/d/yy h:mm"}, {49, "@"}};
    QStringList formats;
    QXmlStreamReader xml(styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // The flag keeps out the xf elements of other lists, such as cellStyleXfs, which would
        // shift the indexes that cells refer to.
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("numFmt"))
            codes.insert(xml.attributes().value("numFmtId").toInt(), xml.attributes().value("formatCode").toString());
        else if (xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && xml.name() == QLatin1String("xf"))
            formats.append(codes.value(xml.attributes().value("numFmtId").toInt(), QStringLiteral("?")));
    }
    return formats;
}

}  // namespace

QHash<QString, SheetCell> readSheet(const QString &xlsx)
{
    const QStringList formats = styleFormats(unzipped(xlsx, QStringLiteral("xl/styles.xml")));
    QXmlStreamReader xml(unzipped(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QHash<QString, SheetCell> cells;
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value("r").toString();
            SheetCell &cell = cells[ref];
            cell.type = xml.attributes().value("t").toString();
            // A cell without an "s" attribute reads as style 0.
            cell.numberFormat = formats.value(xml.attributes().value("s").toInt(), QStringLiteral("General"));
        } else if (xml.name() == QLatin1String("t") || xml.name() == QLatin1String("v")) {
            // For a shared string (type "s") this is the index into the string table, not the
            // text.
            cells[ref].value = xml.readElementText();
        }
    }
    return cells;
}

QStringList pdfPages(const QString &pdf, bool raw)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {raw ? QStringLiteral("-raw") : QStringLiteral("-layout"), pdf, "-"});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // pdftotext ends each page with a form feed, so two pages split into "A", "B" and an empty
    // third piece. At most one piece is dropped, so a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

}  // namespace testsupport
