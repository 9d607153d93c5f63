#pragma once

#include "server/common/ReportFrame.h"

namespace server {

// The execution list of the orders still being executed: every order at
// opening, "已到期" (due by the end of the working period) and "全部"; the tab
// "明细" shows the lines of the focused order and follows the focus; "Excel"
// exports the order list.
class OrderExecutionForm : public ReportFrame
{
    Q_OBJECT

public:
    enum class Side { Purchase, Sales };
    OrderExecutionForm(Side side, AppContext &context, QWidget *parent = nullptr);

    static ReportKind kindOf(Side side);

    void BitBtn1Click() { runStatementButton(0); }  // 已到期
    void BitBtn2Click() { runStatementButton(1); }  // 全部
};

class Tcgddzxqk : public OrderExecutionForm
{
    Q_OBJECT

public:
    explicit Tcgddzxqk(AppContext &context, QWidget *parent = nullptr)
        : OrderExecutionForm(Side::Purchase, context, parent)
    {}
};

class Txsddzxqk : public OrderExecutionForm
{
    Q_OBJECT

public:
    explicit Txsddzxqk(AppContext &context, QWidget *parent = nullptr)
        : OrderExecutionForm(Side::Sales, context, parent)
    {}
};

}  // namespace server
