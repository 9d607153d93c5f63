/*
 * Supplies two kinds of constant data to the print windows: a table of window kinds, and
 * column-to-label maps for the datasets they show. A caller finds its row by class name with
 * findPrintKind, which walks the list built by printKinds and returns a pointer into it. The label
 * functions all follow one pattern: a function-local static hash, filled through labels() on the
 * first call and handed out by const reference afterwards. Nothing changes after it is built, so
 * the references and pointers stay good while the program runs.
 */
#include "PrintKinds.h"

namespace server {

const QList<PrintKind> &printKinds()
{
    using P = PartyTable;
    using S = SalesmanKey;
    using D = PrintSource;
    // Each row fills PrintKind by position, so the order of its members must match the order here.
    // A row that stops early takes the defaults of the struct: "Tdycgfkd" ends after "ghs", so its
    // salesman key is Code and its warehouse flag false. The Staff and PriceTags rows leave both
    // aliases and partyField null. formName() drops the first letter of the class name, so
    // "Tdycgshd" gives "dycgshd".
    static const QList<PrintKind> kinds = {
        {"Tdyryda", "打印人员档案表", "人员档案表", D::Staff},
        {"Tdycxspda", "打印货品档案表", "货品资料档案表", D::PriceTags},
        {"Tdyxsdd", "打印销售订货单", "销售订单", D::Document, "销售订货单主表", "销售订货单子表", P::Customer, "kh",
         S::Name},
        {"Tdycgdd", "打印采购订单", "采购订单", D::Document, "采购订货单主表", "采购订货单子表", P::Supplier, "ghs",
         S::Name},
        {"Tdycgshd", "打印采购收货单", "采购收货单", D::Document, "采购单主表", "采购单子表", P::Supplier, "ghs",
         S::Code, true},
        {"Tdycgfkd", "打印采购付款单", "采购付款单", D::Document, "采购付款单主表", "采购付款单子表", P::Supplier,
         "ghs"},
        {"Tdyxschd", "打印销售出货单", "销售出货单", D::Document, "销售单主表", "销售单子表", P::Customer, "kh",
         S::Code, true},
        {"Tdyxsskd", "打印销售收款单", "销售收款单", D::Document, "销售收款单主表", "销售收款单子表", P::Customer,
         "kh"},
        {"Tdyxsthd", "打印销售退货单", "销售退货单", D::Document, "销售退货单主表", "销售退货单子表", P::Customer, "kh",
         S::Code, true},
        {"Tdycgthd", "打印采购退货单", "采购退货单", D::Document, "采购退货单主表", "采购退货单子表", P::Supplier,
         "ghs", S::Code, true},
        {"Tdyckdd", "打印仓库对调单", "仓库对调单", D::Document, "仓库对调单主表", "仓库对调单子表"},
        {"Tdysprk", "打印直接入库单", "直接入库单", D::Document, "直接入库单主表", "直接入库单字表"},
        {"Tdylld", "打印领料单", "仓库领料单", D::Document, "领料单主表", "领料单子表"},
        {"Tdytld", "打印退料单", "退料单", D::Document, "退料单主表", "退料单子表"},
        {"Tdysyd", "打印损溢单", "损溢单", D::Document, "货品损溢单主表", "货品损溢单子表"},
        {"Tdyspzzd", "打印货品组装单", "货品组装单", D::Document, "货品组装单主表", "货品组装单子表"},
        {"Tdyspcxd", "打印货品拆卸单", "货品拆卸单", D::Document, "货品拆卸单主表", "货品拆卸单子表"},
        {"Tdypdlrd", "打印盘点单", "盘点单", D::Document, "盘点单主表", "盘点单子表"},
        {"Tdykcgzd", "打印库存更正单", "库存更正单", D::Document, "主表", "子表"},
    };
    return kinds;
}

// Compares the whole class name without regard to case, so "TDYCGSHD" finds "Tdycgshd". The result
// points into the static list and must not be deleted; it is null when no row matches.
const PrintKind *findPrintKind(const QString &className)
{
    for (const PrintKind &k : printKinds())
        if (className.compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

namespace {

// Column names are read as Latin-1 and labels as UTF-8, so a column name must stay plain ASCII
// while a label may be Chinese. If a column is listed twice, the later label replaces the earlier
// one. Look-ups are case-sensitive: "code" is found, "CODE" is not.
QHash<QString, QString> labels(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QHash<QString, QString> map;
    for (const auto &[column, label] : pairs)
        map.insert(QLatin1String(column), QString::fromUtf8(label));
    return map;
}

}  // namespace

const QHash<QString, QString> &headerLabels()
{
    // One map serves the headers of all document kinds, so a column has the same label in each of
    // them. kdr and dkr both read 开单人.
    static const auto map = labels({
        {"code", "单号"},     {"kdrq", "开单日期"}, {"kdr", "开单人"},    {"dkr", "开单人"},    {"fplx", "发票类型"},
        {"ghs", "供货商"},    {"kh", "客户"},       {"ck", "仓库"},       {"zje", "总金额"},    {"yfje", "已结金额"},
        {"ywy", "业务员"},    {"zt", "状态"},       {"bz", "备注"},       {"shrq", "审核日期"}, {"shr", "审核人"},
        {"jhrq", "交货日期"}, {"jhdz", "交货地址"}, {"zzzx", "终止执行"}, {"fkfs", "付款方式"}, {"fkje", "付款金额"},
        {"yfk", "预付款"},    {"ysk", "预收款"},    {"lx", "类型"},       {"dcck", "调出仓库"}, {"drck", "调入仓库"},
    });
    return map;
}

const QHash<QString, QString> &lineLabels()
{
    // Kept apart from the header labels because a column can mean something else on a line: fkje
    // is 付款金额 in a header but 本次结算 here.
    static const auto map = labels({
        {"spcode", "货品编码"}, {"spname", "货品名称"}, {"jldw", "计量单位"}, {"bzgg", "包装规格"},
        {"js", "件数"},         {"ss", "散数"},         {"sl", "数量"},       {"dj", "单价"},
        {"sui", "税率"},        {"je", "金额"},         {"ddcode", "订单号"}, {"kcsl", "库存数量"},
        {"jhj", "进价"},        {"shsl", "已收数量"},   {"cgdh", "销售单号"}, {"djje", "单据总金额"},
        {"yfje", "已结金额"},   {"fkje", "本次结算"},   {"bz", "备注"},       {"gzsl", "更正数量"},
        {"yksl", "盈亏数量"},   {"barcode", "条形码"},
    });
    return map;
}

const QHash<QString, QString> &companyLabels()
{
    // The telephone column dh reads 电话 here, but 联系电话 for warehouses and staff.
    static const auto map = labels({{"code", "编码"},
                                    {"name", "名称"},
                                    {"dz", "地址"},
                                    {"dh", "电话"},
                                    {"cz", "传真"},
                                    {"lxr", "联系人"},
                                    {"qylx", "企业类型"},
                                    {"bz", "备注"}});
    return map;
}

const QHash<QString, QString> &partyLabels()
{
    // The telephone and address columns are lxdh and lxdz here, not dh and dz as in the company
    // and warehouse maps.
    static const auto map = labels({{"code", "编码"},
                                    {"name", "名称"},
                                    {"dq", "所属地区"},
                                    {"lxr", "联系人"},
                                    {"lxdh", "联系电话"},
                                    {"cz", "传真"},
                                    {"lxdz", "联系地址"},
                                    {"bz", "备注"},
                                    {"qc", "期初余额"},
                                    {"rq", "建档日期"},
                                    {"ye", "余额"}});
    return map;
}

const QHash<QString, QString> &warehouseLabels()
{
    static const auto map = labels({{"code", "编码"},
                                    {"name", "名称"},
                                    {"dz", "地址"},
                                    {"dh", "联系电话"},
                                    {"cz", "传真"},
                                    {"lxr", "联系人"},
                                    {"cklx", "仓库类型"},
                                    {"bz", "备注"}});
    return map;
}

const QHash<QString, QString> &staffLabels()
{
    // name reads 姓名 here and 名称 in the company, party and warehouse maps, so these maps cannot be
    // merged.
    static const auto map = labels({
        {"code", "编码"},
        {"name", "姓名"},
        {"bm", "部门"},
        {"xb", "性别"},
        {"csrq", "出生日期"},
        {"xl", "学历"},
        {"dh", "联系电话"},
        {"zz", "住址"},
        {"sfzhm", "身份证号"},
        {"rzrq", "入职日期"},
        {"zw", "职务"},
        {"jbgz", "基本工资"},
        {"ywybz", "业务员标志"},
        {"zzbz", "是否在职"},
        {"fgzbz", "是否发工资"},
        {"bz", "备注"},
    });
    return map;
}

const QHash<QString, QString> &goodsLabels()
{
    // Goods columns differ from those of document lines even where the label is the same: 税率 is
    // suilu here and sui on a line, 货品编码 is code here and spcode there.
    static const auto map = labels({
        {"code", "货品编码"}, {"name", "货品名称"},  {"lb", "类别"},          {"jldw", "计量单位"},
        {"bzgg", "包装规格"}, {"barcode", "条形码"}, {"mainghs", "主供货商"}, {"jhj", "进货价"},
        {"suilu", "税率"},    {"wsjj", "无税进价"},  {"lsj", "零售价"},       {"hyj", "会员价"},
        {"pfj", "批发价"},    {"jqj", "加权平均价"}, {"cxj", "促销价"},       {"bz", "备注"},
        {"cd", "产地"},       {"kcsx", "库存上限"},  {"kcxx", "库存下限"},
    });
    return map;
}

}  // namespace server
