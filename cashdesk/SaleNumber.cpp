/*
 * Builds, reads and advances sale numbers held as text: till "01" starts at 8011000000 and next()
 * then gives 8011000001.
 */
#include "SaleNumber.h"

#include <limits>

namespace SaleNumber {

QString first(const QString &tillId) { return QStringLiteral("8") + tillId.trimmed() + QStringLiteral("1000000"); }

std::optional<qint64> parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Checked digit by digit since toLongLong() would accept a leading sign.
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QString> next(const QString &number)
{
    const std::optional<qint64> value = parse(number);
    // The largest value is refused because adding 1 would overflow.
    if (!value || *value == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return QString::number(*value + 1);
}

}  // namespace SaleNumber
