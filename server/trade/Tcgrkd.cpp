/*
 * Builds the purchase receipt window on its kind row and supplies the context conversion the
 * sibling windows share; only the AppContext constructor also calls setAppContext().
 */
#include "Tcgrkd.h"

#include "server/common/AppContext.h"

const server::DocumentKind &Tcgrkd::kind() { return *server::findDocumentKind(QStringLiteral("Tcgrkd")); }

server::DocumentContext Tcgrkd::documentContext(const AppContext &context)
{
    return DocumentForm::documentContext(context);
}

Tcgrkd::Tcgrkd(AppContext &context, QWidget *parent) : DocumentForm(kind(), documentContext(context), parent)
{
    setAppContext(&context);
}

Tcgrkd::Tcgrkd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
