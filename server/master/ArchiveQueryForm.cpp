/*
 * Provides search windows over the goods, supplier, customer and member archives, each described
 * by an entry of one table of kinds. The constructor turns the entry into filter editors, buttons,
 * an optional tree and a grid that starts without rows. A query gathers the filled editors and the
 * chosen tree node into one SELECT with bound values, and showResult puts its Dataset under the
 * grid in place of the former one. The goods buttons for changing and for labels read that result
 * and pass it on to other windows, so they have nothing to pass on until a query has succeeded.
 */
#include "ArchiveQueryForm.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "ArchiveListForm.h"
#include "Tspjqdy.h"
#include "platform/Assert.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/common/GridRows.h"
#include "server/common/ParentKeyTreeModel.h"

using platform::GridColumn;
using platform::MessageBox;

namespace master {

namespace {

// The amounts of the archive queries, 80 wide.
GridColumn money(const char *field, const char *label) { return server::gridrows::num(field, label, false, 80); }

// Shared by the supplier and customer kinds, so both of their sources must have every field named
// here.
QList<GridColumn> partyColumns()
{
    return {GridColumn("code", "代号", 70),
            GridColumn("name", "名称", 180),
            GridColumn("dq", "所属地区", 90),
            GridColumn("lxr", "联系人", 70),
            GridColumn("lxdh", "联系电话", 100),
            GridColumn("cz", "传真", 100),
            GridColumn("lxdz", "联系地址", 180),
            money("qc", "期初"),
            money("ye", "余额"),
            GridColumn("bz", "备注", 150)};
}

QList<ArchiveQueryKind> build()
{
    QList<ArchiveQueryKind> kinds;

    ArchiveQueryKind sp;
    sp.className = "Tcxspda";
    sp.caption = "商品档案查询";
    sp.source = "spda";
    sp.printTitle = "商品档案表";
    // This path ends in spdawh rather than in a name taken from className, as the other kinds do.
    // Changing it would detach the window from the layout already stored there.
    sp.layoutPath = "\\Software\\server\\spdawh";
    // The editors appear from top to bottom in this order and their conditions follow it, so Edit3
    // stands above Edit2 whatever the numbers suggest.
    sp.filters = {{"Edit1", "商品编码：", "code", true, false},
                  {"Edit3", "条形码：", "barcode", false, false},
                  {"Edit2", "商品名称：", "name", false, false},
                  {"Edit4", "供货商编码：", "mainghs", true, false},
                  {"Edit5", "拼音名称：", "pybm", false, true}};
    sp.tree = SubtreeFilter::Tree::Category;
    sp.treeColumn = "lb";
    // Each field goes into the SELECT by name, so it must exist in the source. The field code is
    // needed in every kind, as results are sorted by it when the grid has no sort of its own.
    sp.columns = {GridColumn("code", "商品编号", 90),
                  GridColumn("name", "商品名称", 180),
                  GridColumn("lb", "商品类别", 90),
                  GridColumn("jldw", "单位", 50),
                  GridColumn("bzgg", "包装规格", 60).withFormat("0"),
                  GridColumn("barcode", "条形码", 110),
                  GridColumn("cd", "产地", 80),
                  GridColumn("mainghs", "供货商编码", 70),
                  money("jhj", "含税进价"),
                  GridColumn("suilu", "进价税率", 60).withFormat("0"),
                  money("wsjj", "无税进价"),
                  money("lsj", "零售价"),
                  money("hyj", "会员价"),
                  money("pfj", "批发价"),
                  money("jqj", "加权价"),
                  money("cxj", "促销价"),
                  GridColumn("cxbz", "是否促销", 50).asFlag(),
                  GridColumn("sybz", "是否使用", 50).asFlag(),
                  GridColumn("zhsp", "组合商品", 50).asFlag(),
                  GridColumn("kcsx", "库存上限", 60).withFormat("0"),
                  GridColumn("kcxx", "库存下限", 60).withFormat("0"),
                  GridColumn("bz", "备注", 150)};
    // Adds the buttons 修改, Excel and 打印标签.
    sp.goods = true;
    kinds.append(sp);

    ArchiveQueryKind ghs;
    ghs.className = "Tghsdacx";
    ghs.caption = "供货商档案查询";
    ghs.source = "ghsda_v";
    ghs.printTitle = "供货商档案表";
    ghs.layoutPath = "\\Software\\server\\ghsdacx";
    ghs.filters = {{"Edit1", "供货商编码：", "code", true, false},
                   {"Edit3", "供货商名称：", "name", false, false},
                   {"Edit2", "联系人：", "lxr", false, false}};
    ghs.tree = SubtreeFilter::Tree::Region;
    ghs.treeColumn = "dq";
    ghs.columns = partyColumns();
    kinds.append(ghs);

    // Starts as a copy of the finished supplier kind and keeps its tree, tree column and grid
    // columns, so a change to those above reaches the customers too. The copy has to come after
    // ghs is filled.
    ArchiveQueryKind kh = ghs;
    kh.className = "Tkhdacx";
    kh.caption = "客户档案查询";
    kh.source = "khda";
    kh.printTitle = "客户档案表";
    kh.layoutPath = "\\Software\\server\\khdacx";
    kh.filters = {{"Edit1", "客户编码：", "code", true, false},
                  {"Edit3", "客户名称：", "name", false, false},
                  {"Edit2", "联系人：", "lxr", false, false}};
    kinds.append(kh);

    // No tree is set for members, so the window shows the grid alone and the query gets no subtree
    // condition.
    ArchiveQueryKind hy;
    hy.className = "Thydacx";
    hy.caption = "会员档案查询";
    hy.source = "hyda";
    hy.printTitle = "会员档案表";
    hy.layoutPath = "\\Software\\server\\hydacx";
    hy.filters = {{"Edit1", "会员卡号：", "code", true, false},
                  {"Edit3", "会员名称：", "name", false, false},
                  {"Edit2", "联系电话：", "lxdh", false, false}};
    hy.columns = {GridColumn("code", "会员编码", 110),
                  GridColumn("name", "会员名称", 120),
                  GridColumn("lxdh", "联系电话", 100),
                  GridColumn("lxdz", "联系地址", 180),
                  GridColumn("zcrq", "注册日期", 90).withFormat("yyyy-MM-dd"),
                  GridColumn("yxq", "有效期", 90).withFormat("yyyy-MM-dd"),
                  GridColumn("bz", "备注", 150)};
    kinds.append(hy);
    return kinds;
}

// Letter case of the class name does not matter. An unknown name is a programming error; the
// return after the assertion hands back the first kind, goods.
const ArchiveQueryKind &kindOf(const QString &className)
{
    for (const ArchiveQueryKind &k : archiveQueryKinds())
        if (k.className.compare(className, Qt::CaseInsensitive) == 0)
            return k;
    SHOP_ASSERT(false);
    return archiveQueryKinds().first();
}

}  // namespace

// Not file-local, unlike the helper of the same name in the list window; the constructor below
// reaches it as master::button from outside the namespace.
QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption);
QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

const QList<ArchiveQueryKind> &archiveQueryKinds()
{
    // Built on the first call and kept until the program ends, so references into the list stay
    // valid.
    static const QList<ArchiveQueryKind> kinds = build();
    return kinds;
}

}  // namespace master

ArchiveQueryForm::ArchiveQueryForm(const QString &className, AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_kind(master::kindOf(className))
{
    setObjectName(m_kind.formName());
    setWindowTitle(m_kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    // The editor's name is the key under which filterConditions finds it again, so it must be
    // unique within a kind; with a repeated name the later editor would replace the earlier one in
    // m_filters.
    for (const master::QueryFilter &f : m_kind.filters) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(f.editor);
        form->addRow(f.label, edit);
        m_filters.insert(f.editor, edit);
        // Enter runs the query and selects the text for the next one.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            Button1Click();
            edit->selectAll();
        });
    }
    top->addLayout(form);
    auto *buttons = new QVBoxLayout;
    connect(master::button(this, buttons, "Button1", "查询"), &QPushButton::clicked, this,
            &ArchiveQueryForm::Button1Click);
    connect(master::button(this, buttons, "Button2", "打印"), &QPushButton::clicked, this,
            &ArchiveQueryForm::Button2Click);
    if (m_kind.goods) {
        connect(master::button(this, buttons, "Button3", "修改"), &QPushButton::clicked, this,
                &ArchiveQueryForm::Button3Click);
        connect(master::button(this, buttons, "Button4", "Excel"), &QPushButton::clicked, this,
                &ArchiveQueryForm::Button4Click);
        connect(master::button(this, buttons, "Button5", "打印标签"), &QPushButton::clicked, this,
                &ArchiveQueryForm::Button5Click);
    }
    buttons->addStretch();
    top->addLayout(buttons);
    top->addStretch();
    layout->addLayout(top);

    auto *split = new QSplitter(this);
    if (m_kind.tree) {
        const bool category = *m_kind.tree == SubtreeFilter::Tree::Category;
        m_treeModel = new ParentKeyTreeModel(
            category ? ParentKeyTreeModel::Table{"lbda", "lbid", "lbname", "sjlbid", "类别名称"}
                     : ParentKeyTreeModel::Table{"dqda", "dqid", "dqname", "sjdqid", "地区名称"},
            this);
        m_tree = new QTreeView(split);
        m_tree->setObjectName(QStringLiteral("dxDBTreeList1"));
        // The model goes in before currentChanged is connected below, because setModel gives the
        // view a new selection model and a connection to the former one would be lost.
        m_tree->setModel(m_treeModel);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        QSqlError error;
        // A failed load is reported and the window still opens; while no node is chosen, queries
        // run on the filters alone.
        if (!m_treeModel->load(context.db(), &error))
            MessageBox::databaseError(this, error);
        m_tree->expandAll();
        // The node chosen is the current one, clicked or reached with the keys.
        connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { dxDBTreeList1Click(current); });
        // The first node is chosen from the start.
        const QModelIndex first = m_treeModel->index(0, 0);
        // The direct call records the node even if it was already current and no signal came. As a
        // result the very first query is already limited to this node's subtree, provided the node
        // has a key.
        if (first.isValid()) {
            m_tree->setCurrentIndex(first);
            dxDBTreeList1Click(first);
        }
    }
    m_grid = new platform::DataGrid(split);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    QList<GridColumn> columns = m_kind.columns;
    for (GridColumn &c : columns)
        c.readOnly = true;
    m_grid->setColumns(columns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    split->addWidget(m_grid);
    // The grid is the last pane, index 1 beside a tree and index 0 without one, and takes the
    // extra width when the window grows.
    split->setStretchFactor(split->count() - 1, 1);
    layout->addWidget(split, 1);
    // No query has run yet; the grid gets its first Dataset from showResult.
    m_grid->setLayoutPath(m_kind.layoutPath);
}

// An invalid index or a node without a key leaves the former choice in m_node, so the next query
// still uses that one.
void ArchiveQueryForm::dxDBTreeList1Click(const QModelIndex &index)
{
    if (index.isValid() && ParentKeyTreeModel::hasKey(index))
        m_node = ParentKeyTreeModel::keyOf(index);
}

// Does nothing for a kind without a tree or for an unknown key. It only moves the choice; the
// caller has to run the query itself.
void ArchiveQueryForm::chooseNode(int key)
{
    const QModelIndex index = m_treeModel ? m_treeModel->indexOfKey(key) : QModelIndex();
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    dxDBTreeList1Click(index);
}

void ArchiveQueryForm::Button1Click()
{
    QVariantMap values;
    // Kept apart from the call below because queryStatement fills values as a side effect. As two
    // arguments of one call their order would be open, and showResult could receive an empty map.
    const QString statement = queryStatement(&values);
    showResult(statement, values);
}

// Returns the conditions and adds their bound values to the map under matching names. Numbers go
// to filled editors only: with the first and third filled, they become p0 and p1. Text marked
// anywhere is wrapped, so "kl" searches for "%kl%"; other text is passed as typed and, without a
// wildcard, matches whole values only.
QStringList ArchiveQueryForm::filterConditions(QVariantMap *values) const
{
    QStringList conditions;
    int n = 0;
    for (const master::QueryFilter &f : m_kind.filters) {
        QString text = m_filters.value(f.editor)->text();
        // Only codes lose their outer blanks; in the other editors a lone blank counts as text and
        // adds a condition.
        if (f.code)
            text = text.trimmed();
        // An empty editor adds no condition (LIKE '%' would drop the NULLs).
        if (text.isEmpty())
            continue;
        const QString name = QStringLiteral("p%1").arg(n++);
        conditions << f.column + QStringLiteral(" LIKE :") + name + QStringLiteral(" ESCAPE ''");
        values->insert(name, f.anywhere ? u'%' + text + u'%' : text);
    }
    // The subtree's values join the same map, where an equal name would overwrite an earlier one,
    // so its placeholders must differ from p0, p1 and so on.
    if (m_kind.tree && m_node) {
        const SubtreeFilter subtree(*m_kind.tree);
        conditions << subtree.condition(m_kind.treeColumn);
        values->insert(subtree.values(*m_node));
    }
    return conditions;
}

// Table and column names come from the kind and are placed in the text directly, while what the
// user typed travels only in values. Without conditions the WHERE part is left out and the whole
// source is read.
QString ArchiveQueryForm::queryStatement(QVariantMap *values) const
{
    const QStringList conditions = filterConditions(values);
    QStringList fields;
    for (const GridColumn &c : m_kind.columns)
        fields << c.field;
    return QStringLiteral("SELECT %1 FROM %2%3")
        .arg(fields.join(QStringLiteral(", ")), m_kind.source,
             conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
}

void ArchiveQueryForm::showResult(const QString &statement, const QVariantMap &values)
{
    platform::Dataset *result = platform::Dataset::query(m_context.db(), statement, values, this);
    result->setObjectName(QStringLiteral("ADOQuery1"));
    // A sort the user has set on the grid carries over to the new result; otherwise the rows are
    // sorted by code.
    result->setSort(m_grid->sortKeys().isEmpty() ? QList<platform::SortKey>{{QStringLiteral("code")}}
                                                 : m_grid->sortKeys());
    if (!result->open()) {
        // The grid keeps its former result.
        MessageBox::databaseError(this, result->lastError());
        // Nothing refers to the new Dataset yet, so it can be deleted at once.
        delete result;
        return;
    }
    // The grid moves to the new result before the old one is given up, so it is never bound to a
    // deleted Dataset. deleteLater puts the deletion off until control is back in the event loop,
    // after handlers still running have finished.
    m_grid->setDataset(result);
    if (m_result)
        m_result->deleteLater();
    m_result = result;
}

platform::GridPrintOptions ArchiveQueryForm::printOptions() const
{
    platform::GridPrintOptions options;
    options.title = m_kind.printTitle;
    return options;
}

void ArchiveQueryForm::Button2Click() { platform::GridPrintExport::preview(m_grid, printOptions(), this); }

void ArchiveQueryForm::Button3Click()
{
    // The goods archive command with its rights test; then its editor on the
    // focused goods. A step that fails ends it without a word.
    if (!m_result || m_result->isEmpty())
        return;
    const QString code = m_result->text(QStringLiteral("code"));
    // The cast gives null both when the command returns nothing and when it returns another kind
    // of window.
    auto *list = qobject_cast<ArchiveListForm *>(m_context.runCommand(QStringLiteral("N20")));
    // Also ends here when the goods have been deleted since the query ran. The editor works on the
    // list window's own Dataset, so this result shows a change only after the next query.
    if (!list || !list->locateCode(code))
        return;
    list->editCurrent();
}

void ArchiveQueryForm::Button4Click()
{
    platform::GridPrintExport::exportRows(m_grid, platform::GridPrintExport::Format::Excel, printOptions(), this);
}

void ArchiveQueryForm::Button5Click()
{
    // The command runs before the result is tested, so the label window can open even when there
    // are no goods to hand over.
    auto *tags = qobject_cast<Tspjqdy *>(m_context.runCommand(QStringLiteral("N113")));
    if (!tags || !m_result)
        return;
    QList<QVariantMap> rows;
    const QSqlRecord fields = m_result->fields();
    // Takes every row of the result, not just the focused one, as a map from field name to value;
    // the names are those of the kind's columns in the SELECT.
    for (int row = 0; row < m_result->rowCount(); ++row) {
        QVariantMap values;
        for (int i = 0; i < fields.count(); ++i)
            values.insert(fields.fieldName(i), m_result->valueAt(row, i));
        rows.append(values);
    }
    tags->appendGoods(rows);
}

void ArchiveQueryForm::closeEvent(QCloseEvent *event)
{
    // Must come before the close completes, because the window and its grid are deleted
    // afterwards.
    m_grid->saveLayout();
    QWidget::closeEvent(event);
}
