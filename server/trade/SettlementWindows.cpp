#include "SettlementWindows.h"

#include "ApprovePostDialog.h"
#include "Tcgfkd.h"
#include "Txsskd.h"
#include "server/common/MenuCommands.h"

void registerSettlementWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("cgfkd"), MenuCommands::windowOf<Tcgfkd>());
    MenuCommands::setWindowFactory(QStringLiteral("xsskd"), MenuCommands::windowOf<Txsskd>());
    ApprovePostDialog::registerRunners();
}
