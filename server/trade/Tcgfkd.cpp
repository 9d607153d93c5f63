/*
 * Builds the purchase payment window on the "Tcgfkd" row, which must exist, from either the
 * application's context or one passed in.
 */
#include "Tcgfkd.h"

#include "Tcgrkd.h"
#include "server/common/AppContext.h"

const server::DocumentKind &Tcgfkd::kind() { return *server::findDocumentKind(QStringLiteral("Tcgfkd")); }

Tcgfkd::Tcgfkd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Tcgfkd::Tcgfkd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
