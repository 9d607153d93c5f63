#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The purchase receipt window (form "cgrkd"): the document frame on the
// receipt's row of the kind table.
class Tcgrkd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tcgrkd(AppContext &context, QWidget *parent = nullptr);
    explicit Tcgrkd(server::DocumentContext context, QWidget *parent = nullptr);

    // The receipt's row of the document kinds.
    static const server::DocumentKind &kind();
    // The document context of the application: connection, operator, WorkDateTo.
    static server::DocumentContext documentContext(const AppContext &context);
};
