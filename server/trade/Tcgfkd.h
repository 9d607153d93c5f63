#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The purchase payment window (form "cgfkd"): the document frame on its settlement row of
// the kind table.
class Tcgfkd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tcgfkd(AppContext &context, QWidget *parent = nullptr);
    explicit Tcgfkd(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
