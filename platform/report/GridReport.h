#pragma once

#include <QList>
#include <QString>

#include "ReportTemplate.h"

// The print-out of a grid as a report template: a title, a page header with
// left and right texts, the column labels repeated on every page and one framed
// line per row, shrunk to the page width (columns and text) when the columns
// are wider.
namespace platform::report {

struct GridColumn
{
    QString field;      // column name or label in the dataset
    QString label;      // header text
    double width = 25;  // millimetres before shrinking
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString format;
};

struct GridReportOptions
{
    QString title;
    QString dataset = QStringLiteral("grid");
    QString headerLeft;  // e.g. a software name
    QString headerRight = QStringLiteral("第[Page#]页共[TotalPages]页");
    PageSetup page{215.9, 279.4, 12.7, 12.7, 12.7, 12.7};  // US Letter
    ReportFont titleFont{QStringLiteral("WenQuanYi Micro Hei"), 14, true, false, true};
    double rowHeight = 6;
};

ReportTemplate gridReport(const QList<GridColumn> &columns, const GridReportOptions &options);

}  // namespace platform::report
