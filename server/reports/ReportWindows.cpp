/*
 * Describes the stock, purchase, wholesale and balance reports as data and registers a window
 * factory for each. A description names the view or subquery, columns, filters, order and buttons,
 * and ReportFrame::factory() makes the window from it, so these reports need no class of their
 * own. stockList() and periodReport() fill in what several reports share; buildKinds() then
 * completes or overrides it. reportWindowKinds() builds the list on first use, and
 * registerReportWindows() walks it before adding the five windows that do have classes.
 */
#include "ReportWindows.h"

#include "GoodsCheckForm.h"
#include "OrderExecutionForm.h"
#include "server/common/MenuCommands.h"
#include "server/common/ReportRows.h"

namespace server {

using platform::FooterKind;
using platform::GridColumn;
using namespace reportrows;

namespace {

// The filters of the three stock lists.
QList<ReportFilter> stockListFilters()
{
    return {filter("商品名称：", "spname"), codeOrBarcode("spcode"), filter("仓库编码：", "ckcode")};
}

// Leaves the columns to the caller, which may also replace what is set here, as the stock warning
// list does with the order. Only the title goes through UTF-8; the class, view and layout names
// must stay Latin-1.
ReportKind stockList(const char *className, const char *view, const char *title, const char *layout)
{
    ReportKind k;
    k.className = QString::fromLatin1(className);
    k.filters = stockListFilters();
    k.summary.from = QString::fromLatin1(view);
    k.summary.sort = by({"spcode", "ckcode"});
    k.summary.printTitle = QString::fromUtf8(title);
    k.summary.layout = QString::fromLatin1(layout);
    k.buttons = ReportButtons::StockList;
    k.popup = ReportPopup::Outputs;
    return k;
}

// A one-grid report over a view with a period on kdrq and the frame's three buttons.
ReportKind periodReport(const char *className, const char *view, const char *title, const char *layout)
{
    ReportKind k;
    k.className = QString::fromLatin1(className);
    // The view must have a kdrq column even when the report does not show it, as in the sales
    // summary by goods. Filters, order and columns are the caller's part.
    k.periodColumn = QStringLiteral("kdrq");
    k.summary.from = QString::fromLatin1(view);
    k.summary.printTitle = QString::fromUtf8(title);
    k.summary.layout = QString::fromLatin1(layout);
    return k;
}

// Receivables and payables share one layout, and only the party differs: kh and khname for
// customers, ghs and ghsname for suppliers. The balance ce is read from the view, not worked out
// from zje and yfje here.
QList<GridColumn> balanceColumns(bool customer)
{
    return {col("code", "销售单号", 110),
            day("kdrq", "开单日期"),
            customer ? col("kh", "客户编码") : col("ghs", "供货商编码"),
            customer ? col("khname", "客户名称", 140) : col("ghsname", "供货商名称", 140),
            num("zje", "单据金额", true),
            num("yfje", "已付金额", true),
            num("ce", "余额", true),
            col("kdr", "开单人"),
            col("fplx", "发票类型"),
            col("ck", "仓库"),
            col("ywy", "业务员"),
            col("ywyname", "业务员"),
            col("bz", "备注", 120)};
}

QList<ReportKind> buildKinds()
{
    // Each report is built in a block of its own, so every k starts fresh and no setting leaks
    // from one report into the next.
    QList<ReportKind> kinds;

    // Stock.
    {
        ReportKind k = stockList("Tkcjeb", "kcje_v", "货品库存金额表", "kcjeb");
        // The trailing true asks for a total in the footer. It is given to the quantity and the
        // amounts but not to the unit prices, whose sum would mean nothing across goods.
        k.summary.columns = {col("spcode", "货品编码", 100), col("ckname", "仓库", 100),
                             col("spname", "名称", 160),     col("lb", "类别"),
                             col("jldw", "计量单位", 60),    col("bzgg", "包装规格"),
                             col("barcode", "条形码", 110),  num("kcsl", "库存数", true),
                             num("jhj", "含税进价"),         num("hsjjje", "含税进价金额", true),
                             num("wsjj", "无税进价"),        num("wsjjje", "无税进价金额", true),
                             num("lsj", "零售价"),           num("lsje", "零售价金额", true),
                             num("pfj", "批发价"),           num("pfje", "批发价金额", true)};
        kinds.append(k);
    }
    {
        ReportKind k = stockList("Tspkcyjb", "kcyj_v", "货品库存预警表", "spkcyjb");
        // Replaces the order set by stockList(): the stock quantity leads here, with goods and
        // warehouse only separating equal quantities.
        k.summary.sort = by({"kcsl", "spcode", "ckcode"});
        // Hidden but kept in the list, as the warehouse filter and the order both use ckcode; the
        // user sees the warehouse by its name.
        k.summary.columns = {col("ckcode", "仓库编码").hidden(),
                             col("ckname", "仓库名称", 100),
                             col("spcode", "商品编码", 100),
                             col("spname", "商品名称", 160),
                             col("lb", "类别"),
                             col("jldw", "计量单位", 60),
                             col("bzgg", "包装规格"),
                             col("barcode", "条形码", 110),
                             num("kcsl", "库存数量", true),
                             num("kcsx", "库存上限"),
                             num("kcxx", "库存下限"),
                             col("mainghs", "供货商编码"),
                             col("ghsname", "供货商名称", 140),
                             col("bz", "备注", 120)};
        // The limits in the warnings below are strict: with an upper limit of 10, a stock of 10 is
        // not listed and 11 is. A stock of -2 with a lower limit of 5 appears under both 低下限 and
        // 负库存. A null limit matches nothing.
        k.openAtOnce = true;
        // The warnings match the goods name as a prefix only; 查询 restores the statement.
        k.statementButtons = {{QStringLiteral("BitBtn6"), QStringLiteral("超上限"), QStringLiteral("kcsl > kcsx"), 0,
                               QStringLiteral("spname")},
                              {QStringLiteral("BitBtn7"), QStringLiteral("低下限"), QStringLiteral("kcsl < kcxx"), 0,
                               QStringLiteral("spname")},
                              {QStringLiteral("BitBtn8"), QStringLiteral("负库存"), QStringLiteral("kcsl < 0"), 0,
                               QStringLiteral("spname")}};
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tghskccx");
        // Set up without stockList() because the filters differ: all three match from the start of
        // the text, and the last one asks for the supplier instead of the warehouse.
        k.filters = {codeOrBarcode("spcode", FilterPattern::Prefix),
                     filter("商品名称：", "spname", FilterPattern::Prefix),
                     filter("主供货商：", "ghscode", FilterPattern::Prefix)};
        k.summary.from = QStringLiteral("ghskccx_v");
        k.summary.sort = by({"ghscode", "spcode", "ckcode"});
        // The unit prices are summed too, as the window always has.
        k.summary.columns = {
            col("ckcode", "仓库编码"),      col("ghscode", "供货商编码"),   col("ghsname", "供货商名称", 140),
            col("spcode", "商品编码", 100), col("spname", "商品名称", 160), col("barcode", "条形码", 110),
            num("kcsl", "库存数量", true),  num("jhj", "含税价", true),     num("hsje", "含税金额", true),
            num("wsjj", "无税进价", true),  num("wsje", "无税金额", true),  col("bz", "备注", 120)};
        k.summary.printTitle = QStringLiteral("供货商供货汇总表");
        k.summary.layout = QStringLiteral("ghskccx");
        k.openAtOnce = true;
        kinds.append(k);
    }
    {
        // Totals per warehouse and category, summed inside the FROM clause. Stock rows of 3 under
        // A1 and 4 under a1 share the key a1 and give one row of 7, shown with the code as CKDA
        // spells it. The joins are inner, so stock whose goods, warehouse or category has no
        // master row does not appear.
        ReportKind k;
        k.className = QStringLiteral("Tlbkccx");
        k.filters = {filter("仓库：", "code", FilterPattern::Prefix),
                     filter("仓库名称：", "name", FilterPattern::Prefix)};
        k.tree = ReportTree::Category;
        // The outer name of b.lbname in the subquery below. The tree, the order and the grid
        // column all refer to this alias, so renaming it means changing all of them.
        k.treeColumn = QStringLiteral("lb");
        // lbkchz_v's rows, with the stock rows grouped by byte keys that
        // compare as the text columns do (lower case, then bytes) instead of
        // by the case-insensitive columns themselves; the names are joined after.
        k.summary.from = QStringLiteral(
            "(SELECT c.code, c.name, b.lbname AS lb, a.kcsl"
            " FROM (SELECT lower(k.ckcode::text) COLLATE \"C\" AS ck, lower(s.lb::text) COLLATE \"C\" AS lk,"
            " sum(k.kcsl) AS kcsl FROM SPKCDA k JOIN SPDA s ON s.code = k.spcode GROUP BY 1, 2) a"
            " JOIN CKDA c ON lower(c.code::text) COLLATE \"C\" = a.ck"
            " JOIN LBDA b ON lower(b.lbname::text) COLLATE \"C\" = a.lk) AS v");
        k.summary.snapshot = true;
        k.summary.sort = by({"code", "lb"});
        k.summary.columns = {col("code", "仓库编码"), col("name", "仓库名称", 120), col("lb", "类别", 120),
                             num("kcsl", "库存数量", true)};
        k.summary.printTitle = QStringLiteral("类别库存表");
        k.openAtOnce = true;
        kinds.append(k);
    }

    // Purchases.
    {
        ReportKind k = periodReport("Tcgshhz", "cgshhz_v", "货品采购汇总表", "cgshhz");
        k.filters = {filter("单号：", "code"), filter("供货商编码：", "ghs")};
        // The date alone would leave the receipts of one day in no fixed order; the code settles
        // it.
        k.summary.sort = by({"kdrq", "code"});
        k.summary.columns = {col("code", "进货单号", 110),   day("kdrq", "开单日期"),
                             col("ghs", "供货商编码"),       col("ghsname", "供货商名称", 140),
                             num("zje", "进货金额", true),   col("kdr", "开单人"),
                             col("fplx", "发票类型"),        col("ck", "仓库编码"),
                             col("ckname", "仓库名称", 100), col("ywy", "业务员"),
                             col("ywyname", "业务员"),       col("bz", "备注", 120)};
        kinds.append(k);
    }
    {
        ReportKind k = periodReport("Tghsghcx", "ghsghcx_v", "供货商供货汇总表", "ghsghcx");
        k.filters = {filter("商品编码：", "spcode", FilterPattern::Prefix),
                     filter("商品名称：", "spname", FilterPattern::Prefix),
                     filter("主供货商：", "ghscode", FilterPattern::Prefix)};
        k.summary.sort = by({"kdrq", "ghscode", "spcode"});
        k.summary.columns = {day("kdrq", "日期"),
                             col("ghscode", "供货商编码"),
                             col("ghaname", "供货商名称", 140),
                             col("spcode", "商品编码", 100),
                             col("spname", "商品名称", 160),
                             num("dj", "单价"),
                             num("sl", "数量", true),
                             num("sui", "税率"),
                             num("je", "金额", true)};
        kinds.append(k);
    }
    {
        ReportKind k = periodReport("Tlbjhcx", "lbjhcx_v", "类别进货表", "");
        k.tree = ReportTree::Category;
        k.treeColumn = QStringLiteral("lb");
        // The first-page statement below has to agree with this order by date, or its rows would
        // not be the ones the full list starts with.
        k.summary.sort = by({"kdrq", "lb"});
        // The first page: the approved headers' dates in order, each date's
        // lines (by their headers' codes) grouped by category beside it, so
        // the first dates' lines are all that is read. The view groups every
        // line first, which is the faster for the count and the later pages.
        k.summary.firstPage = QStringLiteral(
            "(SELECT d.kdrq, g.lb, g.sl, g.je FROM (SELECT kdrq, array_agg(code) FILTER (WHERE ret = 0) AS sh, "
            "array_agg(code) FILTER (WHERE ret = 1) AS th FROM (SELECT kdrq, code, 0 AS ret FROM CGSH001 "
            "WHERE zt = '审核入账' AND {period} UNION ALL SELECT kdrq, code, 1 FROM CGTH001 "
            "WHERE zt = '审核入账' AND {period}) h GROUP BY kdrq ORDER BY kdrq) d "
            "CROSS JOIN LATERAL (SELECT s.lb, sum(l.sl) AS sl, sum(l.je) AS je FROM CGSH002 l "
            "JOIN SPDA s ON s.code = l.spcode WHERE l.code = ANY (d.sh) GROUP BY s.lb "
            "UNION ALL SELECT s.lb, -sum(l.sl), -sum(l.je) FROM CGTH002 l "
            "JOIN SPDA s ON s.code = l.spcode WHERE l.code = ANY (d.th) GROUP BY s.lb) g) AS v");
        // These names must match the output of the view and of the first-page statement alike,
        // since either can supply the rows.
        k.summary.columns = {day("kdrq", "日期"), col("lb", "类别", 120), num("sl", "数量", true),
                             num("je", "金额", true)};
        kinds.append(k);
    }

    // Wholesale.
    {
        ReportKind k = periodReport("Txschhz", "xschhz_v", "货品销售汇总表", "xschhz");
        k.filters = {filter("单号：", "code"), filter("客户编码：", "kh")};
        k.summary.sort = by({"kdrq", "code"});
        k.summary.columns = {col("code", "销售单号", 110),   day("kdrq", "开单日期"),
                             col("kh", "客户编码"),          col("khname", "客户名称", 140),
                             num("zje", "销售金额", true),   col("kdr", "开单人"),
                             col("fplx", "发票类型"),        col("ck", "仓库"),
                             col("ckname", "仓库名称", 100), col("ywy", "业务员"),
                             col("ywyname", "业务员"),       col("bz", "备注", 120)};
        kinds.append(k);
    }
    {
        ReportKind k = periodReport("Txschmx", "xschmx_v", "货品销售明细表", "xschmx");
        k.filters = {filter("商品名称：", "spname"), codeOrBarcode("spcode")};
        k.summary.snapshot = true;
        // The slip's code comes before the goods, so the lines of one slip stay together within a
        // day.
        k.summary.sort = by({"kdrq", "code", "spcode"});
        // Pieces, loose units, quantity and the amounts are totalled; the prices and the tax rate
        // are not. Cost and profit come ready from the view, so a change in how they are worked
        // out belongs there.
        k.summary.columns = {day("kdrq", "销售日期"),
                             col("spcode", "商品编码", 100),
                             col("spname", "商品名称", 160),
                             col("jldw", "单位", 50),
                             col("bzgg", "包装", 60),
                             num("js", "件数", true),
                             num("ss", "散数", true),
                             num("sl", "数量", true),
                             num("dj", "单价"),
                             num("sui", "税率"),
                             num("je", "金额", true),
                             num("jhj", "进货价"),
                             num("jhje", "进价金额", true),
                             num("mlje", "毛利金额", true),
                             col("lb", "类别"),
                             col("barcode", "条形码", 110),
                             col("mainghs", "主供货商"),
                             col("code", "单号", 110),
                             col("bz", "备注", 120)};
        kinds.append(k);
    }
    {
        // Two levels over the same view: one row per goods for the whole period, and for the
        // detail the same sales split by day, price and tax rate. Sales of 3 on one day and 5 on
        // another make one summary row of 8 and two detail rows.
        ReportKind k = periodReport("Tpfsdxscx", "xschmx_v", "商品时段销售汇总表", "pfspxscx_M");
        k.filters = {filter("商品名称：", "spname"), codeOrBarcode("spcode")};
        // kdrq is neither selected nor grouped, so the period has to restrict the rows before they
        // are summed. The unit price is left out because it may differ between the sales merged
        // into one row.
        k.summary.select = QStringLiteral("spcode, spname, jldw, bzgg, lb, sum(sl) AS sl, sum(je) AS je");
        // The full list in the second argument has to cover each selected column that is not a
        // sum, or the database refuses the statement. A column added to the select must be added
        // here as well.
        k.summary.groupBy = byteKeysFirst({"spcode", "spname", "jldw", "lb"}, "spcode, spname, jldw, bzgg, lb");
        k.summary.snapshot = true;
        k.summary.sort = by({"spcode"});
        k.summary.columns = {col("spcode", "商品编码", 100),
                             col("spname", "商品名称", 160),
                             col("jldw", "单位", 50),
                             col("bzgg", "包装规格"),
                             col("lb", "类别"),
                             num("sl", "数量", true),
                             num("je", "金额", true)};
        k.summary.tabCaption = QStringLiteral("汇总");
        k.detail.select = QStringLiteral("kdrq, spcode, spname, dj, sui, sum(sl) AS sl, sum(je) AS je");
        k.detail.from = QStringLiteral("xschmx_v");
        // The date, price and tax rate join the grouping here, so sales of one day at different
        // prices stay on separate rows.
        k.detail.groupBy = byteKeysFirst({"spcode", "spname"}, "kdrq, spcode, spname, dj, sui");
        k.detail.sort = by({"kdrq", "dj"});
        k.detail.columns = {
            day("kdrq", "销售日期"), col("spcode", "商品编码", 100), col("spname", "商品名称", 160), num("dj", "单价"),
            num("sui", "税率"),      num("sl", "数量", true),        num("je", "金额", true)};
        k.detail.printTitle = QStringLiteral("商品时段销售明细表");
        k.detail.layout = QStringLiteral("pfspxscx_s");
        k.detail.tabCaption = QStringLiteral("明细");
        // Links the two levels: the detail is narrowed by the goods code, which the summary shows
        // too.
        k.detailColumn = QStringLiteral("spcode");
        kinds.append(k);
    }
    {
        ReportKind k = periodReport("Tkhlbxscx", "khlbxs_v", "类别销售表", "");
        k.filters = {filter("客户编码：", "khcode", FilterPattern::Prefix)};
        k.tree = ReportTree::Category;
        k.treeColumn = QStringLiteral("lb");
        k.summary.snapshot = true;
        // One date and category can have a row for each customer, so the customer code is needed
        // to finish the order.
        k.summary.sort = by({"kdrq", "lb", "khcode"});
        k.summary.columns = {day("kdrq", "销售日期"), col("lb", "类别", 120),       num("sl", "数量", true),
                             num("je", "金额", true), col("khcode", "客户编码"),    col("khanme", "客户名称", 140),
                             num("jhj", "进价"),      num("jjje", "进价金额", true)};
        kinds.append(k);
    }

    // Balances.
    {
        ReportKind k = periodReport("Tyskhz", "xsysk_v", "应收款报表", "yskhz");
        k.filters = {filter("单号：", "code")};
        k.summary.sort = by({"kdrq", "code"});
        k.summary.columns = balanceColumns(true);
        // Replaces the buttons the description starts with; both balance reports do so, unlike the
        // other period reports.
        k.buttons = ReportButtons::QueryPrint;
        kinds.append(k);
    }
    {
        ReportKind k = periodReport("Tyfkhz", "cgyfk_v", "应付款报表", "yfkhz");
        k.filters = {filter("单号：", "code")};
        k.summary.sort = by({"kdrq", "code"});
        k.summary.columns = balanceColumns(false);
        k.buttons = ReportButtons::QueryPrint;
        kinds.append(k);
    }
    return kinds;
}

}  // namespace

const QList<ReportKind> &reportWindowKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. Initialisation of a local static is thread-safe in C++.
    static const QList<ReportKind> kinds = buildKinds();
    return kinds;
}

// Has to run before a menu command asks for one of these windows, since the factories are looked
// up by the keys set here.
void registerReportWindows()
{
    // Rows of the frame's own table that belong to these reports.
    for (const char *className : {"Tkcda", "Tcgshmx", "Tkhxshz", "Tkhdqxscx"})
        ReportFrame::registerKind(QString::fromLatin1(className));
    // The key is the class name without its first letter, in lower case: Tkcjeb becomes kcjeb. A
    // new description therefore needs a leading letter to drop and a name that is unique even
    // without regard to case.
    for (const ReportKind &kind : reportWindowKinds())
        MenuCommands::setWindowFactory(kind.className.mid(1).toLower(), ReportFrame::factory(kind));
    // These five have classes because they add click handlers to the frame. Their keys are written
    // out but follow the same rule, Tcgddzxqk giving cgddzxqk. They are not in
    // reportWindowKinds(), so code walking that list does not meet them.
    MenuCommands::setWindowFactory(QStringLiteral("cgddzxqk"), MenuCommands::windowOf<Tcgddzxqk>());
    MenuCommands::setWindowFactory(QStringLiteral("xsddzxqk"), MenuCommands::windowOf<Txsddzxqk>());
    MenuCommands::setWindowFactory(QStringLiteral("tmcf"), MenuCommands::windowOf<Ttmcf>());
    MenuCommands::setWindowFactory(QStringLiteral("wjjsp"), MenuCommands::windowOf<Twjjsp>());
    MenuCommands::setWindowFactory(QStringLiteral("sjdjj"), MenuCommands::windowOf<Tsjdjj>());
}

}  // namespace server
