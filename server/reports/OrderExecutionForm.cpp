#include "OrderExecutionForm.h"

namespace server {

using platform::FooterKind;
using platform::GridColumn;

namespace {

GridColumn col(const QString &field, const QString &label, int width = 80) { return GridColumn(field, label, width); }
GridColumn money(const QString &field, const QString &label, bool sum = false)
{
    GridColumn c = col(field, label, 90).withFormat(QStringLiteral("0.00"));
    if (sum)
        c.withFooter(FooterKind::Sum);
    return c;
}
GridColumn day(const QString &field, const QString &label)
{
    return col(field, label, 90).withFormat(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

ReportKind OrderExecutionForm::kindOf(Side side)
{
    const bool purchase = side == Side::Purchase;
    ReportKind k;
    k.className = purchase ? QStringLiteral("Tcgddzxqk") : QStringLiteral("Txsddzxqk");
    k.summary.from = purchase ? QStringLiteral("cgddzzqk_v") : QStringLiteral("xsddzzqk_v");
    k.summary.sort = {{QStringLiteral("kdrq")}, {QStringLiteral("code")}};
    k.summary.columns = {col(QStringLiteral("code"), QStringLiteral("单号"), 110),
                         day(QStringLiteral("kdrq"), QStringLiteral("开单日期")),
                         purchase ? col(QStringLiteral("ghs"), QStringLiteral("供货商编码"))
                                  : col(QStringLiteral("kh"), QStringLiteral("客户")),
                         purchase ? col(QStringLiteral("ghsname"), QStringLiteral("供货商名称"), 140)
                                  : col(QStringLiteral("khname"), QStringLiteral("客户名称"), 140),
                         day(QStringLiteral("jhrq"), QStringLiteral("交货日期")),
                         col(QStringLiteral("jhdz"), QStringLiteral("交货地址"), 140),
                         money(QStringLiteral("zje"), QStringLiteral("总金额")),
                         col(QStringLiteral("ywy"), QStringLiteral("业务员")),
                         col(QStringLiteral("kdr"), QStringLiteral("开单人")),
                         col(QStringLiteral("bz"), QStringLiteral("备注"), 120)};
    k.summary.layout = purchase ? QStringLiteral("cgddzxqk_m") : QStringLiteral("xsddzxqk_m");
    k.summary.tabCaption = QStringLiteral("概要");
    k.detail.from = purchase ? QStringLiteral("cgdd002") : QStringLiteral("xsdd002");
    k.detail.sort = {{QStringLiteral("id")}};
    k.detail.columns = {col(QStringLiteral("spcode"), QStringLiteral("货品编码"), 100),
                        col(QStringLiteral("spname"), QStringLiteral("货品名称"), 160),
                        money(QStringLiteral("sl"), QStringLiteral("订单量"), true),
                        money(QStringLiteral("dj"), QStringLiteral("单价")),
                        money(QStringLiteral("sui"), QStringLiteral("税率")),
                        money(QStringLiteral("je"), QStringLiteral("金额"), true),
                        money(QStringLiteral("shsl"), QStringLiteral("收货数量"))};
    k.detail.layout = purchase ? QStringLiteral("cgddzxqk_s") : QStringLiteral("xsddzxqk_s");
    k.detail.tabCaption = QStringLiteral("明细");
    k.detailColumn = QStringLiteral("code");
    k.summaryKey = QStringLiteral("code");
    k.detailFollowsFocus = true;
    k.openAtOnce = true;
    k.buttons = ReportButtons::ExcelOnly;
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
