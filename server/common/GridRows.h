#pragma once

#include <QString>

#include "platform/DataGrid.h"

// Short builders of grid columns for the row tables of every frame (document,
// stock, settlement, archive, query and report kinds): a plain column, an
// amount and a day, each with the width most of the rows use.
namespace server::gridrows {

inline const QString kMoney = QStringLiteral("0.00");
inline const QString kDay = QStringLiteral("yyyy-MM-dd");

inline platform::GridColumn col(const char *field, const char *label, int width = 80)
{
    return platform::GridColumn(QString::fromLatin1(field), QString::fromUtf8(label), width);
}
// An amount in two places, summed in the footer when `sum`.
inline platform::GridColumn num(const char *field, const char *label, bool sum = false, int width = 90)
{
    platform::GridColumn c = col(field, label, width).withFormat(kMoney);
    if (sum)
        c.withFooter(platform::FooterKind::Sum);
    return c;
}
inline platform::GridColumn day(const char *field, const char *label, int width = 90)
{
    return col(field, label, width).withFormat(kDay);
}

}  // namespace server::gridrows
