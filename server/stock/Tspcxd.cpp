/*
 * Opens the shared document window on the stock row found under "Tspcxd", with a context built
 * here or supplied.
 */
#include "Tspcxd.h"

#include "StockKinds.h"

const server::DocumentKind &Tspcxd::kind() { return *server::stock::findStockKind(QStringLiteral("Tspcxd")); }

Tspcxd::Tspcxd(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tspcxd::Tspcxd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
