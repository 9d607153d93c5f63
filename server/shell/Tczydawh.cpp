/*
 * Edits operator accounts on one tab and the menu rights of the selected operator on the other.
 * Both tabs depend on a single dataset over czyda: the grid and navigator change its current row,
 * and opening the rights tab first posts a pending row, then copies that row's code and name into
 * members. Ticks live only in the list until the save button replaces the operator's listed rows
 * in the menu table within one transaction. Actions that would leave a half-typed row go through
 * postRow and stop when it returns false. The built-in system operator is kept from editing and
 * deletion, and its rights may change only within a limit.
 */
#include "Tczydawh.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/PasswordHash.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::DataGrid;
using platform::Dataset;
using platform::GridColumn;
using platform::MessageBox;
using platform::MsgIcon;
using platform::NavigatorBar;
namespace sql = platform::sql;

namespace {
// Has to be spelt exactly like its entry in rightsNames(). saveRights looks for this text among
// the ticked items, so a mismatch would make it refuse every save for the system operator.
const QString OperatorRight = u"操作员档案"_s;

// The rights list: two columns, each half the width, so no name is cut.
class TwoColumnList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    // Runs on every resize, so the cells always follow the current viewport width.
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class handles the event first; the cell size is then worked out from the
        // viewport.
        QListWidget::resizeEvent(event);
        // A viewport 522 wide gives cells of (522 - 2) / 2 = 260, so two take 520 and the spare
        // pixels keep the second from wrapping to a new line. The height is the font height plus 6
        // but at least 20: a font height of 12 gives 20, one of 16 gives 22.
        setGridSize(QSize((viewport()->width() - 2) / 2, qMax(20, fontMetrics().height() + 6)));
    }
};
}  // namespace

// Each text is both the caption in the list and the value stored in menu.menuname. Changing one
// here detaches the rights already stored under the old text: loadRights no longer ticks them and
// saveRights no longer deletes them. The order is the display order. No name may contain a line
// feed, because saveRights joins the names with that character and the database splits them on it.
const QStringList &Tczydawh::rightsNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names = {
        u"企业档案"_s,
        u"仓库档案"_s,
        u"地区档案"_s,
        u"客户档案"_s,
        u"客户档案查询"_s,
        u"供货商档案"_s,
        u"供货商档案查询"_s,
        u"会员档案"_s,
        u"会员档案查询"_s,
        u"部门档案"_s,
        u"人员档案"_s,
        u"操作员档案"_s,
        u"货品类别档案"_s,
        u"货品资料档案"_s,
        u"货品资料查询"_s,
        u"货品价签打印"_s,
        u"合并货品档案"_s,
        u"销售订单"_s,
        u"销售出货"_s,
        u"销售退货"_s,
        u"采购订单"_s,
        u"采购收货"_s,
        u"采购退货"_s,
        u"仓库对调"_s,
        u"直接进仓"_s,
        u"货品组装"_s,
        u"货品拆卸"_s,
        u"货品损溢"_s,
        u"领料单"_s,
        u"退料单"_s,
        u"库存更正单"_s,
        u"建立盘点清单"_s,
        u"打印盘点报表"_s,
        u"录入实盘数据"_s,
        u"实盘数据入账"_s,
        u"盘点盈亏查询"_s,
        u"数据转结"_s,
        u"销售收款单"_s,
        u"应收款汇总"_s,
        u"采购付款单"_s,
        u"应付款汇总"_s,
        u"按客户查销售"_s,
        u"客户类别销售"_s,
        u"客户地区销售"_s,
        u"批发时段销售查询"_s,
        u"货品销售汇总表"_s,
        u"货品销售明细表"_s,
        u"销售订单执行情况"_s,
        u"货品采购汇总表"_s,
        u"货品采购明细表"_s,
        u"采购订单执行情况"_s,
        u"当前库存报表"_s,
        u"库存金额报表"_s,
        u"分类库存报表"_s,
        u"库存预警报表"_s,
        u"时段销售图表"_s,
        u"商品销售图表"_s,
        u"分类销售图表"_s,
        u"按供货商查进货"_s,
        u"按供货商查销售"_s,
        u"按供货商查库存"_s,
        u"按类别查进货"_s,
        u"销售订单查询"_s,
        u"销售出货查询"_s,
        u"销售退货查询"_s,
        u"收款单查询"_s,
        u"采购订单查询"_s,
        u"采购收货查询"_s,
        u"采购返厂查询"_s,
        u"付款单查询"_s,
        u"仓库对调查询"_s,
        u"直接进仓查询"_s,
        u"货品组装查询"_s,
        u"货品拆卸查询"_s,
        u"货品损溢查询"_s,
        u"领料单查询"_s,
        u"退料单查询"_s,
        u"盘点单查询"_s,
        u"库存更正单查询"_s,
        u"收银员档案"_s,
        u"POS机设置"_s,
        u"付款方式"_s,
        u"修改收银员密码"_s,
        u"收银员日结账"_s,
        u"收银员日结账查询"_s,
        u"销售单明细查询"_s,
        u"会员销费查询"_s,
        u"时段销售查询"_s,
        u"商品时段销售查询"_s,
        u"商品销售毛利查询"_s,
        u"商品促销管理"_s,
        u"促销商品销售查询"_s,
        u"按类别查销售"_s,
        u"查询分析器"_s,
        u"条形码重复商品查询"_s,
        u"无进价商品查询"_s,
        u"售价低于进价商品查询"_s,
    };
    return names;
}

Tczydawh::Tczydawh(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"czydawh"_s);
    setWindowTitle(u"操作员档案权限维护"_s);
    // CustomizeWindowHint shows just the title bar parts listed, which leaves out the maximise
    // button to suit the fixed size set below.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_table = new Dataset(context.db(), u"czyda"_s, this);
    // The password column stays out of the rows this window edits; N1Click resets it through a
    // separate query.
    m_table->setExcludedFields({u"pass"_s});
    m_table->setSort(u"czyid"_s);
    // Rows the window does not change: the built-in operator (Table1BeforeEdit),
    // and rows that fail its own checks before they are stored.
    m_table->setEditGuard(
        [this](int row) { return !isSystemCode(m_table->valueAt(row, m_table->fieldIndex(u"czyid"_s)).toString()); });
    // Lets a row be refused before it is stored, including when the post does not start from
    // postRow.
    m_table->setPostCheck([this] { return checkRow(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);

    // 档案
    auto *TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    dxDBGrid1 = new DataGrid(TabSheet1);
    dxDBGrid1->setObjectName(u"dxDBGrid1"_s);
    dxDBGrid1->setColumns(
        {GridColumn(u"czyid"_s, u"操作员编码"_s, 120), GridColumn(u"czyname"_s, u"操作员名称"_s, 160)});
    dxDBGrid1->setDataset(m_table);
    dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Deleting is the window's own button with its checks; the grid's delete key stays unconnected.
    dxDBGrid1->installEventFilter(this);
    // Errors from posts started by the grid get the same messages as those from the navigator.
    dxDBGrid1->setPostErrorHandler([this](const QSqlError &error) { Table1PostError(error); });
    auto *N1 = new QAction(u"清除密码"_s, dxDBGrid1);
    N1->setObjectName(u"N1"_s);
    dxDBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    dxDBGrid1->addAction(N1);

    wwDBNavigator1 = new NavigatorBar(TabSheet1);
    wwDBNavigator1->setObjectName(u"wwDBNavigator1"_s);
    wwDBNavigator1->setDataset(m_table);
    wwDBNavigator1->setVisibleButtons(NavigatorBar::Buttons(NavigatorBar::AllButtons)
                                      & ~NavigatorBar::Buttons(NavigatorBar::Delete));
    const QList<std::pair<NavigatorBar::Button, QString>> captions = {
        {NavigatorBar::First, u"第一页"_s}, {NavigatorBar::Prior, u"上一页"_s},  {NavigatorBar::Next, u"下一页"_s},
        {NavigatorBar::Last, u"最未页"_s},  {NavigatorBar::Insert, u"增加&A"_s}, {NavigatorBar::Edit, u"修改&E"_s},
        {NavigatorBar::Post, u"保存&S"_s},  {NavigatorBar::Cancel, u"取消&C"_s}, {NavigatorBar::Refresh, u"刷新&R"_s},
    };
    for (const auto &[which, caption] : captions)
        wwDBNavigator1->setCaption(which, caption);
    // The handler returns true when it has dealt with the button itself and false to let the
    // navigator carry out its normal action.
    wwDBNavigator1->setActionHandler([this](NavigatorBar::Button button) { return onNavigator(button); });
    // 删除&D is the window's own button, placed after 修改&E; 查询&Q filters the shown rows.
    auto *bar = qobject_cast<QBoxLayout *>(wwDBNavigator1->layout());
    wwDBNavigator1Button = new QToolButton(wwDBNavigator1);
    wwDBNavigator1Button->setObjectName(u"wwDBNavigator1Button"_s);
    wwDBNavigator1Button->setText(u"删除&D"_s);
    // Placed relative to the Edit button rather than at a fixed index. This needs the navigator's
    // layout to be a box layout.
    bar->insertWidget(bar->indexOf(wwDBNavigator1->button(NavigatorBar::Edit)) + 1, wwDBNavigator1Button);
    m_filterButton = new QToolButton(wwDBNavigator1);
    m_filterButton->setObjectName(u"Filter"_s);
    m_filterButton->setText(u"查询&Q"_s);
    // The position is looked up again after the first insertion. If Refresh stood at index 8
    // before the delete button went in ahead of it, it is now at 9 and this button goes to 10.
    bar->insertWidget(bar->indexOf(wwDBNavigator1->button(NavigatorBar::Refresh)) + 1, m_filterButton);

    auto *tab1 = new QVBoxLayout(TabSheet1);
    tab1->addWidget(dxDBGrid1, 1);
    tab1->addWidget(wwDBNavigator1);
    PageControl1->addTab(TabSheet1, u"档案"_s);

    // 权限
    auto *TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    CheckListBox1 = new TwoColumnList(TabSheet2);
    CheckListBox1->setObjectName(u"CheckListBox1"_s);
    CheckListBox1->setFlow(QListView::LeftToRight);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent scroll bar keeps the viewport width steady, so the two-column cell size does not
    // depend on whether the list overflows.
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const QString &name : rightsNames()) {
        auto *item = new QListWidgetItem(name, CheckListBox1);
        // Without the selectable flag a click can toggle the tick but never highlights a row.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Qt draws a check box only once an item has a check state, so the initial value is needed
        // even though loadRights sets it again.
        item->setCheckState(Qt::Unchecked);
    }
    Label2 = new QLabel(TabSheet2);
    Label2->setObjectName(u"Label2"_s);
    // Takes the member pointer by reference, so each call creates the button and stores it in the
    // class field.
    auto pushButton = [TabSheet2](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, TabSheet2);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    pushButton(BitBtn1, "BitBtn1", u"全选"_s);
    pushButton(BitBtn2, "BitBtn2", u"清除"_s);
    pushButton(BitBtn5, "BitBtn5", u"保存"_s);
    auto *rightsRow = new QHBoxLayout;
    rightsRow->addWidget(new QLabel(u"操作员"_s, TabSheet2));
    rightsRow->addWidget(Label2);
    rightsRow->addStretch();
    rightsRow->addWidget(BitBtn1);
    rightsRow->addWidget(BitBtn2);
    rightsRow->addWidget(BitBtn5);
    auto *tab2 = new QVBoxLayout(TabSheet2);
    tab2->addWidget(CheckListBox1, 1);
    tab2->addLayout(rightsRow);
    PageControl1->addTab(TabSheet2, u"权限"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    setFixedSize(560, 440);
    // Uses the area free of task bars. With 1920 by 1040 available from the origin, the centre
    // (959, 519) minus the window's own (279, 219) puts it at (680, 300).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(wwDBNavigator1Button, &QToolButton::clicked, this, &Tczydawh::wwDBNavigator1ButtonClick);
    connect(m_filterButton, &QToolButton::clicked, this, &Tczydawh::FilterClick);
    connect(N1, &QAction::triggered, this, &Tczydawh::N1Click);
    // Connected after both tabs exist, so adding them does not call the handler.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tczydawh::PageControl1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &Tczydawh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tczydawh::BitBtn2Click);
    connect(BitBtn5, &QPushButton::clicked, this, &Tczydawh::BitBtn5Click);

    // Opened last, when the columns, guard, post check and error handler are all in place. On
    // failure the message is shown and the window still exists.
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    PageControl1->setCurrentIndex(0);
}

Tczydawh::~Tczydawh() = default;

// Letter case is ignored, so a code differing from the system operator's only in case counts as
// the same. The edit guard, the row checks and the rights tab all use this comparison rule.
bool Tczydawh::isSystemCode(const QString &code) { return code.compare(systemOperator(), Qt::CaseInsensitive) == 0; }

// A row being inserted never counts as the system row, whatever code has been typed so far, so it
// can still be posted or cancelled. With no current row the answer is also false, and callers that
// need a row test for one themselves.
bool Tczydawh::isSystemRow() const
{
    return m_table->state() != Dataset::State::Insert && m_table->currentRow() >= 0
           && isSystemCode(m_table->text(u"czyid"_s));
}

bool Tczydawh::Table1BeforeEdit() const { return !isSystemRow(); }

bool Tczydawh::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a cell opens its editor here, rather than moving on as elsewhere.
    if (watched == dxDBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dxDBGrid1->currentIndex().isValid()) {
            dxDBGrid1->edit(dxDBGrid1->currentIndex());
            // Consuming the key stops the grid from also applying its own Enter handling. Without
            // a valid current cell the key falls through to the normal path.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Tczydawh::onNavigator(NavigatorBar::Button button)
{
    switch (button) {
    case NavigatorBar::Edit:
        // Table1BeforeEdit: the SYSTEM row is silently not edited.
        return !Table1BeforeEdit();
    // Posting goes through postRow so that the open cell editor is committed first; true keeps the
    // navigator from posting a second time.
    case NavigatorBar::Post: postRow(); return true;
    case NavigatorBar::First:
    case NavigatorBar::Prior:
    case NavigatorBar::Next:
    case NavigatorBar::Last:
    case NavigatorBar::Insert:
    case NavigatorBar::Refresh:
        // Leaving a pending row saves it first; a refused save stays with its message.
        if (m_table->isEditing() && !postRow())
            return true;
        return false;
    default: return false;
    }
}

// Both values are required, with at most 6 characters for the code and 10 for the name: a code of
// 6 passes and one of 7 is refused. Trimmed copies are measured, so a value of blanks counts as
// empty, while the row's own values are left as typed.
bool Tczydawh::checkRow()
{
    const QString code = m_table->text(u"czyid"_s).trimmed();
    const QString name = m_table->text(u"czyname"_s).trimmed();
    if (code.isEmpty() || name.isEmpty() || code.size() > 6 || name.size() > 10) {
        // No database error exists at this point; the empty one leads to the warning about the
        // operator code.
        Table1PostError({});
        return false;
    }
    return true;
}

// Returns true when nothing is pending or the row was stored. False means the row is still
// unsaved, and the caller must not move, refresh, filter or load rights.
bool Tczydawh::postRow()
{
    if (!m_table->isEditing())
        return true;
    // A cell still being typed counts as typed.
    if (!dxDBGrid1->commitEditor())
        return false;
    if (m_table->post())
        return true;
    // A row refused by checkRow has already had its message, so only a real database error is
    // reported here.
    if (m_table->lastError().isValid())
        Table1PostError(m_table->lastError());
    return false;
}

// Key, missing-value and length problems share one warning; anything else is shown as a database
// error.
void Tczydawh::Table1PostError(const QSqlError &error)
{
    switch (sql::classify(error)) {
    case sql::ErrorKind::None:
    case sql::ErrorKind::Duplicate:
    case sql::ErrorKind::NotNull:
    case sql::ErrorKind::TooLong:
        MessageBox::show(this, {u"操作员编码不能重复。"_s, u"提示信息"_s, MsgIcon::Warning, QMessageBox::Ok});
        break;
    default: MessageBox::databaseError(this, error); break;
    }
}

// On a row not yet stored, deleting just drops the insert, with no question and no database call.
// Otherwise it needs a current row that is not the system operator, and the user's consent.
void Tczydawh::wwDBNavigator1ButtonClick()
{
    if (m_table->state() == Dataset::State::Insert) {
        m_table->cancel();
        return;
    }
    if (m_table->currentRow() < 0 || isSystemRow())
        return;
    if (!MessageBox::question(this, u"是否要删除此操作员？"_s, u"提示"_s))
        return;
    if (m_table->remove())
        return;
    // A row still referenced by other records gets a plain explanation instead of the raw database
    // error.
    if (sql::classify(m_table->lastError()) == sql::ErrorKind::InUse)
        MessageBox::warning(this, u"某些档案正在使用中,不能删除."_s, u"提示"_s);
    else
        MessageBox::databaseError(this, m_table->lastError());
}

void Tczydawh::N1Click()
{
    if (m_table->currentRow() < 0 || !Table1BeforeEdit())
        return;
    // A new operator must be in the table before its password can be reset, and the code read
    // below must be the saved one.
    if (m_table->isEditing() && !postRow())
        return;
    // The empty password, stored as its hash: the operator then logs in with an empty field.
    platform::sql::Query q(m_context.db(), u"SELECT reset_operator_password(:czyid, :pass)"_s);
    // The values are bound by name, so their order here need not follow the order in the
    // statement.
    q.bind(u"pass"_s, PasswordHash::make(QString())).bind(u"czyid"_s, m_table->text(u"czyid"_s));
    if (!q.exec())
        MessageBox::databaseError(this, q.error());
}

// The question comes before the pending row is saved, so cancelling it changes neither the row nor
// the filter. Confirming an empty text, by contrast, removes the filter.
void Tczydawh::FilterClick()
{
    const std::optional<QString> typed = askFilterText();
    if (!typed)
        return;
    if (m_table->isEditing() && !postRow())
        return;
    m_filterText = typed->trimmed();
    applyFilter();
}

// No value means the dialog was cancelled, which differs from an empty text. The field starts with
// the filter last applied, so it can be refined or cleared.
std::optional<QString> Tczydawh::askFilterText()
{
    QDialog dialog(this);
    dialog.setObjectName(u"FilterDialog"_s);
    dialog.setWindowTitle(u"查询"_s);
    auto *text = new QLineEdit(m_filterText, &dialog);
    text->setObjectName(u"FilterText"_s);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(u"操作员编码或名称含有："_s, &dialog));
    layout->addWidget(text);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return text->text();
}

// strpos searches for the text literally, so % and _ have no special meaning as they would in
// LIKE. Both sides are lowered: "ab" finds the code "XAB1", since it occurs at position 2. A match
// in either code or name is enough.
void Tczydawh::applyFilter()
{
    if (m_filterText.isEmpty())
        m_table->setFilter(QString());
    else
        m_table->setFilter(
            u"(strpos(lower(czyid), lower(:filter)) > 0 OR strpos(lower(czyname), lower(:filter)) > 0)"_s,
            {{u"filter"_s, m_filterText}});
    // Setting the filter is followed by a refresh so that the shown rows are read again under the
    // new condition.
    if (!m_table->refresh())
        MessageBox::databaseError(this, m_table->lastError());
}

void Tczydawh::PageControl1Change(int index)
{
    // Index 1 is the rights tab, the second one added. The jumps back to tab 0 below re-enter this
    // method and end here.
    if (index != 1)
        return;
    // A pending new or changed operator is saved before its rights load.
    if (m_table->isEditing() && !postRow()) {
        PageControl1->setCurrentIndex(0);
        return;
    }
    // Without an operator there is nobody to load rights for, so the first tab returns without a
    // message.
    if (m_table->isEmpty() || m_table->currentRow() < 0) {
        PageControl1->setCurrentIndex(0);
        return;
    }
    loadRights();
}

void Tczydawh::loadRights()
{
    // The code and name are remembered here, and saveRights writes to them rather than to the
    // dataset's current row, so the ticks are saved for the operator whose name is shown.
    m_rightsCode = m_table->text(u"czyid"_s);
    m_rightsName = m_table->text(u"czyname"_s);
    Label2->setText(m_rightsName);
    sql::Query q(m_context.db(), u"SELECT menuname FROM menu WHERE czyid = :czyid"_s);
    q.bind(u"czyid"_s, m_rightsCode);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    QSet<QString> granted;
    while (q.next())
        granted.insert(q.value(0).toString());
    // Every box is set one way or the other, which clears the ticks of the operator shown before.
    // Stored names that have no entry in the list are not displayed.
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        item->setCheckState(granted.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// Changes the boxes only; nothing reaches the database until BitBtn5Click.
void Tczydawh::BitBtn1Click()
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
}

// Saving after this removes all listed rights of an ordinary operator, while saveRights refuses it
// for the system operator.
void Tczydawh::BitBtn2Click()
{
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
}

void Tczydawh::BitBtn5Click()
{
    // Success is announced only after the commit; a refusal or database error has been reported
    // inside saveRights.
    if (saveRights())
        MessageBox::show(this, {u"保存成功。"_s, u"提示信息"_s, MsgIcon::Information, QMessageBox::Ok});
}

// Replaces the operator's listed rights with the ticked ones. If A and B are stored and B and C
// are ticked, the delete removes A and B and the insert adds B and C.
bool Tczydawh::saveRights()
{
    // Empty until loadRights has run for an operator, so there is nothing to save to.
    if (m_rightsCode.isEmpty())
        return false;
    QStringList ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << CheckListBox1->item(i)->text();
    // Nobody may lock everyone out of this window.
    if (m_rightsCode.compare(systemOperator(), Qt::CaseInsensitive) == 0 && !ticked.contains(OperatorRight)) {
        MessageBox::show(this, {u"系统管理员必须保留“%1”权限。"_s.arg(OperatorRight), u"提示信息"_s, MsgIcon::Warning,
                                QMessageBox::Ok});
        return false;
    }
    // All names or none: names outside the list stay as they are.
    const QSqlDatabase db = m_context.db();
    // Delete and insert belong to one transaction, so the operator is not left with the old rights
    // removed and the new ones absent.
    sql::Transaction transaction(db);
    QSqlError error = transaction.error();
    // The conditions run in order and stop at the first failure, so the commit is reached only
    // after both statements succeed. The delete receives the full list, which is how unticked
    // rights disappear; the insert receives the ticked names, one per line, and adds no rows when
    // there are none.
    if (transaction.isActive()
        && sql::exec(
            db, u"DELETE FROM menu WHERE czyid = :czyid AND menuname::text = ANY (string_to_array(:names, chr(10)))"_s,
            {{u"czyid"_s, m_rightsCode}, {u"names"_s, rightsNames().join(u'\n')}}, &error)
        && sql::exec(db,
                     u"INSERT INTO menu (czyid, menuname, czyname) "
                     "SELECT :czyid, n, :czyname FROM unnest(string_to_array(:names, chr(10))) AS n"_s,
                     {{u"czyid"_s, m_rightsCode}, {u"czyname"_s, m_rightsName}, {u"names"_s, ticked.join(u'\n')}},
                     &error)
        && transaction.commit())
        return true;
    // Statement failures arrive through the error argument; a failure of the transaction itself,
    // such as in the commit, is held by the transaction object and takes precedence.
    if (transaction.error().isValid())
        error = transaction.error();
    MessageBox::databaseError(this, error);
    return false;
}
