#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The dismantling window (form "spcxd"): the document frame on its row of the stock kinds.
class Tspcxd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tspcxd(AppContext &context, QWidget *parent = nullptr);
    explicit Tspcxd(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
