#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reads back what the programs write for people: the cells of an Excel sheet and
// the text of a PDF file.
namespace testsupport {

struct SheetCell
{
    QString value;         // the stored value: a number as written, a text, a shared string
    QString type;          // the cell's "t" attribute: "" number, "inlineStr", "s", "b"
    QString numberFormat;  // the format code of the cell's style ("General" when none)
};

// The cells of the first sheet of an .xlsx file by reference ("B3"); empty
// when the file cannot be read.
QHash<QString, SheetCell> readSheet(const QString &xlsx);

// The text of a PDF file as pdftotext reads it, one string per page; `raw`
// keeps the order in which the texts were drawn.
QStringList pdfPages(const QString &pdf, bool raw = true);

}  // namespace testsupport
