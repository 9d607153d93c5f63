/*
 * Turns a ReportTemplate into indented JSON and back, and wraps the same JSON as hexadecimal text
 * for storage. Saving runs from toJson() through objectToJson() and fontToJson(), which leave out
 * many values that equal a default; reading runs from fromJson() through objectFromJson() and
 * fontFromJson(), which put those defaults back, so the two sides must change together. The kind
 * tables supply the stream names for both directions. fromStoredText() and fromFile() work out
 * which form the input has before the JSON is parsed. Readers report a failure through `error`,
 * which must point at a string.
 */
#include "ReportTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "HexText.h"

namespace platform::report {

namespace {

// `name` goes into the stream, so renaming one makes saved templates unreadable; `caption` is not
// stored and can change freely.
struct KindName
{
    BandKind kind;
    const char *name;
    const char *caption;
};
// A kind without a row here gets an empty name from bandKindName(); toJson() would write that, and
// fromJson() would then refuse the whole template.
constexpr KindName kBandKinds[] = {
    {BandKind::ReportTitle, "reportTitle", "报表标题"}, {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::ColumnHeader, "columnHeader", "栏头"},   {BandKind::MasterData, "masterData", "主数据"},
    {BandKind::Summary, "summary", "报表合计"},         {BandKind::PageFooter, "pageFooter", "页脚"},
};

struct ObjectName
{
    ObjectKind kind;
    const char *name;
    const char *caption;
};
// Names must stay unique, because objectFromJson() runs through the whole table and a later match
// would replace an earlier one. They are compared exactly, case included.
constexpr ObjectName kObjectKinds[] = {
    {ObjectKind::Text, "text", "文本"},         {ObjectKind::Line, "line", "直线"},
    {ObjectKind::Rect, "rect", "矩形"},         {ObjectKind::Picture, "picture", "图片"},
    {ObjectKind::Barcode, "barcode", "条形码"},
};

// Writes only what differs from an empty ReportFont. An object that uses the report's font
// therefore gives an empty JSON object, which objectToJson() leaves out.
QJsonObject fontToJson(const ReportFont &font)
{
    QJsonObject o;
    if (!font.family.isEmpty())
        o.insert(QStringLiteral("family"), font.family);
    if (font.size > 0)
        o.insert(QStringLiteral("size"), font.size);
    if (font.bold)
        o.insert(QStringLiteral("bold"), true);
    if (font.italic)
        o.insert(QStringLiteral("italic"), true);
    if (font.underline)
        o.insert(QStringLiteral("underline"), true);
    return o;
}

// Missing keys become an empty family, size 0 and false flags, the same as ReportFont's own
// defaults, so an object saved without a font reads back unchanged.
ReportFont fontFromJson(const QJsonObject &o)
{
    ReportFont font;
    font.family = o.value(QStringLiteral("family")).toString();
    font.size = o.value(QStringLiteral("size")).toDouble();
    font.bold = o.value(QStringLiteral("bold")).toBool();
    font.italic = o.value(QStringLiteral("italic")).toBool();
    font.underline = o.value(QStringLiteral("underline")).toBool();
    return font;
}

// Vertical centring has no word of its own: it is left out, and alignFromText() takes a text
// without "top" or "bottom" as centred. Right and top give "right top"; centred both ways gives
// just "center".
QString alignToText(Qt::Alignment a)
{
    QString h = a & Qt::AlignHCenter ? QStringLiteral("center")
                : a & Qt::AlignRight ? QStringLiteral("right")
                                     : QStringLiteral("left");
    QString v = a & Qt::AlignTop ? QStringLiteral("top") : a & Qt::AlignBottom ? QStringLiteral("bottom") : QString();
    return v.isEmpty() ? h : h + QLatin1Char(' ') + v;
}

// Searches for the words anywhere in the text, so their order does not matter. An empty text gives
// left and vertically centred, the very value for which objectToJson() writes no key.
Qt::Alignment alignFromText(const QString &text)
{
    Qt::Alignment a;
    a |= text.contains(QLatin1String("center"))  ? Qt::AlignHCenter
         : text.contains(QLatin1String("right")) ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    a |= text.contains(QLatin1String("top"))      ? Qt::AlignTop
         : text.contains(QLatin1String("bottom")) ? Qt::AlignBottom
                                                  : Qt::AlignVCenter;
    return a;
}

// One letter per side: left and bottom, 1 | 8 = 9, give "lb". No side gives an empty text, which
// reads back as 0.
QString frameToText(int frame)
{
    if (frame == FrameAll)
        return QStringLiteral("all");
    QString s;
    if (frame & FrameLeft)
        s += QLatin1Char('l');
    if (frame & FrameTop)
        s += QLatin1Char('t');
    if (frame & FrameRight)
        s += QLatin1Char('r');
    if (frame & FrameBottom)
        s += QLatin1Char('b');
    return s;
}

int frameFromText(const QString &text)
{
    // This test must come before the letters: "all" contains an "l" and would otherwise be read as
    // the left side alone.
    if (text == QLatin1String("all"))
        return FrameAll;
    int frame = 0;
    if (text.contains(QLatin1Char('l')))
        frame |= FrameLeft;
    if (text.contains(QLatin1Char('t')))
        frame |= FrameTop;
    if (text.contains(QLatin1Char('r')))
        frame |= FrameRight;
    if (text.contains(QLatin1Char('b')))
        frame |= FrameBottom;
    return frame;
}

QJsonObject objectToJson(const ReportObject &obj)
{
    QJsonObject o;
    o.insert(QStringLiteral("type"), objectKindName(obj.kind));
    o.insert(QStringLiteral("x"), obj.rect.x());
    o.insert(QStringLiteral("y"), obj.rect.y());
    o.insert(QStringLiteral("w"), obj.rect.width());
    o.insert(QStringLiteral("h"), obj.rect.height());
    if (!obj.text.isEmpty())
        o.insert(QStringLiteral("text"), obj.text);
    QJsonObject font = fontToJson(obj.font);
    if (!font.isEmpty())
        o.insert(QStringLiteral("font"), font);
    if (obj.kind == ObjectKind::Text) {
        if (obj.align != (Qt::AlignLeft | Qt::AlignVCenter))
            o.insert(QStringLiteral("align"), alignToText(obj.align));
        if (obj.wordWrap)
            o.insert(QStringLiteral("wrap"), true);
    }
    if (obj.frame)
        o.insert(QStringLiteral("frame"), frameToText(obj.frame));
    // The exact comparison works because the default is this same literal and not the result of
    // arithmetic. It has to match both the member's default and the fallback in objectFromJson(),
    // or an omitted width would come back changed.
    if (obj.lineWidth != 0.2)
        o.insert(QStringLiteral("lineWidth"), obj.lineWidth);
    if (!obj.format.isEmpty())
        o.insert(QStringLiteral("format"), obj.format);
    if (obj.kind == ObjectKind::Barcode) {
        if (!obj.barcodeType.isEmpty())
            o.insert(QStringLiteral("barcode"), obj.barcodeType);
        // The default here is true, so it is the false value that must be written.
        if (!obj.barcodeText)
            o.insert(QStringLiteral("barcodeText"), false);
    }
    // JSON has no type for raw bytes, so the picture travels as Base64, four characters for three
    // bytes.
    if (!obj.picture.isEmpty())
        o.insert(QStringLiteral("picture"), QString::fromLatin1(obj.picture.toBase64()));
    return o;
}

// Returns false for an unknown type before touching `obj`. A key holding the wrong JSON type
// counts as missing, because Qt's converters then return their fallback.
bool objectFromJson(const QJsonObject &o, ReportObject *obj, QString *error)
{
    const QString type = o.value(QStringLiteral("type")).toString(QStringLiteral("text"));
    bool known = false;
    for (const auto &k : kObjectKinds) {
        if (type == QLatin1String(k.name)) {
            obj->kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("报表模板中有未知的对象类型“%1”。").arg(type);
        return false;
    }
    obj->rect = QRectF(o.value(QStringLiteral("x")).toDouble(), o.value(QStringLiteral("y")).toDouble(),
                       o.value(QStringLiteral("w")).toDouble(), o.value(QStringLiteral("h")).toDouble());
    obj->text = o.value(QStringLiteral("text")).toString();
    obj->font = fontFromJson(o.value(QStringLiteral("font")).toObject());
    obj->align = alignFromText(o.value(QStringLiteral("align")).toString());
    obj->wordWrap = o.value(QStringLiteral("wrap")).toBool();
    obj->frame = frameFromText(o.value(QStringLiteral("frame")).toString());
    obj->lineWidth = o.value(QStringLiteral("lineWidth")).toDouble(0.2);
    obj->format = o.value(QStringLiteral("format")).toString();
    obj->barcodeType = o.value(QStringLiteral("barcode")).toString();
    obj->barcodeText = o.value(QStringLiteral("barcodeText")).toBool(true);
    obj->picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
    return true;
}

}  // namespace

QString bandKindName(BandKind kind)
{
    for (const auto &k : kBandKinds)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

// Captions contain Chinese characters stored as UTF-8 and need fromUtf8(); the names are ASCII,
// for which QLatin1String is enough.
QString bandKindCaption(BandKind kind)
{
    for (const auto &k : kBandKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

QString objectKindName(ObjectKind kind)
{
    for (const auto &k : kObjectKinds)
        if (k.kind == kind)
            return QLatin1String(k.name);
    return {};
}

QString objectKindCaption(ObjectKind kind)
{
    for (const auto &k : kObjectKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

// Qt sorts the keys of a JSON object, so the order of the inserts does not show in the output.
// Bands and objects are arrays because their order has to survive.
QByteArray ReportTemplate::toJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kFormatName));
    root.insert(QStringLiteral("version"), QStringLiteral("%1.%2").arg(kFormatMajor).arg(kFormatMinor));
    if (!title.isEmpty())
        root.insert(QStringLiteral("title"), title);
    QJsonObject p;
    p.insert(QStringLiteral("width"), page.width);
    p.insert(QStringLiteral("height"), page.height);
    p.insert(QStringLiteral("margins"), QJsonArray{page.left, page.top, page.right, page.bottom});
    root.insert(QStringLiteral("page"), p);
    root.insert(QStringLiteral("font"), fontToJson(font));
    QJsonArray bandArray;
    for (const ReportBand &band : bands) {
        QJsonObject b;
        b.insert(QStringLiteral("type"), bandKindName(band.kind));
        b.insert(QStringLiteral("height"), band.height);
        if (!band.dataset.isEmpty())
            b.insert(QStringLiteral("dataset"), band.dataset);
        if (band.columns > 1)
            b.insert(QStringLiteral("columns"), band.columns);
        if (band.columnWidth > 0)
            b.insert(QStringLiteral("columnWidth"), band.columnWidth);
        QJsonArray objects;
        for (const ReportObject &obj : band.objects)
            objects.append(objectToJson(obj));
        b.insert(QStringLiteral("objects"), objects);
        bandArray.append(b);
    }
    root.insert(QStringLiteral("bands"), bandArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Builds the template in a local and assigns `*out` only after the last band has passed, so a
// failed read leaves the caller's template as it was.
bool ReportTemplate::fromJson(const QByteArray &json, ReportTemplate *out, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        *error =
            QStringLiteral("报表模板无法读取：%1（位置 %2）。").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormatName)) {
        *error = QStringLiteral("这不是本系统的报表模板。");
        return false;
    }
    const QString version = root.value(QStringLiteral("version")).toString();
    bool ok = false;
    // Only the part before the first dot counts: "1.7" gives 1 and is accepted, "2.0" is refused,
    // and a missing version fails in toInt().
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok || major != kFormatMajor) {
        *error = QStringLiteral("报表模板的版本“%1”不受支持。").arg(version);
        return false;
    }
    ReportTemplate t;
    t.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    t.page.width = p.value(QStringLiteral("width")).toDouble(210);
    t.page.height = p.value(QStringLiteral("height")).toDouble(297);
    const QJsonArray margins = p.value(QStringLiteral("margins")).toArray();
    // A list of another length is ignored, which leaves the PageSetup margins of 10 mm in place.
    if (margins.size() == 4) {
        t.page.left = margins.at(0).toDouble();
        t.page.top = margins.at(1).toDouble();
        t.page.right = margins.at(2).toDouble();
        t.page.bottom = margins.at(3).toDouble();
    }
    // Some space must remain between the margins: on a page 210 wide, 105 left and 105 right use
    // up the width and are refused.
    if (t.page.width < 20 || t.page.height < 20 || t.page.left + t.page.right >= t.page.width
        || t.page.top + t.page.bottom >= t.page.height) {
        *error = QStringLiteral("报表模板的页面设置无效。");
        return false;
    }
    // In an object an empty family or size 0 refers to the report's font. This is that font, so
    // such values keep the built-in family and size instead of replacing them.
    if (root.contains(QStringLiteral("font"))) {
        ReportFont f = fontFromJson(root.value(QStringLiteral("font")).toObject());
        if (!f.family.isEmpty())
            t.font.family = f.family;
        if (f.size > 0)
            t.font.size = f.size;
        t.font.bold = f.bold;
        t.font.italic = f.italic;
        t.font.underline = f.underline;
    }
    for (const QJsonValue &bv : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = bv.toObject();
        ReportBand band;
        const QString type = b.value(QStringLiteral("type")).toString();
        bool known = false;
        for (const auto &k : kBandKinds) {
            if (type == QLatin1String(k.name)) {
                band.kind = k.kind;
                known = true;
            }
        }
        if (!known) {
            *error = QStringLiteral("报表模板中有未知的栏目类型“%1”。").arg(type);
            return false;
        }
        // A missing height becomes 8 mm, as in ReportBand; a height that is zero, negative or
        // above the page height rejects the template.
        band.height = b.value(QStringLiteral("height")).toDouble(8);
        if (band.height <= 0 || band.height > t.page.height) {
            *error = QStringLiteral("报表模板中栏目“%1”的高度无效。").arg(type);
            return false;
        }
        band.dataset = b.value(QStringLiteral("dataset")).toString();
        // Zero and negative counts are raised to 1, so the page width can be divided by the
        // columns.
        band.columns = qMax(1, b.value(QStringLiteral("columns")).toInt(1));
        band.columnWidth = b.value(QStringLiteral("columnWidth")).toDouble();
        for (const QJsonValue &ov : b.value(QStringLiteral("objects")).toArray()) {
            ReportObject obj;
            // objectFromJson() has already set the message; one bad object rejects the whole
            // template.
            if (!objectFromJson(ov.toObject(), &obj, error))
                return false;
            band.objects.append(obj);
        }
        t.bands.append(band);
    }
    *out = t;
    return true;
}

QByteArray ReportTemplate::toStoredText() const { return toHexText(toJson()); }

bool ReportTemplate::fromStoredText(const QByteArray &text, ReportTemplate *out, QString *error)
{
    // Blank text is a valid state, not damage: it succeeds with a default template, whose
    // isEmpty() is true.
    if (text.trimmed().isEmpty()) {
        *out = ReportTemplate();
        return true;
    }
    QByteArray bytes;
    if (!fromHexText(text, &bytes, error))
        return false;
    // Text that decodes to no bytes counts as empty too; fromJson() would report it as a parse
    // error.
    if (bytes.isEmpty()) {
        *out = ReportTemplate();
        return true;
    }
    return fromJson(bytes, out, error);
}

bool ReportTemplate::fromFile(const QString &fileName, ReportTemplate *out, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开报表文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    // The stream's root is an object, and its opening brace cannot occur in hexadecimal text, so
    // the first non-blank character tells the two forms apart. An empty file goes on to
    // fromStoredText() and yields an empty template.
    if (data.trimmed().startsWith('{'))
        return fromJson(data, out, error);
    return fromStoredText(data, out, error);
}

}  // namespace platform::report
