#pragma once

#include <QByteArray>
#include <QString>

// Barcode symbols as rows of modules ('1' bar, '0' space), one module wide each.
namespace platform::report {

// EAN-13 of 12 digits (the check digit is added) or 13 digits (the check digit
// must be right); empty with a message otherwise.
QByteArray encodeEan13(const QString &digits, QString *caption, QString *error);
// Code 128 (code set C for digit runs, else B) of printable ASCII text.
QByteArray encodeCode128(const QString &text, QString *error);
// type "EAN13", "Code128" or "auto"/empty (EAN-13 when the text is 13 digits
// with a right check digit, else Code 128). `caption` is the text printed under the bars.
QByteArray encodeBarcode(const QString &type, const QString &text, QString *caption, QString *error);

int ean13CheckDigit(const QString &twelveDigits);

}  // namespace platform::report
