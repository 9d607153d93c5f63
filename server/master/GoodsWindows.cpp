/*
 * Binds seven menu command names to window classes: the goods archive, the archive queries, the
 * price tags and the goods merge. The names spjqdy and hbspda are bound to the same classes in
 * registerMasterWindows(), so a change to either belongs in both places.
 */
#include "GoodsWindows.h"

#include "server/common/MenuCommands.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/ArchiveQueryForm.h"
#include "server/master/Thbspda.h"
#include "server/master/Tspjqdy.h"

void registerGoodsWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("spdawh"), MenuCommands::windowOf<Tspdawh>());
    MenuCommands::setWindowFactory(QStringLiteral("cxspda"), MenuCommands::windowOf<Tcxspda>());
    MenuCommands::setWindowFactory(QStringLiteral("ghsdacx"), MenuCommands::windowOf<Tghsdacx>());
    MenuCommands::setWindowFactory(QStringLiteral("khdacx"), MenuCommands::windowOf<Tkhdacx>());
    MenuCommands::setWindowFactory(QStringLiteral("hydacx"), MenuCommands::windowOf<Thydacx>());
    MenuCommands::setWindowFactory(QStringLiteral("spjqdy"), MenuCommands::windowOf<Tspjqdy>());
    MenuCommands::setWindowFactory(QStringLiteral("hbspda"), MenuCommands::windowOf<Thbspda>());
}
