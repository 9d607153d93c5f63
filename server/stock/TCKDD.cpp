/*
 * Opens the shared document window on the stock row found under "TCKDD", with a context built here
 * or supplied.
 */
#include "TCKDD.h"

#include "StockKinds.h"

const server::DocumentKind &TCKDD::kind() { return *server::stock::findStockKind(QStringLiteral("TCKDD")); }

TCKDD::TCKDD(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent)
{}

TCKDD::TCKDD(server::DocumentContext context, QWidget *parent) : DocumentForm(kind(), std::move(context), parent) {}
