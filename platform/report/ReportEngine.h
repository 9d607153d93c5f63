#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include <memory>

#include "ReportData.h"
#include "ReportTemplate.h"

// Prepares a template over datasets into pages of placed items (millimetres),
// which the renderer paints on any device.
namespace platform::report {

struct PreparedItem
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;      // millimetres from the page's top left
    QString text;     // text; barcode: the caption under the bars
    ReportFont font;  // family and size filled in
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    // Laid out to fit its box (a grid's cell): drawn without measuring it again.
    bool fitted = false;
    int frame = 0;
    double lineWidth = 0.2;
    QByteArray modules;  // barcode: '1' bar, '0' space
    bool barcodeText = true;
    std::shared_ptr<const QImage> picture;
};

struct PreparedPage
{
    QList<PreparedItem> items;
};

struct PreparedReport
{
    QString title;
    QSizeF pageSize{210, 297};  // millimetres
    QList<PreparedPage> pages;
    // Dataset and field names the template uses that no dataset answers ("ds.field").
    QStringList unresolved;
    // Codes that could not be drawn as barcodes.
    QStringList barcodeErrors;
    // Where set (a grid's print-out), the Excel export writes the rows behind the
    // pages as the grid's own export does: stored values under their formats,
    // dates as dates, instead of the printed texts.
    std::function<bool(const QString &fileName, QString *error)> sheetExport;

    int pageCount() const { return int(pages.size()); }
    // Every text of the report in page order (for tests and text export).
    QStringList texts() const;
};

struct PrepareOptions
{
    QDateTime now = QDateTime::currentDateTime();
};

PreparedReport prepareReport(const ReportTemplate &report, DataContext &data, const PrepareOptions &options = {});

// A value in a display format: numbers "0", "0.00", "#,##0.00", "0.##";
// dates "yyyy-MM-dd" and any Qt date format; flags "是/否" (non-zero: the first word). Without a format numbers print
// as stored and dates as yyyy-MM-dd (with the time when it is not midnight).
QString formatValue(const QVariant &value, const QString &format);

// The field and value names of a text ("[ds.field]" gives "ds.field").
QStringList expressionNames(const QString &text);

}  // namespace platform::report
