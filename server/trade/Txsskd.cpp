/*
 * Builds the sales collection window on the "Txsskd" row, which must exist, from either the
 * application's context or one passed in.
 */
#include "Txsskd.h"

#include "Tcgrkd.h"
#include "server/common/AppContext.h"

const server::DocumentKind &Txsskd::kind() { return *server::findDocumentKind(QStringLiteral("Txsskd")); }

Txsskd::Txsskd(AppContext &context, QWidget *parent) : DocumentForm(kind(), Tcgrkd::documentContext(context), parent)
{
    setAppContext(&context);
}

Txsskd::Txsskd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
