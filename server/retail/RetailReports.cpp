#include "RetailReports.h"

#include "server/common/ReportFrame.h"
#include "server/common/ReportRows.h"

using server::FilterPattern;
using server::ReportButtons;
using server::ReportFilter;
using server::ReportKind;

namespace retail {

using namespace server::reportrows;

namespace {

// The first page of a summary per goods (goods s, main supplier g): the goods
// walked in the window's order (code; name and code), each one's till lines
// of the period (l, narrowed by `condition`) summed by `sums` and `grouping`
// beside it, so the server stops once the page is full. Only goods with such
// lines, checked before summing them: where the server expects few lines in
// the period it starts from them and sorts their goods instead of walking
// every goods.
QString goodsFirstPage(const QString &columns, const QString &sums, const QString &condition = {},
                       const QString &grouping = {})
{
    return QStringLiteral(
               "(SELECT %1 FROM SPDA s CROSS JOIN LATERAL (SELECT %2 FROM spxs_s l WHERE %3%4) a "
               "LEFT JOIN GHSDA g ON g.code = s.mainghs WHERE EXISTS (SELECT FROM spxs_s l WHERE %3)) AS v")
        .arg(columns, sums, tillLinesOfGoods(condition), grouping);
}

QList<ReportKind> buildKinds()
{
    QList<ReportKind> kinds;
    {
        // The hand-ins; a typed code matches the cashier codes ending with it.
        ReportKind k;
        k.className = QStringLiteral("Tsyyjkcx");
        k.filters = {filter("收银员编码：", "syy", FilterPattern::Suffix)};
        k.periodColumn = QStringLiteral("jkrq");
        k.summary.from = QStringLiteral("syyjkcx_v");
        k.summary.sort = by({"jkrq", "syy", "fkfs"});
        k.summary.columns = {
            day("jkrq", "结款日期"),      col("syy", "收银员编码"),      col("skyname", "收银员名称", 120),
            col("fkfs", "付款方式", 100), num("ysje", "应收金额", true), num("ssje", "实收金额", true),
            num("ce", "差额", true)};
        k.summary.printTitle = QStringLiteral("收银员结款表");
        k.summary.layout = QStringLiteral("syyjkcx");
        k.buttons = ReportButtons::QueryPrint;
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Txsdcx");
        k.filters = {filter("终端号：", "posid"), filter("收款员编码：", "skyid"), filter("销售单号：", "xsid")};
        k.periodColumn = QStringLiteral("xsrq");
        k.summary.from = QStringLiteral("spxs_m");
        k.summary.sort = by({"xsrq", "xsid"});
        k.summary.columns = {col("mdid", "门店ID"),       col("posid", "终端号"),      day("xsrq", "销售日期"),
                             col("skyid", "收款员"),      num("xsje", "总金额", true), num("zkje", "折扣金额", true),
                             col("xsid", "销售单号", 110)};
        k.summary.tabCaption = QStringLiteral("概要");
        k.detail.from = QStringLiteral("spxs_s_v");
        k.detail.sort = by({"spcode"});
        k.detail.columns = {
            col("spcode", "商品编码", 100), col("name", "商品名称", 160),  num("dj", "单价"), num("sl", "数量"),
            num("je", "金额", true),        num("zkje", "折扣金额", true), col("lb", "类别"), col("jldw", "单位", 50),
            col("barcode", "条形码", 110)};
        k.detail.layout = QStringLiteral("xsdcx_s");
        k.detail.tabCaption = QStringLiteral("明细");
        k.detailColumn = QStringLiteral("xsid");
        k.summaryKey = QStringLiteral("xsid");
        k.buttons = ReportButtons::QueryPrint;  // 打印 hidden by Txsdcx
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tspxshz");
        k.filters = {filter("商品名称：", "name"), codeOrBarcode("spcode")};
        k.periodColumn = QStringLiteral("xsrq");
        // The period's lines per goods; the goods' names and suppliers joined
        // after (every goods has its category: no join needed to keep them).
        const QString columns = QStringLiteral(
            "s.code AS spcode, s.name, s.lb, s.jldw, s.barcode, a.sl, a.xsje, a.zkje, g.code AS ghscode, "
            "g.name AS mainghs, s.suilu");
        const QString sums = QStringLiteral("sum(%1.sl) AS sl, sum(%1.je) AS xsje, sum(%1.zkje) AS zkje");
        k.summary.from = QStringLiteral(
                             "(SELECT %1 FROM (SELECT %4 AS k, %5 FROM (%2) r GROUP BY 1) a %3 "
                             "LEFT JOIN GHSDA g ON g.code = s.mainghs) AS v")
                             .arg(columns, tillLinesPerCode(), goodsOfKey(QStringLiteral("a.k")), lineGoodsKey(),
                                  sums.arg(QLatin1Char('r')));
        k.summary.firstPage = goodsFirstPage(columns, sums.arg(QLatin1Char('l')));
        k.summary.snapshot = true;
        k.summary.sort = by({"spcode"});
        k.summary.keys = {QStringLiteral("spcode")};  // one row per goods
        k.summary.columns = {
            col("spcode", "商品编码", 100),    col("name", "商品名称", 160),  col("lb", "类别"),
            col("jldw", "单位", 50),           col("barcode", "条形码", 110), num("sl", "数量"),
            num("xsje", "销售金额", true),     num("zkje", "折扣金额", true), col("ghscode", "供货商编码"),
            col("mainghs", "供货商名称", 140), num("suilu", "税率")};
        k.summary.printTitle = QStringLiteral("商品时段销售汇总表");
        k.summary.layout = QStringLiteral("spxscx_M");
        k.summary.tabCaption = QStringLiteral("汇总");
        k.detail.select = QStringLiteral("xsrq, dj, sum(sl) AS sl, sum(xsje) AS xsje, sum(zkje) AS zkje");
        k.detail.from = QStringLiteral("sprxshz_v");
        k.detail.groupBy = QStringLiteral("xsrq, dj");
        k.detail.snapshot = true;  // one goods' lines, through its code's index
        k.detail.sort = by({"xsrq", "dj"});
        k.detail.columns = {day("xsrq", "销售日期"), num("dj", "单价"), num("sl", "数量", true),
                            num("xsje", "销售金额", true), num("zkje", "折扣金额", true)};
        k.detail.printTitle = QStringLiteral("商品时段销售明细表");
        k.detail.layout = QStringLiteral("spxscx_s");
        k.detail.tabCaption = QStringLiteral("明细");
        k.detailColumn = QStringLiteral("spcode");
        kinds.append(k);
    }
    {
        // Margins per goods and price; groups with no quantity or no price are left out,
        // and a margin ratio over no sales stays empty.
        ReportKind k;
        k.className = QStringLiteral("Tspxsml");
        k.filters = {filter("商品名称：", "name"), codeOrBarcode("spcode")};
        k.periodColumn = QStringLiteral("xsrq");
        // The period's lines per goods, cost and price; a group's quantity is
        // known after grouping: its condition follows the group list.
        const QString columns = QStringLiteral(
            "s.code AS spcode, s.name, s.lb, s.jldw, s.barcode, a.jhj, a.dj, g.name AS mainghs, g.code AS ghscode, "
            "a.sl, a.jhj * a.sl AS jjje, a.xsje, a.xsje - a.jhj * a.sl AS ml, "
            "round((a.xsje - a.jhj * a.sl) / NULLIF(a.xsje, 0), 4) AS mll, a.zkje");
        const QString sums = QStringLiteral(
            "%1.jhj, %1.dj, sum(%1.sl) AS sl, sum(%1.je) AS xsje, sum(%1.zkje) AS zkje");
        const QString priced = QStringLiteral("l.dj <> 0 AND ");
        k.summary.from = QStringLiteral(
                             "(SELECT %1 FROM (SELECT %4 AS k, %5 FROM (%2) r GROUP BY 1, 2, 3 "
                             "HAVING sum(r.sl) <> 0) a %3 LEFT JOIN GHSDA g ON g.code = s.mainghs) AS v")
                             .arg(columns, tillLinesPerCode({}, priced, QStringLiteral(", l.jhj, l.dj")),
                                  goodsOfKey(QStringLiteral("a.k")), lineGoodsKey(), sums.arg(QLatin1Char('r')));
        k.summary.firstPage = goodsFirstPage(columns, sums.arg(QLatin1Char('l')), priced,
                                             QStringLiteral(" GROUP BY 1, 2 HAVING sum(l.sl) <> 0"));
        k.summary.snapshot = true;
        k.summary.sort = by({"name", "spcode", "jhj"});
        // One row per goods, cost and price; the goods' other columns follow its code.
        k.summary.keys = {QStringLiteral("spcode"), QStringLiteral("jhj"), QStringLiteral("dj")};
        k.summary.columns = {col("spcode", "商品编码", 100),
                             col("name", "商品名称", 160),
                             num("sl", "数量", true),
                             num("dj", "零售价"),
                             num("xsje", "销售金额", true),
                             num("zkje", "折扣金额", true),
                             num("jhj", "进货价"),
                             num("jjje", "进价金额", true),
                             num("ml", "毛利", true),
                             col("mll", "毛利率").withFormat(QStringLiteral("0.0000")),
                             col("barcode", "条码", 110),
                             col("jldw", "单位", 50),
                             col("lb", "类别"),
                             col("ghscode", "主供货商"),
                             col("mainghs", "主供货商", 140)};
        k.summary.printTitle = QStringLiteral("商品销售毛利");
        k.summary.layout = QStringLiteral("spxsml");
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tcxspxscx");
        k.filters = {codeOrBarcode("spcode", FilterPattern::Prefix),
                     filter("商品名称：", "name", FilterPattern::Prefix),
                     filter("主供货商：", "mainghs", FilterPattern::Prefix)};
        k.periodColumn = QStringLiteral("xsrq");
        k.summary.from = QStringLiteral("cxspxscx_v");
        k.summary.snapshot = true;  // the view groups the period's lines: read it once
        k.summary.sort = by({"xsrq", "spcode"});
        k.summary.columns = {
            day("xsrq", "销售日期"),       col("spcode", "商品编码", 100), col("name", "商品名称", 160),
            col("barcode", "条形码", 110), col("mainghs", "主供货商"),     num("sl", "数量", true),
            num("cxj", "促销价"),          num("cxje", "促销金额", true),  num("yj", "原价"),
            num("yjje", "原价金额", true)};
        k.summary.printTitle = QStringLiteral("促销商品销售表");
        k.summary.layout = QStringLiteral("cxspxscx");
        kinds.append(k);
    }
    {
        ReportKind k;
        k.className = QStringLiteral("Tghsxscx");
        k.filters = {filter("主供货商：", "ghscode", FilterPattern::Prefix)};
        k.periodColumn = QStringLiteral("xsrq");
        // The period's lines summed per goods, then per main supplier (keyed by
        // the supplier code's bytes: one key per supplier), valued at the goods'
        // purchase price; the supplier joined again on its key. A line's margin
        // needs both its amount and its quantity: mlje and mlsl sum those lines.
        k.summary.from = QStringLiteral(
                             "(SELECT g.code AS ghscode, g.name AS ghsname, b.je, b.zkje, b.jhje, b.mlje "
                             "FROM (SELECT g.code::text COLLATE \"C\" AS gk, sum(r.je) AS je, sum(r.zkje) AS zkje, "
                             "sum(s.jhj * r.sl) AS jhje, sum(r.mlje - s.jhj * r.mlsl) AS mlje FROM (%1) r %2 "
                             "JOIN GHSDA g ON g.code = s.mainghs GROUP BY 1) b "
                             "JOIN GHSDA g ON g.code::text COLLATE \"C\" = b.gk) AS v")
                             .arg(
                                 tillLinesPerCode(QStringLiteral(", sum(l.je) FILTER (WHERE l.sl IS NOT NULL) AS mlje, "
                                                                 "sum(l.sl) FILTER (WHERE l.je IS NOT NULL) AS mlsl")),
                                 goodsOfLineCode());
        k.summary.snapshot = true;
        k.summary.sort = by({"ghscode"});
        k.summary.columns = {col("ghscode", "供货商编码"),  col("ghsname", "供货商名称", 160),
                             num("je", "销售金额", true),   num("zkje", "折扣金额", true),
                             num("jhje", "进货金额", true), num("mlje", "毛利金额", true)};
        k.summary.printTitle = QStringLiteral("供货商销售汇总表");
        k.summary.layout = QStringLiteral("ghsxscx_M");
        k.summary.tabCaption = QStringLiteral("汇总");
        k.detail.select = QStringLiteral(
            "spcode, spname, dj, jhj, sum(sl) AS sl, sum(je) AS je, sum(zkje) AS zkje, "
            "sum(jhje) AS jhje, sum(mlje) AS mlje");
        k.detail.from = QStringLiteral("ghsxscx_v");
        // One supplier's rows of the view are few: grouped on their columns
        // (byte keys first measured no faster, and slower for a small supplier).
        k.detail.groupBy = QStringLiteral("spcode, spname, dj, jhj");
        k.detail.snapshot = true;
        k.detail.sort = by({"spcode", "dj"});
        k.detail.columns = {col("spcode", "商品编码", 100),
                            col("spname", "商品名称", 160),
                            num("sl", "数量"),
                            num("dj", "单价"),
                            num("je", "销售金额", true),
                            num("jhj", "进货价"),
                            num("jhje", "进货金额", true),
                            num("zkje", "折扣金额", true),
                            num("mlje", "毛利金额", true)};
        k.detail.printTitle = QStringLiteral("供货商销售明细表");
        k.detail.layout = QStringLiteral("ghsxscx_s");
        k.detail.tabCaption = QStringLiteral("明细");
        k.detailColumn = QStringLiteral("ghscode");
        kinds.append(k);
    }
    return kinds;
}

}  // namespace

const QList<ReportKind> &retailReportKinds()
{
    static const QList<ReportKind> kinds = buildKinds();
    return kinds;
}

const ReportKind *findRetailReport(const QString &className)
{
    for (const ReportKind &kind : retailReportKinds())
        if (kind.className.compare(className, Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

}  // namespace retail
