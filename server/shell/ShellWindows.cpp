/*
 * Hands the command table a factory for each of the shell's four function windows; the form names
 * must match rows of that table, as sjzj does with N137.
 */
#include "ShellWindows.h"

#include "server/common/MenuCommands.h"
#include "server/shell/Tczydawh.h"
#include "server/shell/Tquery.h"
#include "server/shell/Tsjzj.h"
#include "server/shell/Txgczypass.h"

void registerShellWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("czydawh"), MenuCommands::windowOf<Tczydawh>());
    MenuCommands::setWindowFactory(QStringLiteral("xgczypass"), MenuCommands::windowOf<Txgczypass>());
    MenuCommands::setWindowFactory(QStringLiteral("query"), MenuCommands::windowOf<Tquery>());
    MenuCommands::setWindowFactory(QStringLiteral("sjzj"), MenuCommands::windowOf<Tsjzj>());
}
