#include "GridReport.h"

namespace platform::report {

ReportTemplate gridReport(const QList<GridColumn> &columns, const GridReportOptions &options)
{
    ReportTemplate t;
    t.title = options.title;
    t.page = options.page;
    t.font.size = 9;
    const double available = t.page.width - t.page.left - t.page.right;
    double total = 0;
    for (const GridColumn &c : columns)
        total += c.width;
    const double scale = total > available && total > 0 ? available / total : 1.0;
    // The texts shrink with the columns, down to a legible 5 points, so that a
    // cell keeps what it shows on screen instead of "…".
    const double textScale = qMax(scale, 5.0 / 9.0);
    const double rowHeight = options.rowHeight * textScale;
    const double cellSize = t.font.size * textScale;

    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.height = 12;
    ReportObject titleText;
    titleText.rect = QRectF(0, 0, available, 10);
    titleText.text = options.title;
    titleText.font = options.titleFont;
    titleText.align = Qt::AlignHCenter | Qt::AlignVCenter;
    title.objects.append(titleText);
    t.bands.append(title);

    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 7;
    if (!options.headerLeft.isEmpty()) {
        ReportObject left;
        left.rect = QRectF(0, 0, available / 2, 6);
        left.text = options.headerLeft;
        left.font.size = t.font.size;
        header.objects.append(left);
    }
    if (!options.headerRight.isEmpty()) {
        ReportObject right;
        right.rect = QRectF(available / 2, 0, available / 2, 6);
        right.text = options.headerRight;
        right.align = Qt::AlignRight | Qt::AlignVCenter;
        right.font.size = t.font.size;
        header.objects.append(right);
    }
    t.bands.append(header);

    ReportBand columnHeader;
    columnHeader.kind = BandKind::ColumnHeader;
    columnHeader.height = rowHeight;
    ReportBand data;
    data.kind = BandKind::MasterData;
    data.height = rowHeight;
    data.dataset = options.dataset;
    double x = 0;
    for (const GridColumn &c : columns) {
        const double w = c.width * scale;
        ReportObject head;
        head.rect = QRectF(x, 0, w, rowHeight);
        head.text = c.label;
        head.font.size = cellSize;
        head.font.bold = true;
        head.align = Qt::AlignHCenter | Qt::AlignVCenter;
        head.frame = FrameAll;
        columnHeader.objects.append(head);
        ReportObject cell;
        cell.rect = QRectF(x, 0, w, rowHeight);
        cell.font.size = cellSize;
        cell.text = QStringLiteral("[%1.%2]").arg(options.dataset, c.field);
        cell.align = c.align;
        cell.format = c.format;
        cell.frame = FrameAll;
        data.objects.append(cell);
        x += w;
    }
    t.bands.append(columnHeader);
    t.bands.append(data);
    return t;
}

}  // namespace platform::report
