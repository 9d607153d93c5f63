#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The sales return window (form "xsthd"): goods a customer returns,
// pulled from an approved delivery or typed.
class Txsthd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Txsthd(AppContext &context, QWidget *parent = nullptr);
    explicit Txsthd(server::DocumentContext context, QWidget *parent = nullptr);

    // This window's row of the document kinds.
    static const server::DocumentKind &kind();

private:
    void markReturn();
};
