#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The direct receipt window (form "sprk"): the document frame on its row of the stock kinds.
class Tsprk : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tsprk(AppContext &context, QWidget *parent = nullptr);
    explicit Tsprk(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
