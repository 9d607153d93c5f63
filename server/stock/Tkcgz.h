#pragma once

#include "server/common/DocumentForm.h"

class AppContext;

// The stock correction window (form "kcgz"): the document frame on its row of
// the stock kinds; a double-click in the lines opens the correction query.
class Tkcgz : public server::DocumentForm
{
    Q_OBJECT
public:
    explicit Tkcgz(AppContext &context, QWidget *parent = nullptr);

    static const server::DocumentKind &kind();

protected:
    void lineGridDoubleClicked() override;

private:
    AppContext &m_context;
};
