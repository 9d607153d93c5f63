/*
 * Runs the dialog in which an operator replaces a password: the constructor lays out the fields,
 * and 确定 or Enter in the last field leads through BitBtn1Click to changePassword. That method
 * checks the input in the order old password, repeated new password, length, and only then writes.
 * It talks to the database through two SQL functions, one that checks and one that checks and
 * writes. The window closes after a successful change; every refusal or database error leaves it
 * open with the typed text in place.
 */
#include "Txgczypass.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/PasswordHash.h"
#include "platform/MessageBox.h"
#include "platform/PasswordField.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using platform::MsgIcon;

namespace {
void showError(QWidget *parent, const QString &text)
{
    MessageBox::show(parent, {text, u"提示"_s, MsgIcon::Error, QMessageBox::Ok});
}
}  // namespace

Txgczypass::Txgczypass(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"xgczypass"_s);
    setWindowTitle(u"更改操作员密码"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked)
            platform::maskPassword(e);
        return e;
    };
    Edit1 = edit("Edit1", false);
    Edit1->setReadOnly(true);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    Edit4 = edit("Edit4", true);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // With auto default left on, QDialog would press a button when Enter is hit in a line edit, so
    // Enter in the old password field would submit instead of moving on.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"关闭"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);

    auto *fields = new QGridLayout;
    const QList<std::pair<QString, QLineEdit *>> rows = {
        {u"操作员："_s, Edit1}, {u"旧密码："_s, Edit2}, {u"新密码："_s, Edit3}, {u"新密码："_s, Edit4}};
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(new QLabel(rows[i].first, this), i, 0);
        fields->addWidget(rows[i].second, i, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Taken after the layout is filled, since the size hint comes from it. 280 by 170 is a
    // minimum: a hint of 250 by 190 gives 280 by 190.
    setFixedSize(sizeHint().expandedTo(QSize(280, 170)));

    connect(BitBtn1, &QPushButton::clicked, this, &Txgczypass::BitBtn1Click);
    // Esc closes through the dialog's reject, as 关闭 does.
    connect(BitBtn2, &QPushButton::clicked, this, &Txgczypass::BitBtn2Click);
    // Edit2KeyDown, Edit3KeyDown, Edit4KeyDown: Enter moves on, the last acts as 确定.
    connect(Edit2, &QLineEdit::returnPressed, Edit3, [this] { Edit3->setFocus(); });
    connect(Edit3, &QLineEdit::returnPressed, Edit4, [this] { Edit4->setFocus(); });
    connect(Edit4, &QLineEdit::returnPressed, this, &Txgczypass::BitBtn1Click);

    // Needs Edit1, so it runs after the fields have been created.
    FormCreate();
}

void Txgczypass::FormCreate() { Edit1->setText(m_context.operatorCode()); }

void Txgczypass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres on the main window at each show; without one the position is left to Qt. A main
    // window centred on (960, 540) puts a 280 by 170 dialog at (821, 456).
    if (QWidget *main = AppContext::findForm(u"MainForm"_s))
        move(main->geometry().center() - rect().center());
    Edit2->setFocus();
}

void Txgczypass::BitBtn1Click()
{
    if (changePassword())
        close();
}

void Txgczypass::BitBtn2Click() { close(); }

bool Txgczypass::changePassword()
{
    const QString code = Edit1->text();
    platform::sql::Query check(m_context.db(), u"SELECT operator_password_ok(:czyid, :pass)"_s);
    check.bind(u"czyid"_s, code).bind(u"pass"_s, Edit2->text());
    if (!check.exec()) {
        MessageBox::databaseError(this, check.error());
        return false;
    }
    // A missing row counts as a wrong password, just like false.
    if (!check.next() || !check.value(0).toBool()) {
        showError(this, u"输入的旧密码不正确。"_s);
        Edit2->setFocus();
        return false;
    }
    if (Edit3->text() != Edit4->text()) {
        showError(this, u"两次输入的新密码不一至。"_s);
        return false;
    }
    // The limit is inclusive: 20 passes and 21 is refused. QString counts UTF-16 units, so a
    // character outside the basic plane counts as two.
    if (Edit3->text().size() > MaxPasswordLength) {
        showError(this, u"新密码不能超过%1个字符。"_s.arg(MaxPasswordLength));
        Edit3->setFocus();
        return false;
    }
    // The old password is checked again as the new one is written: a password
    // changed meanwhile elsewhere leaves this one refused instead of overwritten.
    platform::sql::Query write(m_context.db(), u"SELECT set_operator_password(:czyid, :oldpass, :pass)"_s);
    // The old password goes as typed text because the database function compares it with the
    // stored hash; the new one is hashed here first.
    write.bind(u"czyid"_s, code).bind(u"oldpass"_s, Edit2->text()).bind(u"pass"_s, PasswordHash::make(Edit3->text()));
    if (!write.exec()) {
        MessageBox::databaseError(this, write.error());
        return false;
    }
    // False here means the old password no longer matched at the moment of writing, although the
    // first check had passed.
    if (!write.next() || !write.value(0).toBool()) {
        showError(this, u"输入的旧密码不正确。"_s);
        Edit2->setFocus();
        return false;
    }
    MessageBox::show(this, {u"密码已经更改，请下次用新密码登录。"_s, u"提示"_s, MsgIcon::Information, QMessageBox::Ok});
    return true;
}
