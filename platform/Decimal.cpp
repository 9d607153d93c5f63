#include "Decimal.h"

#include <QDebug>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "Assert.h"

namespace {
using Int128 = __int128;

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};
constexpr Int128 kRawMax = std::numeric_limits<int64_t>::max();
constexpr Int128 kRawMin = std::numeric_limits<int64_t>::min();

bool fits(Int128 v) { return v >= kRawMin && v <= kRawMax; }

Int128 abs128(Int128 v) { return v < 0 ? -v : v; }

// num / den (den > 0) rounded to an integer.
Int128 divRound(Int128 num, Int128 den, Decimal::Rounding mode)
{
    Int128 q = num / den;
    const Int128 r = abs128(num % den);
    // Compare the remainder with the other part of the divisor, so nothing doubles and overflows.
    const Int128 rest = den - r;
    const bool up = r > rest || (r == rest && (mode == Decimal::Rounding::HalfAwayFromZero || q % 2 != 0));
    if (up)
        q += num < 0 ? -1 : 1;
    return q;
}

int clampPlaces(int places)
{
    SHOP_ASSERT_X(places >= 0 && places <= Decimal::kScale, "decimal places out of 0..4");
    return qBound(0, places, Decimal::kScale);
}

// A result of the unchecked operators: beyond the range is a programmer error.
Decimal saturate(Int128 v)
{
    if (fits(v))
        return Decimal::fromRaw(int64_t(v));
    SHOP_ASSERT_X(false, "decimal overflow; use the checked operations for unbounded values");
    return v < 0 ? Decimal::min() : Decimal::max();
}

// Digits with an optional sign, point and (when allowed) exponent, rounded half
// away from zero to four places.
std::optional<Decimal> parseNumber(QStringView text, bool allowGrouping, bool allowExponent)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    QByteArray digits;  // significant digits, leading zeros dropped
    int fractionDigits = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u',' && allowGrouping && !seenPoint)
            continue;
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        seenDigit = true;
        if (seenPoint)
            ++fractionDigits;
        if (digits.isEmpty() && c == u'0')
            continue;
        digits.append(char(c));
    }
    if (!seenDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && allowExponent && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        bool expDigit = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            expDigit = true;
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (!expDigit)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    if (digits.isEmpty())
        return Decimal();

    // value = digits x 10^(exponent - fractionDigits); raw = value x 10^4.
    const int shift = exponent - fractionDigits + Decimal::kScale;
    const qsizetype kept = digits.size() + qMin(shift, 0);
    if (kept + qMax(shift, 0) > 20)
        return std::nullopt;
    Int128 raw = 0;
    for (qsizetype k = 0; k < kept; ++k)
        raw = raw * 10 + (digits[k] - '0');
    for (int k = 0; k < shift; ++k)
        raw *= 10;
    if (kept >= 0 && kept < digits.size() && digits[kept] >= '5')
        ++raw;
    if (negative)
        raw = -raw;
    if (!fits(raw))
        return std::nullopt;
    return Decimal::fromRaw(int64_t(raw));
}
}  // namespace

std::optional<Decimal> Decimal::fromInteger(int64_t units)
{
    const Int128 raw = Int128(units) * kOne;
    if (!fits(raw))
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

std::optional<Decimal> Decimal::parse(QStringView text) { return parseNumber(text, true, false); }

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return std::nullopt;
    return parseNumber(QString::fromLatin1(buffer, result.ptr - buffer), false, true);
}

std::optional<Decimal> Decimal::readVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Decimal();
    switch (value.metaType().id()) {
    case QMetaType::Bool: return Decimal(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort: return fromInteger(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return fromInteger(int64_t(v));
    }
    case QMetaType::Double: return fromDouble(value.toDouble());
    case QMetaType::Float: return fromDouble(double(value.toFloat()));
    case QMetaType::QString: return parseNumber(value.toString(), false, true);
    case QMetaType::QByteArray: return parseNumber(QString::fromUtf8(value.toByteArray()), false, true);
    default:
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>();
        return parseNumber(value.toString(), false, true);
    }
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (const auto d = readVariant(value))
        return *d;
    qWarning().noquote() << "not a decimal, read as 0:" << value;
    return {};
}

Decimal Decimal::rounded(int places, Rounding mode) const
{
    places = clampPlaces(places);
    if (places == kScale)
        return *this;
    const int64_t step = kPow10[kScale - places];
    return saturate(divRound(m_raw, step, mode) * step);
}

QString Decimal::toString(int places) const
{
    places = qBound(0, places, kScale);
    const int64_t step = kPow10[kScale - places];
    // Rounded in 128 bits, so the largest values print instead of overflowing.
    const Int128 units = divRound(m_raw, step, Rounding::HalfAwayFromZero);
    const Int128 absUnits = abs128(units);
    const int64_t scale = kPow10[places];
    QString s = QString::number(quint64(absUnits / scale));
    if (places > 0)
        s += u'.' + QString::number(quint64(absUnits % scale)).rightJustified(places, u'0');
    return units < 0 ? u'-' + s : s;
}

QString Decimal::toPlainString() const
{
    int places = kScale;
    int64_t raw = m_raw;
    while (places > 0 && raw % 10 == 0) {
        raw /= 10;
        --places;
    }
    return toString(places);
}

std::optional<Decimal> Decimal::checkedAdd(Decimal o) const
{
    int64_t r;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Decimal> Decimal::checkedSub(Decimal o) const
{
    int64_t r;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Decimal> Decimal::checkedMul(Decimal o, int places, Rounding mode) const
{
    return ExactProduct(*this).times(o).rounded(places, mode);
}

std::optional<Decimal> Decimal::checkedDiv(Decimal o, int places, Rounding mode) const
{
    return ExactProduct(*this).dividedBy(o).rounded(places, mode);
}

Decimal Decimal::operator-() const { return saturate(-Int128(m_raw)); }
Decimal Decimal::operator+(Decimal o) const { return saturate(Int128(m_raw) + o.m_raw); }
Decimal Decimal::operator-(Decimal o) const { return saturate(Int128(m_raw) - o.m_raw); }

Decimal Decimal::operator*(Decimal o) const
{
    return saturate(divRound(Int128(m_raw) * o.m_raw, kOne, Rounding::HalfAwayFromZero));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.m_raw == 0)
        return {};
    Int128 num = Int128(m_raw) * kOne;
    Int128 den = o.m_raw;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return saturate(divRound(num, den, Rounding::HalfAwayFromZero));
}

ExactProduct::ExactProduct(Decimal first) : m_num(first.raw()), m_den(Decimal::kOne) {}

void ExactProduct::reduce()
{
    // std::gcd does not take __int128; Euclid on magnitudes.
    Int128 a = abs128(m_num);
    Int128 b = m_den;
    while (b != 0) {
        const Int128 t = a % b;
        a = b;
        b = t;
    }
    if (a > 1) {
        m_num /= a;
        m_den /= a;
    }
}

ExactProduct &ExactProduct::times(Decimal factor)
{
    if (!m_valid)
        return *this;
    Int128 num;
    Int128 den;
    if (__builtin_mul_overflow(m_num, Int128(factor.raw()), &num)
        || __builtin_mul_overflow(m_den, Int128(Decimal::kOne), &den)) {
        m_valid = false;
        return *this;
    }
    m_num = num;
    m_den = den;
    reduce();
    return *this;
}

ExactProduct &ExactProduct::dividedBy(Decimal divisor)
{
    if (!m_valid)
        return *this;
    if (divisor.isZero()) {
        m_valid = false;
        return *this;
    }
    Int128 d = divisor.raw();
    Int128 n = Decimal::kOne;
    if (d < 0) {
        d = -d;
        n = -n;
    }
    Int128 num;
    Int128 den;
    if (__builtin_mul_overflow(m_num, n, &num) || __builtin_mul_overflow(m_den, d, &den)) {
        m_valid = false;
        return *this;
    }
    m_num = num;
    m_den = den;
    reduce();
    return *this;
}

std::optional<Decimal> ExactProduct::rounded(int places, Decimal::Rounding mode) const
{
    if (!m_valid)
        return std::nullopt;
    places = clampPlaces(places);
    // units of 10^-places, then scaled back to four places.
    Int128 num;
    if (__builtin_mul_overflow(m_num, Int128(kPow10[places]), &num))
        return std::nullopt;
    const Int128 units = divRound(num, m_den, mode);
    Int128 raw;
    if (__builtin_mul_overflow(units, Int128(kPow10[Decimal::kScale - places]), &raw) || !fits(raw))
        return std::nullopt;
    return Decimal::fromRaw(int64_t(raw));
}

char *toString(const Decimal &d)
{
    const QByteArray text = d.toPlainString().toLatin1();
    char *out = new char[size_t(text.size()) + 1];
    std::memcpy(out, text.constData(), size_t(text.size()) + 1);
    return out;
}
