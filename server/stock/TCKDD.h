#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The warehouse transfer window (form "ckdd"): the document frame on its row of the stock kinds.
class TCKDD : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit TCKDD(AppContext &context, QWidget *parent = nullptr);
    explicit TCKDD(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
