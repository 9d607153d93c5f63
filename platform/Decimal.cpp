#include "Decimal.h"

#include <cstring>

namespace {
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// Divides rounding half away from zero.
__int128 divRound(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    if (2 * r >= den)
        q += (num < 0) ? -1 : 1;
    return q;
}
}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int64_t fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u',' && !seenPoint)
            continue;
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        seenDigit = true;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            whole = whole * 10 + digit;
            if (whole > __int128(INT64_MAX / kOne))
                return std::nullopt;
        } else if (fractionDigits < kScale) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == kScale) {
            roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    while (fractionDigits < kScale) {
        fraction *= 10;
        ++fractionDigits;
    }
    int64_t raw = int64_t(whole) * kOne + fraction + (roundUp ? 1 : 0);
    return fromRaw(negative ? -raw : raw);
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.canConvert<Decimal>() && value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return fromRaw(value.toLongLong() * kOne);
    default: return fromString(value.toString());
    }
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kScale)
        return *this;
    const int64_t step = kPow10[kScale - places];
    return fromRaw(int64_t(divRound(m_raw, step)) * step);
}

Decimal Decimal::roundedHalfEven(int places) const
{
    if (places >= kScale)
        return *this;
    const int64_t step = kPow10[kScale - places];
    int64_t q = m_raw / step;
    int64_t r = m_raw % step;
    const int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > step || (twice == step && (q % 2 != 0)))
        q += (m_raw < 0) ? -1 : 1;
    return fromRaw(q * step);
}

QString Decimal::toString(int places) const
{
    places = qBound(0, places, kScale);
    const int64_t raw = rounded(places).m_raw;
    const uint64_t absRaw = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    QString s = QString::number(absRaw / kOne);
    if (places > 0) {
        const uint64_t frac = (absRaw % kOne) / uint64_t(kPow10[kScale - places]);
        s += u'.' + QString::number(frac).rightJustified(places, u'0');
    }
    return raw < 0 ? u'-' + s : s;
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

Decimal Decimal::operator*(Decimal o) const { return fromRaw(int64_t(divRound(__int128(m_raw) * o.m_raw, kOne))); }

Decimal Decimal::operator/(Decimal o) const
{
    if (o.m_raw == 0)
        return {};
    return fromRaw(int64_t(divRound(__int128(m_raw) * kOne, o.m_raw)));
}

char *toString(const Decimal &d)
{
    const QByteArray text = d.toPlainString().toLatin1();
    char *out = new char[size_t(text.size()) + 1];
    std::memcpy(out, text.constData(), size_t(text.size()) + 1);
    return out;
}
