#include "BackOfficeWindows.h"

#include "server/common/DocumentQueryForm.h"
#include "server/master/MasterWindows.h"
#include "server/reports/ReportWindows.h"
#include "server/retail/RetailWindows.h"
#include "server/shell/ShellWindows.h"
#include "server/stock/StockWindows.h"
#include "server/trade/SettlementWindows.h"
#include "server/trade/TradeWindows.h"

void registerBackOfficeWindows()
{
    // Master data: the archive lists, the trees, the archive queries,
    // departments, the company, price tags and the goods merge.
    registerMasterWindows();

    // The trade documents (orders, receipts, deliveries, returns), payments and
    // collections, and their dialogs.
    registerTradeWindows();
    // The approve-and-settle dialogs.
    registerSettlementWindows();
    // The seventeen document queries, cgddcxmx … kcgzdcx.
    server::DocumentQueryForm::registerAll();

    // The stock documents, the count and the stock correction.
    registerStockWindows();

    // Operators and rights, the SQL query window and the data carry-over.
    registerShellWindows();
    // Cashiers, payment methods, till settings, promotions, hand-ins, retail queries.
    registerRetailWindows();
    // Stock, purchase and wholesale reports, balances, order execution, goods checks.
    server::registerReportWindows();
}
