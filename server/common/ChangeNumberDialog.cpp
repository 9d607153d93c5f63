/*
 * Asks for a new document number and has the document renumbered. The OK button leads to
 * BitBtn1Click(), which tidies and checks the text, then to renumber(), which passes it to the
 * document and turns the result into a message or closes the dialog. The dialog is accepted only
 * after a successful renumbering.
 */
#include "ChangeNumberDialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/DialogButtons.h"
#include "platform/MessageBox.h"

namespace server {

using platform::MessageBox;

ChangeNumberDialog::ChangeNumberDialog(const ChangeNumberKind &kind, DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    // Drops the first character of the class name, so "TSample" would give "Sample".
    setObjectName(QString::fromLatin1(kind.className).mid(1));
    setWindowTitle(QString::fromUtf8(kind.caption));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("新单号"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setMaxLength(20);  // the number column's length
    row->addWidget(label);
    row->addWidget(m_edit);
    layout->addLayout(row);
    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this);
    buttons.ok->setDefault(true);
    connect(buttons.ok, &QPushButton::clicked, this, &ChangeNumberDialog::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed last, because the size hint depends on the rows and buttons added above.
    setFixedSize(sizeHint());
}

// Text beyond the edit's 20 characters is cut off.
void ChangeNumberDialog::setNumber(const QString &code) { m_edit->setText(code); }

void ChangeNumberDialog::BitBtn1Click()
{
    // Numbers are keys: stored without trailing blanks, so "A-1 " is "A-1".
    QString code = m_edit->text();
    // Only the end is trimmed: " A-1 " becomes " A-1", keeping its leading blank.
    while (!code.isEmpty() && code.back().isSpace())
        code.chop(1);
    if (code.trimmed().isEmpty()) {
        MessageBox::error(this, QStringLiteral("单号不能为空."));
        return;
    }
    renumber(code);
}

void ChangeNumberDialog::renumber(const QString &code)
{
    const WriteResult r = m_document.renumberDocument(code);
    // Every result but Ok leaves the dialog open with the typed number, so the user can correct it
    // or cancel.
    switch (r.status) {
    case WriteResult::Ok: accept(); return;
    case WriteResult::Duplicate: MessageBox::error(this, QStringLiteral("您输入的单号已经存在，不能保存.")); return;
    case WriteResult::Locked: MessageBox::error(this, QStringLiteral("单据已经入账,不能再做修改.")); return;
    case WriteResult::NotStored:
    case WriteResult::OverSettled:
    case WriteResult::Failed: MessageBox::databaseError(this, r.error); return;
    }
}

}  // namespace server
