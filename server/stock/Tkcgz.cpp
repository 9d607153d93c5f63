/*
 * Runs the shared document window on the "Tkcgz" row and answers a double-click in its lines with
 * a modal query.
 */
#include "Tkcgz.h"

#include <QEventLoop>

#include "StockKinds.h"
#include "server/common/DocumentQueryForm.h"

const server::DocumentKind &Tkcgz::kind() { return *server::stock::findStockKind(QStringLiteral("Tkcgz")); }

Tkcgz::Tkcgz(AppContext &context, QWidget *parent)
    : DocumentForm(kind(), server::stock::documentContext(context), parent), m_context(context)
{}

void Tkcgz::lineGridDoubleClicked()
{
    if (!hasDocument() || refuseIfLocked())
        return;
    // Its own instance, shown modally and freed when it closes.
    auto *query = new server::DocumentQueryForm(QStringLiteral("Tkcgzdcx"), m_context);
    // Closing must also delete the query, because its destroyed() signal is what ends the local
    // loop below and lets this call return.
    query->setAttribute(Qt::WA_DeleteOnClose);
    query->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(query, &QObject::destroyed, &loop, &QEventLoop::quit);
    query->show();
    loop.exec();
}
