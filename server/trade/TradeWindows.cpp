#include "TradeWindows.h"

#include "PullSourceDialog.h"
#include "SelectPriceDialog.h"
#include "server/common/DocumentForm.h"

void registerTradeWindows()
{
    // The document window on each row of the document kinds: orders, receipts,
    // deliveries, returns, payments and collections.
    server::DocumentForm::registerKinds(server::documentKinds());
    PullSourceDialog::registerRunners();
    SelectPriceDialog::registerRunners();
}
