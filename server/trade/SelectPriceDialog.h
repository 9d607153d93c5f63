#pragma once

#include <QDialog>
#include <optional>

#include "platform/Decimal.h"

namespace server {
class DialogGrid;
class DocumentAccess;
}  // namespace server

// The price of the current line of a sales delivery or return chosen from the
// goods' four list prices or the customer's last ten prices of these goods
// ("选择单价"). The same dialog serves both windows.
class SelectPriceDialog : public QDialog
{
    Q_OBJECT
public:
    SelectPriceDialog(const char *className, server::DocumentAccess &document, QWidget *parent = nullptr);

    // Gives the delivery and the return their price dialog.
    static void registerRunners();

    void FormCreate();
    void BitBtn1Click();  // 确定; a double-click on the list presses it

    server::DialogGrid *grid() const { return m_grid; }

private:
    // The current line's amount at `price`, to the amount column's places; none when out of range.
    std::optional<Decimal> lineAmount(const Decimal &price) const;
    // The price and amount written into the current line; a message when refused.
    void writePrice(const Decimal &price, const Decimal &amount);

    server::DocumentAccess &m_document;
    server::DialogGrid *m_grid;
};
