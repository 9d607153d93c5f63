#pragma once

#include "ReportFrame.h"
#include "platform/DataGrid.h"

// Short builders for the rows of the report windows: columns, filters and sort
// keys as the row tables write them.
namespace server::reportrows {

inline const QString kMoney = QStringLiteral("0.00");
inline const QString kDay = QStringLiteral("yyyy-MM-dd");

inline platform::GridColumn col(const char *field, const char *label, int width = 80)
{
    return platform::GridColumn(QString::fromLatin1(field), QString::fromUtf8(label), width);
}
inline platform::GridColumn num(const char *field, const char *label, bool sum = false)
{
    platform::GridColumn c = col(field, label, 90).withFormat(kMoney);
    if (sum)
        c.withFooter(platform::FooterKind::Sum);
    return c;
}
inline platform::GridColumn day(const char *field, const char *label) { return col(field, label, 90).withFormat(kDay); }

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

}  // namespace server::reportrows
