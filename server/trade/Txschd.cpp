/*
 * Builds the sales delivery window on the "Txschd" row, which must exist, taking its context from
 * the application or the caller.
 */
#include "Txschd.h"

#include "Tcgrkd.h"

const server::DocumentKind &Txschd::kind() { return *server::findDocumentKind(QStringLiteral("Txschd")); }

Txschd::Txschd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Txschd::Txschd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
