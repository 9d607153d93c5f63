#include <QApplication>

#include "platform/Keyboard.h"
#include "platform/Translations.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/MenuCommands.h"
#include "server/master/MasterWindows.h"
#include "server/reports/ReportWindows.h"
#include "server/retail/RetailWindows.h"
#include "server/shell/BackOffice.h"
#include "server/shell/ShellWindows.h"
#include "server/stock/StockWindows.h"
#include "server/trade/SettlementWindows.h"
#include "server/trade/TradeWindows.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    platform::pressFocusedButtonsOnEnter(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("【Varnel软件】"));

    // Each window library gives the menu commands its window kinds here
    // (MenuCommands::setWindowFactory), before the main window is built.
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

    BackOffice office;
    office.start();
    return app.exec();
}
