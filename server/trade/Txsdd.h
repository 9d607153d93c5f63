#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The sales order window (form "xsdd"): a customer's wholesale order,
// finished by the database once its deliveries are approved.
class Txsdd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Txsdd(AppContext &context, QWidget *parent = nullptr);
    explicit Txsdd(server::DocumentContext context, QWidget *parent = nullptr);

    // This window's row of the document kinds.
    static const server::DocumentKind &kind();
};
