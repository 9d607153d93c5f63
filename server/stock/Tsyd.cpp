/*
 * Opens the shared document window on the stock row found under "Tsyd", with a context built here
 * or supplied.
 */
#include "Tsyd.h"

#include "StockKinds.h"

const server::DocumentKind &Tsyd::kind() { return *server::stock::findStockKind(QStringLiteral("Tsyd")); }

Tsyd::Tsyd(AppContext &context, QWidget *parent) : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tsyd::Tsyd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
