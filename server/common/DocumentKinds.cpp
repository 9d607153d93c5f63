/*
 * Builds the table that describes the program's document kinds as plain data: tables, states,
 * header editors, line columns, SQL statements, dialogs and the checks before an action.
 * documentKinds() fills the table once, at its first call, from the small builder functions above
 * it and the shared row helpers. The six goods documents are written out one by one, while
 * payments and collections both go through settlementKind(). findDocumentKind() then hands out
 * pointers into that one table, and a kind finds its own menu command and line columns. Field
 * names, SQL parameters and state texts have to agree between the members of a row, and the
 * compiler cannot check that.
 */
#include "DocumentKinds.h"

#include "DocumentRows.h"

namespace server {

// Makes one write per field name, in the order given, for values that are cleared when goods are
// put on a line. The result is joined with + to goodsWrites() and the explicit pairs: a receipt,
// for example, copies goods values first and then zeroes js, ss, sl, sui and je for a typed code.
// Names are not checked or merged, so a field that is also in a copying pair would get two writes.
// An empty list gives an empty result, which is harmless in such a sum.
LineWrites zeroed(std::initializer_list<const char *> fields)
{
    LineWrites writes;
    // The null stands where a pair such as {"sui", "suilu"} names the goods column to read. A zero
    // write reads no column, so From::Zero alone tells where the value comes from.
    for (const char *field : fields)
        writes.append({field, nullptr, LineWrite::From::Zero});
    return writes;
}

namespace {

using namespace documentrows;
using platform::GridColumn;

using E = HeaderEditor::Type;
using T = LineColumn::Typing;

// The receipt uses these columns as they are, and tradeLineColumns() derives those of the returns
// and the delivery from them, so a change here reaches four kinds of document. That function finds
// spname, kcsl and ddcode by their exact names; renaming one of them here would silently switch
// off its adjustment there. The unit, packing, amount, stock and order number pass no typing mode
// and so take the helper's default.
QList<LineColumn> goodsLineColumns()
{
    // The braces name only the options that differ from the defaults. C++ wants such named members
    // in the order of their declaration, here places, scale, typing, sum, so a new option has to
    // go in its proper position. Totals are asked for js, sl and je, but not for the loose
    // quantity ss, the price or the tax rate.
    return {
        textLine("spcode", "货品编码", 15, T::WhileHeaderSaved),
        textLine("spname", "货品名称", 100, T::Yes),
        textLine("jldw", "单位", 10),
        numberLine("bzgg", "包装", {.scale = 4}),
        numberLine("js", "件数", {.places = 3, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("ss", "散数", {.places = 3, .typing = T::WhileHeaderSaved}),
        numberLine("sl", "数量", {.places = 3, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("dj", "单价", {.places = 3, .typing = T::WhileHeaderSaved}),
        numberLine("sui", "税率", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("je", "金额", {.places = 3, .sum = true}),
        numberLine("kcsl", "库存数量", {.scale = 0}),
        textLine("ddcode", "订单号", 20),
    };
}

// The drop-down of the warehouses.
QList<GridColumn> warehouseColumns()
{
    // The code and name columns are the same two that the Ed5 rows name beside the table CKDA. The
    // header keeps the choice in ck, and the statements that filter by warehouse receive that
    // field as :ckcode.
    return cols(
        {{"code", "代码"}, {"name", "名称"}, {"dz", "地址"}, {"dh", "联系电话"}, {"cz", "传真"}, {"lxr", "联系人"}});
}

// Shared by the receipt, the purchase return, the delivery and the sales return, so that all four
// edit fplx in the same way. fpname is given for both columns where a supplier row gives code and
// name: the invoice type is its own key, and the header holds the text itself. That is why these
// kinds can set fplx to a plain text in initialValues, without looking up a code.
HeaderEditor invoiceTypeEditor()
{
    // The values go by position. The nullptr keeps the place where the salesman rows of the orders
    // carry their condition "ywybz = 1"; leaving it out would move the column list into the wrong
    // member.
    return {"Ed6",  "发票类型：", E::LookUp, "fplx",  20,
            "FPLX", "fpname",     "fpname",  nullptr, cols({{"fpname", "发票类型"}})};
}

// The order lines: three places for quantities, prices and amounts, the
// served quantity beside the amount; goods code and quantities are typed, and
// the goods name may carry a button that selects goods.
QList<LineColumn> orderLineColumns(const char *servedLabel, bool nameButton)
{
    // Built apart from the list because the edit button is added by changing the column after it
    // has been made; the list below then takes the finished column.
    LineColumn name = textLine("spname", "货品名称", 200);
    // The purchase order passes true and the sales order false; apart from this and the served
    // label, both orders have the same columns.
    if (nameButton)
        name.grid.withEditButton();
    // This list is not derived from goodsLineColumns(), since the two differ in more than labels:
    // bzgg has scale 0 here and 4 there, the goods name does not ask for typing, and there is no
    // ddcode. The served quantity shsl belongs to orders alone. Both orders zero it when goods are
    // put on a line and also name it in updateOnlyWhenChanged, so a new name for this field has to
    // be carried into those members too.
    return {
        textLine("spcode", "货品编码", 15, T::WhileHeaderSaved),
        name,
        textLine("jldw", "单位", 10),
        numberLine("bzgg", "包装", {.scale = 0}),
        numberLine("js", "件数", {.places = 3, .scale = 3, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("ss", "散数", {.places = 3, .scale = 3, .typing = T::WhileHeaderSaved}),
        numberLine("sl", "数量", {.places = 3, .scale = 3, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("dj", "单价", {.places = 3, .scale = 3, .typing = T::WhileHeaderSaved}),
        numberLine("sui", "税率", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("je", "金额", {.places = 3, .scale = 3, .sum = true}),
        numberLine("shsl", servedLabel, {.scale = 0}),
        numberLine("kcsl", "库存数量", {.scale = 0}),
    };
}

// The goods lines of deliveries and returns: as the receipt's, with the goods
// name typed or not, the stock shown or not and the source's own label.
QList<LineColumn> tradeLineColumns(bool nameTyped, bool stock, const char *sourceLabel)
{
    // Takes the twelve receipt columns in their order and adjusts up to three of them. The
    // purchase return passes (true, false) and gets eleven columns with a typed name; the delivery
    // passes (false, true) and gets all twelve with a read-only name; the sales return passes
    // (false, false) and gets eleven with a read-only name.
    QList<LineColumn> columns;
    // The loop variable is a copy on purpose, because its grid settings are changed before it is
    // appended. The temporary list lives until the loop ends, so it can be walked directly.
    for (LineColumn c : goodsLineColumns()) {
        // The flag is set in both directions, so it replaces whatever the receipt's T::Yes gave
        // this column. The comparison is case-sensitive, unlike the one in
        // DocumentKind::lineColumn().
        if (c.field() == u"spname")
            c.grid.readOnly = !nameTyped;
        // The stock column has to match the goods writes of the kind. Both returns drop it, read
        // their goods from spda and write no kcsl, while the delivery keeps it and copies kcsl
        // from spda_v. Changing the flag for a kind therefore means changing its statements and
        // writes as well.
        if (c.field() == u"kcsl" && !stock)
            continue;
        // The field stays ddcode in each kind and only the caption changes: it holds the number of
        // the document the line came from, an order for a delivery or a sales document for a sales
        // return. The labels are Chinese text in UTF-8, so a Latin-1 conversion would garble them.
        if (c.field() == u"ddcode")
            c.grid.label = QString::fromUtf8(sourceLabel);
        columns << c;
    }
    return columns;
}

// The documents of a supplier and of a customer as their find dialogs list them.
const QList<GridColumn> kTradeFindColumns = cols({{"code", "单号"},
                                                  {"ghsname", "供货商名称"},
                                                  {"zje", "总金额"},
                                                  {"yfje", "已付款"},
                                                  {"fplx", "发票类型"},
                                                  {"ckname", "仓库名称"},
                                                  {"ywyname", "业务员名称"},
                                                  {"zt", "单据状态"},
                                                  {"kdr", "开单人"},
                                                  {"kdrq", "开单日期"},
                                                  {"ck", "仓库代码"},
                                                  {"ghs", "供货商编码"},
                                                  {"ywy", "业务员代码"},
                                                  {"bz", "备注"}});
// Differs from the supplier list only in khname and kh in place of ghsname and ghs. Both lists are
// namespace constants filled during static initialisation, and documentKinds() copies them at its
// first call. That call must therefore not come from a static initialiser in another source file,
// where the lists could still be empty.
const QList<GridColumn> kSalesFindColumns = cols({{"code", "单号"},
                                                  {"khname", "客户名称"},
                                                  {"zje", "总金额"},
                                                  {"yfje", "已付款"},
                                                  {"fplx", "发票类型"},
                                                  {"ckname", "仓库名称"},
                                                  {"ywyname", "业务员名称"},
                                                  {"zt", "单据状态"},
                                                  {"kdr", "开单人"},
                                                  {"kdrq", "开单日期"},
                                                  {"ck", "仓库代码"},
                                                  {"kh", "客户编码"},
                                                  {"ywy", "业务员代码"},
                                                  {"bz", "备注"}});

// Finds the price of the newest sale of these goods to this customer. The date decides first and
// the document number breaks a tie: of two sales on the same day numbered 0001 and 0002, the price
// of 0002 is taken. Without the second sort key, the row chosen for such a day would be arbitrary.
// If the customer never bought the goods, the result has no row. The delivery and the sales return
// share this statement, so both must supply :spcode and :kh.
const char *const kLastPrice =
    "select dj from xsdj_v where spcode=:spcode and kh=:kh order by kdrq desc, code desc limit 1";
// The lines of a payment or collection: one settled document each.
QList<LineColumn> settlementLineColumns(const char *numberLabel)
{
    // Payments and collections both keep the number of the settled document in cgdh; only its
    // label differs, which lets settlementKind() sort either one by "cgdh DESC". Just the amount
    // settled now and the remark can be typed, once the header is saved. The total and the amount
    // already settled ask for no typing, as they describe the settled document rather than this
    // one.
    return {
        textLine("cgdh", numberLabel, 20),
        numberLine("djje", "总金额", {.places = 2, .sum = true}),
        numberLine("yfje", "已结金额", {.places = 2, .sum = true}),
        numberLine("fkje", "本次结算", {.places = 2, .typing = T::WhileHeaderSaved, .sum = true}),
        textLine("bz", "备注", 200, T::WhileHeaderSaved),
    };
}

// A payment (party "ghs", the receipts) or a collection (party "KH", the
// deliveries): the same window on other tables.
struct SettlementNames
{
    // The two callers fill this struct by position, and most members are plain strings, so two
    // swapped values would still compile. Keep the order of the members and of both initialiser
    // lists in step. The pointers own nothing; both callers pass string literals, which live as
    // long as the program.
    const char *className, *printKind, *headerTable, *lineTable;
    // numberLabel captions the number in the header, while numberLabelOfLines captions the settled
    // document's number on each line. partyField is used three times by settlementKind(): as the
    // field of the party editor, as a field required for approval, and in the settlement row
    // beside the select of open documents.
    const char *numberLabel, *partyField, *partyLabel, *partyTable;
    QList<GridColumn> partyColumns;
    const char *partyMessage, *numberLabelOfLines;
    // openDocuments has one parameter, :party, and lists approved documents whose total exceeds
    // what is settled. coalesce makes a missing settled amount count as 0: a total of 100 with
    // null or 40 settled is listed, with 100 settled it is not. The select compares zt with the
    // text "审核入账", which is also the finalState of the receipt and the delivery. Changing that
    // text in one place only would leave the list empty.
    const char *openDocuments, *settledTable, *archivedTable;
    const char *printHeader, *printLines;
    ChangeNumberKind changeNumber;
    FindDocumentKind findDocument;
};

// Fills in what payments and collections have in common and takes the rest from n. A change made
// here affects both; something that differs between them needs a new member in SettlementNames and
// a value in both calls.
DocumentKind settlementKind(const SettlementNames &n)
{
    // Members that are not named keep their defaults. A settlement thus has no goods selection,
    // typed-code statement, goods check, pull dialog or total statement, all of which the goods
    // documents set. The payment method works like the invoice type: fkfs is both key and text, so
    // the initial value "现金" is stored as it stands. The party and the salesman are required for
    // approval, each with its own message.
    return {
        .className = n.className,
        .printKind = n.printKind,
        .headerTable = n.headerTable,
        .lineTable = n.lineTable,
        .creatorColumn = "kdr",
        .initialValues = {{"fkfs", "现金"}},
        .initialState = "未审核",
        .finalState = "审核入账",
        .editors =
            {
                {"Ed1", n.numberLabel, E::Number, "code", 20},
                {"Ed2", "开单日期：", E::Date, "kdrq"},
                {"Ed3", n.partyLabel, E::LookUp, n.partyField, 0, n.partyTable, "code", "name", nullptr,
                 n.partyColumns},
                salesmanEditor(),
                {"Ed6", "付款方式：", E::LookUp, "fkfs", 8, "FKFS", "fkfs", "fkfs", nullptr,
                 cols({{"fkfs", "付款方式"}})},
                {"ED5", "金 额：", E::Money, "fkje"},
                {"Ed7", "备注：", E::Text, "bz", 200},
            },
        .lineColumns = settlementLineColumns(n.numberLabelOfLines),
        .arithmetic = Arithmetic::SettlementLines,
        .printHeaderStatement = n.printHeader,
        .printLinesStatement = n.printLines,
        .approveRoute = ApproveRoute::OwnCommand,
        .approveRequirements = {{n.partyField, n.partyMessage}, {"ywy", "请选择业务员."}},
        .changeNumber = n.changeNumber,
        .findDocument = n.findDocument,
        .lineOrder = "cgdh DESC",
        .menu = MenuFamily::Settlement,
        .printOnlyApproved = true,
        .newStaysEnabled = true,
        .settlement = {n.partyField, n.openDocuments, n.settledTable, n.archivedTable},
    };
}

}  // namespace

// The same columns hold for each kind, as no member of the kind is read. Among them are the
// number, the state and the total; the total is computed from the lines by totalStatement in the
// goods documents. The names are in lower case, and QStringList::contains() respects case by
// default, so a caller with a name such as "ZJE" has to ask for a case-insensitive search.
const QStringList &DocumentKind::protectedColumns()
{
    static const QStringList columns = {"code", "zt", "shr", "shrq", "zje", "yfje", "id"};
    return columns;
}

// Finds the menu row with this kind's class name and returns a reference to it; the caller does
// not own the row. A new kind needs a row with the same className among the menu commands before
// this may be called.
const MenuCommand &DocumentKind::command() const
{
    const MenuCommand *row = MenuCommands::findByClass(QLatin1String(className));
    // Q_ASSERT_X disappears when Qt's debug checks are compiled out, so the rule that each kind
    // has a command must hold in the data itself and cannot rest on this line.
    Q_ASSERT_X(row, className, "a document kind without a command");
    return *row;
}

// Looks a column up by field name without regard to case, so "SL" finds sl. If a name occurred
// twice, the first column would win. The pointer leads into this kind's own list and is valid as
// long as that list is neither changed nor destroyed.
const LineColumn *DocumentKind::lineColumn(const QString &field) const
{
    // The loop must go by reference: with a copy, the address returned would point to an object
    // that is gone after the return.
    for (const LineColumn &c : lineColumns)
        if (field.compare(c.field(), Qt::CaseInsensitive) == 0)
            return &c;
    // Null is an ordinary answer, because the kinds differ in their columns: ddcode is missing
    // from orders, and kcsl from both returns. Callers have to test for it.
    return nullptr;
}

// In each goods document a typed code is searched as code or barcode, and the sort ranks a match
// on code first: if "100" is the code of one article and the barcode of another, the article with
// code 100 is taken. Parameter pairs give the SQL name, then the header field, as in {"ckcode",
// "ck"}. Orders have no warehouse, so they sum kcsl over the grouped rows: stocks of 3 and 4 give
// 7. The total uses coalesce so that a document without lines gets 0 instead of null.
const QList<DocumentKind> &documentKinds()
{
    // Built once, and C++ guards the first call against concurrent threads. Names in a row depend
    // on each other: the writes read columns by the names the select returns. The sales order's
    // goods selection, for instance, returns pfj as lsj, so its price write and its grid column
    // must both say lsj, while its typed-code statement returns pfj and its write says pfj.
    static const QList<DocumentKind> kinds = {
        {
            .className = "Tcgrkd",
            .printKind = "Tdycgshd",
            .headerTable = "CGSH001",
            .lineTable = "CGSH002",
            .creatorColumn = "kdr",
            .initialValues = {{"fplx", "增值税发票"}},
            .initialState = "未审核",
            .finalState = "审核入账",
            .editors =
                {
                    {"Ed1", "单  号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "供货商：", E::LookUp, "ghs", 0, "GHSDA", "code", "name", nullptr, partyColumns()},
                    {"Ed5", "进货仓：", E::LookUp, "ck", 0, "CKDA", "code", "name", nullptr, warehouseColumns()},
                    invoiceTypeEditor(),
                    salesmanEditor(),
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = goodsLineColumns(),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select code,barcode,mainghs,name,jldw,jhj,bzgg,suilu,kcsl as kcsl from spda_v "
                                  "where (code=:code or barcode=:barcode) and mainghs=:ghs and ckcode=:ckcode "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeParameters = {{"ghs", "ghs"}, {"ckcode", "ck"}},
            // A typed code writes tax rate 0; a pick writes the goods' rate.
            .typedCodeWrites = goodsWrites("dj", "jhj") + LineWrites{{"kcsl", "kcsl"}}
                               + zeroed({"js", "ss", "sl", "sui", "je"}),
            .goodsCheckStatement = "select code from spda where code=:code",
            .totalStatement =
                "update CGSH001 set zje=(SELECT coalesce(sum(je), 0) from CGSH002 where code=:code) where code=:code",
            .printHeaderStatement = "select * from cgsh001 where code=:code",
            .printLinesStatement = "select * from cgsh002 where code=:code order by id",
            .approveRoute = ApproveRoute::Dialog,
            .approveDialog = "Tcgshshrz",
            .pullDialog = "Tcgshxzcgdd",
            .selectRequirements = {{"ghs", "请选择供货商."}, {"ck", "请选择进货仓."}},
            .pullRequirements = {{"ck", "请选择进货仓."}},
            .approveRequirements = {{"ghs", "请选择供货商."}, {"ck", "请选择进货仓."}, {"ywy", "请选择业务员."}},
            .selectGoods =
                {
                    "Tcgshdxzsp",
                    "选择货品--采购收货单",
                    "\\Software\\server\\cgddxzsp",
                    "select code,barcode,mainghs,name,jldw,jhj,bzgg,suilu,lb,kcsl from spda_v "
                    "where code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape '' and mainghs=:ghs and ckcode=:ckcode",
                    {{"ghs", "ghs"}, {"ckcode", "ck"}},
                    cols({{"code", "商品编码"},
                          {"name", "商品名称"},
                          {"lb", "类别"},
                          {"jhj", "进货价"},
                          {"kcsl", "库存数量"},
                          {"barcode", "条形码"},
                          {"mainghs", "主供货商"},
                          {"jldw", "单位"},
                          {"bzgg", "包装规格"}}),
                    goodsWrites("dj", "jhj") + LineWrites{{"kcsl", "kcsl"}, {"sui", "suilu"}}
                        + zeroed({"js", "ss", "sl", "je"}),
                },
            .changeNumber = {"Txgcgshdh", "修改采购收货单号"},
            .findDocument =
                {
                    "Tcgshdcx",
                    "查找采购收货单",
                    "select * from cgshcx_v",
                    kTradeFindColumns,
                    "\\Software\\server\\cgshcx",
                },
        },

        // ---- orders, purchase return, sales delivery and return -------------
        {
            .className = "Tcgdd",
            .printKind = "Tdycgdd",
            .headerTable = "CGDD001",
            .lineTable = "CGDD002",
            .creatorColumn = "kdr",
            .initialValues = {{"zzzx", "0"}},
            .initialState = "正在执行",
            .finalState = "执行完毕",
            .editors =
                {
                    {"Ed1", "订单号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "供货商：", E::LookUp, "ghs", 0, "GHSDA", "code", "name", nullptr, partyColumns()},
                    {"Ed4", "业 务 员：", E::LookUp, "ywy", 0, "RYDA", "name", "name", "ywybz = 1", staffColumns()},
                    {"Ed8", "交货期：", E::Date, "jhrq"},
                    {"Ed9", "交货地点：", E::Text, "jhdz", 200},
                    {"CheckBox1", "中止执行订单", E::Check, "zzzx"},
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = orderLineColumns("收货数量", true),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select code,barcode,mainghs,name,jldw,jhj,bzgg,suilu,sum(kcsl) as kcsl from spda_v "
                                  "where (code=:code or barcode=:barcode) and mainghs=:ghs "
                                  "group by code,barcode,mainghs,name,jldw,jhj,bzgg,suilu "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeParameters = {{"ghs", "ghs"}},
            .typedCodeWrites = goodsWrites("dj", "jhj") + LineWrites{{"kcsl", "kcsl"}}
                               + zeroed({"js", "ss", "sl", "sui", "shsl", "je"}),
            .goodsCheckStatement = kGoodsCheck,
            .totalStatement = "update cgdd001 set zje=(SELECT coalesce(sum(je), 0) from cgdd002 where code=:code) "
                              "where code=:code",
            .printHeaderStatement = "select * from cgdd001 where code=:code",
            .printLinesStatement = "select * from cgdd002 where code=:code order by id",
            .approveRoute = ApproveRoute::None,
            .selectRequirements = {{"ghs", "请选择供货商."}},
            .selectGoods =
                {
                    "Tcgddxzsp",
                    "选择货品--采购订单",
                    "\\Software\\server\\cgddxzsp",
                    "select code,barcode,mainghs,name,jldw,jhj,bzgg,suilu,lb,sum(kcsl) as kcsl from spda_v "
                    "where code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape '' and mainghs=:ghs "
                    "group by code,barcode,mainghs,name,jldw,jhj,bzgg,suilu,lb",
                    {{"ghs", "ghs"}},
                    cols({{"code", "商品编码"},
                          {"name", "商品名称"},
                          {"lb", "类别"},
                          {"jhj", "进货价"},
                          {"kcsl", "库存数量"},
                          {"barcode", "条形码"},
                          {"mainghs", "主供货商"},
                          {"jldw", "单位"},
                          {"bzgg", "包装规格"}}),
                    goodsWrites("dj", "jhj") + LineWrites{{"kcsl", "kcsl"}, {"sui", "suilu"}}
                        + zeroed({"js", "ss", "sl", "shsl", "je"}),
                },
            .changeNumber = {"Txgcgddh", "修改采购订单号"},
            .findDocument =
                {
                    "Tcgddcx",
                    "查找采购订单",
                    "select * from cgddcx_v",
                    cols({{"code", "单号"},
                          {"ghsname", "供货商名称"},
                          {"zje", "总金额"},
                          {"jhrq", "交货日期"},
                          {"jhdz", "交货地址"},
                          {"ywy", "业务员"},
                          {"kdr", "开单人"},
                          {"kdrq", "开单日期"},
                          {"ghs", "供货商编码"},
                          {"zt", "单据状态"},
                          {"zzzx", "中止订单"},
                          {"bz", "备注"}}),
                    "\\Software\\server\\cgddcx",
                },
            .stateInEdit = true,
            .missingGoods = MissingGoods::MessageThenSelect,
            .updateOnlyWhenChanged = {"shsl"},
        },
        {
            .className = "Txsdd",
            .printKind = "Tdyxsdd",
            .headerTable = "XSDD001",
            .lineTable = "XSDD002",
            .creatorColumn = "kdr",
            .initialValues = {{"zzzx", "0"}},
            .initialState = "正在执行",
            .finalState = "执行完毕",
            .editors =
                {
                    {"Ed1", "订单号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "客  户：", E::LookUp, "kh", 0, "KHDA", "code", "name", nullptr, partyColumns()},
                    {"Ed4", "业 务 员：", E::LookUp, "ywy", 0, "RYDA", "name", "name", "ywybz = 1", staffColumns()},
                    {"Ed8", "交货期：", E::Date, "jhrq"},
                    {"Ed9", "交货地点：", E::Text, "jhdz", 200},
                    {"CheckBox1", "中止执行订单", E::Check, "zzzx"},
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = orderLineColumns("发货数量", false),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select code,barcode,mainghs,name,jldw,pfj,bzgg,sum(kcsl) as kcsl from spda_v "
                                  "where (code=:code or barcode=:barcode) "
                                  "group by code,barcode,mainghs,name,jldw,pfj,bzgg "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeWrites = goodsWrites("dj", "pfj") + LineWrites{{"kcsl", "kcsl"}}
                               + zeroed({"js", "ss", "sl", "sui", "shsl", "je"}),
            .goodsCheckStatement = kGoodsCheck,
            .totalStatement = "update xsdd001 set zje=(SELECT coalesce(sum(je), 0) from XSDD002 where code=:code) "
                              "where code=:code",
            .printHeaderStatement = "select * from xsdd001 where code=:code",
            .printLinesStatement = "select * from xsdd002 where code=:code order by id",
            .approveRoute = ApproveRoute::None,
            .selectGoods =
                {
                    "Txsddxzsp",
                    "选择货品--销售订货单",
                    "\\Software\\server\\cgddxzsp",
                    "select code,barcode,mainghs,name,jldw,pfj as lsj,bzgg,lb,sum(kcsl) as kcsl from spda_v "
                    "where code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape '' "
                    "group by code,barcode,mainghs,name,jldw,pfj,bzgg,lb",
                    {},
                    cols({{"code", "商品编码"},
                          {"name", "商品名称"},
                          {"lb", "类别"},
                          {"lsj", "批发价"},
                          {"kcsl", "库存数量"},
                          {"barcode", "条形码"},
                          {"mainghs", "主供货商"},
                          {"jldw", "单位"},
                          {"bzgg", "包装规格"}}),
                    goodsWrites("dj", "lsj") + LineWrites{{"kcsl", "kcsl"}}
                        + zeroed({"js", "ss", "sl", "sui", "shsl", "je"}),
                    true,
                },
            .changeNumber = {"Txgxsddh", "修改销售订单号"},
            .findDocument =
                {
                    "Txsddcx",
                    "查找销售订货单",
                    "select * from xsddcx_v",
                    cols({{"code", "单号"},
                          {"kdrq", "开单日期"},
                          {"khname", "客户名称"},
                          {"zje", "总金额"},
                          {"jhrq", "交货日期"},
                          {"jhdz", "交货地址"},
                          {"kdr", "开单人"},
                          {"ywy", "业务员"},
                          {"kh", "客户编码"},
                          {"zt", "单据状态"},
                          {"zzzx", "中止订单"},
                          {"bz", "备注"}}),
                    "\\Software\\server\\xsddcx",
                },
            .stateInEdit = true,
            .missingGoods = MissingGoods::Select,
            .updateOnlyWhenChanged = {"shsl"},
        },
        {
            .className = "Tcgthd",
            .printKind = "Tdycgthd",
            .headerTable = "CGTH001",
            .lineTable = "CGTH002",
            .creatorColumn = "kdr",
            .initialValues = {{"fplx", "增值税发票"}},
            .initialState = "未审核",
            .finalState = "审核入账",
            .editors =
                {
                    {"Ed1", "单 号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "供货商：", E::LookUp, "ghs", 0, "GHSDA", "code", "name", nullptr, partyColumns()},
                    {"Ed5", "退货仓：", E::LookUp, "ck", 0, "CKDA", "code", "name", nullptr, warehouseColumns()},
                    invoiceTypeEditor(),
                    salesmanEditor(),
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = tradeLineColumns(true, false, "采购单号"),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select * from spda where (code=:code or barcode=:barcode) and mainghs=:ghs "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeParameters = {{"ghs", "ghs"}},
            .typedCodeWrites = goodsWrites("dj", "jhj") + zeroed({"js", "ss", "sl", "sui", "je"}),
            .goodsCheckStatement = kGoodsCheck,
            .totalStatement = "update cgth001 set zje=(SELECT coalesce(sum(je), 0) from cgth002 where code=:code) "
                              "where code=:code",
            .printHeaderStatement = "select * from cgth001 where code=:code",
            .printLinesStatement = "select * from cgth002 where code=:code order by id",
            .approveRoute = ApproveRoute::Dialog,
            .approveDialog = "Tcgthshrz",
            .pullDialog = "Tcgthxzrkd",
            .selectRequirements = {{"ck", "请选择进货仓."}},
            .pullRequirements = {{"ck", "请选择出货仓."}},
            .approveRequirements = {{"ghs", "请选择供货商."}, {"ck", "请选择退货仓."}, {"ywy", "请选择业务员."}},
            .selectGoods =
                {
                    "Tcgthxzsp",
                    "选择货品--采购退货单",
                    "\\Software\\server\\cgthxzsp",
                    "select * from spda where sybz = 1 and code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape '' and mainghs=:ghs",
                    {{"ghs", "ghs"}},
                    archiveGoodsColumns(),
                    goodsWrites("dj", "jhj") + zeroed({"js", "ss", "sl", "sui", "je"}),
                },
            .changeNumber = {"Txgcgthdh", "修改采购退货单号"},
            .findDocument = {"Tcgthdcx", "查找采购退货单", "select * from cgthcx_v", kTradeFindColumns,
                             "\\Software\\server\\cgthcx"},
            .missingGoods = MissingGoods::Message,
            .pullCaption = "调收货单",
        },
        {
            .className = "Txschd",
            .printKind = "Tdyxschd",
            .headerTable = "XSCH001",
            .lineTable = "XSCH002",
            .creatorColumn = "kdr",
            .initialValues = {{"fplx", "增值税发票"}},
            .initialState = "未审核",
            .finalState = "审核入账",
            .editors =
                {
                    {"Ed1", "单  号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "客  户：", E::LookUp, "kh", 0, "KHDA", "code", "name", nullptr, partyColumns()},
                    {"Ed5", "出货仓：", E::LookUp, "ck", 0, "CKDA", "code", "name", nullptr, warehouseColumns()},
                    invoiceTypeEditor(),
                    salesmanEditor(),
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = tradeLineColumns(false, true, "订单号"),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select code,barcode,mainghs,name,jldw,pfj,bzgg,kcsl as kcsl,jhj from spda_v "
                                  "where (code=:code or barcode=:barcode) and ckcode=:ckcode "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeParameters = {{"ckcode", "ck"}},
            .typedCodeWrites = goodsWrites("dj", "pfj") + LineWrites{{"jhj", "jhj"}, {"kcsl", "kcsl"}}
                               + zeroed({"js", "ss", "sl", "sui", "je"}),
            .goodsCheckStatement = kGoodsCheck,
            .totalStatement = "update XSCH001 set zje=(SELECT coalesce(sum(je), 0) from XSCH002 where code=:code) "
                              "where code=:code",
            .printHeaderStatement = "select * from xsch001 where code=:code",
            .printLinesStatement = "select * from xsch002 where code=:code order by id",
            .approveRoute = ApproveRoute::Dialog,
            .approveDialog = "Txschshrz",
            .pullDialog = "Txschxzxsdd",
            .selectRequirements = {{"ck", "请选择出货仓."}},
            .pullRequirements = {{"ck", "请选择出货仓."}},
            .approveRequirements = {{"kh", "请选择客户."}, {"ck", "请选择出货仓."}, {"ywy", "请选择业务员."}},
            .selectGoods =
                {
                    "Txschxzsp",
                    "选择货品--销售出货单",
                    "\\Software\\server\\cgddxzsp",
                    "select code,barcode,mainghs,name,jldw,pfj,jhj,bzgg,lb,kcsl from spda_v "
                    "where code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape '' and ckcode=:ckcode",
                    {{"ckcode", "ck"}},
                    cols({{"code", "商品编码"},
                          {"name", "商品名称"},
                          {"lb", "类别"},
                          {"pfj", "批发价"},
                          {"kcsl", "库存数量"},
                          {"barcode", "条形码"},
                          {"mainghs", "主供货商"},
                          {"jldw", "单位"},
                          {"bzgg", "包装规格"}}),
                    goodsWrites("dj", "pfj") + LineWrites{{"kcsl", "kcsl"}, {"jhj", "jhj"}}
                        + zeroed({"js", "ss", "sl", "sui", "je"}),
                },
            .changeNumber = {"Txgxschdh", "修改销售出货单号"},
            .findDocument = {"Txschdcx", "查找销售出货单", "select * from xschcx_v", kSalesFindColumns,
                             "\\Software\\server\\xschdcx"},
            .missingGoods = MissingGoods::Silent,
            .lastPriceStatement = kLastPrice,
            // Each line against the stock of its goods in the warehouse, first line first.
            .approveCheckStatement = "select spname from xsch002 a where sl>(select kcsl from spkcda b "
                                     "where a.spcode=b.spcode and ckcode=:ckcode) and code=:code order by id limit 1",
            .approveCheckParameters = {{"ckcode", "ck"}},
            .approveCheckMessage = "出货量大于库存量.商品：",
            .priceDialog = "Txschxzdj",
        },
        {
            .className = "Txsthd",
            .printKind = "Tdyxsthd",
            .headerTable = "XSTH001",
            .lineTable = "XSTH002",
            .creatorColumn = "kdr",
            .initialValues = {{"fplx", "增值税发票"}},
            .initialState = "未审核",
            .finalState = "审核入账",
            .editors =
                {
                    {"Ed1", "单  号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    {"Ed3", "客  户：", E::LookUp, "kh", 0, "KHDA", "code", "name", nullptr, partyColumns()},
                    {"Ed5", "退入仓：", E::LookUp, "ck", 0, "CKDA", "code", "name", nullptr, warehouseColumns()},
                    invoiceTypeEditor(),
                    salesmanEditor(),
                    {"Ed7", "备注：", E::Text, "bz", 200, nullptr, nullptr, nullptr, nullptr, {}, true},
                },
            .lineColumns = tradeLineColumns(false, false, "销售单号"),
            .arithmetic = Arithmetic::GoodsLines,
            .typedCodeStatement = "select * from spda where code=:code or barcode=:barcode "
                                  "order by case when code=:code then 0 else 1 end, code limit 1",
            .typedCodeWrites = goodsWrites("dj", "pfj") + LineWrites{{"jhj", "jhj"}}
                               + zeroed({"js", "ss", "sl", "sui", "je"}),
            .goodsCheckStatement = kGoodsCheck,
            .totalStatement = "update XSTH001 set zje=(SELECT coalesce(sum(je), 0) from XSTH002 where code=:code) "
                              "where code=:code",
            .printHeaderStatement = "select * from xsth001 where code=:code",
            .printLinesStatement = "select * from xsth002 where code=:code order by id",
            .approveRoute = ApproveRoute::Dialog,
            .approveDialog = "Txsthshrz",
            .pullDialog = "Txsthxzchd",
            .selectRequirements = {{"ck", "请选择进货仓."}},
            .pullRequirements = {{"ck", "请选择出货仓."}},
            .approveRequirements = {{"kh", "请选择客户."}, {"ck", "请选择退入仓."}, {"ywy", "请选择业务员."}},
            .selectGoods =
                {
                    "Txsthxzsp",
                    "选择货品--销售退货单",
                    "\\Software\\server\\xsthxzsp",
                    "select * from spda where sybz = 1 and code like :code escape '' and name like :name escape '' "
                    "and barcode like :barcode escape ''",
                    {},
                    archiveGoodsColumns(),
                    goodsWrites("dj", "lsj") + LineWrites{{"jhj", "jhj"}} + zeroed({"js", "ss", "sl", "sui", "je"}),
                },
            .changeNumber = {"Txgxsthdh", "修改销售退货单号"},
            .findDocument = {"Txsthdcx", "查找销售退货单", "select * from xsthcx_v", kSalesFindColumns,
                             "\\Software\\server\\xsthdcx"},
            .redLabels = true,
            .missingGoods = MissingGoods::Silent,
            .lastPriceStatement = kLastPrice,
            .pullCaption = "调销售单",
            .priceDialog = "Txsthxzdj",
        },
        // Settlements: purchase payments and sales collections.
        settlementKind({
            "Tcgfkd",
            "Tdycgfkd",
            "CGFK001",
            "CGFK002",
            "单  号：",
            "ghs",
            "供货商：",
            "GHSDA",
            partyColumns(),
            "请选择供货商.",
            "采购单号",
            "select code, zje, yfje from cgshcx_v where ghs = :party and zt = '审核入账' "
            "and zje > coalesce(yfje, 0) order by code",
            "CGSH001",
            "CGSH001bak",
            "select * from cgfk001 where code=:code",
            "select * from cgfk002 where code=:code order by id",
            {"Txgcgfkdh", "修改付款单号"},
            {"Tcgfkdcx", "查找采购付款单", "select * from CGFKCX_V",
             cols({{"code", "单号"},
                   {"ghsname", "供货商"},
                   {"fkfs", "付款方式"},
                   {"fkje", "付款金额"},
                   {"ryname", "业务员"},
                   {"kdrq", "开单日期"},
                   {"czyname", "开单人"},
                   {"zt", "单据状态"},
                   {"bz", "备注"}}),
             ""},
        }),
        settlementKind({
            "Txsskd",
            "Tdyxsskd",
            "XSSK001",
            "XSSK002",
            "单 号：",
            "kh",
            "客 户：",
            "KHDA",
            partyColumns(),
            "请选择客户.",
            "销售单号",
            "select code, zje, yfje from xschcx_v where kh = :party and zt = '审核入账' "
            "and zje > coalesce(yfje, 0) order by code",
            "XSCH001",
            "XSCH001bak",
            "select * from xssk001 where code=:code",
            "select * from xssk002 where code=:code order by id",
            {"Txgxsskdh", "修改收款单号"},
            // The view names the salesman's name ywy (there is no ryname).
            {"Txsskdcx", "查找销售收款单", "select * from xsskcx_v",
             cols({{"code", "单号"},
                   {"khname", "客户名称"},
                   {"fkfs", "付款方式"},
                   {"fkje", "付款金额"},
                   {"ysk", "预收款"},
                   {"ywy", "业务员"},
                   {"kdrq", "开单日期"},
                   {"czyname", "开单人"},
                   {"zt", "单据状态"},
                   {"bz", "备注"}}),
             ""},
        }),
    };
    // The reference stays valid until the program ends, and the list is const. This lets
    // command(), lineColumn() and findDocumentKind() work with pointers and references into it
    // instead of copies.
    return kinds;
}

// Accepts either the class name or the form name of a kind, both without regard to case, so
// "TCGRKD" finds Tcgrkd. The kinds are tried in table order and the first match wins, so a new
// kind should not reuse a name of an earlier one. The result points into the static table and must
// not be deleted.
const DocumentKind *findDocumentKind(const QString &name)
{
    for (const DocumentKind &k : documentKinds())
        if (name.compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0
            || name.compare(k.formName(), Qt::CaseInsensitive) == 0)
            return &k;
    // An unknown name is not treated as an error here; the caller has to check for null before
    // using the kind.
    return nullptr;
}

// Splits a text of the form key, separator, value. A text without the separator serves as both
// halves, so a value that is its own key need be written only once: "a" gives ("a", "a"), and an
// empty text gives two empty halves. Nothing is trimmed, so spaces around the separator stay in
// the result.
QPair<QString, QString> splitPair(const QString &pair, QChar separator)
{
    // Only the first separator counts; later ones stay in the second half. With '=' as separator,
    // "a=b=c" gives ("a", "b=c").
    const qsizetype at = pair.indexOf(separator);
    // Position 0 is a real match, hence the test for less than zero: "=b" gives an empty first
    // half and "b", not the whole text twice.
    if (at < 0)
        return {pair, pair};
    // The + 1 skips the separator itself. When it is the last character, mid() starts at the end
    // of the text and returns an empty string, so "a=" gives ("a", "").
    return {pair.left(at), pair.mid(at + 1)};
}

}  // namespace server
