/*
 * Lets the cashier enter a pass code, choose and type a discount, identify a member card, unlock
 * the till and bring back a held sale. The dialogs that take typed input reset it in showEvent, so
 * one instance can be shown again without keeping an old entry. Their outcome stays in the dialog
 * (a flag, a card, a typed value) or in the code given to done(), and the opener acts on it. Thfgd
 * differs: it works on the Sale itself, fills its list once in its constructor and deletes itself
 * when closed.
 */
#include "SaleDialogs.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/PasswordHash.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Sql.h"

using platform::MessageBox;

namespace {
// The member card look-up (listed by Thyk::statements()).
const QString kMemberCard = QStringLiteral("select * from hyda where code=:code");

QLineEdit *passwordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit1"));
    platform::maskPassword(edit);
    return edit;
}

QPushButton *button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromUtf8(name));
    // Qt turns auto-default on for push buttons inside a dialog, and Enter in a line edit would
    // then click one of them as well as emit returnPressed. With it off, Enter in Thyk's card
    // field runs the look-up and nothing else. Dialogs that want Enter to press a button turn it
    // on again themselves.
    b->setAutoDefault(false);
    return b;
}

// A member card's expiry as the till stores it; invalid when missing.
QDateTime readDateTime(const QVariant &value)
{
    // The column may arrive as a real date-time or as text, depending on how the driver types it.
    // Other types go through their text form below.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    // fromString must match the whole text, so each stored form needs its own pattern. A date
    // without a time fails the first three and matches the last, which yields midnight at the
    // start of that day. Empty text matches none and ends as an invalid value.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}
}  // namespace

// ---- Tpass ----

Tpass::Tpass(Checker checker, QWidget *parent) : QDialog(parent), m_checker(std::move(checker))
{
    setObjectName(QStringLiteral("pass"));
    setWindowTitle(QStringLiteral("提示"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Edit1 = passwordEdit(this);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("请输入权限密码"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    layout->addWidget(Edit1);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tpass::Edit1KeyPress);
}

void Tpass::showEvent(QShowEvent *event)
{
    // Starts each showing at "no", so leaving with Escape or the close button counts as a refusal,
    // even after an earlier "yes".
    m_result = QStringLiteral("no");
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

// Takes a single attempt: the dialog closes as accepted whether or not the code was right. The
// answer is therefore in m_result and not in the dialog code. An empty m_checker leaves it at
// "no".
void Tpass::Edit1KeyPress()
{
    if (m_checker && m_checker(Edit1->text()))
        m_result = QStringLiteral("yes");
    accept();
}

// ---- discount choice and cancel ----

ChoiceDialog::ChoiceDialog(const QString &objectName, const QString &caption, const QString &first,
                           const QString &second, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    BitBtn1 = button("BitBtn1", first, this);
    BitBtn2 = button("BitBtn2", second, this);
    BitBtn3 = button("BitBtn3", QStringLiteral("退出"), this);
    auto *layout = new QHBoxLayout(this);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        // There is no input field here, so auto-default is switched back on and Enter presses the
        // button that has the focus.
        b->setAutoDefault(true);
        layout->addWidget(b);
    }
    // The dialog code carries the choice: 1 for the first button, 2 for the second, 0 for leaving.
    // 0 equals QDialog::Rejected, so Escape and the exit button look the same to the opener. 1
    // equals QDialog::Accepted, so testing for that value alone would miss the second choice.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(0); });
}

void ChoiceDialog::showEvent(QShowEvent *event)
{
    BitBtn1->setFocus();
    QDialog::showEvent(event);
}

Tzklx::Tzklx(QWidget *parent)
    : ChoiceDialog(QStringLiteral("zklx"), QStringLiteral("商品折扣"), QStringLiteral("单品折扣"),
                   QStringLiteral("整单折扣"), parent)
{}

Tqxzk::Tqxzk(QWidget *parent)
    : ChoiceDialog(QStringLiteral("qxzk"), QStringLiteral("取消折扣"), QStringLiteral("取消单品"),
                   QStringLiteral("取消整单"), parent)
{}

// ---- Tsrzk ----

Tsrzk::Tsrzk(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("srzk"));
    setWindowTitle(QStringLiteral("折扣金额"));
    RadioButton1 = new QRadioButton(QStringLiteral("按百分比"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("按 金 额"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RxCalcEdit1 = new QLineEdit(this);
    RxCalcEdit1->setObjectName(QStringLiteral("RxCalcEdit1"));
    RxCalcEdit1->setAlignment(Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    layout->addLayout(kinds);
    layout->addWidget(RxCalcEdit1);
    RxCalcEdit1->installEventFilter(this);
    // Enter accepts whatever text is in the field; nothing is parsed or range-checked here. The
    // opener has to convert valueText() and validate it for the chosen kind.
    connect(RxCalcEdit1, &QLineEdit::returnPressed, this, &QDialog::accept);
}

Sale::DiscountKind Tsrzk::kind() const
{
    return RadioButton2->isChecked() ? Sale::DiscountKind::Amount : Sale::DiscountKind::Percentage;
}

QString Tsrzk::valueText() const { return RxCalcEdit1->text(); }

void Tsrzk::showEvent(QShowEvent *event)
{
    // The zero is selected, so the first digit typed replaces it. The radio buttons are left
    // alone, which means the kind picked last time is still chosen when the same instance is shown
    // again.
    RxCalcEdit1->setText(QStringLiteral("0"));
    RxCalcEdit1->selectAll();
    RxCalcEdit1->setFocus();
    QDialog::showEvent(event);
}

// Lets the cashier switch the kind with Up and Down while the focus stays in the value field.
// Returning true keeps the key from the line edit. The two radio buttons share a parent and
// exclude each other, so checking one is enough to clear the other.
bool Tsrzk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RxCalcEdit1 && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up: RadioButton1->setChecked(true); return true;
        case Qt::Key_Down: RadioButton2->setChecked(true); return true;
        case Qt::Key_Escape:
            // Clears the value before rejecting, so valueText() reads "0" after Escape in the
            // field, even if the opener does not look at the dialog code.
            RxCalcEdit1->setText(QStringLiteral("0"));
            reject();
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Thyk ----

Thyk::Thyk(const QSqlDatabase &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("hyk"));
    setWindowTitle(QStringLiteral("会员消费"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    BitBtn1 = button("BitBtn1", QStringLiteral("确定"), this);
    BitBtn2 = button("BitBtn2", QStringLiteral("取消"), this);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("会员名称："), this), 1, 0);
    layout->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 2, 0, 1, 2);
    connect(Edit1, &QLineEdit::returnPressed, this, &Thyk::Edit1KeyPress);
    connect(Edit2, &QLineEdit::returnPressed, this, &Thyk::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Thyk::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Thyk::showEvent(QShowEvent *event)
{
    Edit1->clear();
    Edit2->clear();
    // m_card is filled only by a successful checkCard, so clearing it here makes every showing
    // require a new look-up.
    m_card.clear();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

QStringList Thyk::statements() { return {kMemberCard}; }

void Thyk::Edit1KeyPress()
{
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty())
        return refuseCard(QStringLiteral("请输入会员卡号."));
    checkCard(code);
}

// Empties the name but leaves m_card as it was. After a good card followed by a refused one,
// m_card still holds the first, and the empty Edit2 is what makes BitBtn1Click refuse.
void Thyk::refuseCard(const QString &text)
{
    MessageBox::warning(this, text, QStringLiteral("提示"));
    Edit2->clear();
    Edit1->selectAll();
    Edit1->setFocus();
}

void Thyk::checkCard(const QString &code)
{
    platform::sql::Query q(m_db, kMemberCard);
    q.bind(QStringLiteral("code"), code);
    // A database error is not a refusal: the typed code, the name and m_card stay as they are, and
    // the cashier can press Enter again.
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    if (!q.next())
        return refuseCard(QStringLiteral("请输入正确的会员卡号."));
    // A card without an expiry date counts as expired.
    const QDateTime expiry = readDateTime(q.value(QStringLiteral("yxq")));
    // The moment of expiry itself already counts as expired. For a card stored with a date only,
    // that moment is midnight at the start of the day, so it is refused throughout that day.
    if (!expiry.isValid() || QDateTime::currentDateTime() >= expiry)
        return refuseCard(QStringLiteral("此会员的有效期已到."));
    // Keeps the code as the table has it, trimmed, rather than the text typed.
    m_card = q.text(QStringLiteral("code")).trimmed();
    Edit2->setText(q.text(QStringLiteral("name")).trimmed());
    BitBtn1->setFocus();
}

void Thyk::BitBtn1Click()
{
    // Both tests are needed: Edit2 is emptied by a refusal while m_card is not. A card whose
    // stored name is blank is refused here too.
    if (Edit2->text().isEmpty() || m_card.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请输入正确的会员卡号."), QStringLiteral("提示"));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    accept();
}

// ---- Txtsd ----

Txtsd::Txtsd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xtsd"));
    setWindowTitle(QStringLiteral("系统锁定"));
    Edit1 = passwordEdit(this);
    BitBtn1 = button("BitBtn1", QStringLiteral("解锁"), this);
    // Makes Enter in the password field click the unlock button, undoing for this dialog what
    // button() sets.
    BitBtn1->setDefault(true);
    auto *layout = new QGridLayout(this);
    auto *locked = new QLabel(QStringLiteral("本机处于锁定状态!"), this);
    locked->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(locked, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("收银员密码："), this), 1, 0);
    layout->addWidget(Edit1, 1, 1);
    layout->addWidget(BitBtn1, 2, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &Txtsd::BitBtn1Click);
}

void Txtsd::showEvent(QShowEvent *event)
{
    m_unlocked = false;
    Edit1->clear();
    Edit1->setFocus();
    // Centres the dialog on its parent's top-level window. With that window's centre at (500, 400)
    // and a dialog of 200 by 100, rect().center() is (99, 49) and the top left corner goes to
    // (401, 351).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool Txtsd::passwordMatches() const
{
    // With no stored hash PasswordHash is not consulted, and only an empty entry matches.
    return m_hash.isEmpty() ? Edit1->text().isEmpty() : PasswordHash::check(Edit1->text(), m_hash);
}

void Txtsd::BitBtn1Click() { done(QDialog::Accepted); }

// The one way out of the lock. QDialog's accept() and reject() both end in this virtual method, so
// Escape has to pass the password test just as the button does. A mismatch returns before the base
// call and the dialog stays up.
void Txtsd::done(int result)
{
    if (!passwordMatches()) {
        MessageBox::error(this, QStringLiteral("密码输入不正确."), QStringLiteral("注意"));
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    // Set before the base call, so that a close event arriving from then on is accepted instead of
    // starting the check again.
    m_unlocked = true;
    QDialog::done(result);
}

void Txtsd::closeEvent(QCloseEvent *event)
{
    if (m_unlocked) {
        event->accept();
        return;
    }
    // The close is refused first and then tried through done(): with the right password typed,
    // done() takes the dialog down itself, otherwise the message appears and the lock remains.
    event->ignore();
    done(QDialog::Rejected);
}

// ---- Thfgd ----

Thfgd::Thfgd(Sale *sale, QWidget *parent) : QDialog(parent), m_sale(sale)
{
    setObjectName(QStringLiteral("hfgd"));
    setWindowTitle(QStringLiteral("恢复挂单"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog must be created with new, and a pointer to it is stale once it has closed. Being
    // non-modal, it returns control to its opener at once, so the Sale it points to has to outlive
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    DBGridEh1 = new QTableWidget(0, 1, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("挂单号")});
    DBGridEh2 = new QTableWidget(0, 4, this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setHorizontalHeaderLabels(
        {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单价"), QStringLiteral("数量")});
    // Keeps the keyboard on the number grid. The event filter is not installed on this grid, so
    // Enter pressed here would not recall the sale.
    DBGridEh2->setFocusPolicy(Qt::NoFocus);
    for (QTableWidget *grid : {DBGridEh1, DBGridEh2}) {
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("请输入挂单号："), this));
    top->addWidget(Edit1);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1);
    layout->addWidget(DBGridEh2);
    resize(420, 380);

    const QList<int> numbers = sale->heldNumbers();
    DBGridEh1->setRowCount(int(numbers.size()));
    for (int i = 0; i < numbers.size(); ++i)
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(QString::number(numbers.at(i))));
    // Connected after the rows are filled but before the first cell is made current, so that
    // selecting row 0 below already shows that sale's lines.
    connect(DBGridEh1, &QTableWidget::currentCellChanged, this, &Thfgd::showLines);
    DBGridEh1->installEventFilter(this);
    Edit1->installEventFilter(this);
    if (!numbers.isEmpty())
        DBGridEh1->setCurrentCell(0, 0);
    DBGridEh1->setFocus();
}

int Thfgd::currentNumber() const
{
    const QTableWidgetItem *item = DBGridEh1->currentItem();
    // 0 stands for no selection; showLines and choose treat it, and anything below it, as nothing
    // to work on.
    return item ? item->text().toInt() : 0;
}

void Thfgd::showLines()
{
    const int number = currentNumber();
    Edit1->setText(number > 0 ? QString::number(number) : QString());
    // Without a valid number the list is empty, and setting the row count to 0 clears the lines of
    // the sale shown before.
    const QList<SaleLine> lines = number > 0 ? m_sale->heldLines(number) : QList<SaleLine>();
    DBGridEh2->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const SaleLine &l = lines.at(i);
        const QStringList cells = {l.spcode, l.spname, SaleText::amount(l.dj), SaleText::quantity(l.sl)};
        for (int c = 0; c < cells.size(); ++c)
            DBGridEh2->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
}

void Thfgd::choose()
{
    const int number = currentNumber();
    // When recall fails the dialog stays open on the same row, so another number can be tried.
    if (number <= 0 || !m_sale->recall(number))
        return;
    // Emitted before close(), because closing schedules the deletion of this dialog.
    emit recalled();
    close();
}

bool Thfgd::eventFilter(QObject *watched, QEvent *event)
{
    // Serves both the number grid and the read-only field, so watched is not tested. Other keys,
    // such as the arrows that move through the numbers, go on to the widget.
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: choose(); return true;
        case Qt::Key_Escape: close(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
