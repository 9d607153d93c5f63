#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The purchase return window (form "cgthd"): goods sent back to a
// supplier, pulled from an approved receipt or typed.
class Tcgthd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tcgthd(AppContext &context, QWidget *parent = nullptr);
    explicit Tcgthd(server::DocumentContext context, QWidget *parent = nullptr);

    // This window's row of the document kinds.
    static const server::DocumentKind &kind();
};
