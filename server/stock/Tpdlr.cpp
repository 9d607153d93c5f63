/*
 * Opens the shared document window on the stock row found under "Tpdlr", with a context built here
 * or supplied.
 */
#include "Tpdlr.h"

#include "StockKinds.h"

const server::DocumentKind &Tpdlr::kind() { return *server::stock::findStockKind(QStringLiteral("Tpdlr")); }

Tpdlr::Tpdlr(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tpdlr::Tpdlr(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
