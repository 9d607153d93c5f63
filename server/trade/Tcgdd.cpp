/*
 * Builds the purchase order window on the "Tcgdd" row, which must exist, taking its context from
 * the application or the caller.
 */
#include "Tcgdd.h"

#include "Tcgrkd.h"

const server::DocumentKind &Tcgdd::kind() { return *server::findDocumentKind(QStringLiteral("Tcgdd")); }

Tcgdd::Tcgdd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Tcgdd::Tcgdd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
