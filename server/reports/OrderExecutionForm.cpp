/*
 * Describes the order execution report for purchase and sales orders. One function serves both
 * sides: kindOf() picks the views, tables, layouts and party columns by side, and the rest of the
 * description is common. ReportFrame does the reading, showing and exporting from it.
 */
#include "OrderExecutionForm.h"

#include "server/common/GridRows.h"

namespace server {

using gridrows::col;
using gridrows::day;
using gridrows::num;

ReportKind OrderExecutionForm::kindOf(Side side)
{
    const bool purchase = side == Side::Purchase;
    ReportKind k;
    k.className = purchase ? QStringLiteral("Tcgddzxqk") : QStringLiteral("Txsddzxqk");
    // The header rows come from a view and the lines from a table; both names must switch
    // together, or orders would be matched with lines of the other side.
    k.summary.from = purchase ? QStringLiteral("cgddzzqk_v") : QStringLiteral("xsddzzqk_v");
    k.summary.sort = {{QStringLiteral("kdrq")}, {QStringLiteral("code")}};
    k.summary.columns = {col("code", "单号", 110),
                         day("kdrq", "开单日期"),
                         purchase ? col("ghs", "供货商编码") : col("kh", "客户"),
                         purchase ? col("ghsname", "供货商名称", 140) : col("khname", "客户名称", 140),
                         day("jhrq", "交货日期"),
                         col("jhdz", "交货地址", 140),
                         num("zje", "总金额"),
                         col("ywy", "业务员"),
                         col("kdr", "开单人"),
                         col("bz", "备注", 120)};
    k.summary.layout = purchase ? QStringLiteral("cgddzxqk_m") : QStringLiteral("xsddzxqk_m");
    k.summary.tabCaption = QStringLiteral("概要");
    k.detail.from = purchase ? QStringLiteral("cgdd002") : QStringLiteral("xsdd002");
    k.detail.sort = {{QStringLiteral("id")}};
    k.detail.columns = {col("spcode", "货品编码", 100),
                        col("spname", "货品名称", 160),
                        num("sl", "订单量", true),
                        num("dj", "单价"),
                        num("sui", "税率"),
                        num("je", "金额", true),
                        num("shsl", "收货数量")};
    k.detail.layout = purchase ? QStringLiteral("cgddzxqk_s") : QStringLiteral("xsddzxqk_s");
    k.detail.tabCaption = QStringLiteral("明细");
    // The lines of an order are those whose code equals the code of the focused header row, so
    // both sides of the link name the same field.
    k.detailColumn = QStringLiteral("code");
    k.summaryKey = QStringLiteral("code");
    k.detailFollowsFocus = true;
    k.openAtOnce = true;
    k.buttons = ReportButtons::ExcelOnly;
    // The position in the list below matters: BitBtn1Click() runs entry 0 and BitBtn2Click() entry
    // 1.
    k.exportSummaryOnly = true;
    // Due by the end of the working period: its 23:59:59 takes the whole due day.
    k.statementButtons = {
        {QStringLiteral("BitBtn1"), QStringLiteral("已到期"), QStringLiteral("jhrq <= :workDateTo"), -1, {}},
        {QStringLiteral("BitBtn2"), QStringLiteral("全部"), QString(), -1, {}}};
    return k;
}

OrderExecutionForm::OrderExecutionForm(Side side, AppContext &context, QWidget *parent)
    : ReportFrame(kindOf(side), context, parent)
{}

}  // namespace server
