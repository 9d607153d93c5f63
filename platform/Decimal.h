#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>

// An exact decimal with four places (a 64-bit integer scaled by 10^4), the way
// the database keeps money. Amounts and quantities never pass through double.
//
// The operators are for values whose size is known to be bounded (a price times
// a quantity); a result beyond the range is a programmer error (SHOP_ASSERT) and
// saturates instead of wrapping. Where a value comes from outside (a user, a
// file, a sum over a table), use the checked operations, which return nullopt.
class Decimal
{
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kOne = 10000;

    enum class Rounding {
        HalfAwayFromZero,  // as the database rounds numeric
        HalfEven,          // halves to the even neighbour (the till)
    };

    constexpr Decimal() = default;
    constexpr Decimal(int units) : m_raw(int64_t(units) * kOne) {}  // NOLINT: whole numbers convert freely

    static constexpr Decimal fromRaw(int64_t raw)
    {
        Decimal d;
        d.m_raw = raw;
        return d;
    }
    static constexpr Decimal max() { return fromRaw(std::numeric_limits<int64_t>::max()); }
    static constexpr Decimal min() { return fromRaw(std::numeric_limits<int64_t>::min()); }
    // A whole number; nullopt beyond the range.
    static std::optional<Decimal> fromInteger(int64_t units);

    // Parses what a person types: "12", "-0.5", ".5", "1,234.50" (group commas are
    // ignored); more than four decimals are rounded half away from zero. Empty,
    // malformed or out-of-range text gives nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // A double through its shortest round-trip text (0.1 reads as 0.1, 100000.0 as
    // 100000), rounded half away from zero to four places; nullopt for NaN,
    // infinities and values beyond the range.
    static std::optional<Decimal> fromDouble(double value);
    // Any value a database driver returns: numeric as text (also with an exponent,
    // as PostgreSQL writes large doubles), integers, doubles, byte arrays. NULL is 0;
    // nullopt when the value is no number or does not fit.
    static std::optional<Decimal> readVariant(const QVariant &value);
    // readVariant(), with an unreadable value logged and read as 0.
    static Decimal fromVariant(const QVariant &value);
    // Parses or returns 0: for text already validated by an editor.
    static Decimal fromString(QStringView text) { return parse(text).value_or(Decimal()); }

    constexpr int64_t raw() const { return m_raw; }
    bool isZero() const { return m_raw == 0; }

    // Rounded to `places` decimals (0..4).
    Decimal rounded(int places, Rounding mode = Rounding::HalfAwayFromZero) const;
    Decimal roundedHalfEven(int places) const { return rounded(places, Rounding::HalfEven); }

    // Fixed text with `places` decimals (rounded half away from zero), no grouping.
    QString toString(int places = 2) const;
    // Shortest text: trailing zero decimals dropped ("1.5", "3").
    QString toPlainString() const;
    // A value to bind to a statement: exact numeric text.
    QVariant toVariant() const { return QVariant(toString(kScale)); }

    // Checked arithmetic: nullopt when the result leaves the range (or the divisor is 0).
    std::optional<Decimal> checkedAdd(Decimal o) const;
    std::optional<Decimal> checkedSub(Decimal o) const;
    std::optional<Decimal> checkedMul(Decimal o, int places = kScale, Rounding mode = Rounding::HalfAwayFromZero) const;
    std::optional<Decimal> checkedDiv(Decimal o, int places = kScale, Rounding mode = Rounding::HalfAwayFromZero) const;

    Decimal operator-() const;
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    // Products and quotients are rounded half away from zero to four decimals.
    // A chain of them rounds at every step; to round once, use ExactProduct.
    Decimal operator*(Decimal o) const;
    // Division by zero gives 0; callers that must refuse it test the divisor first.
    Decimal operator/(Decimal o) const;
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }

    constexpr auto operator<=>(const Decimal &) const = default;

private:
    int64_t m_raw = 0;
};

// A product and quotient of several decimals kept exact in a 128-bit fraction and
// rounded once at the end, where rounding each step to four places would change
// the cents:
//
//   ExactProduct(quantity).times(price).times(Decimal(100) + taxRate).dividedBy(100).rounded(2)
class ExactProduct
{
public:
    explicit ExactProduct(Decimal first);

    ExactProduct &times(Decimal factor);
    ExactProduct &dividedBy(Decimal divisor);

    // False after division by zero or when the intermediate outgrew 128 bits.
    bool isValid() const { return m_valid; }
    // The value rounded to `places` decimals (0..4); nullopt when invalid or out of range.
    std::optional<Decimal> rounded(int places, Decimal::Rounding mode = Decimal::Rounding::HalfAwayFromZero) const;

private:
    void reduce();

    __int128 m_num;
    __int128 m_den = 1;
    bool m_valid = true;
};

// Readable decimals in failed test comparisons.
char *toString(const Decimal &d);

Q_DECLARE_METATYPE(Decimal)
