/*
 * Builds the sales return window on its kind row and recolours its header labels, whichever
 * constructor is used.
 */
#include "Txsthd.h"

#include <QLabel>

#include "Tcgrkd.h"

const server::DocumentKind &Txsthd::kind() { return *server::findDocumentKind(QStringLiteral("Txsthd")); }

Txsthd::Txsthd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
    markReturn();
}

Txsthd::Txsthd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent)
{
    markReturn();
}

// Runs after the base constructor, which must have created the labels by then; without a "Panel1"
// nothing changes, and DBText1 keeps its colour.
void Txsthd::markReturn()
{
    // The header labels of a return are red.
    if (QWidget *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        for (QLabel *label : panel->findChildren<QLabel *>())
            if (label->objectName() != u"DBText1")
                label->setStyleSheet(QStringLiteral("color: red;"));
}
