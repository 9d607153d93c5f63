/*
 * Describes the archives as data: one table for the list windows and one for the record editors,
 * each built on first use and then handed out by reference. The find functions search a table by
 * class name. A list kind names its editor by class name too, so its editor text has to match a
 * className in the other table. Where two archives are alike, the second starts as a copy of the
 * first, and whatever is not set again is carried over.
 */
#include "ArchiveKinds.h"

#include "server/common/GridRows.h"

namespace master {

namespace {

using platform::GridColumn;

using server::gridrows::day;
using server::gridrows::num;

// Toggles named N4, N5, … in the order of the columns.
QList<ArchiveToggle> togglesOf(const QList<GridColumn> &columns)
{
    // The sixteen staff columns become N4 to N19, just short of that list's preview item N20. One
    // more column would take the name N20 as well.
    QList<ArchiveToggle> toggles;
    int n = 4;
    for (const GridColumn &c : columns)
        toggles.append({QStringLiteral("N%1").arg(n++), c.label, {c.field}});
    return toggles;
}

// Customers and suppliers share the columns; their labels differ.
QList<GridColumn> partyColumns(const QStringList &l)
{
    // The labels are taken by position, so the list needs all eleven in this order: code, name,
    // region, contact, telephone, fax, address, opening balance, balance, remark, date.
    return {GridColumn("code", l[0], 70),  GridColumn("name", l[1], 180), GridColumn("dq", l[2], 90),
            GridColumn("lxr", l[3], 70),   GridColumn("lxdh", l[4], 100), GridColumn("cz", l[5], 100),
            GridColumn("lxdz", l[6], 180), num("qc", qPrintable(l[7])),   num("ye", qPrintable(l[8])),
            GridColumn("bz", l[9], 150),   day("rq", qPrintable(l[10]))};
}

// The party toggles in the menu's order: code … contact address, then the
// opening balance, the balance, the date and the remark.
QList<ArchiveToggle> partyToggles(const QStringList &l)
{
    // The numbers are names of menu items and not positions, so they do not rise evenly here.
    // Labels keep the order of partyColumns(): the date takes l[10] and the remark l[9], although
    // the date comes first in this menu.
    return {{"N4", l[0], {"code"}}, {"N5", l[1], {"name"}}, {"N6", l[2], {"dq"}},    {"N7", l[3], {"lxr"}},
            {"N8", l[4], {"lxdh"}}, {"N9", l[5], {"cz"}},   {"N10", l[6], {"lxdz"}}, {"N12", l[7], {"qc"}},
            {"N14", l[8], {"ye"}},  {"N13", l[10], {"rq"}}, {"N11", l[9], {"bz"}}};
}

// Takes the list by value and marks that copy, so the caller's columns keep their own setting.
QList<GridColumn> readOnly(QList<GridColumn> columns)
{
    for (GridColumn &c : columns)
        c.readOnly = true;
    return columns;
}

// Kept apart from the other list kinds for its length: it has its own toggles, where one entry can
// cover two columns, and the only lookup.
ArchiveListKind goodsListKind()
{
    ArchiveListKind sp;
    sp.className = "Tspdawh";
    sp.caption = "货品档案";
    sp.table = "SPDA";
    sp.editor = "Teditsp";
    sp.layoutPath = "\\Software\\server\\spdawh";
    sp.printTitle = "货品档案表";
    sp.archiveWord = "货品档案";
    // The order here is the order of the columns in the grid. mainghs holds the supplier's code,
    // while ghsname is filled through the lookup set further down.
    sp.columns = {GridColumn("code", "货品编码", 90),
                  GridColumn("name", "货品名称", 180),
                  GridColumn("lb", "类别", 90),
                  GridColumn("jldw", "计量单位", 60),
                  GridColumn("bzgg", "包装规格", 60).withFormat("0"),
                  GridColumn("barcode", "条码", 110),
                  GridColumn("cd", "产地", 80),
                  GridColumn("mainghs", "供货商编码", 70),
                  GridColumn("ghsname", "供货商名称", 150),
                  num("jhj", "含税进价"),
                  GridColumn("suilu", "进价税率", 60).withFormat("0"),
                  num("wsjj", "无税进价"),
                  num("lsj", "零售价"),
                  num("hyj", "会员价"),
                  num("pfj", "批发价"),
                  num("jqj", "加权价"),
                  num("cxj", "促销价"),
                  GridColumn("cxbz", "是否促销", 50).asFlag(),
                  GridColumn("sybz", "是否使用", 50).asFlag(),
                  GridColumn("zhsp", "组合货品", 50).asFlag(),
                  GridColumn("kcsx", "库存上限", 60).withFormat("0"),
                  GridColumn("kcxx", "库存下限", 60).withFormat("0"),
                  GridColumn("bz", "备注", 150)};
    // Written out and not made by togglesOf(), because 主供货商 switches the supplier's code and name
    // together and several captions differ from the column headings. The place of origin, cd, has
    // no entry.
    const QList<std::pair<QString, QStringList>> toggles = {{"货品代码", {"code"}},
                                                            {"货品名称", {"name"}},
                                                            {"货品类别", {"lb"}},
                                                            {"计量单位", {"jldw"}},
                                                            {"包装规格", {"bzgg"}},
                                                            {"条形码", {"barcode"}},
                                                            {"主供货商", {"mainghs", "ghsname"}},
                                                            {"含税进价", {"jhj"}},
                                                            {"进价税率", {"suilu"}},
                                                            {"无税进价", {"wsjj"}},
                                                            {"零售价", {"lsj"}},
                                                            {"会员价", {"hyj"}},
                                                            {"批发价", {"pfj"}},
                                                            {"加权价", {"jqj"}},
                                                            {"促销价", {"cxj"}},
                                                            {"是否促销", {"cxbz"}},
                                                            {"是否使用", {"sybz"}},
                                                            {"组合货品", {"zhsp"}},
                                                            {"库存上限", {"kcsx"}},
                                                            {"库存下限", {"kcxx"}},
                                                            {"备注", {"bz"}}};
    // The 21 entries become N4 to N24 in this order, so inserting one in the middle renames all
    // that follow.
    int n = 4;
    for (const auto &[caption, fields] : toggles)
        sp.toggles.append({QStringLiteral("N%1").arg(n++), caption, fields});
    sp.previewItem = "N2";
    // For each goods row the supplier whose code equals mainghs is looked up in ghsda, and its
    // name appears as ghsname.
    sp.lookups = {{"ghsname", "ghsda", "code", "name", "mainghs"}};
    return sp;
}

QList<ArchiveListKind> buildListKinds()
{
    // These lists are read by index in partyColumns() and partyToggles(), so a label moved here
    // lands on another column without any error.
    const QStringList customer = {"客户编码", "客户名称", "所属地区", "联系人", "联系电话", "传真",
                                  "联系地址", "期初欠款", "欠款",     "备注",   "建档日期"};
    // Differs from the headings in the first label only: the menu says 客户代号 where the grid says
    // 客户编码.
    const QStringList customerToggles = {"客户代号", "客户名称", "所属地区", "联系人", "联系电话", "传真",
                                         "联系地址", "期初欠款", "欠款",     "备注",   "建档日期"};
    const QStringList supplier = {"代号",     "名称",     "所属地区", "联系人", "联系电话", "传真",
                                  "联系地址", "期初余额", "余额",     "备注",   "建档日期"};
    QList<ArchiveListKind> kinds;

    ArchiveListKind kh;
    kh.className = "Tkhdawh";
    kh.caption = "客户档案";
    kh.table = "KHDA";
    kh.editor = "Teditkh";
    kh.layoutPath = "\\Software\\server\\khdawh";
    kh.printTitle = "客户档案表";
    kh.archiveWord = "客户档案";
    kh.columns = partyColumns(customer);
    kh.toggles = partyToggles(customerToggles);
    kh.previewItem = "N15";
    kinds.append(kh);

    // Starts as a copy of the customers. Both lists of labels are replaced, while settings not
    // repeated here, such as the preview item N15, stay those of the customers.
    ArchiveListKind ghs = kh;
    ghs.className = "Tghsdawh";
    ghs.caption = "供货商档案";
    ghs.table = "GHSDA";
    ghs.editor = "Teditghs";
    ghs.layoutPath = "\\Software\\server\\ghsdawh";
    ghs.printTitle = "供货商档案";
    ghs.archiveWord = "供货商档案";
    // Suppliers use one set of labels for both headings and menu, where customers need two.
    ghs.columns = partyColumns(supplier);
    ghs.toggles = partyToggles(supplier);
    ghs.headerLeft = false;
    kinds.append(ghs);

    ArchiveListKind ck;
    ck.className = "Tckda";
    ck.caption = "仓库档案";
    ck.table = "CKDA";
    ck.editor = "Teditck";
    ck.layoutPath = "\\Software\\server\\ghskccx";
    ck.printTitle = "仓库档案表";
    ck.archiveWord = "仓库档案";
    // readOnly() marks every column, so cells of this grid are not for typing and changes go
    // through the record editor.
    ck.columns = readOnly({GridColumn("code", "代号", 70), GridColumn("name", "名称", 180),
                           GridColumn("dz", "地址", 180), GridColumn("dh", "电话", 100), GridColumn("cz", "传真", 100),
                           GridColumn("lxr", "联系人", 70), GridColumn("bz", "备注", 150)});
    ck.previewItem = "N3";
    ck.multiSelect = false;
    kinds.append(ck);

    ArchiveListKind ry;
    ry.className = "Tryda";
    ry.caption = "人员档案";
    ry.table = "RYDA";
    ry.editor = "Teditry";
    ry.layoutPath = "\\Software\\server\\ryda";
    ry.printTitle = "人员档案表";
    ry.archiveWord = "人员档案";
    ry.columns = readOnly({GridColumn("code", "编号", 60), GridColumn("name", "姓名", 80), GridColumn("bm", "部门", 80),
                           GridColumn("xb", "性别", 40), day("csrq", "出生日期"), GridColumn("xl", "学历", 50),
                           GridColumn("dh", "电话", 100), GridColumn("zz", "住址", 150),
                           GridColumn("sfzhm", "身份证", 140), day("rzrq", "入职日期"), GridColumn("zw", "职务", 50),
                           num("jbgz", "基本工资"), GridColumn("ywybz", "业务员", 50).asFlag(),
                           GridColumn("zzbz", "在职", 40).asFlag(), GridColumn("fgzbz", "发工资", 50).asFlag(),
                           GridColumn("bz", "备注", 150)});
    // Made from the finished columns, so this must stay below the assignment above; the captions
    // are then the column headings.
    ry.toggles = togglesOf(ry.columns);
    ry.previewItem = "N20";
    ry.printTemplate = true;
    kinds.append(ry);

    ArchiveListKind hy;
    hy.className = "Thydawh";
    hy.caption = "会员档案";
    hy.table = "HYDA";
    hy.editor = "Tedithy";
    hy.layoutPath = "\\Software\\server\\hydawh";
    hy.printTitle = "会员档案表";
    hy.archiveWord = "会员档案";
    hy.columns = {GridColumn("code", "会员编码", 110),
                  GridColumn("name", "会员名称", 120),
                  GridColumn("lxdh", "联系电话", 100),
                  GridColumn("lxdz", "联系地址", 180),
                  day("zcrq", "注册日期"),
                  day("yxq", "有效期"),
                  GridColumn("bz", "备注", 150)};
    // No toggles are set for members, so their description offers no menu entries for showing or
    // hiding columns.
    hy.previewItem = "N2";
    hy.multiSelect = false;
    hy.groupItems = false;
    kinds.append(hy);

    kinds.append(goodsListKind());
    return kinds;
}

// Customers and suppliers share these nine editors and differ in three labels. The list's balance
// ye and date rq have no editor here, so the user cannot change them in this dialog. The closing
// {} is the list of pick items, which none of these fields uses.
QList<EditField> partyFields(const QString &codeLabel, const QString &nameLabel, const QString &qcLabel)
{
    return {{"dxDBEdit1", FieldKind::Text, "code", codeLabel, {}},
            {"dxDBEdit2", FieldKind::Text, "name", nameLabel, {}},
            {"dxDBButtonEdit1", FieldKind::Region, "dq", "所属地区：", {}},
            {"dxDBEdit3", FieldKind::Text, "lxdz", "地    址：", {}},
            {"dxDBEdit4", FieldKind::Text, "lxdh", "联系电话：", {}},
            {"dxDBEdit5", FieldKind::Text, "cz", "传    真：", {}},
            {"dxDBEdit6", FieldKind::Text, "lxr", "联 系 人：", {}},
            {"dxDBEdit7", FieldKind::Text, "bz", "备    注：", {}},
            {"dxDBCurrencyEdit1", FieldKind::Currency, "qc", qcLabel, {}}};
}

ArchiveEditKind goodsEditKind()
{
    ArchiveEditKind sp;
    sp.className = "Teditsp";
    sp.caption = "货品档案";
    sp.table = "SPDA";
    sp.code = CodeRule::Generated;
    // The first candidate is this base plus the number of rows: with 250 goods it is 100250.
    // Unlike for customers, no upper limit is set here.
    sp.codeBase = 100000;
    // The fields that need more than the five values of the short form are built as variables
    // first and then put in their places in the list below.
    EditField weighing{"dxDBPickEdit2", FieldKind::PickList, "czsp", "秤重方式：", {"重计", "数计"}};
    // Paired with the items by position: 重计 stores 1 and 数计 stores 0.
    weighing.values = {1, 0};
    weighing.emptyIsNull = false;  // the till reads the flag: always 0 or 1
    EditField rate{"dxDBPickEdit1", FieldKind::PickList, "suilu", "税   率：", {"17"}};
    // 17 is only a suggestion; another rate can be typed.
    rate.freeText = true;
    EditField supplier{"Ed3", FieldKind::Lookup, "mainghs", "主供货商：", {}};
    // The seven columns and the seven labels below match by position, so they must be changed
    // together. The dialog also asks for code and name by name, so both have to stay in the
    // statement.
    supplier.statement = "SELECT code, name, dq, lxr, lxdh, cz, lxdz FROM ghsda ORDER BY code";
    // The supplier archive's own labels.
    supplier.labels = {"代号", "名称", "所属地区", "联系人", "联系电话", "传真", "联系地址"};
    // In two columns the 21 fields with labels fill eleven grid rows from left to right, the
    // remark standing alone in the last one. The three flags share a row below. Moving an entry
    // therefore shifts every later one to the other side.
    sp.fields = {{"dxDBEdit1", FieldKind::Text, "code", "货品代码：", {}},
                 {"dxDBEdit2", FieldKind::Text, "name", "货品名称：", {}},
                 {"dxDBButtonEdit1", FieldKind::Category, "lb", "货品类别：", {}},
                 {"dxDBEdit3", FieldKind::Text, "jldw", "计量单位：", {}},
                 {"dxDBEdit4", FieldKind::Whole, "bzgg", "包装规格= 1×", {}},
                 {"dxDBButtonEdit2", FieldKind::CategoryText, "barcode", "条    码：", {}},
                 {"dxDBEdit10", FieldKind::Text, "cd", "产    地：", {}},
                 supplier,
                 {"dxDBEdit6", FieldKind::Currency, "jhj", "含税进价：", {}},
                 rate,
                 {"dxDBEdit15", FieldKind::Currency, "wsjj", "无税进价：", {}},
                 {"dxDBEdit7", FieldKind::Currency, "lsj", "零 售 价：", {}},
                 {"dxDBEdit8", FieldKind::Currency, "hyj", "会 员 价：", {}},
                 {"dxDBEdit9", FieldKind::Currency, "pfj", "批 发 价：", {}},
                 {"dxDBEdit11", FieldKind::Currency, "cxj", "促 销 价：", {}},
                 {"dxDBEdit14", FieldKind::Currency, "jqj", "加 权 价：", {}},
                 {"dxDBEdit12", FieldKind::Whole, "kcsx", "库存上限：", {}},
                 {"dxDBEdit13", FieldKind::Whole, "kcxx", "库存下限：", {}},
                 {"dxDBEdit5", FieldKind::Whole, "qckc", "期初库存：", {}},
                 weighing,
                 {"dxDBEdit16", FieldKind::Text, "bz", "备    注：", {}},
                 {"dxDBCheckEdit4", FieldKind::Check, "cxbz", "是否促销", {}},
                 {"dxDBCheckEdit1", FieldKind::Check, "zhsp", "是否组合货品", {}},
                 {"dxDBCheckEdit2", FieldKind::Check, "sybz", "是否使用", {}}};
    // The code is missing here on purpose: a blank one is generated at the save.
    sp.required = {{"name", "请输入货品名称."}, {"lb", "请输入货品类别."}, {"mainghs", "请输入主供货商."}};
    sp.duplicateMessage = "输入资料有错,不能保存.";
    sp.refusedMessage = "输入资料有错,不能保存.";
    sp.copyButton = true;
    sp.copyCaption = "复制&W";
    // code and barcode are left out because each must differ from the source row. pybm is left out
    // too, as the dialog derives it from the copied name.
    sp.copyFields = {"name", "mainghs", "lb",  "jldw", "czsp", "zhsp", "sybz",
                     "bzgg", "jhj",     "lsj", "hyj",  "pfj",  "kcxx", "kcsx"};
    sp.columns = 2;
    // Besides numbering a row as soon as it is added, this puts the copy button before the insert
    // button and sends the focus to the name.
    sp.codeOnInsert = true;
    // A new item starts as 数计, not combined and in use, so these three flags hold a value even if
    // the user never touches them.
    sp.insertDefaults = {{"czsp", 0}, {"zhsp", 0}, {"sybz", 1}};
    // Has to name a field of the list above, since the dialog finds the editor and the label to
    // hide by this name.
    sp.openingStockField = "qckc";
    // The text is also the switch: an archive that leaves it empty gets no barcode check.
    sp.uniqueBarcodeMessage = "条码重复,请重新输入.";
    sp.pinyin = true;
    // Relies on the fields jhj, suilu and wsjj, whose names are fixed in the dialog's arithmetic.
    sp.taxArithmetic = true;
    sp.combinedGoods = true;
    return sp;
}

QList<ArchiveEditKind> buildEditKinds()
{
    QList<ArchiveEditKind> kinds;

    ArchiveEditKind kh;
    kh.className = "Teditkh";
    kh.caption = "客户档案";
    kh.table = "KHDA";
    kh.code = CodeRule::Generated;
    kh.codeBase = 10000;
    // Base and limit together keep generated codes at five digits: 12 customers give 10012, and
    // past 99999 the user is asked to type a code.
    kh.codeLimit = 99999;
    kh.fields = partyFields("客户代号：", "客户名称：", "期初欠款：");
    kh.required = {{"name", "请输入客户名称."}, {"dq", "请输入客户所属地区."}};
    kh.duplicateMessage = "客户代号和名称不能有重复.";
    kinds.append(kh);

    // Carries over the customers' rule for codes, base and limit. Numbers are still counted
    // separately, because they follow the rows of the kind's own table.
    ArchiveEditKind ghs = kh;
    ghs.className = "Teditghs";
    ghs.caption = "供货商档案";
    ghs.table = "GHSDA";
    ghs.fields = partyFields("供货商代号：", "供货商名称：", "期初余额：");
    ghs.required = {{"name", "请输入供货商名称."}, {"dq", "请输入供货商所属地区."}};
    ghs.duplicateMessage = "供货商代号和名称不能有重复.";
    // Acts on the dataset's change to the insert state, so the focus reaches the code even when
    // typing began the new row.
    ghs.focusCodeOnInsert = true;
    kinds.append(ghs);

    // No required fields and no generated code: a blank code is stored as null and left to the
    // table to refuse, after which the duplicate message is shown.
    ArchiveEditKind ck;
    ck.className = "Teditck";
    ck.caption = "仓库档案";
    ck.table = "CKDA";
    ck.fields = {{"dxDBEdit1", FieldKind::Text, "code", "仓库代号：", {}},
                 {"dxDBEdit2", FieldKind::Text, "name", "仓库名称：", {}},
                 {"dxDBEdit3", FieldKind::Text, "dz", "地    址：", {}},
                 {"dxDBEdit4", FieldKind::Text, "dh", "联系电话：", {}},
                 {"dxDBEdit5", FieldKind::Text, "cz", "传    真：", {}},
                 {"dxDBEdit6", FieldKind::Text, "lxr", "联 系 人：", {}},
                 {"dxDBEdit7", FieldKind::Text, "bz", "备    注：", {}}};
    ck.duplicateMessage = "仓库代号和名称不能有重复.";
    kinds.append(ck);

    ArchiveEditKind ry;
    ry.className = "Teditry";
    ry.caption = "人员档案";
    ry.table = "RYDA";
    // The pick lists here have no separate values, so the dialog hands over the texts alone. The
    // three flags go to their own row, and the remark written after them still follows the salary
    // without a gap.
    ry.fields = {{"dxDBEdit1", FieldKind::Text, "code", "人员编号：", {}},
                 {"dxDBEdit2", FieldKind::Text, "name", "人员姓名：", {}},
                 {"dxDBButtonEdit1", FieldKind::Department, "bm", "所属部门：", {}},
                 {"dxDBPickEdit1", FieldKind::PickList, "xb", "性    别：", {"男", "女"}},
                 {"dxDBDateEdit1", FieldKind::Date, "csrq", "出生日期：", {}},
                 {"dxDBPickEdit2",
                  FieldKind::PickList,
                  "xl",
                  "学    历：",
                  {"小学", "中学", "高中", "技校", "中专", "大专", "本科", "硕士", "博士"}},
                 {"dxDBEdit3", FieldKind::Text, "dh", "电    话：", {}},
                 {"dxDBEdit4", FieldKind::Text, "zz", "住    址：", {}},
                 {"dxDBEdit5", FieldKind::Text, "sfzhm", "身 份 证：", {}},
                 {"dxDBDateEdit2", FieldKind::Date, "rzrq", "入职日期：", {}},
                 {"dxDBPickEdit3", FieldKind::PickList, "zw", "职    务：", {"职员", "主管", "主任", "经理"}},
                 {"dxDBCalcEdit1", FieldKind::Calculator, "jbgz", "基本工资：", {}},
                 {"dxDBCheckEdit1", FieldKind::Check, "ywybz", "业务员", {}},
                 {"dxDBCheckEdit2", FieldKind::Check, "zzbz", "在职", {}},
                 {"dxDBCheckEdit3", FieldKind::Check, "fgzbz", "发工资", {}},
                 {"dxDBEdit6", FieldKind::Text, "bz", "备    注：", {}}};
    // Staff codes are typed and not generated, so the code is required here, unlike for customers,
    // suppliers and goods.
    ry.required = {{"code", "请输入人员代号."}, {"name", "请输入人员名称."}, {"bm", "请输入人员所属部门."}};
    ry.duplicateMessage = "人员编码和名称不能有重复.";
    ry.copyButton = true;
    ry.copyFields = staffCopyFields();
    ry.focusCodeOnInsert = true;
    kinds.append(ry);

    ArchiveEditKind hy;
    hy.className = "Tedithy";
    hy.caption = "会员档案";
    hy.table = "HYDA";
    hy.fields = {{"dxDBEdit1", FieldKind::Text, "code", "会员编号：", {}},
                 {"dxDBEdit2", FieldKind::Text, "name", "会员名称：", {}},
                 {"dxDBEdit3", FieldKind::Text, "lxdh", "联系电话：", {}},
                 {"dxDBEdit4", FieldKind::Text, "lxdz", "联系地址：", {}},
                 {"dxDBDateEdit1", FieldKind::Date, "zcrq", "注册日期：", {}},
                 {"dxDBDateEdit2", FieldKind::Date, "yxq", "有 效 期：", {}},
                 {"dxDBEdit5", FieldKind::Text, "bz", "备    注：", {}}};
    // Member codes are typed as well, so a blank one is caught by this message before anything is
    // sent to the database.
    hy.required = {{"code", "请输入会员代号."}, {"name", "请输入会员名称."}};
    hy.duplicateMessage = "会员编号不能有重复.";
    kinds.append(hy);

    kinds.append(goodsEditKind());
    return kinds;
}

}  // namespace

// A static inside the function is built on the first call, once even when several threads call it,
// and does not depend on the order in which other files set up their globals.
const QList<ArchiveListKind> &archiveListKinds()
{
    static const QList<ArchiveListKind> kinds = buildListKinds();
    return kinds;
}

// Ignores case in the class name. The pointer leads into the constant static list, so it stays
// valid and must not be deleted; null means no such kind.
const ArchiveListKind *findArchiveListKind(const QString &className)
{
    for (const ArchiveListKind &k : archiveListKinds())
        if (k.className.compare(className, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const QList<ArchiveEditKind> &archiveEditKinds()
{
    static const QList<ArchiveEditKind> kinds = buildEditKinds();
    return kinds;
}

// Works like findArchiveListKind() on the other table. The dialog's constructor treats null as a
// mistake in the calling code, so a name that may be unknown should be looked up here first.
const ArchiveEditKind *findArchiveEditKind(const QString &className)
{
    for (const ArchiveEditKind &k : archiveEditKinds())
        if (k.className.compare(className, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// Every staff column except code and name. Both are required, so after a copy the user has to type
// them before the row can be saved, while the required department bm comes along with the copy.
const QStringList &staffCopyFields()
{
    static const QStringList fields = {"xb", "bm",   "xl",   "zw",    "zz",   "dh",    "sfzhm",
                                       "bz", "csrq", "rzrq", "ywybz", "zzbz", "fgzbz", "jbgz"};
    return fields;
}

}  // namespace master
