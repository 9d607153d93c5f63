#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

#include "DocumentKinds.h"
#include "GridRows.h"

// Short builders for the rows of the document kinds (trade, settlement and
// stock): the list columns of their dialogs and look-ups, the editors and
// goods writes several kinds share.
namespace server::documentrows {

// A column of a dialog's list or a look-up's drop-down: the shared column,
// 90 wide. The dates these lists show (the document date, the delivery date,
// the date of birth) are days held in timestamps: they show as days, as the
// query windows show them.
inline platform::GridColumn col(const char *field, const char *label)
{
    static constexpr std::string_view kDays[] = {"kdrq", "jhrq", "csrq"};
    if (std::find(std::begin(kDays), std::end(kDays), std::string_view(field)) != std::end(kDays))
        return gridrows::day(field, label, 90);
    return gridrows::col(field, label, 90);
}
inline QList<platform::GridColumn> cols(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    QList<platform::GridColumn> columns;
    for (const auto &[field, label] : fields)
        columns << col(field, label);
    return columns;
}

// A text column of the lines, `length` characters.
inline LineColumn textLine(const char *field, const char *label, int length,
                           LineColumn::Typing typing = LineColumn::Typing::No)
{
    LineColumn c{.grid = gridrows::col(field, label, qBound(40, length * 6, 150)),
                 .lockedWhileHeaderDirty = typing == LineColumn::Typing::WhileHeaderSaved};
    if (typing == LineColumn::Typing::No)
        c.grid.readOnlyColumn();
    return c;
}

// A number column of the lines: the places it shows, the table column's
// scale, how it takes typing and whether the footer sums it.
struct NumberLine
{
    int places = 0;
    int scale = 2;
    LineColumn::Typing typing = LineColumn::Typing::No;
    bool sum = false;
};
inline LineColumn numberLine(const char *field, const char *label, NumberLine n)
{
    // Narrow enough that the amount shows in the window's first size, wide
    // enough for its footer sum.
    LineColumn c{.grid = gridrows::col(field, label, n.sum ? 84 : 68),
                 .scale = n.scale,
                 .lockedWhileHeaderDirty = n.typing == LineColumn::Typing::WhileHeaderSaved};
    c.grid.withFormat(n.places > 0 ? QStringLiteral("0.") + QString(n.places, u'0') : QStringLiteral("0"));
    if (n.typing == LineColumn::Typing::No)
        c.grid.readOnlyColumn();
    if (n.sum)
        c.grid.withFooter(platform::FooterKind::Sum);
    return c;
}

// The suppliers' and the customers' drop-down.
inline QList<platform::GridColumn> partyColumns()
{
    return cols({{"code", "编码"},
                 {"name", "名称"},
                 {"dq", "所属地区"},
                 {"lxr", "联系人"},
                 {"lxdh", "联系电话"},
                 {"cz", "传真"},
                 {"lxdz", "联系地址"}});
}

// The staff drop-down.
inline QList<platform::GridColumn> staffColumns()
{
    return cols({{"code", "编码"},
                 {"name", "名称"},
                 {"bm", "部门"},
                 {"xb", "性别"},
                 {"csrq", "出生日期"},
                 {"dh", "电话"},
                 {"zz", "住址"}});
}

// The staff member picked among the staff marked as salesmen.
inline HeaderEditor salesmanEditor(const char *label = "业务员：")
{
    return {"Ed4", label, HeaderEditor::Type::LookUp, "ywy", 0, "RYDA", "code", "name", "ywybz = 1", staffColumns()};
}

// The goods archive as the goods dialogs of the returns and the direct
// receipt list it.
inline QList<platform::GridColumn> archiveGoodsColumns()
{
    return cols({{"code", "货品编码"},
                 {"name", "货品名称"},
                 {"lb", "类别"},
                 {"jldw", "单位"},
                 {"bzgg", "包装"},
                 {"barcode", "条形码"},
                 {"jhj", "进货价"},
                 {"lsj", "零售价"},
                 {"hyj", "会员价"},
                 {"pfj", "批发价"},
                 {"jqj", "加权价"},
                 {"cxbz", "是否促销"},
                 {"cxj", "促销价"},
                 {"zhsp", "是否组合"},
                 {"czsp", "是否秤重"},
                 {"czspbm", "秤重编码"},
                 {"kcsx", "库存上限"},
                 {"kcxx", "库存下限"}});
}

// A line stored only when its goods code names goods.
inline constexpr const char *kGoodsCheck = "select code from spda where code=:code";

// What a chosen goods row writes into a line: code, name, unit, packing and
// the price from `price` into `priceField`.
inline LineWrites goodsWrites(const char *priceField, const char *price, const char *code = "code",
                              const char *name = "name")
{
    return {{"spcode", code}, {"spname", name}, {"jldw", "jldw"}, {priceField, price}, {"bzgg", "bzgg"}};
}

}  // namespace server::documentrows
