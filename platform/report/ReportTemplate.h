#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>

// The template of a banded report: page, bands and the objects on them. Stored as
// a versioned JSON stream; in the database as upper-case hexadecimal text ended by "#".
namespace platform::report {

enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, Summary, PageFooter };
enum class ObjectKind { Text, Line, Rect, Picture, Barcode };

// Frame sides of a text object.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportFont
{
    QString family;   // empty: the report's font
    double size = 0;  // points; 0: the report's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &) const = default;
};

// One object of a band; its rectangle is in millimetres from the band's top left.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    // Text: literal text with [dataset.field], sums [SUM(dataset.field)] and engine
    // values ([Date], [DateTime], [Line#], [Page#], [TotalPages]). Barcode: the
    // expression giving the code.
    QString text;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = 0;           // FrameSide bits
    double lineWidth = 0.2;  // millimetres, for frames, lines and rectangles
    // Display format of numbers ("0.00", "#,##0.00", "0") and dates ("yyyy-MM-dd").
    QString format;
    QString barcodeType;      // "EAN13", "Code128", "auto"
    bool barcodeText = true;  // print the digits under the bars
    QByteArray picture;       // PNG bytes of a picture object
    bool operator==(const ReportObject &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    double height = 8;       // millimetres
    QString dataset;         // master data: the dataset whose rows it prints
    int columns = 1;         // master data: records placed across (price tags)
    double columnWidth = 0;  // 0: the page width divided by the columns
    QList<ReportObject> objects;
    bool operator==(const ReportBand &) const = default;
};

struct PageSetup
{
    double width = 210;  // millimetres
    double height = 297;
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const PageSetup &) const = default;
};

struct ReportTemplate
{
    QString title;
    PageSetup page;
    ReportFont font{QStringLiteral("WenQuanYi Micro Hei"), 10};
    QList<ReportBand> bands;

    bool isEmpty() const { return bands.isEmpty(); }
    bool operator==(const ReportTemplate &) const = default;

    // The JSON stream of the template (UTF-8, indented).
    QByteArray toJson() const;
    // Reads a JSON stream; false with a message when it is not a template of a known version.
    static bool fromJson(const QByteArray &json, ReportTemplate *out, QString *error);

    // The column text of REPORT.rpdata.
    QByteArray toStoredText() const;
    // Reads REPORT.rpdata: empty text is an empty template; damaged text gives a message.
    static bool fromStoredText(const QByteArray &text, ReportTemplate *out, QString *error);
    // Reads a template file: a JSON stream or its stored text form.
    static bool fromFile(const QString &fileName, ReportTemplate *out, QString *error);
};

// The stream format: name and version. A stream of another major version is refused.
inline constexpr const char *kFormatName = "shopsys-report";
inline constexpr int kFormatMajor = 1;
inline constexpr int kFormatMinor = 0;

QString bandKindName(BandKind kind);
QString bandKindCaption(BandKind kind);
QString objectKindName(ObjectKind kind);
QString objectKindCaption(ObjectKind kind);

}  // namespace platform::report
