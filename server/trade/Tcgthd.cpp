/*
 * Builds the purchase return window on the "Tcgthd" row, which must exist, taking its context from
 * the application or the caller.
 */
#include "Tcgthd.h"

#include "Tcgrkd.h"

const server::DocumentKind &Tcgthd::kind() { return *server::findDocumentKind(QStringLiteral("Tcgthd")); }

Tcgthd::Tcgthd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Tcgthd::Tcgthd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
