/*
 * Opens the shared document window on the stock row found under "Ttld", with a context built here
 * or supplied.
 */
#include "Ttld.h"

#include "StockKinds.h"

const server::DocumentKind &Ttld::kind() { return *server::stock::findStockKind(QStringLiteral("Ttld")); }

Ttld::Ttld(AppContext &context, QWidget *parent) : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Ttld::Ttld(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
