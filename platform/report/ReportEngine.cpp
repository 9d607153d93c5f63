/*
 * Turns a template and its datasets into laid-out pages. Each band's texts are first split into
 * tokens, with field names resolved once, so placing a band for a row only has to look up current
 * values and format them. The layout walks the data bands row by row, moves a vertical position
 * down the page and opens a new page when a band would cross the footer area. Output goes into one
 * shared result, which also collects unresolved names and barcode errors. Page totals are written
 * as a mark and replaced after the last page is finished.
 */
#include "ReportEngine.h"

#include <QRegularExpression>

#include "Barcode.h"
#include "platform/Decimal.h"

namespace platform::report {

namespace {

// Declared ahead of its definition because evaluate() needs it to decide whether an object's
// format applies to a date.
bool isDateFormat(const QString &format);

// Stands for the page count until the last page is known.
const QString kTotalMark = QStringLiteral("\uE000TOTAL\uE000");

enum class TokenKind { Literal, Field, Sum, Date, DateTime, Time, Line, Page, TotalPages };

// `text` holds the literal itself or the name as written between the brackets; `ref` is filled
// only for Field and Sum.
struct Token
{
    TokenKind kind = TokenKind::Literal;
    QString text;
    DataContext::FieldRef ref;
};

// Matches names regardless of case and outer spaces. The caller has to read `known`, since the
// Literal returned for an unmatched name is only a filler.
TokenKind engineValue(const QString &name, bool *known)
{
    const QString n = name.trimmed().toLower();
    *known = true;
    if (n == QLatin1String("date"))
        return TokenKind::Date;
    if (n == QLatin1String("datetime") || n == QLatin1String("datetime#"))
        return TokenKind::DateTime;
    if (n == QLatin1String("time"))
        return TokenKind::Time;
    if (n == QLatin1String("line#") || n == QLatin1String("line"))
        return TokenKind::Line;
    if (n == QLatin1String("page#") || n == QLatin1String("page"))
        return TokenKind::Page;
    if (n == QLatin1String("totalpages") || n == QLatin1String("total pages") || n == QLatin1String("pages#"))
        return TokenKind::TotalPages;
    *known = false;
    return TokenKind::Literal;
}

// Splits a text into literals and bracketed names; "[[" prints a "[".
QList<Token> tokenize(const QString &text, const DataContext &data, QStringList *unresolved)
{
    QList<Token> tokens;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // Both brackets are consumed but one is kept, so "[[x]" comes out as the plain text "[x]":
        // the rest holds no opening bracket and is copied as it is.
        if (c == QLatin1Char('[') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // -1 covers an ordinary character as well as a "[" with no "]" after it; both are copied
        // as text, so an unclosed bracket prints literally.
        const int close = c == QLatin1Char('[') ? int(text.indexOf(QLatin1Char(']'), i + 1)) : -1;
        if (close < 0) {
            literal += c;
            ++i;
            continue;
        }
        if (!literal.isEmpty()) {
            tokens.append({TokenKind::Literal, literal, {}});
            literal.clear();
        }
        // For "No. [Line#]", i is 4 and close is 10, so mid(5, 5) gives "Line#".
        const QString name = text.mid(i + 1, close - i - 1);
        bool known = false;
        Token t;
        t.kind = engineValue(name, &known);
        t.text = name;
        // Built-in names are tried first, so a dataset is consulted only for names engineValue()
        // doesn't know.
        if (!known) {
            t.kind = TokenKind::Field;
            QString fieldName = name.trimmed();
            if (fieldName.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive)
                && fieldName.endsWith(QLatin1Char(')'))) {
                t.kind = TokenKind::Sum;
                // Drops the four characters of "SUM(" and the final ")": "SUM(d.q)" has 8
                // characters, so mid(4, 3) leaves "d.q".
                fieldName = fieldName.mid(4, fieldName.size() - 5).trimmed();
            }
            // The last dot separates dataset from field, so "a.b.c" means field "c" of dataset
            // "a.b". A name without a dot, or with its only dot in front, keeps an invalid ref and
            // is reported.
            const int dot = int(fieldName.lastIndexOf(QLatin1Char('.')));
            if (dot > 0)
                t.ref = data.resolve(fieldName.left(dot).trimmed(), fieldName.mid(dot + 1).trimmed());
            if (!t.ref.isValid() && unresolved && !unresolved->contains(name))
                unresolved->append(name);
        }
        tokens.append(t);
        i = close + 1;
    }
    if (!literal.isEmpty())
        tokens.append({TokenKind::Literal, literal, {}});
    return tokens;
}

// A template object with everything that doesn't change from row to row worked out once. `object`
// points into the template, which must stay alive and unchanged during the layout.
struct PreparedObject
{
    const ReportObject *object = nullptr;
    QList<Token> tokens;
    bool constant = true;  // no name at all: the text is fixed
    QString constantText;
    bool hasTotal = false;
    ReportFont font;
    // Decoded once and shared by the items placed from this object, however many rows or pages
    // repeat it.
    std::shared_ptr<const QImage> picture;
};

struct PreparedBand
{
    const ReportBand *band = nullptr;
    QList<PreparedObject> objects;
};

// Keeps references to the template, data, options and result, so it must not outlive them. It is
// meant for a single run(), as the band lists, footer height and total positions only accumulate.
class Layout
{
public:
    Layout(const ReportTemplate &t, DataContext &data, const PrepareOptions &options, PreparedReport &out)
        : m_t(t), m_data(data), m_options(options), m_out(out)
    {}

    void run();

private:
    PreparedBand prepareBand(const ReportBand &band);
    QString evaluate(const PreparedObject &o, const QString &format) const;
    void place(const PreparedBand &band, double x, double y);
    void newPage();
    void finishPage();
    double bottomLimit() const { return m_t.page.height - m_t.page.bottom - m_footerHeight; }

    const ReportTemplate &m_t;
    DataContext &m_data;
    const PrepareOptions &m_options;
    PreparedReport &m_out;

    QList<PreparedBand> m_titles, m_pageHeaders, m_columnHeaders, m_dataBands, m_summaries, m_footers;
    // Sum of all page footer bands; bottomLimit() subtracts it, so it must be complete before the
    // first page break is decided.
    double m_footerHeight = 0;
    double m_y = 0;
    // Row number within the current data band, starting at 1 again for each band.
    int m_line = 0;
    // Lets newPage() call finishPage() unconditionally: before the first page there is nothing to
    // close, and a closed page can't get its footers twice.
    bool m_pageOpen = false;
    QList<QPair<int, int>> m_totalItems;  // page, item
};

PreparedBand Layout::prepareBand(const ReportBand &band)
{
    PreparedBand pb;
    pb.band = &band;
    for (const ReportObject &obj : band.objects) {
        PreparedObject po;
        po.object = &obj;
        po.font = obj.font;
        // Family and size fall back to the template's font separately, so an object may set one
        // and inherit the other.
        if (po.font.family.isEmpty())
            po.font.family = m_t.font.family;
        if (po.font.size <= 0)
            po.font.size = m_t.font.size;
        if (obj.kind == ObjectKind::Text || obj.kind == ObjectKind::Barcode) {
            // Unresolved names go straight to the result; tokenize() skips those already listed,
            // so a name used in many objects appears once.
            po.tokens = tokenize(obj.text, m_data, &m_out.unresolved);
            for (const Token &t : po.tokens) {
                if (t.kind != TokenKind::Literal)
                    po.constant = false;
                if (t.kind == TokenKind::TotalPages)
                    po.hasTotal = true;
                if (t.kind == TokenKind::Literal)
                    po.constantText += t.text;
            }
        }
        if (obj.kind == ObjectKind::Picture && !obj.picture.isEmpty()) {
            auto image = std::make_shared<QImage>();
            // An image that can't be decoded leaves `picture` null, and the object is still
            // placed.
            if (image->loadFromData(obj.picture))
                po.picture = image;
        }
        pb.objects.append(po);
    }
    return pb;
}

// Reads the datasets' current rows and m_line, so the caller must set both before placing a band.
// `format` is applied to fields, sums and dates; Time has a fixed form, and a constant text
// ignores it.
QString Layout::evaluate(const PreparedObject &o, const QString &format) const
{
    if (o.constant)
        return o.constantText;
    QString s;
    for (const Token &t : o.tokens) {
        switch (t.kind) {
        case TokenKind::Literal: s += t.text; break;
        case TokenKind::Field: s += formatValue(m_data.value(t.ref), format); break;
        case TokenKind::Sum: s += formatValue(m_data.sum(t.ref), format); break;
        case TokenKind::Date:
            // One format serves the whole object, so a numeric one such as "0.00" may reach a date
            // token; it is then passed over for the default date form.
            s += m_options.now.date().toString(isDateFormat(format) ? format : QStringLiteral("yyyy-MM-dd"));
            break;
        case TokenKind::DateTime:
            s += m_options.now.toString(isDateFormat(format) ? format : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        case TokenKind::Time: s += m_options.now.time().toString(QStringLiteral("HH:mm:ss")); break;
        case TokenKind::Line: s += QString::number(m_line); break;
        // newPage() appends the page before placing anything on it, so the page count is also the
        // current page's number.
        case TokenKind::Page: s += QString::number(m_out.pages.size()); break;
        case TokenKind::TotalPages: s += kTotalMark; break;
        }
    }
    return s;
}

// Adds a band's objects to the last page. Object positions are relative to the band, and (x, y) is
// the band's top left corner on the page.
void Layout::place(const PreparedBand &band, double x, double y)
{
    PreparedPage &page = m_out.pages.last();
    for (const PreparedObject &o : band.objects) {
        const ReportObject &obj = *o.object;
        PreparedItem item;
        item.kind = obj.kind;
        item.rect = obj.rect.translated(x, y);
        item.font = o.font;
        item.align = obj.align;
        item.wordWrap = obj.wordWrap;
        item.frame = obj.frame;
        item.lineWidth = obj.lineWidth;
        switch (obj.kind) {
        case ObjectKind::Text: item.text = evaluate(o, obj.format); break;
        case ObjectKind::Barcode: {
            // The empty format gives the code the default form of its values, and obj.format plays
            // no part in barcodes.
            const QString code = evaluate(o, QString());
            // A blank code is not encoded, so a row without a value leaves no modules and reports
            // no error.
            if (!code.trimmed().isEmpty()) {
                QString error;
                item.modules = encodeBarcode(obj.barcodeType, code, &item.text, &error);
                if (item.modules.isEmpty()) {
                    // When encoding fails the raw code is kept as the item's text, and each
                    // distinct error message is recorded once.
                    item.text = code;
                    if (!m_out.barcodeErrors.contains(error))
                        m_out.barcodeErrors.append(error);
                }
            }
            item.barcodeText = obj.barcodeText;
            break;
        }
        case ObjectKind::Picture: item.picture = o.picture; break;
        case ObjectKind::Line:
        case ObjectKind::Rect: break;
        }
        // Must come before the append, while items.size() is still the index this item will get.
        // Indexes are stored rather than pointers because both lists keep growing and may move
        // their elements.
        if (o.hasTotal && obj.kind == ObjectKind::Text)
            m_totalItems.append({int(m_out.pages.size()) - 1, int(page.items.size())});
        page.items.append(item);
    }
}

// Footers go on the last page in the list, so this has to run before another page is appended.
// They are stacked downwards from bottomLimit() and end at the bottom margin.
void Layout::finishPage()
{
    if (!m_pageOpen)
        return;
    double y = m_t.page.height - m_t.page.bottom - m_footerHeight;
    for (const PreparedBand &b : m_footers) {
        place(b, m_t.page.left, y);
        y += b.band->height;
    }
    m_pageOpen = false;
}

// Closes the previous page, then starts one from the top margin with the page headers followed by
// the column headers. Titles come above them on the first page only. m_y is left where the next
// band starts.
void Layout::newPage()
{
    finishPage();
    m_out.pages.append(PreparedPage());
    m_pageOpen = true;
    m_y = m_t.page.top;
    if (m_out.pages.size() == 1) {
        for (const PreparedBand &b : m_titles) {
            place(b, m_t.page.left, m_y);
            m_y += b.band->height;
        }
    }
    for (const PreparedBand &b : m_pageHeaders) {
        place(b, m_t.page.left, m_y);
        m_y += b.band->height;
    }
    for (const PreparedBand &b : m_columnHeaders) {
        place(b, m_t.page.left, m_y);
        m_y += b.band->height;
    }
}

// The order matters: set first rows, prepare the bands, open the first page, place data and then
// summaries, close the last page, and only then fill in totals.
void Layout::run()
{
    m_out.title = m_t.title;
    m_out.pageSize = QSizeF(m_t.page.width, m_t.page.height);
    for (const ReportBand &band : m_t.bands) {
        if (band.kind == BandKind::MasterData && !band.dataset.isEmpty() && !m_data.hasDataset(band.dataset)
            && !m_out.unresolved.contains(band.dataset))
            m_out.unresolved.append(band.dataset);
        // Linked datasets resolve against the first row of what they follow.
        if (band.kind == BandKind::MasterData && m_data.hasDataset(band.dataset))
            m_data.setCurrentRow(band.dataset, 0);
    }
    for (const ReportBand &band : m_t.bands) {
        PreparedBand pb = prepareBand(band);
        switch (band.kind) {
        case BandKind::ReportTitle: m_titles.append(pb); break;
        case BandKind::PageHeader: m_pageHeaders.append(pb); break;
        case BandKind::ColumnHeader: m_columnHeaders.append(pb); break;
        case BandKind::MasterData: m_dataBands.append(pb); break;
        case BandKind::Summary: m_summaries.append(pb); break;
        case BandKind::PageFooter:
            m_footers.append(pb);
            m_footerHeight += band.height;
            break;
        }
    }

    newPage();
    const double contentWidth = m_t.page.width - m_t.page.left - m_t.page.right;
    for (const PreparedBand &b : m_dataBands) {
        const ReportBand &band = *b.band;
        // A data band without a dataset prints once; one whose dataset has no rows prints nothing.
        const int rows = band.dataset.isEmpty() ? 1 : m_data.rowCount(band.dataset);
        const int columns = qMax(1, band.columns);
        // Without a width of its own the band shares the space between the margins equally: 190
        // wide with 2 columns gives 95 each.
        const double columnWidth = band.columnWidth > 0 ? band.columnWidth : contentWidth / columns;
        for (int r = 0; r < rows; ++r) {
            // Set before a possible page break, so that headers placed by newPage() read the row
            // that opens the new page.
            if (!band.dataset.isEmpty())
                m_data.setCurrentRow(band.dataset, r);
            m_line = r + 1;
            const int column = r % columns;
            // Only the first column may break the page, which keeps a row of columns together.
            // With height 297, bottom margin 10 and footers of 8 the limit is 279, so a band of 7
            // still fits at 272; the small tolerance absorbs rounding from repeated additions. The
            // test runs once per row, so a band taller than the page is placed anyway instead of
            // breaking forever.
            if (column == 0 && m_y + band.height > bottomLimit() + 1e-6)
                newPage();
            place(b, m_t.page.left + column * columnWidth, m_y);
            // The position moves down only after a full or final row of columns: 7 rows in 3
            // columns advance it after r = 2, 5 and 6.
            if (column == columns - 1 || r == rows - 1)
                m_y += band.height;
        }
    }
    for (const PreparedBand &b : m_summaries) {
        if (m_y + b.band->height > bottomLimit() + 1e-6)
            newPage();
        place(b, m_t.page.left, m_y);
        m_y += b.band->height;
    }
    // Closes the last page, which no further newPage() will do; its footers may contain total
    // marks, so it precedes the replacement below.
    finishPage();

    const QString total = QString::number(m_out.pages.size());
    for (const auto &[page, item] : m_totalItems) {
        QString &text = m_out.pages[page].items[item].text;
        // Replaces every mark in the text, so one object may show the total more than once.
        text.replace(kTotalMark, total);
    }
}

// Returns the most decimals the format allows, and through `minDecimals` how many must stay even
// when zero. "#,##0.0#" gives 2 and 1, "0.##" gives 2 and 0. A "0" after a "#" makes that place
// required too, so "0.#0" gives 2 and 2.
int decimalsOf(const QString &format, int *minDecimals)
{
    const int dot = int(format.indexOf(QLatin1Char('.')));
    *minDecimals = 0;
    if (dot < 0)
        return 0;
    int max = 0;
    for (int i = dot + 1; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('0')) {
            ++max;
            *minDecimals = max;
        } else if (format.at(i) == QLatin1Char('#')) {
            ++max;
        } else {
            // Anything else ends the decimals, so a suffix after them isn't counted.
            break;
        }
    }
    return max;
}

// Expects a plain decimal number. Sign and fraction are set aside so that only whole digits are
// grouped: "-1234567.5" becomes "-1,234,567.5".
QString groupThousands(const QString &plain)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString fraction = dot < 0 ? QString() : digits.mid(dot);
    // Working from the right keeps the remaining positions valid after each insertion: "1234567"
    // gets commas at 4 and then at 1. Stopping at 0 avoids a leading comma on "123".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// One of these letters anywhere is enough, and case counts. formatValue() relies on it to tell
// "yyyy/MM/dd" from a flag format, which also contains a slash.
bool isDateFormat(const QString &format)
{
    for (QChar c : format)
        if (c == QLatin1Char('y') || c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('H')
            || c == QLatin1Char('h') || c == QLatin1Char('m') || c == QLatin1Char('s'))
            return true;
    return false;
}

}  // namespace

// The checks run from specific to general: empty values, real dates, flag formats, booleans, then
// text read as a date or a number according to the format. Text that doesn't fit its format is
// returned unchanged.
QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
        const QDateTime dt = value.toDateTime();
        if (!format.isEmpty() && isDateFormat(format))
            return dt.toString(format);
        // A time of exactly midnight is taken as a date alone and left out.
        if (type == QMetaType::QDate || dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // A flag format "yes/no" ("是/否"): a non-zero number or true gives the first word.
    if (format.contains(QLatin1Char('/')) && !isDateFormat(format) && !format.contains(QLatin1Char('0'))
        && !format.contains(QLatin1Char('#'))) {
        // A real boolean is used directly, then anything that parses as a number, and last the
        // word "true" in any case; other text selects the second word.
        const auto number = Decimal::parse(value.toString());
        const bool yes = type == QMetaType::Bool ? value.toBool()
                         : number                ? !number->isZero()
                                  : value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return format.section(QLatin1Char('/'), yes ? 0 : 1, yes ? 0 : 1);
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    // Fixed notation with four decimals keeps large or tiny doubles out of exponent form.
    QString text = type == QMetaType::Double || type == QMetaType::Float ? QString::number(value.toDouble(), 'f', 4)
                                                                         : value.toString();
    if (format.isEmpty()) {
        if (type == QMetaType::Double || type == QMetaType::Float)
            return Decimal::fromString(text).toPlainString();
        return text;
    }
    if (isDateFormat(format)) {
        // Dates stored as text are reformatted only when they are in ISO form.
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        return dt.isValid() ? dt.toString(format) : text;
    }
    const auto number = Decimal::parse(text);
    if (!number)
        return text;
    int minDecimals = 0;
    // Capped at the scale Decimal carries, however many places the format lists.
    const int decimals = qMin(decimalsOf(format, &minDecimals), Decimal::kScale);
    QString out = number->toString(decimals);
    if (decimals > minDecimals && out.contains(QLatin1Char('.'))) {
        int keep = int(out.size());
        const int dot = int(out.indexOf(QLatin1Char('.')));
        // Trims optional zeros down to the required places: "1234.50" with at least 1 decimal has
        // its dot at 4 and stops at length 6, giving "1234.5".
        while (keep > dot + 1 + minDecimals && out.at(keep - 1) == QLatin1Char('0'))
            --keep;
        // With no decimals left the dot goes too, so "12.00" under "0.##" ends as "12" and not
        // "12.".
        if (keep == dot + 1)
            keep = dot;
        out.truncate(keep);
    }
    // Grouping comes last because the trimming above measures positions in the ungrouped text. A
    // comma anywhere in the format turns it on.
    if (format.contains(QLatin1Char(',')))
        out = groupThousands(out);
    return out;
}

// Gives the names without their brackets, in order of appearance and with repeats kept. Built-in
// names and whole SUM(...) expressions are included, since nothing is resolved here.
QStringList expressionNames(const QString &text)
{
    QStringList names;
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// Follows page order and, within a page, the order of placing, so a page's footer texts come after
// its data.
QStringList PreparedReport::texts() const
{
    QStringList all;
    for (const PreparedPage &page : pages)
        for (const PreparedItem &item : page.items)
            if (!item.text.isEmpty())
                all.append(item.text);
    return all;
}

// Moves the current rows of `data` while it runs and doesn't restore them. The result holds its
// own items, and problems are reported in its `unresolved` and `barcodeErrors` lists.
PreparedReport prepareReport(const ReportTemplate &report, DataContext &data, const PrepareOptions &options)
{
    PreparedReport out;
    Layout(report, data, options, out).run();
    return out;
}

}  // namespace platform::report
