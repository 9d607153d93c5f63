/*
 * Opens the shared document window on the stock row found under "Tsprk", with a context built here
 * or supplied.
 */
#include "Tsprk.h"

#include "StockKinds.h"

const server::DocumentKind &Tsprk::kind() { return *server::stock::findStockKind(QStringLiteral("Tsprk")); }

Tsprk::Tsprk(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

Tsprk::Tsprk(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
