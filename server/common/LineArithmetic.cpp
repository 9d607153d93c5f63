/*
 * Works out a goods line after one typed value, using raw integers widened to 128 bits so that
 * products and sums can be range-checked before they are narrowed. applyTyped parses and rounds
 * the text, derives packages, loose units and quantity from one another, then recomputes the
 * amount. Quantity and amount both pass through fit, and a failure there refuses the whole entry.
 */
#include "LineArithmetic.h"

#include <limits>

namespace server::lines {

namespace {

using Wide = __int128;

Wide pow10(int n)
{
    Wide v = 1;
    while (n-- > 0)
        v *= 10;
    return v;
}

// Divides rounding half away from zero, as the database rounds.
Wide divRound(Wide num, Wide den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Integer division truncates toward zero, so a half is pushed outward afterwards: -25 / 10
    // gives -2 with remainder 5 and ends as -3.
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

// The largest raw value a column numeric(p, s) takes, bounded by what a Decimal holds.
Wide columnLimit(ColumnFormat format)
{
    // For the default numeric(18, 2) this is 10^20, above the int64_t maximum, so the Decimal
    // bound applies.
    const Wide column = pow10(format.precision - format.scale + Decimal::kScale);
    return std::min(column, Wide(std::numeric_limits<int64_t>::max()));
}

std::optional<Decimal> fit(Wide raw, ColumnFormat format)
{
    const Wide limit = columnLimit(format);
    if (raw >= limit || raw <= -limit)
        return std::nullopt;
    return Decimal::fromRaw(int64_t(raw));
}

// A raw value (scale 4) rounded to the column's scale.
Wide roundRaw(Wide raw, int scale)
{
    if (scale >= Decimal::kScale)
        return raw;
    // At scale 2 the step is 100: raw 12345 (1.2345) becomes 12300 (1.23).
    const Wide step = pow10(Decimal::kScale - scale);
    return divRound(raw, step) * step;
}

QString tooLarge() { return QStringLiteral("数值超出范围，不能保存."); }

}  // namespace

std::optional<Decimal> amount(Decimal sl, Decimal dj, Decimal sui, ColumnFormat format)
{
    const std::optional<Decimal> rate = Decimal(100).checkedAdd(sui);
    if (!rate)
        return std::nullopt;
    // Rounding waits until after the division: 3 × 9.99 at 13 percent is 33.8661, stored as 33.87.
    const std::optional<Decimal> je = ExactProduct(sl)
                                          .times(dj)
                                          .times(*rate)
                                          .dividedBy(Decimal(100))
                                          .rounded(std::clamp(format.scale, 0, Decimal::kScale));
    if (!je)
        return std::nullopt;
    return fit(je->raw(), format);
}

std::optional<Decimal> parseTyped(const QString &text, ColumnFormat format, QString *error)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Decimal();
    // Wider than a Decimal holds: refused as too large, never wrapped.
    const std::optional<Decimal> parsed = Decimal::parse(trimmed);
    if (!parsed) {
        bool digits = true;
        for (const QChar c : trimmed)
            digits = digits && (c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u',');
        *error = digits ? tooLarge() : QStringLiteral("\"%1\"不是有效的数值.").arg(trimmed);
        return std::nullopt;
    }
    // Rounding comes before the range test because it can reach the limit: 999.995 in numeric(5,
    // 2) becomes 1000.00 and is refused.
    const std::optional<Decimal> rounded = fit(roundRaw(parsed->raw(), format.scale), format);
    if (!rounded)
        *error = tooLarge();
    return rounded;
}

Outcome applyTyped(const LineValues &line, TypedField field, const QString &text, ColumnFormat format)
{
    Outcome out;
    const std::optional<Decimal> parsed = parseTyped(text, format, &out.error);
    if (!parsed)
        return out;
    const Decimal typed = *parsed;

    LineValues v = line;
    const bool packaged = v.bzgg > Decimal();
    Wide sl = v.sl.raw();
    auto packagesToQuantity = [&](Decimal js, Decimal ss) -> Wide {
        if (!packaged)
            return Wide(js.raw()) + ss.raw();
        // The product of two raw values carries the scale twice, and dividing by kOne removes one.
        // With 12 per package, 2 packages and 5 loose units give 29.
        return roundRaw(divRound(Wide(v.bzgg.raw()) * js.raw(), Decimal::kOne), format.scale) + ss.raw();
    };
    switch (field) {
    case TypedField::Js:
        v.js = typed;
        sl = packagesToQuantity(v.js, v.ss);
        break;
    case TypedField::Ss:
        v.ss = typed;
        sl = packagesToQuantity(v.js, v.ss);
        break;
    case TypedField::Sl: {
        sl = typed.raw();
        if (packaged) {
            // Whole packages, truncated; the rest (also a fraction) as loose units.
            const Wide packages = Wide(typed.raw()) / v.bzgg.raw();
            // A package size below 1 can make the count larger than the typed quantity, so it
            // needs its own range test.
            const std::optional<Decimal> js = fit(packages * Decimal::kOne, format);
            if (!js) {
                out.error = tooLarge();
                return out;
            }
            v.js = *js;
            v.ss = Decimal::fromRaw(int64_t(Wide(typed.raw()) - packages * v.bzgg.raw()));
        } else {
            v.js = Decimal();
            v.ss = typed;
        }
        break;
    }
    case TypedField::Dj: v.dj = typed; break;
    case TypedField::Sui: v.sui = typed; break;
    }
    const std::optional<Decimal> quantity = fit(sl, format);
    if (!quantity) {
        out.error = tooLarge();
        return out;
    }
    v.sl = *quantity;
    const std::optional<Decimal> je = amount(v.sl, v.dj, v.sui, format);
    if (!je) {
        out.error = tooLarge();
        return out;
    }
    v.je = *je;
    // Set only after every check has passed, so a refusal never returns a half-updated line.
    out.values = v;
    return out;
}

}  // namespace server::lines
