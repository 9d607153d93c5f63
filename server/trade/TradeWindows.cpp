#include "TradeWindows.h"

#include "PullSourceDialog.h"
#include "SelectPriceDialog.h"
#include "Tcgdd.h"
#include "Tcgrkd.h"
#include "Tcgthd.h"
#include "Txschd.h"
#include "Txsdd.h"
#include "Txsthd.h"
#include "server/common/MenuCommands.h"

void registerTradeWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("cgdd"), MenuCommands::windowOf<Tcgdd>());
    MenuCommands::setWindowFactory(QStringLiteral("cgrkd"), MenuCommands::windowOf<Tcgrkd>());
    MenuCommands::setWindowFactory(QStringLiteral("cgthd"), MenuCommands::windowOf<Tcgthd>());
    MenuCommands::setWindowFactory(QStringLiteral("xsdd"), MenuCommands::windowOf<Txsdd>());
    MenuCommands::setWindowFactory(QStringLiteral("xschd"), MenuCommands::windowOf<Txschd>());
    MenuCommands::setWindowFactory(QStringLiteral("xsthd"), MenuCommands::windowOf<Txsthd>());
    PullSourceDialog::registerRunners();
    SelectPriceDialog::registerRunners();
}
