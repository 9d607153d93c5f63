#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The material return window (form "tld"): the document frame on its row of the stock kinds.
class Ttld : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Ttld(AppContext &context, QWidget *parent = nullptr);
    explicit Ttld(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
