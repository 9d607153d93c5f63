#pragma once

#include <initializer_list>
#include <utility>

#include "DocumentKinds.h"

// Short builders for the rows of the document kinds (trade, settlement and
// stock): the list columns of their dialogs and look-ups, the editors and
// goods writes several kinds share.
namespace server::documentrows {

// A column of a dialog's list or a look-up's drop-down.
inline platform::GridColumn col(const char *field, const char *label)
{
    return platform::GridColumn(QString::fromLatin1(field), QString::fromUtf8(label), 90);
}
inline QList<platform::GridColumn> cols(std::initializer_list<std::pair<const char *, const char *>> fields)
{
    QList<platform::GridColumn> columns;
    for (const auto &[field, label] : fields)
        columns << col(field, label);
    return columns;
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
