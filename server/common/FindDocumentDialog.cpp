/*
 * Fills a grid once from the kind's statement and, on OK or a double click, hands the code of the
 * current row to the document window through DocumentAccess. Both routes end in BitBtn1Click,
 * which closes the dialog as accepted, while Cancel rejects it and leaves the window where it was.
 */
#include "FindDocumentDialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "DialogGrid.h"
#include "platform/DialogButtons.h"

namespace server {

// `document` is kept by reference, so it must outlive the dialog.
FindDocumentDialog::FindDocumentDialog(const FindDocumentKind &kind, DocumentAccess &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    // Drops the first character of the class name, so "Tbmda" would give "bmda".
    setObjectName(QString::fromLatin1(kind.className).mid(1));
    setWindowTitle(QString::fromUtf8(kind.caption));
    resize(820, 460);
    auto *layout = new QVBoxLayout(this);
    m_grid = new DialogGrid(kind.columns, this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    if (kind.layoutPath && *kind.layoutPath)
        m_grid->setLayoutPath(QString::fromUtf8(kind.layoutPath));
    layout->addWidget(m_grid, 1);
    const platform::OkCancelButtons buttons = platform::addOkCancelRow(layout, this);
    connect(buttons.ok, &QPushButton::clicked, this, &FindDocumentDialog::BitBtn1Click);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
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
