#pragma once

#include <QByteArray>
#include <QString>

// The stored text form of a binary stream: two upper-case hexadecimal digits per
// byte, followed by one "#".
namespace platform::report {

QByteArray toHexText(const QByteArray &bytes);
// Reads the text back; false with a message on odd digits, a character that is
// not a hexadecimal digit, or a missing "#". Text after the "#" is ignored only
// when it is white space.
bool fromHexText(const QByteArray &text, QByteArray *bytes, QString *error);

}  // namespace platform::report
