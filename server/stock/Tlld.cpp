/*
 * Opens the shared document window on the stock row found under "Tlld", with a context built here
 * or supplied.
 */
#include "Tlld.h"

#include "StockKinds.h"

const server::DocumentKind &Tlld::kind() { return *server::stock::findStockKind(QStringLiteral("Tlld")); }

Tlld::Tlld(AppContext &context, QWidget *parent) : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tlld::Tlld(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
