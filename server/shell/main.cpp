#include <QApplication>

#include "platform/Keyboard.h"
#include "platform/Translations.h"
#include "server/common/DocumentQueryForm.h"
#include "server/common/MenuCommands.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/GoodsWindows.h"
#include "server/master/Tbmda.h"
#include "server/master/TreeForms.h"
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
    // Master data: the archive lists, the trees, departments and the company.
    MenuCommands::setWindowFactory(QStringLiteral("khdawh"), MenuCommands::windowOf<Tkhdawh>());
    MenuCommands::setWindowFactory(QStringLiteral("ghsdawh"), MenuCommands::windowOf<Tghsdawh>());
    MenuCommands::setWindowFactory(QStringLiteral("ckda"), MenuCommands::windowOf<Tckda>());
    MenuCommands::setWindowFactory(QStringLiteral("ryda"), MenuCommands::windowOf<Tryda>());
    MenuCommands::setWindowFactory(QStringLiteral("hydawh"), MenuCommands::windowOf<Thydawh>());
    MenuCommands::setWindowFactory(QStringLiteral("lbda"), MenuCommands::windowOf<Tlbda>());
    MenuCommands::setWindowFactory(QStringLiteral("dqda"), MenuCommands::windowOf<Tdqda>());
    MenuCommands::setWindowFactory(QStringLiteral("bmda"), MenuCommands::windowOf<Tbmda>());
    MenuCommands::setWindowFactory(QStringLiteral("qyda"), MenuCommands::windowOf<Tqyda>());
    // Goods archive, archive queries, price tags and the goods merge.
    registerGoodsWindows();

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
