#include "FindDocumentDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "DialogGrid.h"

namespace server {

FindDocumentDialog::FindDocumentDialog(const FindDocumentKind &kind, DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QString::fromLatin1(kind.className).mid(1));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(820, 460);
    auto *layout = new QVBoxLayout(this);
    m_grid = new DialogGrid(kind.columns, this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FindDocumentDialog::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &FindDocumentDialog::BitBtn1Click);  // dxDBGrid1DblClick
    // The list is read once, when the dialog opens.
    m_grid->run(document.documentStore().context().db, QString::fromUtf8(kind.statement), {});
}

void FindDocumentDialog::BitBtn1Click()
{
    const QString code = m_grid->currentRow().value(QStringLiteral("code")).toString();
    // An archived document is not in the window's table: the window stays where it is.
    if (!code.isEmpty())
        m_document.locateDocument(code);
    accept();
}

}  // namespace server
