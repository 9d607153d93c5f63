#include "RetailWindows.h"

#include "server/common/MenuCommands.h"
#include "server/retail/ListWindows.h"
#include "server/retail/TEditsyypass.h"
#include "server/retail/Tpossz.h"
#include "server/retail/Tsyjk.h"
#include "server/retail/Txscxwh.h"

void registerRetailWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("syyda"), MenuCommands::windowOf<Tsyyda>());
    MenuCommands::setWindowFactory(QStringLiteral("syfkfsda"), MenuCommands::windowOf<Tsyfkfsda>());
    MenuCommands::setWindowFactory(QStringLiteral("possz"), MenuCommands::windowOf<Tpossz>());
    MenuCommands::setWindowFactory(QStringLiteral("Editsyypass"), MenuCommands::windowOf<TEditsyypass>());
    MenuCommands::setWindowFactory(QStringLiteral("xscxwh"), MenuCommands::windowOf<Txscxwh>());
    MenuCommands::setWindowFactory(QStringLiteral("syjk"), MenuCommands::windowOf<Tsyjk>());
}
