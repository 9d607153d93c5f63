/*
 * Holds the table of the back office's menu commands and looks rows up in it. Each row ties an
 * item name to its place in the menus, its rights name, its window and the other controls that
 * start it. The registration functions put window factories into the rows by form name; the main
 * window then walks the rows through all() to build menus, tool bar and panels. Readers and setter
 * share one static vector, so a factory set later is seen through pointers handed out before. Row
 * order decides menu order, while a control's position decides its order on a panel or the tool
 * bar.
 */
#include "MenuCommands.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The panel value has no effect for tool buttons: controlsAt in the main window leaves it out of
// the comparison for this kind. The position does count, as it orders the bar, and position 2 is
// followed by a separator. With an empty hint the bar uses the caption as tool tip; only 商品档案
// brings its own, 商品档案维护.
CommandControl toolButton(int position, const QString &caption, const QString &hint = QString())
{
    return {CommandControl::Kind::ToolButton, Panel::Jcda, position, caption, hint};
}
// Positions count from 1 within one panel and one kind. They sort the buttons and end up in the
// object name, so 公司档案 at Jcda 1 becomes jcda_button1; two buttons of a panel with the same
// position would share that name and have no fixed order between them.
CommandControl bigButton(Panel panel, int position, const QString &caption)
{
    return {CommandControl::Kind::BigButton, panel, position, caption, QString()};
}
// Links are numbered apart from the big buttons, so both can have a position 1 on the same panel.
// The main window fills its link grid downwards, five to a column, which puts position 6 of Lsgl
// at the top of the second column.
CommandControl link(Panel panel, int position, const QString &caption)
{
    return {CommandControl::Kind::Link, panel, position, caption, QString()};
}
// For the framed group in the lower part of a panel, numbered on its own again. A panel without
// such links gets no frame, as with Jcda and Khyg; on Kcpd and Lsgl the frame has no title.
CommandControl groupLink(Panel panel, int position, const QString &caption)
{
    return {CommandControl::Kind::GroupLink, panel, position, caption, QString()};
}

// Rows of one menu appear in the order given here, and a submenu stands where its first row
// stands. The first part of a path must be one of the titles in kTopMenus, since the main window
// creates on demand only the menus below those, and 查询分析 must keep a row, since the window menu is
// inserted in front of it. The rights name is a text of its own: the path of N5 ends in 商品类别档案 but
// its rights name is 货品类别档案, so a new caption does not mean a new rights name.
std::vector<MenuCommand> &table()
{
    // item, menu path, rights name, window class, window caption, form name,
    // other controls. 修改操作员密码 (N7) has no rights test: every operator may
    // change his own password.
    static std::vector<MenuCommand> rows = {
        {u"N137"_s, u"系统功能 > 数据转结"_s, u"数据转结"_s, u"Tsjzj"_s, u"数据转结"_s, u"sjzj"_s,
         {}},
        {u"N130"_s, u"系统功能 > 查询分析 > 查询分析器"_s, u"查询分析器"_s, u"Tquery"_s, u"查询分析器"_s, u"query"_s,
         {}},
        {u"N132"_s, u"系统功能 > 查询分析 > 条形码重复"_s, u"条形码重复商品查询"_s, u"Ttmcf"_s, u"条形码重复商品"_s, u"tmcf"_s,
         {}},
        {u"N133"_s, u"系统功能 > 查询分析 > 无进价商品"_s, u"无进价商品查询"_s, u"Twjjsp"_s, u"无进价商品"_s, u"wjjsp"_s,
         {}},
        {u"N134"_s, u"系统功能 > 查询分析 > 售价低于进价"_s, u"售价低于进价商品查询"_s, u"Tsjdjj"_s, u"售价低于进价商品"_s, u"sjdjj"_s,
         {}},
        {u"N18"_s, u"基础档案 > 企业档案"_s, u"企业档案"_s, u"Tqyda"_s, u"企业档案"_s, u"qyda"_s,
         {bigButton(Panel::Jcda, 1, u"公司档案"_s)}},
        {u"N19"_s, u"基础档案 > 仓库档案"_s, u"仓库档案"_s, u"Tckda"_s, u"仓库档案"_s, u"ckda"_s,
         {bigButton(Panel::Jcda, 2, u"仓库档案"_s)}},
        {u"N12"_s, u"基础档案 > 地区档案"_s, u"地区档案"_s, u"Tdqda"_s, u"地区档案维护"_s, u"dqda"_s,
         {bigButton(Panel::Jcda, 3, u"地区档案"_s)}},
        {u"N22"_s, u"基础档案 > 部门档案"_s, u"部门档案"_s, u"Tbmda"_s, u"部门档案"_s, u"bmda"_s,
         {bigButton(Panel::Jcda, 4, u"部门档案"_s)}},
        {u"N5"_s, u"商品管理 > 商品类别档案"_s, u"货品类别档案"_s, u"Tlbda"_s, u"类别档案维护"_s, u"lbda"_s,
         {bigButton(Panel::Jcda, 5, u"商品类别"_s)}},
        {u"N20"_s, u"商品管理 > 商品资料档案"_s, u"货品资料档案"_s, u"Tspdawh"_s, u"货品档案"_s, u"spdawh"_s,
         {toolButton(1, u"商品档案"_s, u"商品档案维护"_s), bigButton(Panel::Jcda, 6, u"商品信息"_s)}},
        {u"N10"_s, u"商品管理 > 商品资料查询"_s, u"货品资料查询"_s, u"Tcxspda"_s, u"商品档案查询"_s, u"cxspda"_s,
         {link(Panel::Jcda, 1, u"商品信息查询"_s)}},
        {u"N113"_s, u"商品管理 > 商品价签打印"_s, u"货品价签打印"_s, u"Tspjqdy"_s, u"商品价签打印"_s, u"spjqdy"_s,
         {link(Panel::Jcda, 2, u"商品价格标签打印"_s)}},
        {u"N138"_s, u"商品管理 > 合并商品档案"_s, u"合并货品档案"_s, u"Thbspda"_s, u"合并商品档案"_s, u"hbspda"_s,
         {link(Panel::Jcda, 3, u"合并商品档案"_s)}},
        {u"N31"_s, u"采购管理 > 采购订单"_s, u"采购订单"_s, u"Tcgdd"_s, u"采购订货单"_s, u"cgdd"_s,
         {bigButton(Panel::Cggl, 1, u"采购订单"_s)}},
        {u"N32"_s, u"采购管理 > 采购收货"_s, u"采购收货"_s, u"Tcgrkd"_s, u"采购收货单"_s, u"cgrkd"_s,
         {toolButton(3, u"采购收货"_s), bigButton(Panel::Cggl, 2, u"采购入库"_s)}},
        {u"N33"_s, u"采购管理 > 采购返厂"_s, u"采购退货"_s, u"Tcgthd"_s, u"采购返厂单"_s, u"cgthd"_s,
         {bigButton(Panel::Cggl, 3, u"采购返厂"_s)}},
        {u"N57"_s, u"采购管理 > 商品采购报表 > 货品采购汇总表"_s, u"货品采购汇总表"_s, u"Tcgshhz"_s, u"货品采购汇总表"_s, u"cgshhz"_s,
         {link(Panel::Cggl, 1, u"货品采购汇总表"_s)}},
        {u"N58"_s, u"采购管理 > 商品采购报表 > 货品采购明细表"_s, u"货品采购明细表"_s, u"Tcgshmx"_s, u"货品采购明细表"_s, u"cgshmx"_s,
         {link(Panel::Cggl, 2, u"货品采购明细表"_s)}},
        {u"N109"_s, u"采购管理 > 商品采购报表 > 按类别查进货"_s, u"按类别查进货"_s, u"Tlbjhcx"_s, u"类别进货查询"_s, u"lbjhcx"_s,
         {link(Panel::Cggl, 3, u"按类别查进货"_s)}},
        {u"N107"_s, u"采购管理 > 商品采购报表 > 按供货商查询进货"_s, u"按供货商查进货"_s, u"Tghsghcx"_s, u"供货商供货查询"_s, u"ghsghcx"_s,
         {link(Panel::Cggl, 4, u"按供货商查询进货"_s)}},
        {u"N84"_s, u"采购管理 > 商品采购报表 > 采购订单执行情况"_s, u"采购订单执行情况"_s, u"Tcgddzxqk"_s, u"采购订单执行情况"_s, u"cgddzxqk"_s,
         {link(Panel::Cggl, 5, u"采购订单执行情况"_s)}},
        {u"N27"_s, u"批发管理 > 销售订单"_s, u"销售订单"_s, u"Txsdd"_s, u"销售订货单"_s, u"xsdd"_s,
         {bigButton(Panel::Pfgl, 1, u"销售订单"_s)}},
        {u"N28"_s, u"批发管理 > 销售出货"_s, u"销售出货"_s, u"Txschd"_s, u"销售出货单"_s, u"xschd"_s,
         {toolButton(6, u"批发销售"_s), bigButton(Panel::Pfgl, 2, u"销售出货"_s)}},
        {u"N29"_s, u"批发管理 > 销售退货"_s, u"销售退货"_s, u"Txsthd"_s, u"销售退货单"_s, u"xsthd"_s,
         {bigButton(Panel::Pfgl, 3, u"销售退货"_s)}},
        {u"N34"_s, u"批发管理 > 批发销售报表 > 按客户查销售"_s, u"按客户查销售"_s, u"Tkhxshz"_s, u"按客户查销售"_s, u"khxshz"_s,
         {link(Panel::Pfgl, 1, u"按客户查销售"_s)}},
        {u"N136"_s, u"批发管理 > 批发销售报表 > 客户地区销售"_s, u"客户地区销售"_s, u"Tkhdqxscx"_s, u"客户地区销售查询"_s, u"khdqxscx"_s,
         {link(Panel::Pfgl, 2, u"客户地区销售"_s)}},
        {u"N103"_s, u"批发管理 > 批发销售报表 > 客户类别销售"_s, u"客户类别销售"_s, u"Tkhlbxscx"_s, u"客户类别销售查询"_s, u"khlbxscx"_s,
         {link(Panel::Pfgl, 3, u"客户类别销售"_s)}},
        {u"N135"_s, u"批发管理 > 批发销售报表 > 时段销售查询"_s, u"批发时段销售查询"_s, u"Tpfsdxscx"_s, u"商品时段销售查询"_s, u"pfsdxscx"_s,
         {link(Panel::Pfgl, 4, u"时段销售查询"_s)}},
        {u"N60"_s, u"批发管理 > 批发销售报表 > 货品销售汇总表"_s, u"货品销售汇总表"_s, u"Txschhz"_s, u"货品销售汇总表"_s, u"xschhz"_s,
         {link(Panel::Pfgl, 5, u"货品销售汇总表"_s)}},
        {u"N61"_s, u"批发管理 > 批发销售报表 > 货品销售明细表"_s, u"货品销售明细表"_s, u"Txschmx"_s, u"货品销售明细表"_s, u"xschmx"_s,
         {link(Panel::Pfgl, 6, u"货品销售明细表"_s)}},
        {u"N83"_s, u"批发管理 > 批发销售报表 > 销售订单执行情况"_s, u"销售订单执行情况"_s, u"Txsddzxqk"_s, u"销售订单执行情况"_s, u"xsddzxqk"_s,
         {link(Panel::Pfgl, 7, u"销售订单执行情况"_s)}},
        {u"N35"_s, u"库存管理 > 仓库对调"_s, u"仓库对调"_s, u"TCKDD"_s, u"仓库对调单"_s, u"ckdd"_s,
         {toolButton(5, u"仓库对调"_s), bigButton(Panel::Kcgl, 1, u"调拨单"_s)}},
        {u"N76"_s, u"库存管理 > 直接进仓"_s, u"直接进仓"_s, u"Tsprk"_s, u"直接入库"_s, u"sprk"_s,
         {toolButton(4, u"直接入库"_s), bigButton(Panel::Kcgl, 2, u"直接进仓"_s)}},
        {u"N74"_s, u"库存管理 > 货品组装"_s, u"货品组装"_s, u"Tspzzd"_s, u"货品组装单"_s, u"spzzd"_s,
         {bigButton(Panel::Kcgl, 3, u"货品组装"_s)}},
        {u"N75"_s, u"库存管理 > 货品拆卸"_s, u"货品拆卸"_s, u"Tspcxd"_s, u"货品拆卸单"_s, u"spcxd"_s,
         {bigButton(Panel::Kcgl, 4, u"货品拆卸"_s)}},
        {u"N47"_s, u"库存管理 > 货品损溢"_s, u"货品损溢"_s, u"Tsyd"_s, u"损溢单"_s, u"syd"_s,
         {bigButton(Panel::Kcgl, 5, u"货品损溢"_s)}},
        {u"N36"_s, u"库存管理 > 领 料 单"_s, u"领料单"_s, u"Tlld"_s, u"领料单"_s, u"lld"_s,
         {bigButton(Panel::Kcgl, 6, u"领 料 单"_s)}},
        {u"N46"_s, u"库存管理 > 退 料 单"_s, u"退料单"_s, u"Ttld"_s, u"退料单"_s, u"tld"_s,
         {bigButton(Panel::Kcgl, 7, u"退 料 单"_s)}},
        {u"N139"_s, u"库存管理 > 库存更正"_s, u"库存更正单"_s, u"Tkcgz"_s, u"库存更正单"_s, u"kcgz"_s,
         {bigButton(Panel::Kcgl, 8, u"库存更正"_s)}},
        {u"N41"_s, u"库存管理 > 库存盘点 > 建立盘点清单"_s, u"建立盘点清单"_s, u"Tpdqd"_s, u"建立盘点清单"_s, u"pdqd"_s,
         {bigButton(Panel::Kcpd, 1, u"建立清单"_s)}},
        {u"N42"_s, u"库存管理 > 库存盘点 > 打印盘点报表"_s, u"打印盘点报表"_s, u"Tpdbb"_s, u"盘点报表"_s, u"pdbb"_s,
         {groupLink(Panel::Kcpd, 1, u"打印盘点报表"_s)}},
        {u"N43"_s, u"库存管理 > 库存盘点 > 录入实盘数据"_s, u"录入实盘数据"_s, u"Tpdlr"_s, u"盘点数据录入"_s, u"pdlr"_s,
         {bigButton(Panel::Kcpd, 2, u"录入数据"_s)}},
        {u"N44"_s, u"库存管理 > 库存盘点 > 实盘数据入账"_s, u"实盘数据入账"_s, u"Tpdgx"_s, u"盘点更新"_s, u"pdgx"_s,
         {bigButton(Panel::Kcpd, 3, u"数据入账"_s)}},
        {u"N45"_s, u"库存管理 > 库存盘点 > 盘点盈亏查询"_s, u"盘点盈亏查询"_s, u"Tpdykcx"_s, u"盘点盈亏查询"_s, u"pdykcx"_s,
         {groupLink(Panel::Kcpd, 2, u"盘点盈亏查询"_s)}},
        {u"N64"_s, u"库存管理 > 库存报表 > 当前库存报表"_s, u"当前库存报表"_s, u"Tkcda"_s, u"货品库存数量表"_s, u"kcda"_s,
         {toolButton(7, u"库存查询"_s), link(Panel::Kcgl, 1, u"当前库存报表"_s)}},
        {u"N86"_s, u"库存管理 > 库存报表 > 库存金额报表"_s, u"库存金额报表"_s, u"Tkcjeb"_s, u"货品库存金额表"_s, u"kcjeb"_s,
         {link(Panel::Kcgl, 2, u"库存金额报表"_s)}},
        {u"N69"_s, u"库存管理 > 库存报表 > 分类库存报表"_s, u"分类库存报表"_s, u"Tlbkccx"_s, u"类别库存查询"_s, u"lbkccx"_s,
         {link(Panel::Kcgl, 3, u"分类库存报表"_s)}},
        {u"N65"_s, u"库存管理 > 库存报表 > 库存预警报表"_s, u"库存预警报表"_s, u"Tspkcyjb"_s, u"货品库存预警表"_s, u"spkcyjb"_s,
         {link(Panel::Kcgl, 4, u"库存预警报表"_s)}},
        {u"N105"_s, u"库存管理 > 库存报表 > 按供货商查库存"_s, u"按供货商查库存"_s, u"Tghskccx"_s, u"供货商库存查询"_s, u"ghskccx"_s,
         {link(Panel::Kcgl, 5, u"按供货商查库存"_s)}},
        {u"N53"_s, u"应收应付 > 客户应收帐单 > 销售收款单"_s, u"销售收款单"_s, u"Txsskd"_s, u"销售收款单"_s, u"xsskd"_s,
         {}},
        {u"N54"_s, u"应收应付 > 客户应收帐单 > 应收款汇总"_s, u"应收款汇总"_s, u"Tyskhz"_s, u"应收款汇总"_s, u"yskhz"_s,
         {}},
        {u"N55"_s, u"应收应付 > 供货商应付账 > 采购付款单"_s, u"采购付款单"_s, u"Tcgfkd"_s, u"采购付款单"_s, u"cgfkd"_s,
         {}},
        {u"N56"_s, u"应收应付 > 供货商应付账 > 应付款汇总"_s, u"应付款汇总"_s, u"Tyfkhz"_s, u"应付款汇总"_s, u"yfkhz"_s,
         {}},
        {u"N97"_s, u"零售管理 > 商品促销 > 商品促销管理"_s, u"商品促销管理"_s, u"Txscxwh"_s, u"商品促销维护"_s, u"xscxwh"_s,
         {bigButton(Panel::Lsgl, 1, u"商品促销"_s)}},
        {u"N102"_s, u"零售管理 > 商品促销 > 促销商品销售查询"_s, u"促销商品销售查询"_s, u"Tcxspxscx"_s, u"促销商品销售查询"_s, u"cxspxscx"_s,
         {groupLink(Panel::Lsgl, 1, u"促销商品销售查询"_s)}},
        {u"N94"_s, u"零售管理 > 收银日结 > 收银员日结账"_s, u"收银员日结账"_s, u"Tsyjk"_s, u"收银员结款"_s, u"syjk"_s,
         {bigButton(Panel::Lsgl, 2, u"日结账"_s)}},
        {u"N95"_s, u"零售管理 > 收银日结 > 收银员日结账查询"_s, u"收银员日结账查询"_s, u"Tsyyjkcx"_s, u"收银员结款查询"_s, u"syyjkcx"_s,
         {groupLink(Panel::Lsgl, 2, u"收银员日结账查询"_s)}},
        {u"N66"_s, u"零售管理 > 销售查询 > 会员销费查询"_s, u"会员销费查询"_s, u"Thyxfcx"_s, u"会员消费查询"_s, u"hyxfcx"_s,
         {link(Panel::Lsgl, 1, u"会员销费查询"_s)}},
        {u"N98"_s, u"零售管理 > 销售查询 > 时段销售查询"_s, u"时段销售查询"_s, u"Tsdxscx"_s, u"时段销售查询"_s, u"sdxscx"_s,
         {link(Panel::Lsgl, 2, u"时段销售查询"_s)}},
        {u"N110"_s, u"零售管理 > 销售查询 > 按类别查销售"_s, u"按类别查销售"_s, u"Tlbxscx"_s, u"类别销售查询"_s, u"lbxscx"_s,
         {link(Panel::Lsgl, 3, u"按类别查销售"_s)}},
        {u"N106"_s, u"零售管理 > 销售查询 > 按供货商查销售"_s, u"按供货商查销售"_s, u"Tghsxscx"_s, u"供货商销售查询"_s, u"ghsxscx"_s,
         {link(Panel::Lsgl, 4, u"按供货商查销售"_s)}},
        {u"N101"_s, u"零售管理 > 销售查询 > 销售单明细查询"_s, u"销售单明细查询"_s, u"Txsdcx"_s, u"销售单查询"_s, u"xsdcx"_s,
         {link(Panel::Lsgl, 5, u"销售单明细查询"_s)}},
        {u"N99"_s, u"零售管理 > 销售查询 > 商品时段销售查询"_s, u"商品时段销售查询"_s, u"Tspxshz"_s, u"商品时段销售查询"_s, u"spxshz"_s,
         {link(Panel::Lsgl, 6, u"商品时段销售查询"_s)}},
        {u"N100"_s, u"零售管理 > 销售查询 > 商品销售毛利查询"_s, u"商品销售毛利查询"_s, u"Tspxsml"_s, u"商品销售毛利"_s, u"spxsml"_s,
         {link(Panel::Lsgl, 7, u"商品销售毛利查询"_s)}},
        {u"N92"_s, u"零售管理 > POS机维护 > 付款方式"_s, u"付款方式"_s, u"Tsyfkfsda"_s, u"收银付款方式档案"_s, u"syfkfsda"_s,
         {}},
        {u"N91"_s, u"零售管理 > POS机维护 > POS机设置"_s, u"POS机设置"_s, u"Tpossz"_s, u"POS收银设置"_s, u"possz"_s,
         {bigButton(Panel::Lsgl, 3, u"POS维护"_s)}},
        {u"N114"_s, u"单据查询 > 采购进货单 > 采购订单"_s, u"采购订单查询"_s, u"Tcgddcxmx"_s, u"采购订单查询"_s, u"cgddcxmx"_s,
         {groupLink(Panel::Cggl, 1, u"采购订单"_s)}},
        {u"N73"_s, u"单据查询 > 采购进货单 > 采购收货单"_s, u"采购收货查询"_s, u"Tcgshdcxmx"_s, u"采购收货单查询"_s, u"cgshdcxmx"_s,
         {groupLink(Panel::Cggl, 2, u"采购收货单"_s)}},
        {u"N72"_s, u"单据查询 > 采购进货单 > 采购返厂单"_s, u"采购返厂查询"_s, u"Tcgfcdcxmx"_s, u"采购返厂单查询"_s, u"cgfcdcxmx"_s,
         {groupLink(Panel::Cggl, 3, u"采购返厂单"_s)}},
        {u"N127"_s, u"单据查询 > 采购进货单 > 付款单查询"_s, u"付款单查询"_s, u"Tcgfkdcxmx"_s, u"采购付款单查询"_s, u"cgfkdcxmx"_s,
         {groupLink(Panel::Cggl, 4, u"付款单查询"_s)}},
        {u"N118"_s, u"单据查询 > 批发销售单 > 销售订单"_s, u"销售订单查询"_s, u"Txsddcxmx"_s, u"销售订单查询"_s, u"xsddcxmx"_s,
         {groupLink(Panel::Pfgl, 1, u"销售订单"_s)}},
        {u"N117"_s, u"单据查询 > 批发销售单 > 销售出货单"_s, u"销售出货查询"_s, u"Txschcxmx"_s, u"销售出货单查询"_s, u"xschcxmx"_s,
         {groupLink(Panel::Pfgl, 2, u"销售出货单"_s)}},
        {u"N116"_s, u"单据查询 > 批发销售单 > 销售退货单"_s, u"销售退货查询"_s, u"Txsthdcxmx"_s, u"销售退货单查询"_s, u"xsthdcxmx"_s,
         {groupLink(Panel::Pfgl, 3, u"销售退货单"_s)}},
        {u"N128"_s, u"单据查询 > 批发销售单 > 收款单查询"_s, u"收款单查询"_s, u"Txsskdcxmx"_s, u"销售收款单查询"_s, u"xsskdcxmx"_s,
         {groupLink(Panel::Pfgl, 4, u"收款单查询"_s)}},
        {u"N119"_s, u"单据查询 > 仓库对调单"_s, u"仓库对调查询"_s, u"Tckdcxmx"_s, u"仓库对调单查询"_s, u"ckdcxmx"_s,
         {groupLink(Panel::Kcgl, 1, u"仓库对调单"_s)}},
        {u"N120"_s, u"单据查询 > 直接进仓单"_s, u"直接进仓查询"_s, u"Tsprkcxmx"_s, u"直接进仓单查询"_s, u"sprkcxmx"_s,
         {groupLink(Panel::Kcgl, 2, u"直接进仓单"_s)}},
        {u"N121"_s, u"单据查询 > 货品组装单"_s, u"货品组装查询"_s, u"Thpzdcxmx"_s, u"货品组装单查询"_s, u"hpzdcxmx"_s,
         {groupLink(Panel::Kcgl, 3, u"货品组装单"_s)}},
        {u"N122"_s, u"单据查询 > 货品拆卸单"_s, u"货品拆卸查询"_s, u"Thpcxcxmx"_s, u"货品拆卸单查询"_s, u"hpcxcxmx"_s,
         {groupLink(Panel::Kcgl, 4, u"货品拆卸单"_s)}},
        {u"N123"_s, u"单据查询 > 货品损溢单"_s, u"货品损溢查询"_s, u"Thpsycxmx"_s, u"货品损溢单查询"_s, u"hpsycxmx"_s,
         {groupLink(Panel::Kcgl, 5, u"货品损溢单"_s)}},
        {u"N124"_s, u"单据查询 > 领  料  单"_s, u"领料单查询"_s, u"Tlingldcxmx"_s, u"领料单查询"_s, u"lingldcxmx"_s,
         {groupLink(Panel::Kcgl, 6, u"领  料  单"_s)}},
        {u"N125"_s, u"单据查询 > 退  料  单"_s, u"退料单查询"_s, u"Ttuildcxmx"_s, u"退料单查询"_s, u"tuildcxmx"_s,
         {groupLink(Panel::Kcgl, 7, u"退  料  单"_s)}},
        {u"N126"_s, u"单据查询 > 盘点单查询"_s, u"盘点单查询"_s, u"Tsppdcxmx"_s, u"盘点单查询"_s, u"sppdcxmx"_s,
         {groupLink(Panel::Kcpd, 3, u"盘点单查询"_s)}},
        {u"N140"_s, u"单据查询 > 库存更正单"_s, u"库存更正单查询"_s, u"Tkcgzdcx"_s, u"库存更正单查询"_s, u"kcgzdcx"_s,
         {groupLink(Panel::Kcgl, 8, u"库存更正单"_s)}},
        {u"N23"_s, u"职员管理 > 人员档案"_s, u"人员档案"_s, u"Tryda"_s, u"人员档案"_s, u"ryda"_s,
         {bigButton(Panel::Khyg, 4, u"职　员"_s)}},
        {u"N90"_s, u"职员管理 > 收银员档案"_s, u"收银员档案"_s, u"Tsyyda"_s, u"收银员档案"_s, u"syyda"_s,
         {bigButton(Panel::Khyg, 5, u"收银员"_s)}},
        {u"N2"_s, u"职员管理 > 操作员档案"_s, u"操作员档案"_s, u"Tczydawh"_s, u"操作员档案权限维护"_s, u"czydawh"_s,
         {bigButton(Panel::Khyg, 6, u"操作员"_s)}},
        {u"N7"_s, u"职员管理 > 修改操作员密码"_s, QString(), u"Txgczypass"_s, u"更改操作员密码"_s, u"xgczypass"_s,
         {link(Panel::Khyg, 5, u"修改操作员密码"_s)}},
        {u"N67"_s, u"职员管理 > 修改收银员密码"_s, u"修改收银员密码"_s, u"TEditsyypass"_s, u"更改收银员密码"_s, u"Editsyypass"_s,
         {link(Panel::Khyg, 4, u"修改收银员密码"_s)}},
        {u"N14"_s, u"供应商-客户-会员 > 会员档案"_s, u"会员档案"_s, u"Thydawh"_s, u"会员档案"_s, u"hydawh"_s,
         {toolButton(2, u"会员档案"_s), bigButton(Panel::Khyg, 3, u"会员档案"_s)}},
        {u"N15"_s, u"供应商-客户-会员 > 客户档案"_s, u"客户档案"_s, u"Tkhdawh"_s, u"客户档案"_s, u"khdawh"_s,
         {bigButton(Panel::Khyg, 1, u"客户档案"_s)}},
        {u"N16"_s, u"供应商-客户-会员 > 供货商档案"_s, u"供货商档案"_s, u"Tghsdawh"_s, u"供货商档案"_s, u"ghsdawh"_s,
         {bigButton(Panel::Khyg, 2, u"供货商"_s)}},
        {u"N104"_s, u"供应商-客户-会员 > 会员档案查询"_s, u"会员档案查询"_s, u"Thydacx"_s, u"会员档案查询"_s, u"hydacx"_s,
         {link(Panel::Khyg, 3, u"会员档案查询"_s)}},
        {u"N111"_s, u"供应商-客户-会员 > 客户档案查询"_s, u"客户档案查询"_s, u"Tkhdacx"_s, u"客户档案查询"_s, u"khdacx"_s,
         {link(Panel::Khyg, 1, u"客户档案查询"_s)}},
        {u"N108"_s, u"供应商-客户-会员 > 供货商档案查询"_s, u"供货商档案查询"_s, u"Tghsdacx"_s, u"供货商档案查询"_s, u"ghsdacx"_s,
         {link(Panel::Khyg, 2, u"供货商档案查询"_s)}},

    };
    // Built on the first call and kept until the program ends, so each call returns the same
    // vector. No code here adds or removes rows afterwards, which keeps pointers to them valid,
    // and the reference is not const so that setWindowFactory can change a row in place.
    return rows;
}

}  // namespace

namespace MenuCommands {

// Gives a read-only view, in table order, of the very rows that setWindowFactory fills. The main
// window walks it once for the menus and again for each set of controls, and controlsAt keeps
// pointers to its rows.
const std::vector<MenuCommand> &all() { return table(); }

// Looks a row up by its item name, such as N20, from the top of the table. The comparison is
// exact, so n20 finds nothing; the two look-ups by form name differ in this. The pointer refers to
// the row in the table itself and is not for the caller to delete.
const MenuCommand *find(const QString &item)
{
    for (const MenuCommand &command : table()) {
        // The loop variable is a reference, so its address is that of the stored row; with a copy
        // the caller would get a pointer to something already gone.
        if (command.item == item)
            return &command;
    }
    // An item without a row ends here, so callers have to test for null. The main window's own
    // actions, such as N8, N6 and N78, are such items.
    return nullptr;
}

// Finds the command that opens a given window, by the form name in the sixth column. The first
// match wins, so a form name has to stand in one row only for the others to be reachable.
const MenuCommand *findByForm(const QString &formName)
{
    for (const MenuCommand &command : table()) {
        // Case is ignored, so editsyypass finds the row of N67, whose form is spelt Editsyypass,
        // and CKDD finds N35. compare returns 0 for equal strings, hence the test against 0.
        if (command.formName.compare(formName, Qt::CaseInsensitive) == 0)
            return &command;
    }
    return nullptr;
}

// Gives the command of a form the factory for its window. The registration functions call it at
// program start, before the main window is built. The result tells whether a row was found; a
// second call for the same form replaces the earlier factory.
bool setWindowFactory(const QString &formName, WindowFactory factory)
{
    for (MenuCommand &command : table()) {
        if (command.formName.compare(formName, Qt::CaseInsensitive) == 0) {
            // factory came in by value and is not used again, since the function returns next, so
            // its contents can be moved into the row instead of copied.
            command.factory = std::move(factory);
            // Stopping at the first match also matters because of the move: a further matching row
            // would receive a factory already moved from.
            return true;
        }
    }
    // No row has this form name, so the factory passed in is dropped and the table stays as it
    // was. A misspelt name shows only in this false.
    return false;
}

}  // namespace MenuCommands
