/*
 * Describes the stock documents as data for a shared document window: tables, header editors, line
 * columns, SQL statements and approval rules. A StockSpec holds what differs between documents,
 * stockKind expands it into a full DocumentKind, and buildKinds then adjusts the kinds that stray
 * from the common pattern. stockKinds builds the list once, and findStockKind searches it by name.
 * The strings must agree with each other: a field named in an editor, a write or a parameter has
 * to exist in the statement or table it refers to.
 */
#include "StockKinds.h"

#include "server/common/DocumentRows.h"

namespace server::stock {

namespace {

using namespace documentrows;
using platform::GridColumn;

using E = HeaderEditor::Type;
using T = LineColumn::Typing;

const QList<GridColumn> kWarehouseColumns = cols({{"code", "仓库代码"},
                                                  {"name", "仓库名称"},
                                                  {"dz", "地址"},
                                                  {"dh", "电话"},
                                                  {"cz", "传真"},
                                                  {"lxr", "联系人"},
                                                  {"bz", "备注"}});

// Builds a look-up editor over the warehouse table CKDA that identifies a warehouse by code and
// name. The header field is a parameter because a transfer keeps two warehouses in dcck and drck
// where the other kinds have one in ck. The values are positional, so they depend on the member
// order of HeaderEditor.
HeaderEditor warehouseEditor(const char *name, const char *label, const char *field)
{
    return {name, label, E::LookUp, field, 0, "CKDA", "code", "name", nullptr, kWarehouseColumns};
}

HeaderEditor remarkEditor()
{
    return {"Ed7", "备注：", E::Text, "bz", 250, nullptr, nullptr, nullptr, nullptr, {}, true};
}

// Goods lines priced at the cost price, without tax.
QList<LineColumn> stockLineColumns(bool stockColumn)
{
    // Packages, quantity and amount carry a sum; loose units and price do not. The columns typed
    // WhileHeaderSaved are the ones whose change would alter the document, while the goods name
    // stays typable. Unit, package size and amount give no typing and keep the default of their
    // helper.
    QList<LineColumn> columns = {
        textLine("spcode", "货品编码", 15, T::WhileHeaderSaved),
        textLine("spname", "货品名称", 100, T::Yes),
        textLine("jldw", "单位", 10),
        numberLine("bzgg", "包装", {.scale = 4}),
        numberLine("js", "件数", {.places = 2, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("ss", "散数", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("sl", "数量", {.places = 2, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("jhj", "成本价", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("je", "金额", {.places = 2, .sum = true}),
    };
    // Only the transfer asks for this column, and it must then also fill kcsl from its statements.
    if (stockColumn)
        columns.append(numberLine("kcsl", "库存数量", {.scale = 0}));
    return columns;
}

// Where the select-goods window of a kind takes its goods from.
enum class Goods {
    WarehouseStock,  // stock rows of the document's warehouse
    CombinedStock,   // the same, combined goods only
    InUse,           // the goods archive, goods in use
};

// Both stock statements need :ckcode besides the three patterns, so a kind using them must supply
// a header parameter for it; the archive statement takes none. Their column names differ as well,
// spcode and spname against code and name, which is why stockKind picks matching columns and
// writes for each.
const char *selectStatement(Goods goods)
{
    switch (goods) {
    case Goods::WarehouseStock:
        return "select spcode, spname, kcsl, lb, jldw, bzgg, barcode, jhj, jqj from spkcda_v "
               "where ckcode=:ckcode and spcode like :code escape '' and spname like :name escape '' "
               "and barcode like :barcode escape ''";
    case Goods::CombinedStock:
        return "select spcode, spname, kcsl, lb, jldw, bzgg, barcode, jhj, jqj from spkcda_v "
               "where ckcode=:ckcode and zhsp = 1 and spcode like :code escape '' and spname like :name escape '' "
               "and barcode like :barcode escape ''";
    case Goods::InUse:
        return "select code, name, lb, jldw, bzgg, barcode, jhj, lsj, hyj, pfj, jqj, cxbz, cxj, zhsp, czsp, czspbm, "
               "kcsx, kcxx from spda where sybz = 1 and code like :code escape '' and name like :name escape '' "
               "and barcode like :barcode escape ''";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return nullptr;
}

// The keys are the columns of the two spkcda_v statements above and have to change together with
// them.
const QList<GridColumn> kStockListColumns = cols({{"spcode", "商品编码"},
                                                  {"spname", "商品名称"},
                                                  {"kcsl", "库存数量"},
                                                  {"lb", "类别"},
                                                  {"jldw", "单位"},
                                                  {"bzgg", "包装"},
                                                  {"barcode", "条形码"},
                                                  {"jhj", "进货价"},
                                                  {"jqj", "加权价"}});
// Shared by the find windows of the requisition, the return, the assembly and the disassembly.
// Warehouse and salesman each appear twice under one caption, first as code and then as name.
const QList<GridColumn> kFindColumns = cols({{"code", "单号"},
                                             {"kdrq", "开单日期"},
                                             {"ck", "仓库"},
                                             {"ckname", "仓库"},
                                             {"ywy", "业务员"},
                                             {"ywyname", "业务员"},
                                             {"dkr", "操作员编码"},
                                             {"bz", "备注"}});

// A typed goods code or barcode: the goods code first where a text is one
// goods' code and another's barcode.
constexpr const char *kTypedInArchive =
    "select code, name, jldw, jhj, bzgg from spda where code=:code or barcode=:barcode "
    "order by case when code=:code then 0 else 1 end, code limit 1";
// Fills a line with the goods at cost price and sets packages, loose units, quantity and amount to
// zero, so choosing other goods on a used line leaves no figures of the previous goods behind.
// `code` and `name` are the source columns, which depend on the statement: "code" and "name" from
// spda, "spcode" and "spname" from spkcda_v.
LineWrites stockLineWrites(const char *code, const char *name)
{
    return goodsWrites("jhj", "jhj", code, name) + zeroed({"js", "ss", "sl", "je"});
}

// The part of a document kind that varies. It is filled by position in buildKinds, so moving or
// inserting a member shifts the meaning of every list there; neighbouring strings of the same type
// would still compile.
struct StockSpec
{
    const char *className;
    const char *printKind;
    const char *headerTable;
    const char *lineTable;
    const char *printHeader;  // the print window's header and line statements
    const char *printLines;
    HeaderEditor warehouse;
    const char *warehouseMessage;
    Goods goods;
    SelectGoodsKind selectGoods;  // class, caption, layout path
    ChangeNumberKind changeNumber;
    FindDocumentKind findDocument;
};

// The row shared by the stock documents with one warehouse.
DocumentKind stockKind(const StockSpec &spec)
{
    // A copy to complete: the specs leave statement, columns and writes empty, and these are
    // filled here from the goods source.
    SelectGoodsKind select = spec.selectGoods;
    select.statement = selectStatement(spec.goods);
    // The archive has no warehouse, so this branch sets no header parameter.
    if (spec.goods == Goods::InUse) {
        select.columns = archiveGoodsColumns();
        select.writes = stockLineWrites("code", "name");
    } else {
        // Feeds :ckcode of the statement from the header field ck. A kind whose warehouse field
        // has another name must replace this, as the transfer does.
        select.headerParameters = {{"ckcode", "ck"}};
        select.columns = kStockListColumns;
        select.writes = stockLineWrites("spcode", "spname");
    }
    // Typed codes are looked up in spda for every kind that keeps this default, whatever the
    // select window uses, so typing is not bound to the stock of the chosen warehouse. The editor
    // order matters to callers that insert at a fixed index: number, date, warehouse, salesman,
    // remark.
    return {
        .className = spec.className,
        .printKind = spec.printKind,
        .headerTable = spec.headerTable,
        .lineTable = spec.lineTable,
        .creatorColumn = "dkr",
        .initialValues = {},
        .initialState = "未审核",
        .finalState = "审核入账",
        .editors = {{"Ed1", "单  号：", E::Number, "code", 20},
                    {"Ed2", "开单日期：", E::Date, "kdrq"},
                    spec.warehouse,
                    salesmanEditor("业务员："),
                    remarkEditor()},
        .lineColumns = stockLineColumns(false),
        .arithmetic = Arithmetic::StockLines,
        .typedCodeStatement = kTypedInArchive,
        .typedCodeParameters = {},
        .typedCodeWrites = stockLineWrites("code", "name"),
        .typedCodeSilent = true,
        .goodsCheckStatement = kGoodsCheck,
        .totalStatement = nullptr,
        .printHeaderStatement = spec.printHeader,
        .printLinesStatement = spec.printLines,
        .approveRoute = ApproveRoute::OwnCommand,
        .approveRequirements = {{"ck", spec.warehouseMessage}, {"ywy", "请选择业务员."}},
        .absentCommands = {"N4"},
        .staffEnterMovesOn = true,
        .selectGoods = select,
        .changeNumber = spec.changeNumber,
        .findDocument = spec.findDocument,
    };
}

// Kinds that fit the pattern are appended directly; the others are held in a variable, changed and
// then appended. The list stores a copy, so a change made after the append would have no effect.
QList<DocumentKind> buildKinds()
{
    QList<DocumentKind> kinds;

    // Warehouse transfer: two warehouses; lines keep the source warehouse's stock.
    DocumentKind transfer = stockKind({
        "TCKDD",
        "Tdyckdd",
        "CKDD001",
        "CKDD002",
        "select * from ckdd001 where code=:code",
        "select * from ckdd002 where code=:code order by id",
        warehouseEditor("Ed3", "调出仓：", "dcck"),
        nullptr,
        Goods::WarehouseStock,
        {"TCKDDxzsp", "选择货品--仓库对调单", "\\Software\\server\\ckddxzsp", nullptr, {}, {}, {}},
        {"Txgckddh", "修改仓库对调单号"},
        {"Tckddcx", "查找仓库对调单", "select * from ckddcx_v",
         cols({{"code", "单号"},
               {"kdrq", "开单日期"},
               {"dkr", "操作员编码"},
               {"dcck", "调出仓库"},
               {"dcckname", "调出仓库"},
               {"drck", "调入仓库"},
               {"drckname", "调入仓库"},
               {"ywy", "业务员"},
               {"name", "业务员"},
               {"bz", "备注"}}),
         "\\Software\\server\\ckddcx"},
    });
    // Index 3 is just behind the source warehouse and before the salesman, so the two warehouses
    // stand together.
    transfer.editors.insert(3, warehouseEditor("Ed5", "调 入 仓：", "drck"));
    // Replaces the common columns with the same set plus the stock quantity.
    transfer.lineColumns = stockLineColumns(true);
    // Unlike the archive look-up this reads the goods together with their stock in one warehouse.
    // If the typed text is the code of goods A and the barcode of goods B, A sorts as 0 and B as
    // 1, and the limit keeps A.
    transfer.typedCodeStatement =
        "select code, name, jldw, jhj, bzgg, kcsl from spda_v "
        "where (code=:code or barcode=:barcode) and ckcode=:ckcode "
        "order by case when code=:code then 0 else 1 end, code limit 1";
    // The stock shown is that of the warehouse the goods leave, not of the one they enter.
    transfer.typedCodeParameters = {{"ckcode", "dcck"}};
    // The common writes know nothing of kcsl; without this the added stock column would stay
    // unfilled for typed codes. The select window needs the same addition below.
    transfer.typedCodeWrites.append(LineWrite{"kcsl", "kcsl"});
    // Overrides the parameter set by stockKind, because a transfer has no editor for ck.
    transfer.selectGoods.headerParameters = {{"ckcode", "dcck"}};
    transfer.selectGoods.writes.append(LineWrite{"kcsl", "kcsl"});
    // Replaces the common list, which asks for ck and would carry the null message of this spec.
    // The third entry names a second field and so concerns the pair: source and target must
    // differ. It follows the two entries that require each warehouse to be chosen.
    transfer.approveRequirements = {{"dcck", "请选择调出仓库."},
                                    {"drck", "请选择调入仓库."},
                                    {"dcck", "调出仓库和调入仓库不能相同.", "drck"},
                                    {"ywy", "请选择业务员."}};
    kinds.append(transfer);

    // Direct receipt. It is the one kind that selects from the goods archive, so goods without a
    // stock row in the receiving warehouse can still be entered.
    kinds.append(stockKind({
        "Tsprk",
        "Tdysprk",
        "SPRK001",
        "SPRK002",
        "select * from sprk001 where code=:code",
        "select * from sprk002 where code=:code order by id",
        warehouseEditor("Ed3", "入库仓：", "ck"),
        "请选择入库仓.",
        Goods::InUse,
        {"Tsprkxzsp", "选择货品--直接入库单", "\\Software\\server\\sprkxzsp", nullptr, {}, {}, {}},
        {"Txgsprkdh", "修改直接入库号"},
        {"Tsprkdcx", "查找直接入库单", "select * from sprkcx_v",
         cols({{"code", "单号"},
               {"kdrq", "开单日期"},
               {"ck", "仓库编码"},
               {"ckname", "仓库名称"},
               {"ywy", "业务员"},
               {"ywyname", "业务员"},
               {"dkr", "操作员编码"},
               {"bz", "备注"}}),
         "\\Software\\server\\sprkcx"},
    }));
    // Material requisition: the select window offers the stock rows of the issuing warehouse,
    // bound through ck.
    kinds.append(stockKind({
        "Tlld",
        "Tdylld",
        "CKLL001",
        "CKLL002",
        "select * from ckll001 where code=:code",
        "select * from ckll002 where code=:code order by id",
        warehouseEditor("Ed3", "出料仓：", "ck"),
        "请选择出料仓.",
        Goods::WarehouseStock,
        {"Tlldxzsp", "选择货品--领料单", "\\Software\\server\\lldxzsp", nullptr, {}, {}, {}, false, true},
        {"Txglldh", "修改领料号"},
        {"Tlldcx", "查找领料单", "select * from ckllcx_v", kFindColumns, "\\Software\\server\\lldcx"},
    }));
    // Material return, built like the requisition on its own tables. Its select window also lists
    // only goods that have a stock row in the chosen warehouse, here the one receiving them.
    kinds.append(stockKind({
        "Ttld",
        "Tdytld",
        "CKTL001",
        "CKTL002",
        "select * from cktl001 where code=:code",
        "select * from cktl002 where code=:code order by id",
        warehouseEditor("Ed3", "入库仓：", "ck"),
        "请选择入库仓.",
        Goods::WarehouseStock,
        {"Ttldxzsp", "选择货品--退料单", "\\Software\\server\\tldxzsp", nullptr, {}, {}, {}, false, true},
        {"Txgtldh", "修改退料单号"},
        {"Ttldcx", "查找退料单", "select * from cktlcx_v", kFindColumns, "\\Software\\server\\tldcx"},
    }));

    // Loss and gain: created as a loss; the type decides the direction.
    DocumentKind lossGain = stockKind({
        "Tsyd",
        "Tdysyd",
        "SYD001",
        "SYD002",
        "select * from syd001 where code=:code",
        "select * from syd002 where code=:code order by id",
        warehouseEditor("Ed3", "仓  库：", "ck"),
        "请选择仓库.",
        Goods::WarehouseStock,
        {"Tsydxzsp", "选择货品--损溢单", "\\Software\\server\\sydxzsp", nullptr, {}, {}, {}},
        {"Txgsydh", "修改损溢单号"},
        {"Tsydcx", "查找损溢单", "select * from sydcx_v",
         cols({{"code", "单号"},
               {"kdrq", "开单日期"},
               {"lx", "类型"},
               {"dkr", "操作员编码"},
               {"ck", "仓库"},
               {"ckname", "仓库"},
               {"ywy", "业务员"},
               {"ywyname", "业务员"},
               {"zt", "单据状态"},
               {"bz", "备注"}}),
         "\\Software\\server\\sydcx"},
    });
    // The value must be one of the pick items below, spelled the same, for the editor to show it.
    lossGain.initialValues = {{"lx", "报损"}};
    // Goes between warehouse and salesman. Each pick item is two characters, within the maximum
    // length of 4.
    lossGain.editors.insert(3, HeaderEditor{.name = "ED5",
                                            .label = "类  型：",
                                            .type = E::Pick,
                                            .field = "lx",
                                            .maxLength = 4,
                                            .pickItems = {QStringLiteral("报损"), QStringLiteral("报溢")}});
    // Put first, so the requirements run type, warehouse, salesman.
    lossGain.approveRequirements.prepend({"lx", "请选择类型."});
    kinds.append(lossGain);

    // Assembly: the select window is narrowed to goods with zhsp = 1 in the chosen warehouse.
    kinds.append(stockKind({
        "Tspzzd",
        "Tdyspzzd",
        "SPZZ001",
        "SPZZ002",
        "select * from spzz001 where code=:code",
        "select * from spzz002 where code=:code order by id",
        warehouseEditor("Ed3", "仓  库：", "ck"),
        "请选择出料仓.",
        Goods::CombinedStock,
        {"Tspzzxzsp", "选择货品--货品组装单", "\\Software\\server\\spzzxzsp", nullptr, {}, {}, {}},
        {"Txgspzzdh", "修改货品组装单号"},
        {"Tspzzdcx", "查找货品组装单", "select * from spzzcx_v", kFindColumns, "\\Software\\server\\spzzdcx"},
    }));
    // Disassembly: the same goods source and find columns as the assembly, with its own tables and
    // view.
    kinds.append(stockKind({
        "Tspcxd",
        "Tdyspcxd",
        "SPCX001",
        "SPCX002",
        "select * from spcx001 where code=:code",
        "select * from spcx002 where code=:code order by id",
        warehouseEditor("Ed3", "仓  库：", "ck"),
        "请选择出料仓.",
        Goods::CombinedStock,
        {"Tspcxxzsp", "选择货品--货品拆卸单", "\\Software\\server\\spcxxzsp", nullptr, {}, {}, {}},
        {"Txgspcxdh", "修改商品拆卸单号"},
        {"Tspcxdcx", "查找货品拆卸单", "select * from spcxcx_v", kFindColumns, "\\Software\\server\\spcxdcx"},
    }));

    // The count document: counted quantities at the retail price; no staff member.
    DocumentKind count = stockKind({
        "Tpdlr",
        "Tdypdlrd",
        "SPSJ001",
        "SPSJ002",
        "select * from spsj001 where code=:code",
        "select * from spsj002 where code=:code order by id",
        warehouseEditor("Ed3", "盘点仓：", "ck"),
        "请选择入库仓.",
        Goods::WarehouseStock,
        {"Tpdlrxzsp", "选择货品--商品盘点", "\\Software\\server\\pdlrxzsp", nullptr, {}, {}, {}},
        {"Txgpdlrdh", "修改盘点单号"},
        {"Tpdlrcx", "查找盘点单", "select * from spsjcx_v",
         cols({{"code", "单号"},
               {"kdrq", "开单日期"},
               {"ck", "仓库"},
               {"ckname", "仓库"},
               {"dkr", "操作员编码"},
               {"bz", "备注"}}),
         "\\Software\\server\\pdlrcx"},
    });
    // The common editors without the salesman. The requirements have to be replaced to match,
    // otherwise approval would ask for a field that cannot be entered here.
    count.editors = {{"Ed1", "单  号：", E::Number, "code", 20},
                     {"Ed2", "开单日期：", E::Date, "kdrq"},
                     warehouseEditor("Ed3", "盘点仓：", "ck"),
                     remarkEditor()};
    // Differs from the common columns in three ways: only packages are summed, the price is
    // captioned as a plain unit price, and a barcode column is added that both sets of writes
    // below must fill.
    count.lineColumns = {
        textLine("spcode", "货品编码", 15, T::WhileHeaderSaved),
        textLine("spname", "货品名称", 100, T::Yes),
        textLine("jldw", "单位", 10),
        numberLine("bzgg", "包装", {.scale = 4}),
        // Packages follow the lock too: typing them would change an approved count.
        numberLine("js", "件数", {.places = 2, .typing = T::WhileHeaderSaved, .sum = true}),
        numberLine("ss", "散数", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("sl", "数量", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("jhj", "单价", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("je", "金额", {.places = 2}),
        textLine("barcode", "条型码", 20),
    };
    // Asks for up to two rows, where the other look-ups stop at one, so that a text matching
    // several goods can be told from a unique match. No order is given because neither row is
    // preferred.
    count.typedCodeStatement =
        "select code, name, jldw, bzgg, lsj, barcode from spda "
        "where code=:code or barcode=:barcode limit 2";
    count.typedCodeUnique = true;
    // The line's price field jhj receives the retail price lsj here, not the cost price. The
    // source names are left to their defaults, which fit the code and name columns of spda.
    count.typedCodeWrites = goodsWrites("jhj", "lsj") + LineWrites{{"barcode", "barcode"}}
                            + zeroed({"js", "ss", "sl", "je"});
    // Replaces the common statement but keeps its :ckcode parameter from ck. The retail price is
    // fetched for the writes below although the column list does not show it.
    count.selectGoods.statement =
        "select spcode, spname, lb, jldw, bzgg, barcode, lsj from spkcda_v "
        "where ckcode=:ckcode and spcode like :code escape '' "
        "and spname like :name escape '' and barcode like :barcode escape ''";
    count.selectGoods.columns = cols({{"spcode", "商品编码"},
                                      {"spname", "商品名称"},
                                      {"lb", "类别"},
                                      {"jldw", "单位"},
                                      {"bzgg", "包装"},
                                      {"barcode", "条形码"}});
    // The same writes as for a typed code, except that the goods code and name come from the
    // spkcda_v columns.
    count.selectGoods.writes = goodsWrites("jhj", "lsj", "spcode", "spname") + LineWrites{{"barcode", "barcode"}}
                               + zeroed({"js", "ss", "sl", "je"});
    // Drops the salesman requirement along with its editor.
    count.approveRequirements = {{"ck", "请选择入库仓."}};
    kinds.append(count);

    // The stock correction: corrected quantities, no goods selection, no find.
    DocumentKind correction = stockKind({
        "Tkcgz",
        "Tdykcgzd",
        "KCGZ001",
        "KCGZ002",
        "select * from kcgz001 where code=:code",
        "select * from kcgz002 where code=:code order by id",
        warehouseEditor("Ed3", "仓  库：", "ck"),
        "请选择仓库.",
        Goods::WarehouseStock,
        {},
        {"Txgkcgzdh", "修改库存更正单号"},
        {},
    });
    // The standard order of editors, repeated to give the salesman another label.
    correction.editors = {{"Ed1", "单  号：", E::Number, "code", 20},
                          {"Ed2", "开单日期：", E::Date, "kdrq"},
                          warehouseEditor("Ed3", "仓  库：", "ck"),
                          salesmanEditor("业 务 员："),
                          remarkEditor()};
    // Only the goods code and the corrected quantity are typed here; the goods name gets no
    // typing, unlike in the other kinds. There is no price or amount, so the arithmetic has to be
    // replaced as well.
    correction.lineColumns = {
        textLine("spcode", "货品编码", 15, T::WhileHeaderSaved),
        textLine("spname", "货品名称", 100),
        textLine("jldw", "单位", 10),
        numberLine("bzgg", "包装", {.scale = 4}),
        numberLine("kcsl", "库存数量", {.places = 2}),
        numberLine("gzsl", "更正数量", {.places = 2, .typing = T::WhileHeaderSaved}),
        numberLine("yksl", "盈亏数量", {.places = 2, .sum = true}),
    };
    // The common stock arithmetic works on packages, price and amount, which these lines lack;
    // this one belongs to kcsl, gzsl and yksl.
    correction.arithmetic = Arithmetic::Correction;
    // A double-click in the lines opens the correction query.
    correction.lineQuery = "Tkcgzdcx";
    // Reads the book stock of one warehouse along with the goods. Goods for which spda_v has no
    // row in that warehouse are not found.
    correction.typedCodeStatement =
        "select code, name, jldw, bzgg, kcsl from spda_v "
        "where (code=:code or barcode=:barcode) and ckcode=:ckcode "
        "order by case when code=:code then 0 else 1 end, code limit 1";
    // Binds :ckcode to the document's warehouse; the common kind leaves this list empty since its
    // look-up needs no warehouse.
    correction.typedCodeParameters = {{"ckcode", "ck"}};
    // A filled line shows the difference of corrected 0 to the book stock.
    correction.typedCodeWrites = {{"spcode", "code"},
                                  {"spname", "name"},
                                  {"jldw", "jldw"},
                                  {"bzgg", "bzgg"},
                                  {"kcsl", "kcsl"},
                                  {"gzsl", nullptr, LineWrite::From::Zero},
                                  {"yksl", "kcsl", LineWrite::From::Negated}};
    // Replaces the common list, so N4 has to be repeated. A filled line with a book stock of 12
    // starts with gzsl 0 and yksl -12.
    correction.absentCommands = {"N4", "N9", "N11", "N13"};
    // Needed although the spec left it empty: stockKind has already put a statement, columns and
    // writes into it. The find description passes through stockKind unchanged and is still empty.
    correction.selectGoods = {};
    kinds.append(correction);
    return kinds;
}

}  // namespace

// The stock document kinds in a fixed order, shared by all callers and not to be modified.
const QList<DocumentKind> &stockKinds()
{
    // Built on the first call from constants at namespace scope. A call from a static initialiser
    // of another source file could come before those constants exist, so the first call belongs
    // after the start of main.
    static const QList<DocumentKind> kinds = buildKinds();
    return kinds;
}

// Finds a kind by its class name or its form name, ignoring case. The pointer refers into the
// static list: it stays valid until the program ends and must not be deleted. Null means that no
// stock document has this name.
const DocumentKind *findStockKind(const QString &name)
{
    // The first match in list order wins, so names have to be unique across both spellings.
    for (const DocumentKind &k : stockKinds())
        if (name.compare(QLatin1String(k.className), Qt::CaseInsensitive) == 0
            || name.compare(k.formName(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

}  // namespace server::stock
