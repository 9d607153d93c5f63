/*
 * Holds the table from which the document query window learns what to read and show for a kind of
 * document. Small builders return column lists; trade() and stock() turn them into a full row,
 * settlement() starts from a trade() row, and withSummary() adds a third tab to a row already
 * built. documentQueryKinds() assembles the rows once, adjusts the transfer and the correction by
 * hand, and findDocumentQueryKind() looks a row up by class name. Nothing here touches the
 * database: view and field names are plain text that must match the views when the window runs its
 * queries.
 */
#include "DocumentQueryForm.h"
#include "ReportRows.h"

namespace server {

using platform::GridColumn;

namespace {

// Detail layout path set by trade() and stock(), so the kinds built on them share one path unless
// they replace it, as the correction does.
const QString kDetailLayout = QStringLiteral("\\Software\\server\\xsdcx_s");

using namespace reportrows;
// Head columns of the goods documents of trade (receipt, return, delivery).
QList<GridColumn> tradeHead(bool supplier)
{
    // The flag changes the field as well as the caption, since the party is ghs in the supplier
    // views and kh in the customer views. A wrong flag would therefore ask a view for a column of
    // the other side.
    return {col("code", "单号", 110),
            day("kdrq", "开单日期"),
            supplier ? col("ghs", "供货商编码") : col("kh", "客户编码"),
            supplier ? col("ghsname", "供货商名称", 140) : col("khname", "客户名称", 140),
            col("kdr", "开单人"),
            num("zje", "总金额", true),
            col("ywy", "业务员代码"),
            col("bz", "备注", 120),
            col("zt", "单据状态"),
            col("fplx", "发票类型"),
            col("ck", "仓库代码"),
            col("ckname", "仓库名称", 110),
            num("yfje", "已付款"),
            col("ywyname", "业务员名称")};
}

// Only the last column varies. A label gives the source document's number (ddcode) under that
// caption, while a null pointer gives the received quantity (shsl). The test is on the pointer, so
// an empty string still counts as a label.
QList<GridColumn> tradeLines(const char *ddcodeLabel)
{
    QList<GridColumn> c = {col("spcode", "商品编码", 100),
                           col("spname", "商品名称", 160),
                           col("jldw", "单位", 50),
                           col("bzgg", "包装", 50),
                           num("js", "件数"),
                           num("ss", "散数"),
                           num("sl", "数量"),
                           num("dj", "单价"),
                           num("sui", "税率"),
                           num("je", "金额", true)};
    if (ddcodeLabel)
        c.append(col("ddcode", ddcodeLabel, 110));
    else
        c.append(num("shsl", "收货数量"));
    return c;
}

// Head columns of the orders, which trade() picks when it gets no ddcode label. Unlike tradeHead()
// they carry a delivery date and address and the zzzx flag, but no warehouse or invoice type.
QList<GridColumn> orderHead(bool supplier)
{
    return {col("code", "单号", 110),
            day("kdrq", "开单日期"),
            supplier ? col("ghs", "供货商编码") : col("kh", "客户编码"),
            supplier ? col("ghsname", "供货商名称", 140) : col("khname", "客户名额", 140),
            col("kdr", "开单人"),
            day("jhrq", "交货日期"),
            col("jhdz", "交货地址", 140),
            num("zje", "总金额", true),
            col("ywy", "业务员"),
            col("bz", "备注", 120),
            col("zt", "单据状态"),
            col("zzzx", "中止订单").asFlag()};
}

// The settlement heads show the salesman's name under 业务员: ryname in the
// payments view, ywy in the collections view (which keeps the code in rycode).
QList<GridColumn> settlementHead(bool supplier)
{
    return {col("code", "单号", 110),
            col("fkfs", "付款方式"),
            num("fkje", "付款金额", true),
            supplier ? col("ryname", "业务员") : col("ywy", "业务员"),
            day("kdrq", "开单日期"),
            col("czyname", "开单人"),
            supplier ? col("ghsname", "供货商", 140) : col("khname", "客户名称", 140),
            col("zt", "单据状态"),
            col("bz", "备注", 120)};
}

// Only the caption of cgdh depends on the side; the field names are the same for payments and
// collections, so both line views must supply them.
QList<GridColumn> settlementLines(bool supplier)
{
    return {col("cgdh", supplier ? "采购单号" : "销售单号", 110), num("djje", "总金额"), num("yfje", "已结金额"),
            num("fkje", "本次结算", true), col("bz", "备注", 120)};
}

// One list serves both cgfk002_v and xssk002_v, so a field added here has to exist in both views.
QList<GridColumn> settlementTab()
{
    return {col("code", "付款单号", 110), num("fkje", "付款金额", true), col("bz", "备注", 120)};
}

QList<GridColumn> stockHead(bool loss = false)
{
    QList<GridColumn> c = {col("code", "单号", 110), day("kdrq", "开单日期"),        col("dkr", "操作员编码"),
                           col("ck", "仓库编码"),    col("ckname", "仓库名称", 110), col("ywy", "业务员"),
                           col("ywyname", "业务员"), col("zt", "单据状态"),          col("bz", "备注", 120)};
    // Position 7 counts from zero in the list above: code is 0, ywyname is 6 and zt is 7, so lx
    // lands between the salesman's name and the state. Adding or removing a column before zt means
    // changing this number.
    if (loss)
        c.insert(7, col("lx", "类型"));
    return c;
}

// A transfer has two warehouses, so dcck and drck with their names replace the single ck of
// stockHead(). The salesman's name is also read from another field here, name instead of ywyname.
QList<GridColumn> transferHead()
{
    return {col("code", "单号", 110),
            day("kdrq", "开单日期"),
            col("dkr", "操作员编码"),
            col("dcck", "调出仓库编码"),
            col("dcckname", "调出仓库", 110),
            col("drck", "调入仓库编码"),
            col("drckname", "调入仓库", 110),
            col("ywy", "业务员"),
            col("name", "业务员"),
            col("zt", "单据状态"),
            col("bz", "备注", 120)};
}

QList<GridColumn> stockLines()
{
    return {col("spcode", "商品编码", 100),
            col("spname", "商品名称", 160),
            col("jldw", "单位", 50),
            col("bzgg", "包装", 50),
            num("js", "件数"),
            num("ss", "散数"),
            num("sl", "数量"),
            num("jhj", "成本价"),
            num("je", "金额", true)};
}

// The summary views differ in their last columns: the transfer's is read for both warehouses and
// no remark, the other for one warehouse and a remark.
QList<GridColumn> summaryTab(bool transfer)
{
    QList<GridColumn> c = {col("spcode", "商品编码", 100), col("spname", "商品名称", 160), num("sl", "数量", true),
                           num("jhj", "单价"), num("je", "金额", true)};
    if (transfer)
        c << col("dcck", "调出仓库") << col("drck", "调入仓库");
    else
        c << col("ck", "仓库") << col("bz", "备注", 120);
    return c;
}

// Builds a row for a trade document. The ddcode pointer decides two things together: null means an
// order, with orderHead() and the received quantity in the lines; anything else means tradeHead()
// and a ddcode column. Tcgddcxmx passes nullptr and gets the order form, Tcgshdcxmx passes 订单号 and
// gets that caption over ddcode.
DocumentQueryKind trade(const char *cls, const char *head, const char *lines, bool supplier, const char *print,
                        const char *ddcode, bool settlementsTab)
{
    DocumentQueryKind k;
    k.className = QString::fromLatin1(cls);
    k.headView = QString::fromLatin1(head);
    k.lineView = QString::fromLatin1(lines);
    k.partyLabel = supplier ? QStringLiteral("供货商编码：") : QStringLiteral("客户编码：");
    k.partyColumn = supplier ? QStringLiteral("ghs") : QStringLiteral("kh");
    k.headColumns = ddcode ? tradeHead(supplier) : orderHead(supplier);
    k.lineColumns = tradeLines(ddcode);
    // Without this tab the row keeps the default QueryThirdTab::None and the other third-tab
    // fields stay empty. The views named here are also the line views of the two settlement kinds.
    if (settlementsTab) {
        k.third = QueryThirdTab::Settlements;
        k.thirdCaption = QStringLiteral("付款情况");
        k.thirdView = supplier ? QStringLiteral("cgfk002_v") : QStringLiteral("xssk002_v");
        k.thirdColumns = settlementTab();
    }
    k.printClass = QString::fromLatin1(print);
    k.detailLayout = kDetailLayout;
    return k;
}

// Starts from trade() for the names, the party filter, the print class and the layout, then
// replaces both column lists. The empty ddcode only satisfies the parameter, as the columns it
// selects are overwritten below.
DocumentQueryKind settlement(const char *cls, const char *head, const char *lines, bool supplier, const char *print)
{
    DocumentQueryKind k = trade(cls, head, lines, supplier, print, "", false);
    // The settlement lines carry a document number and amounts, with no goods code to filter on.
    k.goodsFilter = false;
    k.headColumns = settlementHead(supplier);
    k.lineColumns = settlementLines(supplier);
    k.detailErrorsShown = true;
    // The creator is czyid; the collections view keeps the salesman's code in
    // rycode and the name in ywy.
    k.printHeadColumns = supplier ? QStringLiteral(
                             "code, ghs, ghsname, fkfs, fkje, ywy, ryname, kdrq, czyid AS kdr, "
                             "czyname, yfk, bz, zt")
                                  : QStringLiteral(
                                      "code, kh, khname, fkfs, fkje, rycode AS ywy, ywy AS ryname, kdrq, "
                                      "czyid AS kdr, czyname, ysk, bz, zt");
    return k;
}

// Builds a row for a warehouse document, filtered by warehouse where trade() filters by supplier
// or customer. Its head query runs as soon as the window opens. The loss flag only adds the lx
// column to the heads.
DocumentQueryKind stock(const char *cls, const char *head, const char *lines, const char *print, bool loss = false)
{
    DocumentQueryKind k;
    k.className = QString::fromLatin1(cls);
    k.headView = QString::fromLatin1(head);
    k.lineView = QString::fromLatin1(lines);
    k.partyLabel = QStringLiteral("仓库编码：");
    k.partyColumn = QStringLiteral("ck");
    k.headColumns = stockHead(loss);
    k.lineColumns = stockLines();
    k.printClass = QString::fromLatin1(print);
    k.openAtOnce = true;
    k.detailLayout = kDetailLayout;
    return k;
}

// Takes the row by value and returns the changed copy, so it can wrap a stock() call directly. It
// also sets detailWithoutTest, so a kind with a summary tab rereads its lines on tab changes.
DocumentQueryKind withSummary(DocumentQueryKind k, const char *view, bool transfer)
{
    k.third = QueryThirdTab::Summary;
    k.thirdCaption = QStringLiteral("汇总");
    k.thirdView = QString::fromLatin1(view);
    k.thirdColumns = summaryTab(transfer);
    k.detailWithoutTest = true;
    return k;
}

}  // namespace

const QList<DocumentQueryKind> &documentQueryKinds()
{
    // The list is built on the first call and stays constant afterwards, so references and
    // pointers into it remain valid while the program runs.
    static const QList<DocumentQueryKind> kinds = [] {
        QList<DocumentQueryKind> list;
        list << trade("Tcgddcxmx", "cgddcx_v", "cgdd002_v", true, "Tdycgdd", nullptr, false)
             << trade("Txsddcxmx", "xsddcx_v", "xsdd002_v", false, "Tdyxsdd", nullptr, false)
             << trade("Tcgshdcxmx", "cgshcx_v", "cgsh002_v", true, "Tdycgshd", "订单号", true)
             << trade("Tcgfcdcxmx", "cgthcx_v", "cgth002_v", true, "Tdycgthd", "入库单号", true)
             << trade("Txschcxmx", "xschcx_v", "xsch002_v", false, "Tdyxschd", "订单号", true)
             << trade("Txsthdcxmx", "xsthcx_v", "xsth002_v", false, "Tdyxsthd", "销售单号", true)
             << settlement("Tcgfkdcxmx", "cgfkcx_v", "cgfk002_v", true, "Tdycgfkd")
             << settlement("Txsskdcxmx", "xsskcx_v", "xssk002_v", false, "Tdyxsskd");

        // stock() has set the filter to ck and the heads to one warehouse. The assignments below
        // must follow it, because they replace these with dcck, drck and the transfer's own
        // columns.
        DocumentQueryKind transfer = withSummary(stock("Tckdcxmx", "ckddcx_v", "ckdd002_v", "Tdyckdd"), "ckddhz_v1",
                                                 true);
        transfer.partyLabel = QStringLiteral("调出仓库：");
        transfer.partyColumn = QStringLiteral("dcck");
        transfer.party2Label = QStringLiteral("调入仓库：");
        transfer.party2Column = QStringLiteral("drck");
        transfer.headColumns = transferHead();
        list << transfer << withSummary(stock("Tsprkcxmx", "sprkcx_v", "sprk002_v", "Tdysprk"), "sprkhz_v1", false)
             << stock("Thpzdcxmx", "spzzcx_v", "spzz002_v", "Tdyspzzd")
             << stock("Thpcxcxmx", "spcxcx_v", "spcx002_v", "Tdyspcxd")
             << stock("Thpsycxmx", "sydcx_v", "syd002_v", "Tdysyd", true)
             << stock("Tlingldcxmx", "ckllcx_v", "ckll002_v", "Tdylld")
             << stock("Ttuildcxmx", "cktlcx_v", "cktl002_v", "Tdytld")
             << stock("Tsppdcxmx", "spsjcx_v", "spsj002", "Tdypdlrd");

        // The correction keeps the warehouse filter and the opening query from stock(), but
        // compares stock quantities instead of listing prices and amounts, so both column lists
        // and the layouts are replaced.
        DocumentQueryKind correction = stock("Tkcgzdcx", "kcgzdcx_v", "kcgz002", "Tdykcgzd");
        correction.headColumns = {col("code", "单号", 110),    day("kdrq", "开单日期"),        col("dkr", "开单人"),
                                  col("ck", "仓库编码"),       col("ckname", "仓库名称", 110), col("ywy", "业务员编码"),
                                  col("ryname", "业务员姓名"), day("shrq", "审核日期"),        col("shr", "审核人"),
                                  col("zt", "单据状态"),       col("bz", "备注", 120)};
        correction.lineColumns = {col("spcode", "商品编码", 100), col("spname", "商品名称", 160),
                                  col("jldw", "单位", 50),        col("bzgg", "包装", 50),
                                  num("kcsl", "库存数量"),        num("gzsl", "更正数量"),
                                  num("yksl", "盈亏数量")};
        correction.headLayout = QStringLiteral("\\Software\\server\\kcgzcx_m");
        correction.detailLayout = QStringLiteral("\\Software\\server\\kcgzcx_s");
        list << correction;
        return list;
    }();
    return kinds;
}

// Searches the rows in order, ignoring case, so "tckdcxmx" finds Tckdcxmx. The result points into
// the static list and must not be deleted; an unknown name gives nullptr, which the caller has to
// test.
const DocumentQueryKind *findDocumentQueryKind(const QString &className)
{
    for (const DocumentQueryKind &k : documentQueryKinds())
        if (k.className.compare(className, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

}  // namespace server
