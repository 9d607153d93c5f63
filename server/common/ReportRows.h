#pragma once

#include "GridRows.h"
#include "ReportFrame.h"
#include "platform/DataGrid.h"

// Short builders for the rows of the report windows: columns, filters and sort
// keys as the row tables write them.
namespace server::reportrows {

using gridrows::col;
using gridrows::day;
using gridrows::kDay;
using gridrows::kMoney;
using gridrows::num;

inline ReportFilter filter(const char *label, const char *column, FilterPattern pattern = FilterPattern::AsTyped)
{
    return {QString::fromUtf8(label), {QString::fromLatin1(column)}, pattern};
}
// The goods code or the barcode, one pattern for both.
inline ReportFilter codeOrBarcode(const char *code, FilterPattern pattern = FilterPattern::AsTyped)
{
    return {QStringLiteral("商品编码："), {QString::fromLatin1(code), QStringLiteral("barcode")}, pattern};
}

inline QList<platform::SortKey> by(std::initializer_list<const char *> fields)
{
    QList<platform::SortKey> keys;
    for (const char *f : fields)
        keys.append({QString::fromLatin1(f)});
    return keys;
}

// The period's till lines summed per goods code as typed, as `r`'s k (its bytes:
// no case folding, no slow case-blind compare for each of a million lines),
// with sl, je, zkje, then `sums`; `condition` (ending in "AND ") narrows the
// lines and `keys` (", l.jhj") groups them further. Join the goods to it by
// goodsOfLineCode(), or merge it per goods first by lineGoodsKey().
inline QString tillLinesPerCode(const QString &sums = {}, const QString &condition = {}, const QString &keys = {})
{
    return QStringLiteral(R"sql(SELECT l.spcode::text COLLATE "C" AS k%3, sum(l.sl) AS sl, sum(l.je) AS je, )sql"
                          R"sql(sum(l.zkje) AS zkje%1 FROM spxs_s l WHERE %2{period} GROUP BY 1%3)sql")
        .arg(sums, condition, keys);
}
// The goods of a code as typed (r.k) by the code's case-blind equality: both
// lower-cased in the database's collation (not the bytes' "C", which folds
// ASCII letters only), then compared as bytes.
inline QString lineGoodsKey() { return QStringLiteral(R"sql(lower(r.k COLLATE "default") COLLATE "C")sql"); }
inline QString goodsOfKey(const QString &key)
{
    return QStringLiteral(R"sql(JOIN SPDA s ON lower(s.code::text) COLLATE "C" = %1)sql").arg(key);
}
inline QString goodsOfLineCode() { return goodsOfKey(lineGoodsKey()); }
// The period's till lines l of the goods s, `condition` (ending in "AND ")
// narrowing them: the code's case-blind equality as goodsOfKey()'s, in the
// form of the lines' index on their code's byte key and date (one goods'
// lines of the period found in the index, comparing bytes).
inline QString tillLinesOfGoods(const QString &condition = {})
{
    return QStringLiteral(R"sql(lower(l.spcode::text) COLLATE "C" = lower(s.code::text) COLLATE "C" AND %1{period})sql")
        .arg(condition);
}

// A view's rows grouped by `groupBy` as before, led by the byte keys of its
// case-insensitive text columns `texts` (lower case in the database's
// collation, then compared as bytes: the same groups). The sort that groups
// then compares those texts case-blind only between rows of one group, and
// each group shows its texts as before.
inline QString byteKeysFirst(std::initializer_list<const char *> texts, const char *groupBy)
{
    QStringList keys;
    for (const char *column : texts)
        keys << QStringLiteral(R"sql(lower(%1::text) COLLATE "C")sql").arg(QLatin1String(column));
    return keys.join(QStringLiteral(", ")) + QStringLiteral(", ") + QLatin1String(groupBy);
}

}  // namespace server::reportrows
