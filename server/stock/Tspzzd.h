#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The assembly window (form "spzzd"): the document frame on its row of the stock kinds.
class Tspzzd : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tspzzd(AppContext &context, QWidget *parent = nullptr);
    explicit Tspzzd(server::DocumentContext context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();
};
