/*
 * Builds the sale screen and turns keys and menu items into calls on one Sale, which holds the
 * state of the sale. A code typed in Edit1 is looked up into m_goods and the fields, and Enter in
 * the quantity field turns them into a line. Handlers that change the lines reread the grid
 * through reloadLines(), while number, mode and change follow the sale's stateChanged signal into
 * refreshState(). start() has to run after construction to give the sale, the lock and the status
 * bar the cashier's values.
 */
#include "TMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ReceiptPrinter.h"
#include "SaleDialogs.h"
#include "SaleGrid.h"
#include "Tcssz.h"
#include "Till.h"
#include "TillDatabase.h"
#include "Tpnt.h"
#include "Tsjcs.h"
#include "Tsyjk.h"
#include "platform/MessageBox.h"

using platform::MessageBox;

namespace {
const QString kCaption = QStringLiteral("提示");

// One row per menu item: the menu, the submenus it sits in, its name, caption and handler.
struct MenuRow
{
    const char *menu;
    // Null puts the item directly in the menu; subsub is a level below sub, so it needs sub set as
    // well.
    const char *sub;
    const char *subsub;
    const char *name;
    const char *text;
    void (TMain::*handler)();
};
// Items appear in this order, and a submenu is placed where its first row stands. The names become
// object names that findChild() looks up, so renaming N21 here would leave the code that fetches
// it with a null pointer.
constexpr MenuRow kMenu[] = {
    {"系统[&S]", nullptr, nullptr, "N13", "数据传送", &TMain::N13Click},
    {"系统[&S]", nullptr, nullptr, "N12", "交 接 班", &TMain::N12Click},
    {"系统[&S]", nullptr, nullptr, "N22", "打印设置", &TMain::N22Click},
    {"系统[&S]", nullptr, nullptr, "N24", "初始设置", &TMain::N24Click},
    {"系统[&S]", nullptr, nullptr, "N26", "打印班结", &TMain::N26Click},
    {"系统[&S]", nullptr, nullptr, "N2", "退出系统", &TMain::N2Click},
    {"功能[&F]", "折    扣", nullptr, "N16", "单品打折", &TMain::N16Click},
    {"功能[&F]", "折    扣", nullptr, "N17", "整单打折", &TMain::N17Click},
    {"功能[&F]", "折    扣", "取消折扣", "N18", "单品", &TMain::N18Click},
    {"功能[&F]", "折    扣", "取消折扣", "N20", "整单", &TMain::N20Click},
    {"功能[&F]", nullptr, nullptr, "N7", "退    货", &TMain::N7Click},
    {"功能[&F]", nullptr, nullptr, "N8", "挂    单", &TMain::N8Click},
    {"功能[&F]", nullptr, nullptr, "N9", "恢复挂单", &TMain::N9Click},
    {"功能[&F]", nullptr, nullptr, "N21", "会    员", &TMain::N21Click},
    {"功能[&F]", nullptr, nullptr, "N27", "系统锁定", &TMain::N27Click},
    {"功能[&F]", nullptr, nullptr, "N28", "重新开单", &TMain::N28Click},
    {"操作[&O]", nullptr, nullptr, "N10", "开 钱 箱", &TMain::N10Click},
    {"操作[&O]", nullptr, nullptr, "N11", "删    除", &TMain::N11Click},
    {"操作[&O]", nullptr, nullptr, "N14", "取消交易", &TMain::N14Click},
    {"操作[&O]", nullptr, nullptr, "N15", "结款交易", &TMain::N15Click},
};

QLineEdit *field(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    QFont font = edit->font();
    font.setPointSize(14);
    edit->setFont(font);
    return edit;
}
}  // namespace

TMain::TMain(const QString &folder, ReceiptPrinter *printer, QWidget *parent)
    : QMainWindow(parent), m_folder(folder), m_printer(printer)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(TillText::kTitle);
    m_sale = new Sale(QSqlDatabase::database(TillDatabase::kConnection, false), printer, this, this);

    // Menus from the table.
    QMap<QString, QMenu *> menus;
    // Gives the menu for a path, making it on first use. Rows with the same path share one menu:
    // N18 makes the 取消折扣 menu and N20 lands in it too.
    auto menuAt = [&](const QString &path, QMenu *parentMenu, const QString &title) {
        if (!menus.contains(path))
            menus.insert(path, parentMenu ? parentMenu->addMenu(title) : menuBar()->addMenu(title));
        return menus.value(path);
    };
    for (const MenuRow &row : kMenu) {
        const QString top = QString::fromUtf8(row.menu);
        QMenu *menu = menuAt(top, nullptr, top);
        if (row.sub)
            menu = menuAt(top + u'/' + QString::fromUtf8(row.sub), menu, QString::fromUtf8(row.sub));
        if (row.subsub)
            menu = menuAt(top + u'/' + QString::fromUtf8(row.sub) + u'/' + QString::fromUtf8(row.subsub), menu,
                          QString::fromUtf8(row.subsub));
        QAction *action = menu->addAction(QString::fromUtf8(row.text));
        action->setObjectName(QString::fromUtf8(row.name));
        connect(action, &QAction::triggered, this, row.handler);
    }
    // The key must match the menu title in kMenu exactly, or value() returns a null pointer.
    menus.value(QStringLiteral("系统[&S]"))->setObjectName(QStringLiteral("N1"));
    findChild<QAction *>(QStringLiteral("N21"))->setCheckable(true);

    // Fields.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(central);
    Edit1 = field("Edit1", central);
    Edit1->setMaxLength(15);
    Edit2 = field("Edit2", central);
    Edit2->setReadOnly(true);
    Edit3 = field("Edit3", central);
    Edit4 = field("Edit4", central);
    Edit4->setReadOnly(true);
    RxCalcEdit1 = field("RxCalcEdit1", central);
    RxCalcEdit1->setAlignment(Qt::AlignRight);
    // Hidden, but still mirrors the sale's header flag. It is checked before its signal is
    // connected at the end of the constructor, so this first value is not sent to the sale.
    CheckBox1 = new QCheckBox(QStringLiteral("打标题"), central);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->hide();
    hyyh = new QLabel(QStringLiteral("0"), central);
    hyyh->setObjectName(QStringLiteral("hyyh"));
    hyyh->hide();

    auto *fields = new QGridLayout;
    const std::pair<const char *, QLineEdit *> labelled[] = {
        {"商品编码：", Edit1}, {"商品名称：", Edit2}, {"零售价：", Edit3}, {"单位：", Edit4}, {"数量：", RxCalcEdit1}};
    int column = 0;
    for (const auto &[text, edit] : labelled) {
        auto *label = new QLabel(QString::fromUtf8(text), central);
        fields->addWidget(label, 0, column);
        fields->addWidget(edit, 1, column);
        fields->setColumnStretch(column, edit == Edit2 ? 3 : 1);
        ++column;
    }

    DBGridEh1 = new SaleGrid(central);
    DBGridEh1->open(QSqlDatabase::database(TillDatabase::kConnection, false));

    auto *side = new QVBoxLayout;
    auto *keys = new QGroupBox(QStringLiteral("快捷键说明"), central);
    keys->setObjectName(QStringLiteral("GroupBox1"));
    auto *keysLayout = new QVBoxLayout(keys);
    for (const char *text : {"F1功能：挂单", "F2功能：恢复挂单", "F3功能：商品折扣", "F4功能：取消折扣",
                             "F6功能：会员消费", "F7功能：开钱箱", "F9功能：结账", "F8功能：退货"})
        keysLayout->addWidget(new QLabel(QString::fromUtf8(text), keys));
    keysLayout->addStretch();
    auto *changeGroup = new QGroupBox(QStringLiteral("显示找补价"), central);
    changeGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto *changeLayout = new QHBoxLayout(changeGroup);
    Label10 = new QLabel(QStringLiteral("0.00"), changeGroup);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: bold; color: #b00000;"));
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    changeLayout->addWidget(Label10, 1);
    changeLayout->addWidget(new QLabel(QStringLiteral("元"), changeGroup));
    side->addWidget(keys, 1);
    side->addWidget(changeGroup);

    auto *body = new QHBoxLayout;
    body->addWidget(DBGridEh1, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(fields);
    layout->addLayout(body, 1);

    // Null entries are panels without a fixed caption. setPanel() fills 1, 3, 6, 9 and 11 by
    // position, so shifting an entry would part the captions from their values.
    static const char *const kFixed[12] = {"门店",  nullptr, "收银员", nullptr, nullptr, "POS机号",
                                           nullptr, "时间",  nullptr,  nullptr, "单号",  nullptr};
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 12; ++i) {
        auto *panel = new QLabel(kFixed[i] ? QString::fromUtf8(kFixed[i]) : QString(), this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(40);
        statusBar()->addWidget(panel);
        m_panels.append(panel);
    }

    // The dialogs live as long as the screen.
    pass = new Tpass([this](const QString &typed) { return m_sale->checkPassCode(typed); }, this);
    zklx = new Tzklx(this);
    qxzk = new Tqxzk(this);
    srzk = new Tsrzk(this);
    hyk = new Thyk(QSqlDatabase::database(TillDatabase::kConnection, false), this);
    xtsd = new Txtsd(this);

    Edit1->installEventFilter(this);
    RxCalcEdit1->installEventFilter(this);
    connect(m_sale, &Sale::stateChanged, this, &TMain::refreshState);
    // refreshState() sets the box from the same flag, but toggled fires only on a change, so the
    // two do not keep calling each other.
    connect(CheckBox1, &QCheckBox::toggled, m_sale, &Sale::setHeaderFlag);
}

// The sale is started first because the price right, the number and the mode shown below are read
// back from it.
void TMain::start(const SaleScreenStart &values)
{
    m_sale->start(values);
    xtsd->setCashierPassword(values.cashierPassword);
    setPanel(1, values.storeCode);
    setPanel(3, values.cashierId);
    setPanel(6, values.tillId);
    Edit3->setReadOnly(!m_sale->mayChangePrice());
    clearFields();
    reloadLines();
    refreshState();
    Edit1->setFocus();
}

// An index outside the twelve panels gives empty text, since value() returns null there;
// setPanel() uses at() and needs 0 to 11.
QString TMain::panelText(int index) const { return m_panels.value(index) ? m_panels.at(index)->text() : QString(); }

void TMain::setPanel(int index, const QString &text) { m_panels.at(index)->setText(text); }

void TMain::refreshState()
{
    setPanel(9, m_sale->modeText());
    // An empty number leaves the last one standing in the panel.
    if (!m_sale->saleNumber().isEmpty())
        setPanel(11, m_sale->saleNumber());
    hyyh->setText(m_sale->memberSaving().toPlainString());
    CheckBox1->setChecked(m_sale->headerFlag());
    // setChecked() does not emit triggered, so this does not run N21Click() again.
    findChild<QAction *>(QStringLiteral("N21"))->setChecked(m_sale->mode() == Sale::Mode::Member);
    Label10->setText(SaleText::amount(m_sale->lastChange()));
}

void TMain::reloadLines(std::optional<qint64> keep) { DBGridEh1->reload(keep); }

std::optional<qint64> TMain::currentLineId() const { return DBGridEh1->currentId(); }

// m_goods is reset with the texts, so that a later Enter in the quantity field does not work with
// the goods looked up before.
void TMain::clearFields()
{
    m_goods = SaleGoods();
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4, RxCalcEdit1})
        edit->clear();
}

// Takes the listed keys before the line edit sees them. Returning true stops them there, so Delete
// in the code field removes a sale line instead of a character, and Left in the quantity field
// moves the focus. Other keys, such as F8 in the code field, go on to the base class and the edit.
bool TMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == RxCalcEdit1)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        static const QList<int> codeKeys = {Qt::Key_F1,       Qt::Key_F2,     Qt::Key_F3,     Qt::Key_F4,
                                            Qt::Key_F5,       Qt::Key_F6,     Qt::Key_F7,     Qt::Key_F9,
                                            Qt::Key_Escape,   Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp,
                                            Qt::Key_PageDown, Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter};
        static const QList<int> quantityKeys = {Qt::Key_F8,     Qt::Key_Left,  Qt::Key_Right,
                                                Qt::Key_Return, Qt::Key_Enter, Qt::Key_F9};
        if (watched == Edit1 && codeKeys.contains(key)) {
            Edit1KeyDown(key);
            return true;
        }
        if (watched == RxCalcEdit1 && quantityKeys.contains(key)) {
            RxCalcEdit1KeyDown(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Reached with keys from codeKeys in eventFilter(); a new case needs its key added there too, or
// the edit gets it instead.
void TMain::Edit1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F4: chooseDiscountCancel(); break;
    case Qt::Key_F3:
    case Qt::Key_F5: chooseDiscount(); break;
    case Qt::Key_F6: N21Click(); break;
    case Qt::Key_F7: N10Click(); break;
    case Qt::Key_F1: N8Click(); break;
    case Qt::Key_F2: N9Click(); break;
    case Qt::Key_Escape: N14Click(); break;
    case Qt::Key_F9: N15Click(); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: DBGridEh1->passKey(key); break;
    case Qt::Key_Delete: N11Click(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!Edit1->text().isEmpty())
            lookUp();
        break;
    default: break;
    }
}

void TMain::chooseDiscountCancel()
{
    switch (qxzk->exec()) {
    case 1: N18Click(); break;
    case 2: N20Click(); break;
    default: break;
    }
}

void TMain::chooseDiscount()
{
    switch (zklx->exec()) {
    case 1: N16Click(); break;
    case 2: N17Click(); break;
    default: break;
    }
}

void TMain::RxCalcEdit1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F8: N7Click(); break;
    case Qt::Key_Left: Edit1->setFocus(); break;
    case Qt::Key_Right: Edit3->setFocus(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: addLineFromQuantity(false); break;
    case Qt::Key_F9: addLineFromQuantity(true); break;
    default: break;
    }
}

// When nothing is found the code stays in the field, selected, so the next input replaces it.
// m_goods is emptied along with the name, price and unit so that the previous goods do not remain
// ready to be added.
void TMain::lookUp()
{
    SaleGoods goods;
    if (showLookUp(m_sale->lookUp(Edit1->text(), false, &goods), goods))
        return;
    m_goods = SaleGoods();
    Edit2->clear();
    Edit3->clear();
    Edit4->clear();
    Edit1->setFocus();
    Edit1->selectAll();
}

// Returns true when the code was dealt with. NotFound changes nothing here and leaves the fields
// to the caller, since lookUp() keeps the typed code and addLineFromQuantity() does not.
bool TMain::showLookUp(Sale::LookUpResult result, const SaleGoods &goods)
{
    switch (result) {
    case Sale::LookUpResult::Found:
        // The goods in the fields, the quantity 1 ready to be typed over.
        m_goods = goods;
        Edit1->setText(goods.code);
        Edit2->setText(goods.name);
        // This text, not goods.price, is passed to addLine() later, so a price edited in the field
        // is the one that goes to the sale.
        Edit3->setText(SaleText::price(goods.price));
        Edit4->setText(goods.unit);
        RxCalcEdit1->setText(QStringLiteral("1"));
        RxCalcEdit1->setFocus();
        RxCalcEdit1->selectAll();
        return true;
    case Sale::LookUpResult::WeighedAdded:
        // A weighed code is a line already.
        reloadLines();
        clearFields();
        Edit1->setFocus();
        return true;
    case Sale::LookUpResult::NotFound: break;
    }
    return false;
}

// Text of up to 6 characters is a quantity, longer text a scanned code: 123456 is a quantity,
// 1234567 a code. With goods A in the fields, scanning the 13 digits of B sends A to the sale with
// quantity 1 and, if B is found, leaves B in the fields with quantity 1.
void TMain::addLineFromQuantity(bool checkoutAfter)
{
    const QString text = RxCalcEdit1->text().trimmed();
    if (text.size() < 7) {
        const std::optional<Decimal> quantity = Decimal::parse(text);
        if (m_sale->addLine(m_goods, Edit3->text(), text, true)) {
            reloadLines();
            clearFields();
            Edit1->setFocus();
        }
        // The checkout hangs on the typed quantity, not on a line having been added: 0 or more
        // goes on, a negative or unreadable one does not.
        if (checkoutAfter && quantity && *quantity >= Decimal())
            N15Click();
        return;
    }
    // A code scanned into the quantity field: the goods looked up go as one, then the code is looked up.
    if (!m_goods.code.isEmpty())
        m_sale->addLine(m_goods, Edit3->text(), QStringLiteral("1"), true);
    reloadLines();
    SaleGoods goods;
    if (showLookUp(m_sale->lookUp(text, true, &goods), goods))
        return;
    clearFields();
    RxCalcEdit1->setText(QStringLiteral("0"));
    Edit1->setFocus();
}

void TMain::pringbt() { m_sale->printHeader(); }

// Blocks until the pass code dialog closes; the answer is granted(), not the exec() result.
bool TMain::supervisorCheck()
{
    pass->exec();
    return pass->granted();
}

// ---- menu items ----

void TMain::N13Click()
{
    Tsjcs dialog(m_folder, this);
    dialog.exec();
}

// Lines in progress are dropped only after a yes; a no leaves sale, fields and window as they
// were. The signal goes out before hide(), so directly connected slots run while the window is
// still up.
void TMain::N12Click()
{
    if (m_sale->hasLines()) {
        if (!MessageBox::question(this, QStringLiteral("是否取消此次交易，进行交接班？"), kCaption))
            return;
        m_sale->dropForShiftChange();
        reloadLines();
    }
    clearFields();
    emit shiftChange();
    hide();
}

void TMain::N22Click()
{
    if (!m_printer)
        return;
    Tpnt dialog(m_printer, this);
    dialog.exec();
}

void TMain::N24Click()
{
    Tcssz dialog(m_folder, this);
    dialog.exec();
    // Changed settings lead straight into a shift change, which the cashier can still refuse there
    // while the sale has lines.
    if (dialog.changed())
        N12Click();
}

void TMain::N26Click()
{
    if (!supervisorCheck())
        return;
    m_sale->shiftReport();
}

void TMain::N2Click() { close(); }

void TMain::discountRun(bool wholeSale)
{
    if (!m_sale->hasLines())
        return;
    // Taken before the dialogs, so the line that was current at the start is the one discounted
    // and then made current again.
    const std::optional<qint64> current = currentLineId();
    if (!supervisorCheck())
        return;
    srzk->exec();
    const std::optional<Decimal> value = Decimal::parse(srzk->valueText());
    // Tested before the validity check: a value of 0 leaves quietly, while an unreadable one or
    // one that discountValueValid() refuses gets the message.
    if (value && value->isZero())
        return;
    if (!value || !Sale::discountValueValid(srzk->kind(), *value)) {
        MessageBox::error(this, QStringLiteral("输入不正确."), kCaption);
        return;
    }
    if (!wholeSale && !current)
        return;
    m_sale->discount(wholeSale ? std::nullopt : current, srzk->kind(), *value);
    reloadLines(current);
}

void TMain::N16Click() { discountRun(false); }

void TMain::N17Click() { discountRun(true); }

void TMain::cancelDiscountRun(bool wholeSale)
{
    if (!m_sale->hasLines())
        return;
    const std::optional<qint64> current = currentLineId();
    // A missing current line stops just the single-line case; for the whole sale the id is
    // replaced by nullopt anyway.
    if (!wholeSale && !current)
        return;
    m_sale->cancelDiscount(wholeSale ? std::nullopt : current);
    reloadLines(current);
}

void TMain::N18Click() { cancelDiscountRun(false); }

void TMain::N20Click() { cancelDiscountRun(true); }

void TMain::N7Click()
{
    // Read before the pass code dialog opens, since a modal dialog can move the focus. A return
    // goes ahead only from the quantity field.
    const bool inQuantity = focusWidget() == RxCalcEdit1;
    if (!supervisorCheck())
        return;
    if (!inQuantity)
        return;
    if (!MessageBox::question(this, QStringLiteral("是否将此商品进行退货？"), kCaption))
        return;
    // From here the fields are emptied whether or not the return line was added; a refused pass
    // code or a no above keeps them.
    if (m_sale->addReturnLine(m_goods, Edit3->text(), RxCalcEdit1->text()))
        reloadLines();
    clearFields();
    Edit1->setFocus();
}

void TMain::N8Click()
{
    if (!m_sale->hasLines()) {
        MessageBox::warning(this, QStringLiteral("没有输入商品，不能挂单！"), kCaption);
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("是否挂起本次交易？"), kCaption))
        return;
    m_sale->hold();
    reloadLines();
    clearFields();
    Edit1->setFocus();
}

void TMain::N9Click()
{
    if (m_sale->hasLines()) {
        MessageBox::warning(this, QStringLiteral("请先完成当前交易！"), kCaption);
        return;
    }
    if (m_sale->heldNumbers().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("目前没有挂起的单据！"), kCaption);
        return;
    }
    // The dialog is modeless, so this method returns while it is open, and the reload has to wait
    // for the recalled signal.
    auto *dialog = new Thfgd(m_sale, this);
    connect(dialog, &Thfgd::recalled, this, [this] {
        reloadLines();
        Edit1->setFocus();
    });
    dialog->show();
}

// Switches between member and normal mode, but not while the sale has lines. Qt has already
// flipped the item's check mark when this runs, so each path ends in refreshState(), which sets it
// back to the sale's real mode, also after a cancelled card dialog.
void TMain::N21Click()
{
    if (m_sale->hasLines()) {
        refreshState();
        return;
    }
    if (m_sale->mode() == Sale::Mode::Member) {
        m_sale->setNormalMode();
    } else if (hyk->exec() == QDialog::Accepted) {
        m_sale->setMember(hyk->card());
    }
    refreshState();
}

void TMain::N27Click() { xtsd->exec(); }

// Sets the flag that makes N15Click() print the header before the checkout.
void TMain::N28Click() { m_sale->setHeaderFlag(true); }

void TMain::N10Click()
{
    m_sale->openDrawer();
    Edit1->setFocus();
}

void TMain::N11Click()
{
    // Id and name are read before the question, and the delete goes by id, not by row.
    const std::optional<qint64> id = DBGridEh1->currentId();
    if (!id)
        return;
    const QString name = DBGridEh1->currentText(QStringLiteral("spname"));
    if (!MessageBox::question(this, QStringLiteral("是否删除商品：") + name, kCaption))
        return;
    m_sale->deleteLine(*id);
    reloadLines();
}

void TMain::N14Click()
{
    if (!m_sale->hasLines())
        return;
    if (!MessageBox::question(this, QStringLiteral("是否取消本次交易？"), kCaption))
        return;
    m_sale->cancelSale();
    reloadLines();
    clearFields();
    Edit1->setFocus();
}

// The checkout ends early when there are no lines, the header does not print or prepare() returns
// false, and the fields then stay as they are. Once the dialog has run, grid, state and fields are
// refreshed whatever its outcome.
void TMain::N15Click()
{
    if (!m_sale->hasLines()) {
        MessageBox::warning(this, QStringLiteral("没有交易！"), kCaption);
        return;
    }
    // A sale whose header was not printed yet (a recovered sale) gets it now, with its number.
    if (m_sale->headerFlag() && !m_sale->printHeader())
        return;
    Tsyjk dialog(m_sale, this);
    if (!dialog.prepare())
        return;
    dialog.exec();
    reloadLines();
    refreshState();
    clearFields();
    Edit1->setFocus();
}
