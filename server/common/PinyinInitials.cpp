#include "PinyinInitials.h"

#include <QStringEncoder>

namespace {

struct Range
{
    char letter;
    int from;
    int to;
};

// The level-1 characters of GB2312 in pinyin order; no ranges for I, U and V.
constexpr Range kRanges[] = {
    {'A', 0xB0A1, 0xB0C4}, {'B', 0xB0C5, 0xB2C0}, {'C', 0xB2C1, 0xB4ED}, {'D', 0xB4EE, 0xB6E9}, {'E', 0xB6EA, 0xB7A1},
    {'F', 0xB7A2, 0xB8C0}, {'G', 0xB8C1, 0xB9FD}, {'H', 0xB9FE, 0xBBF6}, {'J', 0xBBF7, 0xBFA5}, {'K', 0xBFA6, 0xC0AB},
    {'L', 0xC0AC, 0xC2E7}, {'M', 0xC2E8, 0xC4C2}, {'N', 0xC4C3, 0xC5B5}, {'O', 0xC5B6, 0xC5BD}, {'P', 0xC5BE, 0xC6D9},
    {'Q', 0xC6DA, 0xC8BA}, {'R', 0xC8BB, 0xC8F5}, {'S', 0xC8F6, 0xCBF9}, {'T', 0xCBFA, 0xCDD9}, {'W', 0xCDDA, 0xCEF3},
    {'X', 0xCEF4, 0xD1B8}, {'Y', 0xD1B9, 0xD4D0}, {'Z', 0xD4D1, 0xD7F9},
};

QChar letterOf(int code)
{
    for (const Range &r : kRanges)
        if (code >= r.from && code <= r.to)
            return QLatin1Char(r.letter);
    return QLatin1Char(' ');
}

}  // namespace

QString PinyinInitials(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() < 0x80) {
            result.append(c);
            continue;
        }
        // A character beyond the basic plane is two UTF-16 units: one character.
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            length = 2;
        // Each character on its own, so one that GBK lacks never shifts the rest.
        QStringEncoder gbk("GBK");
        const QByteArray bytes = gbk.encode(QStringView(name).mid(i, length));
        i += length - 1;
        if (gbk.hasError() || bytes.size() != 2) {
            result.append(QLatin1Char(' '));
            continue;
        }
        result.append(letterOf(quint8(bytes.at(0)) * 256 + quint8(bytes.at(1))));
    }
    return result;
}
