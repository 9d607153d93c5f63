#include "GridPrintExport.h"

#include <xlsxwriter.h>

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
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

namespace platform {

namespace {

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

// Literal text for a report object: "[" would start a field.
QString literal(const QString &text) { return QString(text).replace(u'[', QStringLiteral("[[")); }

using RowVisitor = std::function<void(const QStringList &)>;
using RowWalk = std::function<void(const RowVisitor &)>;

// Visits every row (children after their parent, indented), fetching the rest of
// a paged model first.
void walkRows(QAbstractItemModel *model, const QModelIndex &parent, const QList<int> &columns, int depth,
              const RowVisitor &visit)
{
    while (model->canFetchMore(parent))
        model->fetchMore(parent);
    const int n = model->rowCount(parent);
    QStringList row;
    for (int r = 0; r < n; ++r) {
        row.clear();
        for (int c : columns)
            row.append(cellText(model->index(r, c, parent).data(Qt::DisplayRole)));
        if (depth > 0 && !row.isEmpty())
            row.first().prepend(QString(depth * 2, u' '));
        visit(row);
        const QModelIndex first = model->index(r, 0, parent);
        if (model->hasChildren(first))
            walkRows(model, first, columns, depth + 1, visit);
    }
}

RowWalk rowsOf(const GridSnapshot &g)
{
    return [&g](const RowVisitor &visit) {
        for (const QStringList &row : g.rows)
            visit(row);
    };
}

// The number a right-aligned cell shows ("1,234.50", "-3"), with its decimals and
// grouping; nullopt for anything else (codes, dates, texts).
struct ShownNumber
{
    QString plain;
    int decimals = 0;
    bool grouped = false;
};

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
    if (digits == 0 || (point && r.decimals == 0) || (r.grouped && !point && sinceComma != 3))
        return std::nullopt;
    r.plain = r.grouped ? QString(text).remove(u',') : text;
    return r;
}

bool writeXlsx(const GridSnapshot &g, const RowWalk &rows, const QString &fileName, QString *error)
{
    // Rows are written in order, so the workbook keeps one row in memory at a time.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!book) {
        *error = QStringLiteral("无法写入文件“%1”。").arg(fileName);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    // One number format per shown decimals (0..9 kept apart, more share one) and grouping.
    lxw_format *numberFormats[2][10] = {};
    auto numberFormat = [&](const ShownNumber &n) {
        const int decimals = qMin(n.decimals, 9);
        lxw_format *&f = numberFormats[n.grouped ? 1 : 0][decimals];
        if (!f) {
            const QString key = (n.grouped ? QStringLiteral("#,##0") : QStringLiteral("0"))
                                + (decimals > 0 ? u'.' + QString(decimals, u'0') : QString());
            f = workbook_add_format(book);
            format_set_num_format(f, key.toUtf8().constData());
        }
        return f;
    };
    for (int c = 0; c < g.columns.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(6, g.widths.value(c) / 7), nullptr);
    auto writeRow = [&](lxw_row_t r, const QStringList &cells, lxw_format *textFormat) {
        for (int c = 0; c < cells.size(); ++c) {
            const QString &text = cells.at(c);
            if (text.isEmpty())
                continue;
            // Cells of number columns stay numbers in the sheet (Excel keeps them as doubles).
            if (g.alignments.value(c) & Qt::AlignRight)
                if (const std::optional<ShownNumber> n = shownNumber(text)) {
                    worksheet_write_number(sheet, r, lxw_col_t(c), n->plain.toDouble(), numberFormat(*n));
                    continue;
                }
            worksheet_write_string(sheet, r, lxw_col_t(c), text.toUtf8().constData(), textFormat);
        }
    };
    writeRow(0, g.labels, bold);
    lxw_row_t r = 1;
    rows([&](const QStringList &row) { writeRow(r++, row, nullptr); });
    if (!g.footer.isEmpty())
        writeRow(r, g.footer, bold);
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

bool writeBytes(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QString htmlCell(const char *tag, const QString &text, Qt::Alignment align)
{
    const QString escaped = text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    const char *side = (align & Qt::AlignRight)     ? " align=\"right\""
                       : (align & Qt::AlignHCenter) ? " align=\"center\""
                                                    : "";
    return QStringLiteral("<%1%2>%3</%1>").arg(QLatin1String(tag), QLatin1String(side), escaped);
}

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
    rows([&](const QStringList &row) {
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

// The grid's columns, labels, widths, alignments and footer, without its rows.
GridSnapshot layoutOf(const QAbstractItemView *view, const GridPrintOptions &options)
{
    GridSnapshot g;
    QAbstractItemModel *model = view->model();
    if (!model)
        return g;
    const QHeaderView *header = headerOf(view);
    const int count = model->columnCount();
    for (int v = 0; v < count; ++v) {
        const int logical = header ? header->logicalIndex(v) : v;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        g.columns.append(logical);
        g.labels.append(model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
        g.widths.append(header ? header->sectionSize(logical) : 100);
    }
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
        if (!any)
            g.footer.clear();
    }
    return g;
}

bool writeWith(const GridSnapshot &g, const RowWalk &rows, GridPrintExport::Format format, const QString &fileName,
               const QString &title, QString *error)
{
    switch (format) {
    case GridPrintExport::Format::Excel: return writeXlsx(g, rows, fileName, error);
    case GridPrintExport::Format::Html: return writeBytes(fileName, html(g, rows, title), error);
    case GridPrintExport::Format::Text: break;
    }
    QString text;
    rows([&text](const QStringList &row) { text += GridPrintExport::textLine(row) + QStringLiteral("\r\n"); });
    return writeBytes(fileName, text.toUtf8(), error);
}

}  // namespace

GridSnapshot GridPrintExport::snapshot(const QAbstractItemView *view, const GridPrintOptions &options)
{
    GridSnapshot g = layoutOf(view, options);
    if (view->model())
        walkRows(view->model(), QModelIndex(), g.columns, 0, [&g](const QStringList &row) { g.rows.append(row); });
    return g;
}

report::PreparedReport GridPrintExport::prepare(const QAbstractItemView *view, const GridPrintOptions &options)
{
    using namespace report;
    const GridSnapshot g = snapshot(view, options);
    QList<report::GridColumn> columns;
    DataTable table;
    for (int i = 0; i < g.columns.size(); ++i) {
        report::GridColumn c;
        c.field = QStringLiteral("c%1").arg(i);
        c.label = literal(g.labels.at(i));
        c.width = g.widths.at(i) * 25.4 / 96;  // screen pixels to millimetres
        c.align = g.alignments.at(i);
        columns.append(c);
        table.addColumn(c.field, g.labels.at(i));
    }
    for (const QStringList &row : g.rows) {
        QVariantList values;
        values.reserve(row.size());
        for (const QString &text : row)
            values.append(text);
        table.rows.append(values);
    }
    GridReportOptions o;
    o.title = literal(options.title);
    o.headerLeft = literal(options.headerLeft);
    ReportTemplate t = gridReport(columns, o);
    t.title = options.title;
    if (!g.footer.isEmpty()) {
        // The footer row under the last row, framed like the column labels.
        ReportBand footer;
        footer.kind = BandKind::Summary;
        for (const ReportBand &band : std::as_const(t.bands))
            if (band.kind == BandKind::ColumnHeader) {
                footer.height = band.height;
                for (int i = 0; i < band.objects.size() && i < g.footer.size(); ++i) {
                    ReportObject cell = band.objects.at(i);
                    cell.text = literal(g.footer.at(i));
                    cell.align = g.alignments.at(i);
                    footer.objects.append(cell);
                }
            }
        t.bands.append(footer);
    }
    // Bands over the grid's columns print as the upper row of the column
    // header, as the grid shows them; a column outside every band spans both rows.
    if (const GridBandHeader *bands = GridBandHeader::of(view)) {
        QStringList captions;
        for (int logical : std::as_const(g.columns))
            captions.append(bands->captionOf(logical));
        if (captions.join(QString()).size() > 0)
            for (ReportBand &band : t.bands)
                if (band.kind == BandKind::ColumnHeader) {
                    // The header row as laid out (shrunk with the columns when wider than the page).
                    const double rowHeight = band.height;
                    band.height = 2 * rowHeight;
                    QList<ReportObject> upper;
                    for (int i = 0; i < band.objects.size() && i < captions.size(); ++i) {
                        ReportObject &label = band.objects[i];
                        if (captions.at(i).isEmpty()) {
                            label.rect.setHeight(2 * rowHeight);
                            continue;
                        }
                        label.rect.translate(0, rowHeight);
                        if (i > 0 && captions.at(i) == captions.at(i - 1)) {
                            upper.last().rect.setRight(label.rect.right());
                            continue;
                        }
                        ReportObject caption = label;
                        caption.rect.moveTop(0);
                        caption.text = literal(captions.at(i));
                        upper.append(caption);
                    }
                    band.objects.append(upper);
                }
    }
    // The columns are centred across the page when narrower than it.
    double right = 0;
    for (const ReportBand &band : std::as_const(t.bands))
        if (band.kind == BandKind::ColumnHeader)
            for (const ReportObject &object : band.objects)
                right = std::max(right, object.rect.right());
    const double shift = (t.page.width - t.page.left - t.page.right - right) / 2;
    if (shift > 0.5)
        for (ReportBand &band : t.bands)
            if (band.kind == BandKind::ColumnHeader || band.kind == BandKind::MasterData
                || band.kind == BandKind::Summary)
                for (ReportObject &object : band.objects)
                    object.rect.translate(shift, 0);
    DataContext data;
    data.addTable({o.dataset}, table);
    return prepareReport(t, data);
}

void GridPrintExport::preview(const QAbstractItemView *view, const GridPrintOptions &options, QWidget *parent)
{
    const report::PreparedReport prepared = prepare(view, options);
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
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
            out.append(u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"');
        else
            out.append(f);
    }
    return out.join(u',');
}

bool GridPrintExport::writeFile(const GridSnapshot &grid, Format format, const QString &fileName, const QString &title,
                                QString *error)
{
    return writeWith(grid, rowsOf(grid), format, fileName, title, error);
}

bool GridPrintExport::writeFile(const QAbstractItemView *view, Format format, const QString &fileName,
                                const GridPrintOptions &options, QString *error)
{
    // Rows go from the model straight into the file, not held all at once.
    const GridSnapshot layout = layoutOf(view, options);
    QAbstractItemModel *model = view->model();
    const RowWalk rows = [&](const RowVisitor &visit) {
        // A data grid over a table at rest: its rows in one statement, shown as
        // the grid shows them, instead of page by page through the model.
        const auto *grid = qobject_cast<const DataGrid *>(view);
        const Dataset *data = grid ? grid->dataset() : nullptr;
        if (data && !data->isEditing()) {
            QStringList row;
            const bool read = data->readAll([&](const QVariantList &values) {
                row.clear();
                for (int c : layout.columns)
                    row.append(grid->displayText(c, values.value(c)));
                visit(row);
            });
            if (read)
                return;
        }
        if (model)
            walkRows(model, QModelIndex(), layout.columns, 0, visit);
    };
    return writeWith(layout, rows, format, fileName, options.title, error);
}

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

void GridPrintExport::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

}  // namespace platform
