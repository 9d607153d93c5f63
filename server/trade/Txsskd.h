#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The sales collection window (form "xsskd"): the document frame on its settlement row of
// the kind table.
class Txsskd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Txsskd(AppContext &context, QWidget *parent = nullptr);
    explicit Txsskd(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
