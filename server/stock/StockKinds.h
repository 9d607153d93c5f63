#pragma once

#include "server/common/DocumentKinds.h"
#include "server/common/DocumentStore.h"

// The rows of the stock documents (transfer, direct receipt, material issue
// and return, loss and gain, assembly, dismantling), the count document and
// the stock correction, for the shared document window.
namespace server::stock {

const QList<DocumentKind> &stockKinds();
// By class name ("TCKDD") or form name ("ckdd"), ignoring case.
const DocumentKind *findStockKind(const QString &name);

}  // namespace server::stock
