/*
 * Turns bytes into hexadecimal text closed by “#” and back; the reader fills the caller's bytes
 * only after every digit has decoded, so a failed read leaves them as they were.
 */
#include "HexText.h"

namespace platform::report {

QByteArray toHexText(const QByteArray &bytes)
{
    QByteArray text = bytes.toHex().toUpper();
    text.append('#');
    return text;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool fromHexText(const QByteArray &text, QByteArray *bytes, QString *error)
{
    qsizetype end = text.indexOf('#');
    if (end < 0) {
        *error = QStringLiteral("报表模板已损坏：缺少结束符“#”。");
        return false;
    }
    for (qsizetype i = end + 1; i < text.size(); ++i) {
        if (!QChar::isSpace(uchar(text.at(i)))) {
            *error = QStringLiteral("报表模板已损坏：结束符“#”之后还有数据。");
            return false;
        }
    }
    // The loop below takes digits in pairs; with an odd count the last digit would be paired with
    // the “#”.
    if (end % 2 != 0) {
        *error = QStringLiteral("报表模板已损坏：十六进制数字的个数为奇数。");
        return false;
    }
    QByteArray out(end / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < end; i += 2) {
        int high = hexValue(text.at(i));
        int low = hexValue(text.at(i + 1));
        if (high < 0 || low < 0) {
            *error = QStringLiteral("报表模板已损坏：第 %1 个字符不是十六进制数字。").arg(high < 0 ? i + 1 : i + 2);
            return false;
        }
        // For “4F#” high is 4 and low is 15, so the byte stored is 4 * 16 + 15 = 79.
        out[i / 2] = char(high * 16 + low);
    }
    *bytes = out;
    return true;
}

}  // namespace platform::report
