/*
 * Turns what a grid shows into a print preview or an Excel, HTML or text file. shapeOf first
 * collects the visible columns and the footer, then rowsOf gives a walk that hands over one row at
 * a time, and a writer for the format consumes it. The lists in a Shape run in parallel, by
 * position among the shown columns, while the numbers in its columns list are the model's own.
 * Each row travels twice, as shown texts and as values, because the sheet stores real numbers and
 * dates where the other formats take only the texts. Printing gathers all rows in a snapshot
 * before building the report.
 */
#include "GridPrintExport.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSaveFile>
#include <QTableView>
#include <QTreeView>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/Decimal.h"
#include "platform/GridBands.h"
#include "platform/MessageBox.h"
#include "platform/report/GridReport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/XlsxWriter.h"

namespace platform {

namespace {

// One action for the whole process, created empty on first use. The setter assigns through this
// reference, and preview() opens its own window while the action is empty.
GridPrintExport::PreviewAction &previewAction()
{
    static GridPrintExport::PreviewAction action;
    return action;
}

GridPrintExport::FileChooser &fileChooser()
{
    static GridPrintExport::FileChooser chooser;
    return chooser;
}

// Null for views other than tables and trees; shapeOf then takes every model column in model
// order, with a width of 100.
const QHeaderView *headerOf(const QAbstractItemView *view)
{
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->header();
    return nullptr;
}

QString cellText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toPlainString();
    return v.toString();
}

// One row: the texts as the grid shows them and the values behind them.
using RowVisitor = std::function<void(const QStringList &shown, const QVariantList &values)>;
using RowWalk = std::function<void(const RowVisitor &)>;

// Visits every row (children after their parent, indented), fetching the rest of
// a paged model first.
void walkRows(QAbstractItemModel *model, const QModelIndex &parent, const QList<int> &columns, int depth,
              const RowVisitor &visit)
{
    // Rows must be complete before they are counted below. The loop ends only when the model
    // reports nothing more to fetch, and it runs again for each parent on the way down the tree.
    while (model->canFetchMore(parent))
        model->fetchMore(parent);
    const int n = model->rowCount(parent);
    QStringList row;
    QVariantList values;
    for (int r = 0; r < n; ++r) {
        row.clear();
        values.clear();
        for (int c : columns) {
            const QModelIndex index = model->index(r, c, parent);
            row.append(cellText(index.data(Qt::DisplayRole)));
            values.append(index.data(Qt::EditRole));
        }
        // Two spaces a level, on the first shown column's text only: a grandchild "Bolt" at depth
        // 2 becomes "    Bolt". The value behind it stays unindented.
        if (depth > 0 && !row.isEmpty())
            row.first().prepend(QString(depth * 2, u' '));
        visit(row, values);
        // Children hang from column 0 of their parent row, whether or not that column is shown.
        const QModelIndex first = model->index(r, 0, parent);
        if (model->hasChildren(first))
            walkRows(model, first, columns, depth + 1, visit);
    }
}

// The grid's columns as the files need them, beside what it shows.
struct Shape
{
    GridSnapshot grid;                   // without rows
    const DataGrid *dataGrid = nullptr;  // values are the stored values of its dataset
    QList<bool> numeric;                 // per shown column: a number field of the data grid
    QVariantList footerValues;           // per shown column: the exact value behind the footer
    QList<bool> valuesOnly;              // per shown column: the file needs the value, not the shown text
};

// The number a right-aligned cell shows ("1,234.50", "-3"), with its decimals and
// grouping; nullopt for anything else (codes, dates, texts).
struct ShownNumber
{
    QString plain;
    int decimals = 0;
    bool grouped = false;
};

// Reads the text once from left to right, checking the comma groups on the way. "1,234.50" gives
// plain "1234.50", 2 decimals and grouped; "-3" gives "-3" with none. Only a leading minus is
// accepted as a sign, so "+3", "5%" and "2024-01-05" are no numbers.
std::optional<ShownNumber> shownNumber(const QString &text)
{
    // Hand-written: it runs for every cell of every number column.
    const qsizetype n = text.size();
    qsizetype i = !text.isEmpty() && text.at(0) == u'-' ? 1 : 0;
    int digits = 0;
    int sinceComma = 0;
    bool point = false;
    ShownNumber r;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            if (point)
                ++r.decimals;
            else {
                ++digits;
                ++sinceComma;
            }
        } else if (c == u',' && !point) {
            // The first comma may follow one to three digits, each later one exactly three.
            // "1234,567" fails here with four digits before its first comma, and "1,23,456" fails
            // at its second comma with only two since the last.
            if (digits == 0 || (r.grouped ? sinceComma != 3 : digits > 3))
                return std::nullopt;
            r.grouped = true;
            sinceComma = 0;
        } else if (c == u'.' && !point) {
            if (digits == 0 || (r.grouped && sinceComma != 3))
                return std::nullopt;
            point = true;
        } else
            return std::nullopt;
    }
    // Catches what only the end reveals: a lone "-" has no digits, "5." has a point without
    // decimals, and "12,34" ends on a group of two.
    if (digits == 0 || (point && r.decimals == 0) || (r.grouped && !point && sinceComma != 3))
        return std::nullopt;
    r.plain = r.grouped ? QString(text).remove(u',') : text;
    return r;
}

// A grid's date format in the sheet's words ("yyyy-MM-dd hh:mm:ss" → "yyyy-mm-dd hh:mm:ss").
QString sheetDateFormat(const QString &format)
{
    // Months and minutes both end up as "m"; the sheet tells them apart by the hours or seconds
    // beside them.
    QString out = format;
    for (QChar &c : out) {
        if (c == u'M')
            c = u'm';
        else if (c == u'H')
            c = u'h';
    }
    return out;
}

// A flag's words as a number format: the first word for 1, the second for 0.
QString sheetFlagFormat(const QString &format)
{
    const QString yes = format.section(u'/', 0, 0);
    const QString no = format.section(u'/', 1, 1);
    // A sheet format has sections for positive, negative and zero, in that order. "Y/N" becomes
    // "Y";"Y";"N", so any number but zero reads as Y. The quotes keep the words from being read as
    // format codes.
    return QStringLiteral("\"%1\";\"%1\";\"%2\"").arg(yes, no);
}

// Writes the rows of a grid into an .xlsx sheet: labels, rows, then the footer.
class SheetWriter
{
public:
    // Only a reference to the shape is kept, so the shape must outlive the writer. Styles and
    // widths are settled here once per column, before open() and before any row is written.
    explicit SheetWriter(const Shape &shape) : m_shape(shape)
    {
        m_bold = m_sheet.style(QString(), true);
        const GridSnapshot &g = shape.grid;
        for (int c = 0; c < g.columns.size(); ++c) {
            const QString format = g.formats.value(c);
            Column column;
            column.flag = isFlagFormat(format);
            column.date = isDateFormat(format);
            // A flag format takes precedence over a date format. A date column gets no number
            // format here, because writeDate chooses one for each value.
            if (column.flag) {
                column.numberFormat = sheetFlagFormat(format);
            } else if (!column.date) {
                column.numberFormat = format;
            }
            column.plain = m_sheet.style(column.numberFormat, false);
            column.bold = m_sheet.style(column.numberFormat, true);
            // Seven pixels count as one character, with six as the least: 140 pixels give 20, and
            // 30 pixels give 6 instead of 4. A date format of 19 characters raises the width to at
            // least 21.
            m_columns.append(column);
            // Dates need room for their digits, or the sheet shows "####".
            int chars = qMax(6, g.widths.value(c) / 7);
            if (column.date)
                chars = qMax(chars, int(format.size()) + 2);
            m_sheet.setColumnWidth(c, chars);
        }
    }
    bool open(const QString &fileName, QString *error) { return m_sheet.open(fileName, error); }
    bool close(QString *error) { return m_sheet.close(error); }

    void labels()
    {
        const GridSnapshot &g = m_shape.grid;
        m_sheet.nextRow();
        for (int c = 0; c < g.columns.size(); ++c)
            m_sheet.text(c, g.labels.value(c), m_bold);
    }
    // Both lists must have one entry per shown column, because shown is read at every position of
    // values. A text left blank on purpose still needs its entry.
    void row(const QStringList &shown, const QVariantList &values)
    {
        m_sheet.nextRow();
        for (int c = 0; c < values.size(); ++c)
            cell(c, shown.at(c), values.at(c), false);
    }
    void footer()
    {
        const GridSnapshot &g = m_shape.grid;
        // shapeOf clears a footer whose texts are all empty, so such a grid gets no blank last
        // row.
        if (g.footer.isEmpty())
            return;
        m_sheet.nextRow();
        for (int c = 0; c < g.footer.size(); ++c) {
            cell(c, g.footer.at(c), m_shape.footerValues.value(c), true);
        }
    }

private:
    // What a column writes: its number format and the styles that carry it.
    struct Column
    {
        bool flag = false;
        bool date = false;
        QString numberFormat;
        int plain = 0;
        int bold = 0;
    };

    // The stored value under the column's display format; a grid of unknown
    // values: numbers as their right-aligned texts show them.
    void cell(int c, const QString &shown, const QVariant &value, bool bold)
    {
        // The order of the tests matters. Numbers of a data grid come first, since they may arrive
        // without a shown text; dates, numbers recognised by their look and plain text follow.
        const Column &column = m_columns.at(c);
        const bool decimal = value.metaType() == QMetaType::fromType<Decimal>();
        if (m_shape.dataGrid && !value.isNull() && (m_shape.numeric.value(c) || decimal)) {
            // A number of a data grid is written from its value (a flag's 0 shows nothing but is stored).
            const Decimal exact = decimal ? value.value<Decimal>() : Decimal::fromVariant(value);
            // Any value but zero is stored as 1, so a flag held as 5 or -1 still falls in the
            // section with the first word.
            if (column.flag)
                m_sheet.decimal(c, Decimal(exact.isZero() ? 0 : 1), bold ? column.bold : column.plain);
            else
                m_sheet.decimal(c, exact, bold ? column.bold : column.plain);
            return;
        }
        // Leaves the cell unwritten. A null number of a data grid also ends here when its text was
        // left out, so it stays empty and does not turn into 0.
        if (shown.isEmpty())
            return;
        const int type = value.typeId();
        if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
            writeDate(c, value, bold);
            return;
        }
        // Right alignment is what marks a number here. A code such as "00123" in a left-aligned
        // column is written as text and keeps its zeros.
        if (m_shape.grid.alignments.value(c) & Qt::AlignRight) {
            if (const std::optional<ShownNumber> n = shownNumber(shown)) {
                // The value behind the text where the model gives it exactly.
                const std::optional<Decimal> stored = decimal ? std::optional<Decimal>(value.value<Decimal>())
                                                              : Decimal::parse(value.toString());
                // The number format copies the look of the text: "1,234.50" gives "#,##0.00" and
                // "-3" gives "0". The cap of nine limits only the decimals displayed; a stored
                // value is still passed on whole.
                const int decimals = qMin(n->decimals, 9);
                const QString numberFormat = (n->grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                                             + (decimals > 0 ? u'.' + QString(decimals, u'0') : QString());
                const int style = m_sheet.style(numberFormat, bold);
                if (stored)
                    m_sheet.decimal(c, *stored, style);
                else
                    m_sheet.number(c, n->plain.toDouble(), style);
                return;
            }
        }
        // Style 0 is used for ordinary text, the bold one for the footer.
        m_sheet.text(c, shown, bold ? m_bold : 0);
    }

    void writeDate(int c, const QVariant &value, bool bold)
    {
        const QString shownFormat = m_shape.grid.formats.value(c);
        const bool withTime = value.typeId() == QMetaType::QDateTime;
        // A plain date becomes the start of its day, as the sheet is given a date with a time in
        // both cases.
        const QDateTime when = withTime ? value.toDateTime() : value.toDate().startOfDay();
        QString format = isDateFormat(shownFormat) ? sheetDateFormat(shownFormat) : QString();
        // Without a date format on the column, the value decides: 2024-05-01 08:30 shows its time,
        // while the same day at midnight, or a plain date, shows only the day.
        if (format.isEmpty())
            format = withTime && when.time() != QTime(0, 0) ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                            : QStringLiteral("yyyy-mm-dd");
        m_sheet.dateTime(c, when, m_sheet.style(format, bold));
    }

    const Shape &m_shape;
    report::XlsxWriter m_sheet;
    QList<Column> m_columns;
    int m_bold = 0;
};

// The label row must come first and the footer last, because each step moves the sheet on to its
// next row. The result of close() decides success, so a file counts as written only after it.
bool writeXlsx(const Shape &shape, const RowWalk &rows, const QString &fileName, QString *error)
{
    // Rows are written as they are read, so one buffer of the sheet is in memory at a time.
    SheetWriter sheet(shape);
    if (!sheet.open(fileName, error))
        return false;
    sheet.labels();
    rows([&](const QStringList &shown, const QVariantList &values) { sheet.row(shown, values); });
    sheet.footer();
    return sheet.close(error);
}

bool writeBytes(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, a file already there keeps its old content. The error pointer
    // must not be null.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QString htmlCell(const char *tag, const QString &text, Qt::Alignment align)
{
    // Escaping must come before the line breaks are replaced, or the inserted break tags would be
    // escaped as well and show up as text.
    const QString escaped = text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    const char *side = (align & Qt::AlignRight)     ? " align=\"right\""
                       : (align & Qt::AlignHCenter) ? " align=\"center\""
                                                    : "";
    // All three texts are filled in by one call, so a "%1" inside a cell's own text is not taken
    // for a placeholder.
    return QStringLiteral("<%1%2>%3</%1>").arg(QLatin1String(tag), QLatin1String(side), escaped);
}

// Unlike the sheet, the page is built whole in memory, so its size grows with the number of rows.
QByteArray html(const GridSnapshot &g, const RowWalk &rows, const QString &title)
{
    QString out = QStringLiteral(
                      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n"
                      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n")
                      .arg(title.toHtmlEscaped());
    if (!title.isEmpty())
        out += QStringLiteral("<caption>%1</caption>\n").arg(title.toHtmlEscaped());
    out += QStringLiteral("<thead><tr>");
    for (const QString &label : g.labels)
        out += htmlCell("th", label, Qt::AlignHCenter);
    out += QStringLiteral("</tr></thead>\n<tbody>\n");
    rows([&](const QStringList &row, const QVariantList &) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < row.size(); ++c)
            out += htmlCell("td", row.at(c), g.alignments.value(c));
        out += QStringLiteral("</tr>\n");
    });
    out += QStringLiteral("</tbody>\n");
    if (!g.footer.isEmpty()) {
        out += QStringLiteral("<tfoot><tr>");
        for (int c = 0; c < g.footer.size(); ++c)
            out += htmlCell("td", g.footer.at(c), g.alignments.value(c));
        out += QStringLiteral("</tr></tfoot>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out.toUtf8();
}

// The grid's columns, labels, widths, alignments, formats and footer, without its rows.
Shape shapeOf(const QAbstractItemView *view, const GridPrintOptions &options)
{
    // Without a model the shape stays empty and its dataGrid null, and the walk from rowsOf then
    // visits nothing.
    Shape shape;
    GridSnapshot &g = shape.grid;
    QAbstractItemModel *model = view->model();
    if (!model)
        return shape;
    shape.dataGrid = qobject_cast<const DataGrid *>(view);
    const Dataset *data = shape.dataGrid ? shape.dataGrid->dataset() : nullptr;
    const GridBandHeader *bands = GridBandHeader::of(view);
    const QHeaderView *header = headerOf(view);
    const int count = model->columnCount();
    for (int v = 0; v < count; ++v) {
        // The loop goes by visual position so that the files follow columns the user has moved. If
        // model column 2 was dragged to the front, v = 0 gives logical 2, and 2 is the first entry
        // in the columns list. Every list below gets one entry for each column that passes.
        const int logical = header ? header->logicalIndex(v) : v;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        g.columns.append(logical);
        g.labels.append(model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
        g.widths.append(header ? header->sectionSize(logical) : 100);
        const GridColumn *described = shape.dataGrid ? shape.dataGrid->columnAt(logical) : nullptr;
        g.formats.append(described ? described->format : QString());
        g.bands.append(bands ? bands->captionOf(logical) : QString());
        shape.numeric.append(data && data->isNumeric(data->fields().fieldName(logical)));
        shape.footerValues.append(shape.dataGrid ? shape.dataGrid->footerValue(logical) : QVariant());
    }
    // Alignments are read from the first row and applied to the whole column, so a paged model
    // that has loaded nothing must fetch its first page. If there are still no rows, columns count
    // as left-aligned.
    if (model->rowCount() == 0 && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int logical : std::as_const(g.columns)) {
        const QVariant a = model->rowCount() == 0 ? QVariant() : model->index(0, logical).data(Qt::TextAlignmentRole);
        g.alignments.append(a.isValid() ? Qt::Alignment(a.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (options.footer) {
        bool any = false;
        for (int logical : std::as_const(g.columns)) {
            g.footer.append(options.footer(logical));
            any = any || !g.footer.last().isEmpty();
        }
        // One filled text is enough to keep the whole row. With none, the list is emptied, which
        // the writers take as having no footer.
        if (!any)
            g.footer.clear();
    }
    return shape;
}

// The rows of a grid, from its model straight to the visitor, not held all at once.
RowWalk rowsOf(const QAbstractItemView *view, const Shape &shape)
{
    // The walk keeps the view pointer and a reference to the shape, not copies. Both must stay
    // alive until it has run, so callers hold the shape in a named variable.
    return [view, &shape](const RowVisitor &visit) {
        // A data grid over a table at rest: its rows in one statement, shown as
        // the grid shows them, instead of page by page through the model.
        const DataGrid *grid = shape.dataGrid;
        const Dataset *data = grid ? grid->dataset() : nullptr;
        const QList<int> &columns = shape.grid.columns;
        if (data && !data->isEditing()) {
            QStringList shown;
            QVariantList values;
            // When readAll reports failure, control goes on to the loop over the dataset's rows
            // below.
            const bool read = data->readAll([&](const QVariantList &row) {
                shown.clear();
                values.clear();
                for (int i = 0; i < columns.size(); ++i) {
                    // The model's column number serves as the position in the dataset's row, so
                    // values follow the order shown even when columns were moved or hidden. The
                    // text is made from the value just added, which is why the append comes first.
                    values.append(row.value(columns.at(i)));
                    shown.append(shape.valuesOnly.value(i) ? QString()
                                                           : grid->displayText(columns.at(i), values.last()));
                }
                visit(shown, values);
            });
            if (read)
                return;
        }
        if (data) {
            // Being edited: the rows as the dataset holds them, the edited row's buffer included.
            QStringList shown;
            QVariantList values;
            for (int r = 0; r < data->rowCount(); ++r) {
                shown.clear();
                values.clear();
                for (int c : columns) {
                    values.append(data->valueAt(r, c));
                    shown.append(grid->displayText(c, values.last()));
                }
                visit(shown, values);
            }
            return;
        }
        // Grids without a dataset, trees among them, are read through their model.
        if (QAbstractItemModel *model = view->model())
            walkRows(model, QModelIndex(), columns, 0, visit);
    };
}

bool writeWith(const Shape &shape, const RowWalk &rows, GridPrintExport::Format format, const QString &fileName,
               const QString &title, QString *error)
{
    switch (format) {
    case GridPrintExport::Format::Excel: return writeXlsx(shape, rows, fileName, error);
    case GridPrintExport::Format::Html: return writeBytes(fileName, html(shape.grid, rows, title), error);
    // Text leaves the switch and is handled below. It has no line of labels, only the rows and a
    // footer, each ending in CR and LF.
    case GridPrintExport::Format::Text: break;
    }
    QString text;
    rows([&text](const QStringList &row, const QVariantList &) {
        text += GridPrintExport::textLine(row) + QStringLiteral("\r\n");
    });
    if (!shape.grid.footer.isEmpty())
        text += GridPrintExport::textLine(shape.grid.footer) + QStringLiteral("\r\n");
    return writeBytes(fileName, text.toUtf8(), error);
}

}  // namespace

GridSnapshot GridPrintExport::snapshot(const QAbstractItemView *view, const GridPrintOptions &options)
{
    const Shape shape = shapeOf(view, options);
    GridSnapshot g = shape.grid;
    // Holds all rows at once, which printing needs. Prefer writeFile for large exports, as it
    // passes the rows on as they are read.
    rowsOf(view, shape)([&g](const QStringList &row, const QVariantList &) { g.rows.append(row); });
    return g;
}

report::PreparedReport GridPrintExport::prepare(const QAbstractItemView *view, const GridPrintOptions &options)
{
    const GridSnapshot g = snapshot(view, options);
    QList<report::GridColumn> columns;
    for (int i = 0; i < g.columns.size(); ++i) {
        report::GridColumn c;
        c.label = g.labels.at(i);
        c.width = g.widths.at(i) * 25.4 / 96;  // screen pixels to millimetres
        c.align = g.alignments.at(i);
        c.band = g.bands.at(i);
        columns.append(c);
    }
    report::GridReportOptions o;
    o.title = options.title;
    o.headerLeft = options.headerLeft;
    report::PreparedReport prepared = report::gridReport(columns, g.rows, g.footer, o);
    // The preview's Excel export writes the grid's rows as the grid's own export does.
    prepared.sheetExport = [grid = QPointer<const QAbstractItemView>(view), options](const QString &fileName,
                                                                                     QString *error) {
        // The export may be asked for long after the report was prepared. It reads the grid again
        // at that moment, so the file can differ from the printed pages, and it reports an error
        // if the grid has been destroyed meanwhile.
        if (!grid) {
            *error = QStringLiteral("无法写入文件“%1”。").arg(fileName);
            return false;
        }
        return writeFile(grid, Format::Excel, fileName, options, error);
    };
    return prepared;
}

void GridPrintExport::preview(const QAbstractItemView *view, const GridPrintOptions &options, QWidget *parent)
{
    const report::PreparedReport prepared = prepare(view, options);
    // A set action takes the place of the window and receives the prepared report. Otherwise the
    // call blocks until the preview is closed.
    if (previewAction()) {
        previewAction()(prepared, parent);
        return;
    }
    report::ReportPreview preview(prepared, parent);
    preview.setWindowTitle(options.title);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

QString GridPrintExport::textLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString &f : fields) {
        // A field is quoted only when a comma, a quote or a line break would split it. The field
        // 5" pipe, long becomes "5"" pipe, long", with its inner quote doubled.
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
            out.append(u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"');
        else
            out.append(f);
    }
    return out.join(u',');
}

bool GridPrintExport::writeFile(const QAbstractItemView *view, Format format, const QString &fileName,
                                const GridPrintOptions &options, QString *error)
{
    // valuesOnly must be set before the walk runs, as the walk consults it for every cell. It
    // spares the display text of number columns, which the sheet does not use; HTML and text need
    // that text, so the list stays empty for them and every column is formatted.
    Shape shape = shapeOf(view, options);
    // The sheet writes the numbers of a data grid from their stored values.
    if (format == Format::Excel)
        shape.valuesOnly = shape.numeric;
    return writeWith(shape, rowsOf(view, shape), format, fileName, options.title, error);
}

// False covers a cancelled choice, a refused replacement and a failed write alike. The user has
// already been told about a failure, so the caller need not report it again.
bool GridPrintExport::exportRows(const QAbstractItemView *view, Format format, const GridPrintOptions &options,
                                 QWidget *parent)
{
    QString filter;
    QString suffix;
    switch (format) {
    case Format::Excel:
        filter = QStringLiteral("Excel表格 (*.xlsx)");
        suffix = QStringLiteral("xlsx");
        break;
    case Format::Text:
        filter = QStringLiteral("Text文件 (*.txt)");
        suffix = QStringLiteral("txt");
        break;
    case Format::Html:
        filter = QStringLiteral("Html文件 (*.Html *.html)");
        suffix = QStringLiteral("Html");
        break;
    }
    QString fileName;
    if (fileChooser()) {
        fileName = fileChooser()(parent, filter, suffix);
    } else {
        QFileDialog dialog(parent, QString(), QString(), filter);
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(suffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // asked below, through the message helper
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return false;
    // Must precede the check for an existing file, so that the question concerns the name really
    // written: "list" becomes "list.xlsx" first. A name with another suffix is left alone, and the
    // chosen format still decides the content.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u'.' + suffix;
    if (QFileInfo::exists(fileName)) {
        MessageRequest ask;
        ask.text = QStringLiteral("%1 已存在。\n要替换它吗?").arg(QFileInfo(fileName).fileName());
        ask.caption = QStringLiteral("确认另存为");
        ask.icon = MsgIcon::Warning;
        ask.buttons = QMessageBox::Yes | QMessageBox::No;
        if (MessageBox::show(parent, ask) != QMessageBox::Yes)
            return false;
    }
    QString error;
    if (!writeFile(view, format, fileName, options, &error)) {
        MessageBox::defaultError(parent, error);
        return false;
    }
    if (options.announce)
        MessageBox::information(parent, QStringLiteral("文件已成功导出."), QStringLiteral("提示"));
    return true;
}

void GridPrintExport::setPreviewAction(PreviewAction action) { previewAction() = std::move(action); }

// An empty function brings the file dialog back. A chooser set here returns the file name, and an
// empty name counts as cancelled.
void GridPrintExport::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

}  // namespace platform
