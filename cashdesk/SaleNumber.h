#pragma once

#include <QString>
#include <optional>

// The till's sale numbers: decimal text of a whole number, one run per till.
// The initial settings start a till's run; the checkout advances it.
namespace SaleNumber {

// The first number of a till that has sold nothing yet: "8" + till id + "1000000".
QString first(const QString &tillId);
// The number as a whole number; nullopt when the text is missing, not all digits
// or too large.
std::optional<qint64> parse(const QString &text);
// The number after `number` (as decimal text); nullopt when `number` is not a number.
std::optional<QString> next(const QString &number);

}  // namespace SaleNumber
