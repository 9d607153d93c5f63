#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ReportEngine.h"
#include "ReportTemplate.h"

// The print-out of a grid: the title on the first page, a page header with left
// and right texts, the column labels on every page, one framed line per row and
// the footer row after the last.
//
// Figures (codes, barcodes, document numbers, dates, amounts: any cell that is
// one unbroken piece of text) are printed whole. A grid wider than the page is
// fitted in this order: its text columns give up their spare width (names and
// labels wrap onto further lines), the text shrinks with the columns down to a
// floor; where that would still cut a figure the page turns to landscape; where
// even that cannot hold every column, the columns continue on following pages
// (page bands), the key columns repeated on each. A grid that fits prints at its
// screen widths.
namespace platform::report {

struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString &label, double width, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
               const QString &band = {})
        : label(label), width(width), align(align), band(band)
    {}

    QString label;      // header text
    double width = 25;  // millimetres on screen
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString band;  // caption of the band above the label ("" none)
};

struct GridReportOptions
{
    QString title;
    QString headerLeft;  // e.g. a software name
    QString headerRight = QStringLiteral("第[Page#]页共[TotalPages]页");
    PageSetup page{215.9, 279.4, 12.7, 12.7, 12.7, 12.7};  // US Letter, portrait
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    ReportFont titleFont{QStringLiteral("WenQuanYi Micro Hei"), 14, true, false, true};
    double fontSize = 9;     // points of the cells of a grid that fits
    double minFontSize = 5;  // the floor the cells shrink to before the page turns
    double rowHeight = 6;    // millimetres of a one-line row at fontSize
    // Leading columns repeated on every page band; -1: the first column, and a
    // text column beside it (the name beside the code).
    int keyColumns = -1;
};

// How the columns were placed (for the caller and for tests).
struct GridLayout
{
    bool landscape = false;
    double fontSize = 9;
    QList<QList<int>> bands;  // columns of each page band, key columns first
    QList<double> widths;     // millimetres per column (the first band's for key columns)
};

// `rows` hold the shown text of each cell; `footer` one text per column (empty: none).
PreparedReport gridReport(const QList<GridColumn> &columns, const QList<QStringList> &rows, const QStringList &footer,
                          const GridReportOptions &options, GridLayout *layout = nullptr);

// Whether a text prints as one unbroken piece (a code, a number, a date): no
// blank and no character that a line may break after.
bool isUnbrokenText(QStringView text);

}  // namespace platform::report
