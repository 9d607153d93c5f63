#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The material issue window (form "lld"): the document frame on its row of the stock kinds.
class Tlld : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tlld(AppContext &context, QWidget *parent = nullptr);
    explicit Tlld(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
