/*
 * Changes a cashier's password in two database steps. The first checks the old password and, when
 * it matches, keeps the code and old password as typed and enables BitBtn1. The second sends those
 * kept copies with the hash of the new password, and the database decides again whether the old
 * one holds. Editing the cashier code or a refusal disables the button, so the first step has to
 * be passed again before anything is written.
 */
#include "TEditsyypass.h"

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

TEditsyypass::TEditsyypass(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"Editsyypass"_s);
    setWindowTitle(u"更改收银员密码"_s);

    // Masking and the length limit go together: only the three password editors get them, and
    // Edit1 has its own limit set below.
    auto edit = [this](const char *name, bool masked) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (masked) {
            platform::maskPassword(e);
            e->setMaxLength(MaxPasswordLength);
        }
        return e;
    };
    Edit1 = edit("Edit1", false);
    Edit1->setMaxLength(6);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    Edit4 = edit("Edit4", true);
    Label5 = new QLabel(this);
    Label5->setObjectName(u"Label5"_s);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Push buttons in a QDialog are auto-default, so Enter in an editor would also click one of
    // them. Here Enter belongs to the returnPressed handlers, which move the focus or run a check.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton(u"关闭"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(u"收银员："_s, this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(Label5, 0, 2);
    const QList<std::pair<QString, QLineEdit *>> rows = {
        {u"旧密码："_s, Edit2}, {u"新密码："_s, Edit3}, {u"新密码："_s, Edit4}};
    for (int i = 0; i < rows.size(); ++i) {
        fields->addWidget(new QLabel(rows[i].first, this), i + 1, 0);
        fields->addWidget(rows[i].second, i + 1, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // textEdited reports only what the user types, not a setText() from code. changePassword()
    // therefore compares the code once more.
    connect(Edit1, &QLineEdit::textEdited, this, &TEditsyypass::Edit1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &TEditsyypass::Edit1KeyDown);
    connect(Edit2, &QLineEdit::returnPressed, this, &TEditsyypass::Edit2KeyDown);
    connect(Edit3, &QLineEdit::returnPressed, this, &TEditsyypass::Edit3KeyDown);
    connect(Edit4, &QLineEdit::returnPressed, this, &TEditsyypass::Edit4KeyDown);
    connect(BitBtn1, &QPushButton::clicked, this, &TEditsyypass::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TEditsyypass::BitBtn2Click);
}

void TEditsyypass::Edit1Change()
{
    // The name shown and the accepted password belong to the previous code, so both lose their
    // effect at the first keystroke.
    Label5->clear();
    BitBtn1->setEnabled(false);
}

// The return value only tells whether the query ran; an unknown code returns true with *found
// false. Label5 is then left as it is.
bool TEditsyypass::readCashier(const QString &code, bool *found)
{
    platform::sql::Query q(m_context.db(), u"SELECT skyname FROM skyda WHERE skyid = :skyid"_s);
    q.bind(u"skyid"_s, code);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    *found = q.next();
    if (*found)
        Label5->setText(q.text(u"skyname"_s));
    return true;
}

void TEditsyypass::Edit1KeyDown()
{
    bool found = false;
    if (readCashier(Edit1->text(), &found) && found)
        Edit2->setFocus();
}

void TEditsyypass::Edit2KeyDown()
{
    // The cashier is read again because the user may have reached this field without pressing
    // Enter in the code field.
    bool found = false;
    const QString code = Edit1->text();
    if (!readCashier(code, &found))
        return;
    const std::optional<bool> matches = oldPasswordMatches(code);
    if (!matches)
        return;
    // An unknown cashier and a wrong password get the same message. A database error has already
    // been shown and returned above, so it does not count as a wrong password.
    if (!found || !*matches) {
        refuseOld();
        return;
    }
    takeOld(code);
}

std::optional<bool> TEditsyypass::oldPasswordMatches(const QString &code)
{
    // The set checks the password against its hash (an empty stored password
    // matches only an empty entry); the login never reads the hash.
    platform::sql::Query check(m_context.db(), u"SELECT cashier_password_ok(:skyid, :pass)"_s);
    check.bind(u"skyid"_s, code).bind(u"pass"_s, Edit2->text());
    if (!check.exec()) {
        MessageBox::databaseError(this, check.error());
        return std::nullopt;
    }
    // A result without a row counts as no match.
    return check.next() && check.value(0).toBool();
}

void TEditsyypass::takeOld(const QString &code)
{
    // changePassword() sends these copies, not what Edit2 holds by then.
    m_checkedCode = code;
    m_checkedOld = Edit2->text();
    BitBtn1->setEnabled(true);
    Edit3->setFocus();
}

// Used both when the first check fails and when the database refuses the final write. The kept
// copies are not cleared; the disabled button is what stops their use.
void TEditsyypass::refuseOld()
{
    BitBtn1->setEnabled(false);
    MessageBox::show(this, {u"输入的旧密码不正确。"_s, u"提示"_s, MsgIcon::Error, QMessageBox::Ok});
    Edit2->clear();
    Edit1->setFocus();
}

void TEditsyypass::Edit3KeyDown() { Edit4->setFocus(); }

void TEditsyypass::Edit4KeyDown()
{
    if (BitBtn1->isEnabled())
        BitBtn1Click();
}

void TEditsyypass::BitBtn1Click()
{
    if (changePassword())
        close();
}

void TEditsyypass::BitBtn2Click() { close(); }

bool TEditsyypass::changePassword()
{
    // Both conditions are needed: the button shows that an old password was accepted, the
    // comparison that it was accepted for the code now in Edit1.
    if (!BitBtn1->isEnabled() || m_checkedCode != Edit1->text())
        return false;
    if (Edit3->text() != Edit4->text()) {
        MessageBox::show(this, {u"两次输入的新密码不一至。"_s, u"提示"_s, MsgIcon::Error, QMessageBox::Ok});
        return false;
    }
    // The old password is checked again as the new one is written: one changed
    // meanwhile elsewhere makes this change fail as a wrong old password.
    platform::sql::Query write(m_context.db(), u"SELECT set_cashier_password(:skyid, :oldpass, :pass)"_s);
    // The new password leaves this window only as a hash, while the old one is sent as typed so
    // that the database can compare it.
    write.bind(u"skyid"_s, m_checkedCode)
        .bind(u"oldpass"_s, m_checkedOld)
        .bind(u"pass"_s, PasswordHash::make(Edit3->text()));
    if (!write.exec()) {
        MessageBox::databaseError(this, write.error());
        return false;
    }
    // The call itself succeeded but the change was refused, so the user starts over from the
    // cashier code.
    if (!write.next() || !write.value(0).toBool()) {
        refuseOld();
        return false;
    }
    MessageBox::show(this, {u"密码已经更改。"_s, u"提示"_s, MsgIcon::Information, QMessageBox::Ok});
    return true;
}
