#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

// An exact decimal with four places (a 64-bit integer scaled by 10^4), the way
// the database keeps money. Amounts and quantities never pass through double.
class Decimal
{
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kOne = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int units) : m_raw(int64_t(units) * kOne) {}  // NOLINT: whole numbers convert freely

    static constexpr Decimal fromRaw(int64_t raw)
    {
        Decimal d;
        d.m_raw = raw;
        return d;
    }
    // Parses "12", "-0.5", "1,234.50" (group commas are ignored); more than four
    // decimals are rounded half away from zero. Empty or malformed text gives nullopt.
    static std::optional<Decimal> parse(QStringView text);
    // A database value (QSql::HighPrecision gives numerics as text); NULL is 0.
    static Decimal fromVariant(const QVariant &value);
    // Parses or returns 0: for text already validated by an editor.
    static Decimal fromString(QStringView text) { return parse(text).value_or(Decimal()); }

    constexpr int64_t raw() const { return m_raw; }
    bool isZero() const { return m_raw == 0; }

    // Rounded to `places` decimals (0..4): half away from zero, as the database rounds.
    Decimal rounded(int places) const;
    // Rounded to `places` decimals with halves going to the even neighbour.
    Decimal roundedHalfEven(int places) const;

    // Fixed text with `places` decimals (rounded half away from zero), no grouping.
    QString toString(int places = 2) const;
    // Shortest text: trailing zero decimals dropped ("1.5", "3").
    QString toPlainString() const;
    // A value to bind to a statement: exact numeric text.
    QVariant toVariant() const { return QVariant(toString(kScale)); }

    Decimal operator-() const { return fromRaw(-m_raw); }
    Decimal operator+(Decimal o) const { return fromRaw(m_raw + o.m_raw); }
    Decimal operator-(Decimal o) const { return fromRaw(m_raw - o.m_raw); }
    // Products and quotients are rounded half away from zero to four decimals.
    Decimal operator*(Decimal o) const;
    // Division by zero gives 0; callers that must refuse it test the divisor first.
    Decimal operator/(Decimal o) const;
    Decimal &operator+=(Decimal o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Decimal &operator-=(Decimal o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }

    constexpr auto operator<=>(const Decimal &) const = default;

private:
    int64_t m_raw = 0;
};

// Readable decimals in failed test comparisons.
char *toString(const Decimal &d);

Q_DECLARE_METATYPE(Decimal)
