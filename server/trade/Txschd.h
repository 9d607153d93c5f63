#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The sales delivery window (form "xschd"): wholesale goods delivered to
// a customer, priced at the customer's last price, tested against the stock.
class Txschd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Txschd(AppContext &context, QWidget *parent = nullptr);
    explicit Txschd(server::DocumentContext context, QWidget *parent = nullptr);

    // This window's row of the document kinds.
    static const server::DocumentKind &kind();
};
