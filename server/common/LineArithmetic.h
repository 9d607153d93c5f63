#pragma once

#include <QString>
#include <optional>

#include "platform/Decimal.h"

// The arithmetic of a goods line: packages (js), loose units (ss), quantity
// (sl), price (dj), tax rate in percent (sui) and amount (je). Values are exact;
// a typed value is rounded to its column's scale first, and the amount is worked
// out from the exact values and rounded once to its column's scale.
namespace server::lines {

struct LineValues
{
    Decimal bzgg;  // units per package; 0 or less: no package
    Decimal js;
    Decimal ss;
    Decimal sl;
    Decimal dj;
    Decimal sui;
    Decimal je;
};

enum class TypedField { Js, Ss, Sl, Dj, Sui };

// The columns the values are stored in: numeric(precision, scale).
struct ColumnFormat
{
    int precision = 18;
    int scale = 2;
};

struct Outcome
{
    std::optional<LineValues> values;  // nullopt: refused, `error` says why
    QString error;
};

// The line after `text` was typed into `field`; an empty text counts as 0.
// Text that is no number, or a value or a result beyond the columns, is
// refused with a message and the line stays as it was.
Outcome applyTyped(const LineValues &line, TypedField field, const QString &text, ColumnFormat format = {});

// A typed value: an empty text is 0; text that is no number or a value beyond
// the column is refused (nullopt) with the message in `error`.
std::optional<Decimal> parseTyped(const QString &text, ColumnFormat format, QString *error);

// sl × dj × (1 + sui / 100), exact, rounded once to `scale` places; nullopt
// when the result does not fit a Decimal or the column.
std::optional<Decimal> amount(Decimal sl, Decimal dj, Decimal sui, ColumnFormat format = {});

}  // namespace server::lines
