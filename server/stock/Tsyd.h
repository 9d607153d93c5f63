#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The loss and gain window (form "syd"): the document frame on its row of the stock kinds.
class Tsyd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tsyd(AppContext &context, QWidget *parent = nullptr);
    explicit Tsyd(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
