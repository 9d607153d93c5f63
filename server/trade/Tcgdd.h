#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The purchase order window (form "cgdd"): goods ordered from a supplier,
// finished by the database once its receipts are approved.
class Tcgdd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tcgdd(AppContext &context, QWidget *parent = nullptr);
    explicit Tcgdd(server::DocumentContext context, QWidget *parent = nullptr);

    // This window's row of the document kinds.
    static const server::DocumentKind &kind();
};
