/*
 * Builds the sales order window on the "Txsdd" row, which must exist, taking its context from the
 * application or the caller.
 */
#include "Txsdd.h"

#include "Tcgrkd.h"

const server::DocumentKind &Txsdd::kind() { return *server::findDocumentKind(QStringLiteral("Txsdd")); }

Txsdd::Txsdd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Txsdd::Txsdd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
