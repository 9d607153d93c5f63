#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/report/ReportEngine.h"

class QAbstractItemView;
class QWidget;

// The print-out and the file exports of any grid: one call from a window, over
// the grid as it shows its rows (its column order, hidden columns, header labels,
// cell texts and alignment) and its footer row.
//
// The print-out shows every figure whole (see report::gridReport). Text and
// HTML files hold the texts as the grid shows them; an Excel sheet holds each
// cell's stored value, exact, under the column's display format (numbers,
// dates with their time, flags), so that a sum in the sheet equals the footer.
namespace platform {

struct GridPrintOptions
{
    QString title;                                          // print title: the report title and the preview's caption
    QString headerLeft = QStringLiteral("【Quorin软件】");  // empty: only the page numbers
    // The footer text of a column (by the model's column), empty for none.
    std::function<QString(int logicalColumn)> footer;
    bool announce = true;  // an export ends with "文件已成功导出."
};

// What the grid shows: visible columns in their shown order.
struct GridSnapshot
{
    QList<int> columns;  // the model's columns, in shown order
    QStringList labels;
    QList<int> widths;  // pixels
    QList<Qt::Alignment> alignments;
    QStringList formats;      // the columns' display formats ("" as stored or unknown)
    QStringList bands;        // the caption of the band above each column ("" none)
    QList<QStringList> rows;  // shown texts
    QStringList footer;       // empty when the grid has none
};

class GridPrintExport
{
public:
    enum class Format { Excel, Text, Html };

    // Reads every row of the grid's model (fetching the rest of a paged model).
    static GridSnapshot snapshot(const QAbstractItemView *view, const GridPrintOptions &options);

    // The print-out as prepared pages.
    static report::PreparedReport prepare(const QAbstractItemView *view, const GridPrintOptions &options);
    // 打印 / 打印预览: the preview (modal, maximised, caption the print title).
    static void preview(const QAbstractItemView *view, const GridPrintOptions &options, QWidget *parent);

    // Export: asks for a file (its filter per format), asks before replacing one,
    // writes every row, then "文件已成功导出."; write errors go to the default
    // error box. Nothing happens when the user cancels. True when written.
    static bool exportRows(const QAbstractItemView *view, Format format, const GridPrintOptions &options,
                           QWidget *parent);
    // Writes the file without asking; false with a message when it cannot be written.
    static bool writeFile(const QAbstractItemView *view, Format format, const QString &fileName,
                          const GridPrintOptions &options, QString *error);

    // Text files: fields separated by ",", a field quoted when it holds the
    // separator, a quote or a line break; no header line; UTF-8.
    static QString textLine(const QStringList &fields);

    // Tests replace the preview and the file dialog.
    using PreviewAction = std::function<void(const report::PreparedReport &, QWidget *)>;
    static void setPreviewAction(PreviewAction action);
    // Returns the chosen file name, or empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter, const QString &suffix)>;
    static void setFileChooser(FileChooser chooser);
};

}  // namespace platform
