/*
 * Describes two stock count reports as data for the shared report window: their filters, source
 * view, order, columns and print layout. buildKinds assembles both, and countReportKinds builds
 * the list once and hands out the same one from then on.
 */
#include "CountReports.h"

#include "server/common/ReportRows.h"

namespace server::stock {

namespace {

using namespace reportrows;

QList<ReportKind> buildKinds()
{
    ReportKind sheet;
    sheet.className = QStringLiteral("Tpdbb");
    sheet.filters = {filter("商品名称：", "spname"), filter("商品编码：", "spcode"), filter("仓库编码：", "ckcode")};
    sheet.summary.from = QStringLiteral("pdzcb_v");
    // Sorting by warehouse first keeps the rows of one warehouse together, with its goods in code
    // order.
    sheet.summary.sort = {{QStringLiteral("ckcode")}, {QStringLiteral("spcode")}};
    sheet.summary.columns = {col("ckcode", "仓库编码"),      col("ckname", "仓库名称", 100),
                             col("spcode", "商品编码", 100), col("spname", "商品名称", 160),
                             num("zcsl", "账存数量"),        col("spsl", "实盘数量", 90)};
    sheet.summary.printTitle = QStringLiteral("盘点报表");
    sheet.summary.layout = QStringLiteral("pdbb");
    sheet.buttons = ReportButtons::StockList;

    ReportKind gains;
    gains.className = QStringLiteral("Tpdykcx");
    // The filters name columns of the view set below; this report adds the barcode, which its view
    // supplies.
    gains.filters = {filter("商品名称：", "spname"), filter("商品编码：", "spcode"), filter("仓库编码：", "ckcode"),
                     filter("条形码：", "barcode")};
    gains.summary.from = QStringLiteral("pdykcx_v");
    gains.summary.sort = {{QStringLiteral("ckcode")}, {QStringLiteral("spcode")}};
    gains.summary.columns = {
        col("ckcode", "仓库编码"),      col("ckname", "仓库名称", 100), col("spcode", "商品编码", 100),
        col("spname", "商品名称", 160), col("jldw", "单位", 50),        num("jhj", "成本价"),
        num("zcsl", "账存数量", true),  num("zcje", "账存金额", true),  num("spsl", "实盘数量", true),
        num("spje", "实盘金额", true),  num("yksl", "盈亏数量", true),  num("ykje", "盈亏金额", true),
        col("barcode", "条形码", 110),  col("bzgg", "包装", 50),        col("lb", "类别")};
    gains.summary.printTitle = QStringLiteral("盘点盈亏表");
    gains.summary.layout = QStringLiteral("pdykcx");
    gains.buttons = ReportButtons::StockList;
    return {sheet, gains};
}

}  // namespace

const QList<ReportKind> &countReportKinds()
{
    // Built on the first call and kept until the program ends, so references to its elements stay
    // valid.
    static const QList<ReportKind> kinds = buildKinds();
    return kinds;
}

}  // namespace server::stock
