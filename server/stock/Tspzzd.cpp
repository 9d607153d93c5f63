/*
 * Opens the shared document window on the stock row found under "Tspzzd", with a context built
 * here or supplied.
 */
#include "Tspzzd.h"

#include "StockKinds.h"

const server::DocumentKind &Tspzzd::kind() { return *server::stock::findStockKind(QStringLiteral("Tspzzd")); }

Tspzzd::Tspzzd(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tspzzd::Tspzzd(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
