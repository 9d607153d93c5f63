#include "GridReport.h"

#include <QFontMetricsF>
#include <algorithm>
#include <optional>
#include <vector>

namespace platform::report {

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kPadding = 1.0;     // millimetres inside a cell, both sides together
constexpr double kSafety = 1.03;     // room for the printer's metrics beside ours
constexpr double kHeaderHeight = 7;  // the page header band
constexpr double kTitleHeight = 12;  // the report title band, first pages only
constexpr double kTextCapEm = 10;    // a text column may wrap down to this many characters' width

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Characters a line may break before and after (Chinese, Japanese, Korean, full-width forms).
bool isWide(char16_t c) { return c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF); }
// Punctuation that stays with the character before it, or with the one after it.
bool isClosing(char16_t c) { return QStringView(u"，。、；：？！）》」』】〕”’％").contains(QChar(c)); }
bool isOpening(char16_t c) { return QStringView(u"（《「『【〔“‘").contains(QChar(c)); }

// Whether a line may break between text[i - 1] and text[i] (dropping a blank at i).
bool breaksBefore(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    const char16_t before = text.at(i - 1).unicode();
    if (isBlank(c))
        return !(isDigit(before) && i + 1 < text.size() && isDigit(text.at(i + 1).unicode()));
    if (isBlank(before))
        return false;  // the break is at the blank
    if (isClosing(c) || isOpening(before))
        return false;
    return isWide(c) || isWide(before);
}

// Widths of texts in millimetres, from the advances of their characters in the
// printed font (without hinting), kept per character.
class TextMeasure
{
public:
    explicit TextMeasure(const QString &family)
    {
        for (int bold = 0; bold < 2; ++bold) {
            QFont font(family);
            font.setPixelSize(kReference);
            font.setBold(bold != 0);
            font.setHintingPreference(QFont::PreferNoHinting);
            m_metrics[bold].emplace(font);
            m_advance[bold].assign(0x10000, -1.0f);
        }
        m_lineSpacing = m_metrics[0]->lineSpacing() / kReference;
    }

    // Width in ems (of a one-point font: times the points and kMmPerPoint gives millimetres).
    double em(QStringView text, bool bold) const
    {
        double sum = 0;
        std::vector<float> &advance = m_advance[bold ? 1 : 0];
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size()) {
                sum += m_metrics[bold ? 1 : 0]->horizontalAdvance(text.mid(i, 2).toString()) / kReference;
                ++i;
                continue;
            }
            float &a = advance[c.unicode()];
            if (a < 0)
                a = float(m_metrics[bold ? 1 : 0]->horizontalAdvance(c) / kReference);
            sum += a;
        }
        return sum;
    }
    // Line spacing in ems.
    double lineSpacing() const { return m_lineSpacing; }

private:
    static constexpr double kReference = 1000;  // pixels per em of the measuring font
    std::optional<QFontMetricsF> m_metrics[2];
    mutable std::vector<float> m_advance[2];
    double m_lineSpacing = 1.2;
};

// What a column's texts need, in ems of a one-point font.
struct Need
{
    double full = 0;     // the widest text on one line
    double piece = 0;    // the widest piece no line may break
    bool wraps = false;  // some text holds a break (a name, not a figure)
};

// Calls `visit` with each piece of a text that no line may break, and whether a
// line break of the text itself ends it; a piece after a blank starts with it.
template <typename Visit>
void forEachPiece(QStringView text, Visit visit)
{
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const bool forced = !end && text.at(i) == u'\n';
        if (!end && !forced && !breaksBefore(text, i))
            continue;
        visit(text.mid(start, i - start), forced);
        start = forced ? i + 1 : i;
    }
}

QStringView leadingBlanksDropped(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i).unicode()))
        ++i;
    return s.mid(i);
}

// The widest unbroken piece of a text and its width on one line, in ems.
void measure(const TextMeasure &m, QStringView text, bool bold, Need *need)
{
    if (text.isEmpty())
        return;
    double full = 0;
    int pieces = 0;
    forEachPiece(text, [&](QStringView piece, bool forced) {
        const double w = m.em(piece, bold);
        need->piece = std::max(need->piece, m.em(leadingBlanksDropped(piece), bold));
        full += w;
        ++pieces;
        if (forced) {
            need->full = std::max(need->full, full);
            full = 0;
        }
    });
    need->full = std::max(need->full, full);
    need->wraps = need->wraps || pieces > 1;
}

// The lines of a text broken to fit `width` ems (a piece wider than that stands alone).
QStringList wrap(const TextMeasure &m, QStringView text, double width, bool bold)
{
    QStringList lines;
    QString line;
    double used = 0;
    forEachPiece(text, [&](QStringView piece, bool forced) {
        if (line.isEmpty()) {
            piece = leadingBlanksDropped(piece);
        } else {
            const double w = m.em(piece, bold);
            if (used + w > width) {
                lines.append(line);
                line.clear();
                used = 0;
                piece = leadingBlanksDropped(piece);
            }
        }
        line += piece;
        used += m.em(piece, bold);
        if (forced) {
            lines.append(line);
            line.clear();
            used = 0;
        }
    });
    lines.append(line);
    return lines;
}

class Layouter
{
public:
    Layouter(const QList<GridColumn> &columns, const QList<QStringList> &rows, const QStringList &footer,
             const GridReportOptions &options)
        : m_columns(columns), m_rows(rows), m_footer(footer), m_o(options), m_measure(options.fontFamily)
    {}

    PreparedReport run(GridLayout *layout);

private:
    double minWidth(int c, double points) const
    {
        return std::max(m_minEm.at(c), m_labelMinEm.at(c)) * points * kMmPerPoint * kSafety + kPadding;
    }
    double fullWidth(int c, double points) const
    {
        return std::max(m_fullEm.at(c), m_labelFullEm.at(c)) * points * kMmPerPoint * kSafety + kPadding;
    }
    bool isFigure(int c) const { return !m_wraps.at(c); }
    // Widths of `cols` at `points` on `available` millimetres, starting from the
    // screen widths times `scale`; false when their least widths do not fit.
    bool fit(const QList<int> &cols, double points, double available, double scale, QList<double> *widths) const;
    bool singleBand(double available, double *points, QList<double> *widths) const;
    QList<QList<int>> split(const QList<int> &keys, double points, double available) const;
    QList<int> keyColumns(double available) const;
    // The lines of a cell as printed in a column `width` millimetres wide (a
    // text that `wraps` broken where it must).
    QString cellText(const QString &text, bool wraps, double width, double points, bool bold, int *lines) const;

    const QList<GridColumn> &m_columns;
    const QList<QStringList> &m_rows;
    const QStringList &m_footer;
    const GridReportOptions &m_o;
    TextMeasure m_measure;
    QList<double> m_minEm, m_fullEm, m_labelMinEm, m_labelFullEm;
    QList<bool> m_wraps;
};

bool Layouter::fit(const QList<int> &cols, double points, double available, double scale, QList<double> *widths) const
{
    QList<double> w;
    QList<double> least;
    double total = 0;
    for (int c : cols) {
        least.append(minWidth(c, points));
        w.append(std::max(m_columns.at(c).width * scale, least.last()));
        total += w.last();
    }
    double excess = total - available;
    // Spare width comes from the text columns first (their names wrap), then from the figures.
    for (int pass = 0; pass < 2 && excess > 1e-9; ++pass) {
        double slack = 0;
        for (int i = 0; i < cols.size(); ++i)
            if (isFigure(cols.at(i)) == (pass == 1))
                slack += w.at(i) - least.at(i);
        if (slack <= 1e-9)
            continue;
        const double share = std::min(1.0, excess / slack);
        for (int i = 0; i < cols.size(); ++i)
            if (isFigure(cols.at(i)) == (pass == 1))
                w[i] -= (w.at(i) - least.at(i)) * share;
        excess -= slack * share;
    }
    if (excess > 1e-6)
        return false;
    // Room left goes to text columns that would otherwise wrap.
    double room = -excess;
    double wanted = 0;
    for (int i = 0; i < cols.size(); ++i)
        if (!isFigure(cols.at(i)))
            wanted += std::max(0.0, fullWidth(cols.at(i), points) - w.at(i));
    if (room > 1e-9 && wanted > 1e-9) {
        const double share = std::min(1.0, room / wanted);
        for (int i = 0; i < cols.size(); ++i)
            if (!isFigure(cols.at(i)))
                w[i] += std::max(0.0, fullWidth(cols.at(i), points) - w.at(i)) * share;
    }
    *widths = w;
    return true;
}

// All columns on one page width: shrunk with the page as a grid always was,
// and further down to the floor where a figure needs it.
bool Layouter::singleBand(double available, double *points, QList<double> *widths) const
{
    QList<int> all;
    double total = 0;
    double leastEm = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        all.append(c);
        total += m_columns.at(c).width;
        leastEm += std::max(m_minEm.at(c), m_labelMinEm.at(c)) * kMmPerPoint * kSafety;
    }
    const double scale = total > available && total > 0 ? available / total : 1.0;
    double size = std::max(m_o.fontSize * scale, m_o.minFontSize);
    if (leastEm > 0)
        size = std::min(size, (available - kPadding * m_columns.size()) / leastEm);
    if (size < m_o.minFontSize - 1e-9)
        return false;
    *points = size;
    return fit(all, size, available, scale, widths);
}

QList<int> Layouter::keyColumns(double available) const
{
    QList<int> keys;
    int wanted = m_o.keyColumns;
    if (wanted < 0)
        wanted = m_columns.size() > 1 && !isFigure(1) ? 2 : 1;
    double used = 0;
    for (int c = 0; c < std::min<int>(wanted, m_columns.size() - 1); ++c) {
        used += minWidth(c, m_o.minFontSize);
        if (used > available / 2)
            break;
        keys.append(c);
    }
    return keys;
}

QList<QList<int>> Layouter::split(const QList<int> &keys, double points, double available) const
{
    double keyWidth = 0;
    for (int c : keys)
        keyWidth += minWidth(c, points);
    QList<QList<int>> bands;
    QList<int> band;
    double used = keyWidth;
    for (int c = int(keys.size()); c < m_columns.size(); ++c) {
        const double w = minWidth(c, points);
        if (!band.isEmpty() && used + w > available) {
            bands.append(keys + band);
            band.clear();
            used = keyWidth;
        }
        band.append(c);
        used += w;
    }
    if (!band.isEmpty() || bands.isEmpty())
        bands.append(keys + band);
    return bands;
}

QString Layouter::cellText(const QString &text, bool wraps, double width, double points, bool bold, int *lines) const
{
    *lines = 1;
    if (text.isEmpty() || !wraps)
        return text;
    const double inside = (width - kPadding) / (points * kMmPerPoint * kSafety);
    if (!text.contains(u'\n') && m_measure.em(text, bold) <= inside)
        return text;
    const QStringList parts = wrap(m_measure, text, inside, bold);
    *lines = int(parts.size());
    return parts.join(u'\n');
}

PreparedReport Layouter::run(GridLayout *layout)
{
    const int n = int(m_columns.size());
    for (int c = 0; c < n; ++c) {
        Need cells;
        for (const QStringList &row : m_rows)
            if (c < row.size())
                measure(m_measure, row.at(c), false, &cells);
        if (c < m_footer.size())
            measure(m_measure, m_footer.at(c), true, &cells);
        const bool figure = !cells.wraps || (m_columns.at(c).align & Qt::AlignRight);
        m_wraps.append(!figure);
        m_fullEm.append(cells.full);
        m_minEm.append(figure ? cells.full : std::max(cells.piece, std::min(cells.full / 2, kTextCapEm)));
        Need label;
        measure(m_measure, m_columns.at(c).label, true, &label);
        m_labelFullEm.append(label.full);
        m_labelMinEm.append(std::max(label.piece, label.full / 2));
    }

    // Portrait, then landscape, then page bands on landscape.
    PageSetup page = m_o.page;
    const auto availableOn = [](const PageSetup &p) { return p.width - p.left - p.right; };
    double points = m_o.fontSize;
    QList<double> widths;
    QList<QList<int>> bands;
    bool landscape = false;
    QList<int> all;
    for (int c = 0; c < n; ++c)
        all.append(c);
    if (singleBand(availableOn(page), &points, &widths)) {
        bands.append(all);
    } else {
        landscape = true;
        std::swap(page.width, page.height);
        std::swap(page.left, page.top);
        std::swap(page.right, page.bottom);
        const double available = availableOn(page);
        if (singleBand(available, &points, &widths)) {
            bands.append(all);
        } else {
            const QList<int> keys = keyColumns(available);
            const qsizetype count = split(keys, m_o.minFontSize, available).size();
            // The largest text that keeps the fewest bands.
            double low = m_o.minFontSize;
            double high = m_o.fontSize;
            if (split(keys, high, available).size() == count) {
                low = high;
            } else {
                for (int i = 0; i < 20; ++i) {
                    const double mid = (low + high) / 2;
                    (split(keys, mid, available).size() == count ? low : high) = mid;
                }
            }
            points = low;
            bands = split(keys, points, available);
        }
    }
    const double available = availableOn(page);
    // Widths per band (a band's own columns may take more of the page).
    QList<QList<double>> bandWidths;
    for (const QList<int> &band : std::as_const(bands)) {
        if (bands.size() == 1) {
            bandWidths.append(widths);
            continue;
        }
        double total = 0;
        for (int c : band)
            total += m_columns.at(c).width;
        const double scale = total > available ? available / total : 1.0;
        QList<double> w;
        if (!fit(band, points, available, scale, &w)) {
            // One column wider than the page: it takes the page; the printer condenses its figures.
            w.clear();
            for (int c : band)
                w.append(std::min(minWidth(c, points), available));
        }
        bandWidths.append(w);
    }
    if (layout) {
        layout->landscape = landscape;
        layout->fontSize = points;
        layout->bands = bands;
        layout->widths = QList<double>(n, 0);
        for (int b = int(bands.size()) - 1; b >= 0; --b)
            for (int i = 0; i < bands.at(b).size(); ++i)
                layout->widths[bands.at(b).at(i)] = bandWidths.at(b).at(i);
    }

    // Heights: one line, and each further line of a wrapped cell.
    const double k = points / m_o.fontSize;
    const double oneLine = m_o.rowHeight * k;
    const double lineStep = m_measure.lineSpacing() * points * kMmPerPoint;
    const auto heightOf = [&](int lines) { return oneLine + (lines - 1) * lineStep; };
    bool anyCaption = false;
    for (const GridColumn &c : m_columns)
        anyCaption = anyCaption || !c.band.isEmpty();
    QList<double> headerHeights;  // per band: the caption row and the labels
    QList<QStringList> labels;    // per band, per column
    double tallestHeader = 0;
    for (int b = 0; b < bands.size(); ++b) {
        int most = 1;
        QStringList texts;
        for (int i = 0; i < bands.at(b).size(); ++i) {
            int lines = 1;
            texts.append(
                cellText(m_columns.at(bands.at(b).at(i)).label, true, bandWidths.at(b).at(i), points, true, &lines));
            most = std::max(most, lines);
        }
        labels.append(texts);
        headerHeights.append(heightOf(most) + (anyCaption ? oneLine : 0));
        tallestHeader = std::max(tallestHeader, headerHeights.last());
    }
    // Row heights: the most lines of a row's cells on any band.
    QList<double> rowHeights;
    rowHeights.reserve(m_rows.size());
    for (const QStringList &row : m_rows) {
        int most = 1;
        for (int b = 0; b < bands.size(); ++b)
            for (int i = 0; i < bands.at(b).size(); ++i) {
                const int c = bands.at(b).at(i);
                if (!m_wraps.at(c) || c >= row.size())
                    continue;
                int lines = 1;
                cellText(row.at(c), true, bandWidths.at(b).at(i), points, false, &lines);
                most = std::max(most, lines);
            }
        rowHeights.append(heightOf(most));
    }
    const bool hasFooter = std::any_of(m_footer.cbegin(), m_footer.cend(),
                                       [](const QString &s) { return !s.isEmpty(); });

    // Rows per page, the same on every band so that a page band continues its page's rows.
    const double bottom = page.height - page.bottom;
    struct Chunk
    {
        qsizetype first = 0;
        qsizetype end = 0;
        bool footer = false;
    };
    QList<Chunk> chunks;
    {
        qsizetype r = 0;
        bool footerPlaced = !hasFooter;
        while (r < m_rows.size() || !footerPlaced || chunks.isEmpty()) {
            Chunk chunk;
            chunk.first = r;
            double y = page.top + (chunks.isEmpty() ? kTitleHeight : 0) + kHeaderHeight + tallestHeader;
            while (r < m_rows.size() && (r == chunk.first || y + rowHeights.at(r) <= bottom + 1e-6)) {
                y += rowHeights.at(r);
                ++r;
            }
            chunk.end = r;
            if (r == m_rows.size() && !footerPlaced && (chunk.end == chunk.first || y + oneLine <= bottom + 1e-6)) {
                chunk.footer = true;
                footerPlaced = true;
            }
            chunks.append(chunk);
            if (r == m_rows.size() && footerPlaced)
                break;
        }
    }

    PreparedReport out;
    out.title = m_o.title;
    out.pageSize = QSizeF(page.width, page.height);
    const int total = int(chunks.size() * bands.size());
    ReportFont cellFont{m_o.fontFamily, points, false, false, false};
    ReportFont boldFont = cellFont;
    boldFont.bold = true;
    ReportFont headerFont{m_o.fontFamily, m_o.fontSize, false, false, false};
    const auto textItem = [](const QRectF &rect, const QString &s, const ReportFont &font, Qt::Alignment align,
                             int frame = 0) {
        PreparedItem item;
        item.kind = ObjectKind::Text;
        item.rect = rect;
        item.text = s;
        item.font = font;
        item.align = align;
        item.frame = frame;
        return item;
    };
    const auto line = [](double x1, double y1, double x2, double y2) {
        PreparedItem item;
        item.kind = ObjectKind::Line;
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        return item;
    };
    out.pages.reserve(total);
    for (int ci = 0; ci < chunks.size(); ++ci) {
        const Chunk &chunk = chunks.at(ci);
        for (int b = 0; b < bands.size(); ++b) {
            const QList<int> &cols = bands.at(b);
            const QList<double> &w = bandWidths.at(b);
            double bandWidth = 0;
            for (double x : w)
                bandWidth += x;
            const double x0 = page.left + std::max(0.0, (available - bandWidth) / 2);
            PreparedPage p;
            p.items.reserve((chunk.end - chunk.first + 2) * (cols.size() + 1) + 8);
            double y = page.top;
            if (ci == 0) {
                ReportFont titleFont = m_o.titleFont;
                if (titleFont.family.isEmpty())
                    titleFont.family = m_o.fontFamily;
                p.items.append(textItem(QRectF(page.left, y, available, 10), m_o.title, titleFont, Qt::AlignCenter));
                y += kTitleHeight;
            }
            const int number = ci * int(bands.size()) + b + 1;
            if (!m_o.headerLeft.isEmpty())
                p.items.append(textItem(QRectF(page.left, y, available / 2, 6), m_o.headerLeft, headerFont,
                                        Qt::AlignLeft | Qt::AlignVCenter));
            if (!m_o.headerRight.isEmpty()) {
                QString right = m_o.headerRight;
                right.replace(QStringLiteral("[Page#]"), QString::number(number));
                right.replace(QStringLiteral("[TotalPages]"), QString::number(total));
                p.items.append(textItem(QRectF(page.left + available / 2, y, available / 2, 6), right, headerFont,
                                        Qt::AlignRight | Qt::AlignVCenter));
            }
            y += kHeaderHeight;
            // Column labels, under the band captions where the grid has them.
            const double headerTop = y;
            const double labelsTop = y + (anyCaption ? oneLine : 0);
            const double rowsTop = y + headerHeights.at(b);
            double x = x0;
            for (int i = 0; i < cols.size(); ++i) {
                const GridColumn &column = m_columns.at(cols.at(i));
                const double top = column.band.isEmpty() ? headerTop : labelsTop;
                p.items.append(textItem(QRectF(x, top, w.at(i), rowsTop - top), labels.at(b).at(i), boldFont,
                                        Qt::AlignCenter, FrameAll));
                // A band's caption spans its neighbouring columns.
                if (!column.band.isEmpty() && (i == 0 || m_columns.at(cols.at(i - 1)).band != column.band)) {
                    double span = 0;
                    for (int j = i; j < cols.size() && m_columns.at(cols.at(j)).band == column.band; ++j)
                        span += w.at(j);
                    p.items.append(textItem(QRectF(x, headerTop, span, oneLine), column.band, boldFont, Qt::AlignCenter,
                                            FrameAll));
                }
                x += w.at(i);
            }
            // The rows: a rule under each, the column rules through all of them.
            y = rowsTop;
            for (qsizetype r = chunk.first; r < chunk.end; ++r) {
                const QStringList &row = m_rows.at(r);
                const double h = rowHeights.at(r);
                x = x0;
                for (int i = 0; i < cols.size(); ++i) {
                    const int c = cols.at(i);
                    const QString &cell = c < row.size() ? row.at(c) : QString();
                    if (!cell.isEmpty()) {
                        int lines = 1;
                        p.items.append(textItem(QRectF(x, y, w.at(i), h),
                                                cellText(cell, m_wraps.at(c), w.at(i), points, false, &lines), cellFont,
                                                m_columns.at(c).align));
                        p.items.last().fitted = true;
                    }
                    x += w.at(i);
                }
                y += h;
                p.items.append(line(x0, y, x0 + bandWidth, y));
            }
            if (y > rowsTop) {
                x = x0;
                for (int i = 0; i <= cols.size(); ++i) {
                    p.items.append(line(x, rowsTop, x, y));
                    if (i < cols.size())
                        x += w.at(i);
                }
            }
            if (chunk.footer) {
                x = x0;
                for (int i = 0; i < cols.size(); ++i) {
                    const int c = cols.at(i);
                    p.items.append(textItem(QRectF(x, y, w.at(i), oneLine),
                                            c < m_footer.size() ? m_footer.at(c) : QString(), boldFont,
                                            m_columns.at(c).align, FrameAll));
                    p.items.last().fitted = true;
                    x += w.at(i);
                }
            }
            out.pages.append(p);
        }
    }
    return out;
}

}  // namespace

bool isUnbrokenText(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text.at(i) == u'\n' || breaksBefore(text, i))
            return false;
    return true;
}

PreparedReport gridReport(const QList<GridColumn> &columns, const QList<QStringList> &rows, const QStringList &footer,
                          const GridReportOptions &options, GridLayout *layout)
{
    return Layouter(columns, rows, footer, options).run(layout);
}

}  // namespace platform::report
