#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The count document window (form "pdlr"): the document frame on its row of the stock kinds.
class Tpdlr : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tpdlr(AppContext &context, QWidget *parent = nullptr);
    explicit Tpdlr(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
