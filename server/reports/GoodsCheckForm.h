#pragma once

#include "server/common/ReportFrame.h"

namespace server {

// A list of goods whose archive data needs attention, read once when the
// window opens. The grid's popup "导出Excel" writes it without a message; a
// double-click opens the goods in the goods archive's editor.
class GoodsCheckForm : public ReportFrame
{
    Q_OBJECT

public:
    enum class Check { SharedBarcode, NoPurchasePrice, PriceBelowCost };
    GoodsCheckForm(Check check, AppContext &context, QWidget *parent = nullptr);

    static ReportKind kindOf(Check check);

    // Runs the goods archive command (its rights test included), then, when
    // the archive is open, moves it to the focused goods and opens its editor.
    void dxDBGrid1DblClick();

private:
    // The goods archive window opens the editor of the goods `code`, when it still has them.
    void editGoodsIn(QWidget *archive, const QString &code);

    AppContext &m_context;
};

class Ttmcf : public GoodsCheckForm
{
    Q_OBJECT

public:
    explicit Ttmcf(AppContext &context, QWidget *parent = nullptr)
        : GoodsCheckForm(Check::SharedBarcode, context, parent)
    {}
};

class Twjjsp : public GoodsCheckForm
{
    Q_OBJECT

public:
    explicit Twjjsp(AppContext &context, QWidget *parent = nullptr)
        : GoodsCheckForm(Check::NoPurchasePrice, context, parent)
    {}
};

class Tsjdjj : public GoodsCheckForm
{
    Q_OBJECT

public:
    explicit Tsjdjj(AppContext &context, QWidget *parent = nullptr)
        : GoodsCheckForm(Check::PriceBelowCost, context, parent)
    {}
};

}  // namespace server
