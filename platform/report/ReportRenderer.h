#pragma once

#include <QImage>
#include <QString>

#include "ReportData.h"
#include "ReportEngine.h"

class QPainter;
class QPrinter;

// Paints prepared pages with QPainter: on screen, on a printer, into PDF and image
// files; and writes the same pages as HTML, text and Excel files.
namespace platform::report {

// Paints one page with its top left at the painter's origin, `dotsPerMm` device
// pixels per millimetre.
void paintPage(QPainter &painter, const PreparedPage &page, double dotsPerMm);

// One page as an image at `dpi` (white background).
QImage renderPage(const PreparedReport &report, int pageIndex, int dpi);

// Each function returns false with a message when the file cannot be written.
bool exportPdf(const PreparedReport &report, const QString &fileName, QString *error);
// One image per page: the file name itself for one page, "name_<n>.ext" for more;
// the format follows the suffix (png, jpg, bmp).
bool exportImages(const PreparedReport &report, const QString &fileName, int dpi, QString *error,
                  QStringList *written = nullptr);
bool exportHtml(const PreparedReport &report, const QString &fileName, QString *error);
// The texts of each printed line, separated by tabs; pages by a form feed.
bool exportText(const PreparedReport &report, const QString &fileName, QString *error);
// One worksheet; each printed line a row, texts placed in columns by position.
bool exportXlsx(const PreparedReport &report, const QString &fileName, QString *error);

// Prints every page (or the printer's page range) on a set-up printer.
bool printReport(const PreparedReport &report, QPrinter &printer, QString *error);
// Asks for a printer with the print dialog and prints; false when cancelled or failed.
bool printWithDialog(const PreparedReport &report, QWidget *parent);

// A table's rows as files, as a grid exports them: all rows, labels as the header.
bool exportTableXlsx(const DataTable &table, const QString &fileName, QString *error);
// Fields separated by `separator`, nothing before or after a line's fields.
bool exportTableText(const DataTable &table, const QString &fileName, const QString &separator, QString *error);
bool exportTableHtml(const DataTable &table, const QString &title, const QString &fileName, QString *error);

}  // namespace platform::report
