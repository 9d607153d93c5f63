/*
 * Builds the new-account-set dialog and creates the set from what the user entered. The OK button
 * leads to createAccountSet(), which checks the input, asks the server whether the name is taken,
 * has the user confirm and then creates the set. Each failed check or refusal returns with the
 * dialog still open and the entries kept; only success closes it. The window passed in supplies
 * the master connection and has its list refreshed at the end.
 */
#include "Txjzt.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bookadmin/AccountSets.h"
#include "common/Tztgl.h"
#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"

namespace {
void errorBox(QWidget *parent, const QString &text)
{
    platform::MessageBox::show(parent, {text, QStringLiteral("错误"), platform::MsgIcon::Error, QMessageBox::Ok});
}
}  // namespace

Txjzt::Txjzt(Tztgl *ztgl) : QDialog(ztgl), m_ztgl(ztgl)
{
    setObjectName(QStringLiteral("xjzt"));
    setWindowTitle(QStringLiteral("新建账套"));
    // CustomizeWindowHint turns off the default title-bar hints, so only those listed here apply.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    N = new QLineEdit(this);
    N->setObjectName(QStringLiteral("N"));
    // The name shows in upper case as it is typed.
    connect(N, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() moves the cursor to the end, which would disturb typing in the middle: b
            // typed between A and C gives AbC with the cursor at 2, and it must be at 2 again in
            // ABC. setText() does not emit textEdited, so the handler does not call itself.
            const int cursor = N->cursorPosition();
            N->setText(upper);
            N->setCursorPosition(cursor);
        }
    });
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox1 = new QCheckBox(QStringLiteral("带演示数据"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(false);

    auto *form = new QFormLayout;
    auto *nameLabel = new QLabel(QStringLiteral("数据库名："), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    auto *descriptionLabel = new QLabel(QStringLiteral("账本说明："), this);
    descriptionLabel->setObjectName(QStringLiteral("Label2"));
    form->addRow(nameLabel, N);
    form->addRow(descriptionLabel, Edit1);
    form->addRow(QString(), CheckBox1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this, "BitBtn4", "BitBtn5");
    buttons.ok->setDefault(true);
    // Otherwise this button would become the default one when it gets the focus.
    buttons.cancel->setAutoDefault(false);
    connect(buttons.ok, &QPushButton::clicked, this, &Txjzt::BitBtn4Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Taken last, when all rows are in the layout; a hint of 250 by 140 would give 320 by 140.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

void Txjzt::BitBtn4Click() { createAccountSet(); }

void Txjzt::createAccountSet()
{
    // Upper case is applied again because the handler above sees only edits by the user, not text
    // set by code.
    const QString name = N->text().trimmed().toUpper();
    const QString description = Edit1->text().trimmed();
    if (name.isEmpty()) {
        errorBox(this, QStringLiteral("请输入数据库名."));
        N->setFocus();
        return;
    }
    if (description.isEmpty()) {
        errorBox(this, QStringLiteral("请输入账套说明."));
        Edit1->setFocus();
        return;
    }
    if (const QString problem = accountsets::nameProblem(name); !problem.isEmpty()) {
        errorBox(this, problem);
        N->setFocus();
        return;
    }
    // A description of exactly the maximum length is accepted.
    if (description.size() > accountsets::MaxDescriptionLength) {
        errorBox(this, QStringLiteral("账套说明太长,请重新输入."));
        Edit1->setFocus();
        return;
    }
    const QSqlDatabase master = m_ztgl->masterConnection();
    QSqlError error;
    const bool listed = accountsets::isListed(master, name, &error);
    // The error is looked at before the answer, since a failed query says nothing about whether
    // the name is listed.
    if (error.isValid()) {
        platform::MessageBox::databaseError(this, error);
        return;
    }
    if (listed) {
        errorBox(this, QStringLiteral("数据库名已经存在，请重新输入."));
        return;
    }
    if (!platform::MessageBox::question(
            this, QStringLiteral("是否决定建立名为 ") + name + QStringLiteral(" 的数据库（账套）?"),
            QStringLiteral("提示")))
        return;

    accountsets::Failure failure;
    // The creation runs in this thread, so the wait cursor stays until it returns; it is restored
    // before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool created = accountsets::create(
        master, name, description,
        CheckBox1->isChecked() ? accountsets::Template::Demonstration : accountsets::Template::Empty,
        accountsets::restoreFile(), &failure);
    QApplication::restoreOverrideCursor();
    if (!created) {
        // A database error has its own box; any other failure is shown by its text.
        if (failure.error.isValid())
            platform::MessageBox::databaseError(this, failure.error);
        else
            platform::MessageBox::defaultError(this, failure.text);
        return;
    }
    platform::MessageBox::information(this, QStringLiteral("数据库建立完成."), QStringLiteral("提示"));
    m_ztgl->refreshList();
    accept();
}
