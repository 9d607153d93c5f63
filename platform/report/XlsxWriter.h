#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>

#include "platform/Decimal.h"

namespace platform::report {

// Writes one .xlsx sheet row by row, straight into the zip file: the sheet's XML
// is built in a buffer and deflated as it fills, so a sheet of any length holds
// one buffer in memory. Texts are inline strings; numbers carry their exact
// digits; each cell may have a style (a number format, bold).
//
//   XlsxWriter sheet;
//   const int money = sheet.style(QStringLiteral("0.00"));
//   sheet.setColumnWidth(0, 12);          // before the first row
//   if (!sheet.open(fileName, &error)) ...
//   sheet.nextRow();
//   sheet.text(0, u"货品名称");
//   sheet.decimal(1, price, money);
//   if (!sheet.close(&error)) ...
class XlsxWriter
{
public:
    XlsxWriter();
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // The style index of a number format ("0.00", "yyyy-mm-dd"; empty: General),
    // bold or not. 0 is the plain style. Styles may be added while rows are written.
    int style(const QString &numberFormat, bool bold = false);
    // A column's width in characters; before the first row.
    void setColumnWidth(int column, double characters);

    bool open(const QString &fileName, QString *error);
    // Starts the next row (the first call starts row 1).
    void nextRow();
    void text(int column, QStringView text, int style = 0);
    void number(int column, double value, int style = 0);
    // The exact value, as its digits.
    void decimal(int column, const Decimal &value, int style = 0);
    // A date (and time) as the sheet's date number.
    void dateTime(int column, const QDateTime &when, int style = 0);
    // Finishes the file; false with a message when it could not be written.
    bool close(QString *error);

    // The sheet's date number of a moment: days since 1899-12-30 and the part of the day.
    static double serial(const QDateTime &when);

private:
    void cellStart(int column, int style, const char *type);
    void flushIfFull();
    struct Zip;
    std::unique_ptr<Zip> m_zip;
    std::string m_buffer;
    QHash<QString, int> m_styles;  // "b|format" → index
    QList<QPair<QString, bool>> m_styleList;
    QList<QPair<int, double>> m_widths;
    int m_row = 0;
    bool m_rowOpen = false;
    bool m_failed = false;
};

}  // namespace platform::report
