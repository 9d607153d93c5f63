/*
 * Holds the rows that describe report windows as plain data: filters, source, grouping, sort,
 * columns, titles and buttons, which ReportFrame reads to build and query a window. The list is
 * built once, at the first call of reportKinds(), and only read after that; findReportKind()
 * searches it by class name. A row sets just what departs from the defaults of ReportKind. Filters
 * and the period name columns of `from`, because they act before the grouping, while sorts and
 * grid columns name what the select list yields.
 */
#include "ReportFrame.h"
#include "ReportRows.h"

namespace server {

using platform::FooterKind;
using platform::GridColumn;
using namespace reportrows;

namespace {

// Each block has its own `k`, so nothing set for one window leaks into the next, and a member left
// out keeps its default.
QList<ReportKind> buildKinds()
{
    QList<ReportKind> kinds;

    {
        ReportKind k;
        k.className = QStringLiteral("Tkcda");
        // The second editor is tested against spcode and barcode alike: "690%" typed there finds
        // goods whose code or barcode starts with 690, while "690" finds only an exact match.
        k.filters = {filter("商品名称：", "spname"), codeOrBarcode("spcode"), filter("仓库编码：", "ckcode")};
        k.summary.from = QStringLiteral("spkcda_v");
        // Keeps the warehouses of one goods code together. ckcode is sorted and filtered on
        // although the grid shows only ckname, so the view has to go on delivering it.
        k.summary.sort = by({"spcode", "ckcode"});
        k.summary.columns = {col("ckname", "仓库名称", 100), col("spcode", "编码", 100),
                             col("spname", "名称", 160),     col("lb", "类别"),
                             col("jldw", "计量单位", 60),    col("bzgg", "包装规格"),
                             col("barcode", "条形码", 110),  num("kcsl", "库存数", true),
                             num("kcsx", "库存上限"),        num("kcxx", "库存下限"),
                             col("bz", "备注", 120)};
        k.summary.printTitle = QStringLiteral("货品库存数量表");
        k.summary.layout = QStringLiteral("kcda");
        // There is no period here, so with the editors still empty the opening read covers the
        // whole view.
        k.openAtOnce = true;
        k.buttons = ReportButtons::StockList;
        k.popup = ReportPopup::Outputs;
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tcgshmx");
        k.filters = {filter("商品名称：", "spname"), codeOrBarcode("spcode")};
        k.periodColumn = QStringLiteral("kdrq");
        k.summary.from = QStringLiteral("cgshmx_v");
        // Read while both editors are empty and only the period applies; a name typed into the
        // first editor switches to cgshmx_v. One sort and one column list serve both views, so a
        // column added below must exist in both.
        k.summary.fromUnfiltered = QStringLiteral("cgshmx_rq_v");
        k.summary.sort = by({"kdrq", "spcode"});
        // 销售日期 heads the receipt date, as the window has always shown it.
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
                             col("lb", "类别"),
                             col("barcode", "条形码", 110),
                             col("mainghs", "主供货商"),
                             col("bz", "备注", 120)};
        k.summary.printTitle = QStringLiteral("货品采购明细表");
        k.summary.layout = QStringLiteral("cgshmx");
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tkhxshz");
        // "A0" typed here becomes "A0%" and finds A01 and A02. The order of these entries matters,
        // since carriedFilters below refers to the customer by its position.
        k.filters = {filter("商品编码：", "spcode", FilterPattern::Prefix),
                     filter("商品名称：", "spname", FilterPattern::Prefix),
                     filter("客户编码：", "khcode", FilterPattern::Prefix)};
        k.periodColumn = QStringLiteral("kdrq");
        // khcode is not in the output, yet the customer filter still works: it picks the view's
        // rows before they are summed, so the totals cover only the customers that match.
        k.summary.select = QStringLiteral("spcode, spname, sum(sl) AS sl, sum(je) AS je");
        k.summary.from = QStringLiteral("khxshz_v");
        // Expands to lower(spcode::text) COLLATE "C", lower(spname::text) COLLATE "C", spcode,
        // spname. The plain columns must stay in the list because the select list shows them
        // ungrouped.
        k.summary.groupBy = byteKeysFirst({"spcode", "spname"}, "spcode, spname");
        k.summary.snapshot = true;
        k.summary.sort = by({"spcode"});
        k.summary.columns = {col("spcode", "商品编码", 100), col("spname", "商品名称", 160), num("sl", "数量", true),
                             num("je", "金额", true)};
        k.summary.printTitle = QStringLiteral("客户销售汇总表");
        k.summary.layout = QStringLiteral("pfskhxscx_M");
        k.summary.tabCaption = QStringLiteral("汇总");
        // The price is part of the grouping: 3 pieces at 10 and 2 at 9 of one goods, for one
        // customer on one day, give two rows with sl 3 and 2, not one row with 5.
        k.detail.select = QStringLiteral("kdrq, khcode, khname, spcode, spname, dj, sum(sl) AS sl, sum(je) AS je");
        k.detail.from = QStringLiteral("khxshz_v");
        k.detail.groupBy = byteKeysFirst({"khcode", "spcode", "spname"}, "kdrq, khcode, khname, spcode, spname, dj");
        k.detail.sort = by({"kdrq", "khcode"});
        k.detail.columns = {day("kdrq", "日期"),
                            col("khcode", "客户编码"),
                            col("khname", "客户名称", 140),
                            col("spcode", "商品编码", 100),
                            col("spname", "商品名称", 160),
                            num("sl", "数量", true),
                            num("dj", "单价"),
                            num("je", "金额", true)};
        k.detail.printTitle = QStringLiteral("客户销售明细表");
        k.detail.layout = QStringLiteral("pfskhxscx_s");
        k.detail.tabCaption = QStringLiteral("明细");
        // summaryKey stays empty, so the value compared is the summary's first column, spcode.
        // Putting another column first there would break the link to the detail.
        k.detailColumn = QStringLiteral("spcode");
        k.carriedFilters = {2};  // the customer, as a prefix
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tlbxscx");
        k.periodColumn = QStringLiteral("xsrq");
        k.tree = ReportTree::Category;
        k.treeColumn = QStringLiteral("lb");
        // The period's till lines summed per category id of their goods, in
        // parallel: the lines whose code is the goods' code byte for byte meet
        // their goods and category in one hash of the goods (no case folding
        // per line); the few spelled otherwise meet theirs by the code's
        // case-blind equality. The category's name joined to its id.
        k.summary.from =
            QStringLiteral(
                R"sql((SELECT c.lbname AS lb, sum(r.sl) AS sl, sum(r.je) AS je, sum(r.zkje) AS zkje, sum(r.jjje) AS jjje )sql"
                R"sql(FROM (SELECT g.lbid, %1 FROM spxs_s l JOIN (SELECT s.code::text COLLATE "C" AS k, c.lbid FROM SPDA s )sql"
                R"sql(JOIN LBDA c ON c.lbname = s.lb) g ON g.k = l.spcode::text COLLATE "C" WHERE {period} GROUP BY 1 )sql"
                R"sql(UNION ALL SELECT c.lbid, %1 FROM spxs_s l JOIN SPDA s ON s.code = l.spcode )sql"
                R"sql(JOIN LBDA c ON c.lbname = s.lb WHERE {period} AND NOT EXISTS (SELECT FROM SPDA e )sql"
                R"sql(WHERE e.code::text COLLATE "C" = l.spcode::text COLLATE "C") GROUP BY 1) r )sql"
                R"sql(JOIN LBDA c ON c.lbid = r.lbid GROUP BY c.lbid) AS v)sql")
                .arg(QStringLiteral("sum(l.sl) AS sl, sum(l.je) AS je, sum(l.zkje) AS zkje, "
                                    "sum(l.sl * l.jhj) AS jjje"));
        // In the statement above the period stands in both branches, so each cuts its lines before
        // grouping. NOT EXISTS keeps a line matched byte for byte out of the second branch, so it
        // is not counted twice: goods AB1 sold as "AB1" enter by the first, as "ab1" by the
        // second, and the outer sums add the two. Cost is summed per line, so 3 pieces at jhj 5
        // add 15 to jjje. Grouping by lbid alone lets PostgreSQL show lbname only while lbid is
        // the primary key of LBDA.
        k.summary.snapshot = true;
        k.summary.sort = by({"lb"});
        k.summary.columns = {col("lb", "类别", 120), num("sl", "数量", true), num("je", "金额", true),
                             num("zkje", "折扣金额", true), num("jjje", "进价金额", true)};
        k.summary.printTitle = QStringLiteral("类别销售汇总表");
        k.summary.tabCaption = QStringLiteral("汇总");
        k.detail.select = QStringLiteral("xsrq, sl, je, zkje, jjje, jhj");
        k.detail.from = QStringLiteral("lbxshz_v");
        k.detail.snapshot = true;
        // Rows of one day are ordered by purchase price; as no keys are named, remaining ties are
        // settled by all the columns.
        k.detail.sort = by({"xsrq", "jhj"});
        k.detail.columns = {num("sl", "数量", true),       num("je", "金额", true), num("zkje", "折扣金额", true),
                            num("jjje", "进价金额", true), day("xsrq", "销售日期"), num("jhj", "进货价")};
        k.detail.printTitle = QStringLiteral("类别销售明细表");
        k.detail.tabCaption = QStringLiteral("明细");
        // lb is missing from the detail's select list on purpose of the condition alone: WHERE is
        // applied to the view, so the view must have the column but the grid need not.
        k.detailColumn = QStringLiteral("lb");
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tkhdqxscx");
        k.periodColumn = QStringLiteral("kdrq");
        k.tree = ReportTree::Region;
        k.treeColumn = QStringLiteral("dq");
        k.summary.select = QStringLiteral("code, name, dq, sum(je) AS je");
        k.summary.from = QStringLiteral("khdqxs_v");
        // Whatever the select list shows unsummed has to be repeated here, or PostgreSQL rejects
        // the statement. No detail source follows, so this window has no detail tab.
        k.summary.groupBy = QStringLiteral("code, name, dq");
        k.summary.snapshot = true;
        k.summary.sort = by({"code"});
        k.summary.columns = {col("code", "客户编码"), col("name", "客户名称", 160), col("dq", "地区", 100),
                             num("je", "金额", true)};
        k.summary.printTitle = QStringLiteral("地区销售表");
        kinds.append(k);
    }
    return kinds;
}

}  // namespace

// A function-local static is filled at the first call, so even a caller running during static
// initialisation gets the full list. Nothing changes it afterwards, which keeps pointers to its
// elements valid until the program ends.
const QList<ReportKind> &reportKinds()
{
    static const QList<ReportKind> kinds = buildKinds();
    return kinds;
}

// Ignores case, so "TKCDA" finds Tkcda, and the first match wins. The pointer leads into the
// static list and must not be deleted; it is null for a class that has no row here.
const ReportKind *findReportKind(const QString &className)
{
    for (const ReportKind &kind : reportKinds())
        if (kind.className.compare(className, Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

}  // namespace server
