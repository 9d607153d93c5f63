/*
 * Binds the master-data windows to their menu commands in two ways. Windows described by a kind
 * table share one frame class per table, and the row's class name tells the frame which kind to
 * show; the four remaining windows are bound one by one by literal name.
 */
#include "MasterWindows.h"

#include "server/common/MenuCommands.h"
#include "server/master/ArchiveListForm.h"
#include "server/master/ArchiveQueryForm.h"
#include "server/master/Tbmda.h"
#include "server/master/Thbspda.h"
#include "server/master/TreeForms.h"
#include "server/master/Tspjqdy.h"

namespace {

// The frame on each row of a kind table, under the row's window class.
template <class Frame, class Kinds>
void registerFrames(const Kinds &kinds)
{
    // A query row with className "Tcxspda" is entered as "cxspda": formName() drops the first
    // letter and lowers the rest.
    for (const auto &kind : kinds)
        MenuCommands::setWindowFactory(kind.formName(), MenuCommands::frameOf<Frame>(kind.className));
}

}  // namespace

void registerMasterWindows()
{
    registerFrames<ArchiveListForm>(master::archiveListKinds());
    registerFrames<TreeArchiveForm>(master::treeKinds());
    registerFrames<ArchiveQueryForm>(master::archiveQueryKinds());
    MenuCommands::setWindowFactory(QStringLiteral("bmda"), MenuCommands::windowOf<Tbmda>());
    MenuCommands::setWindowFactory(QStringLiteral("qyda"), MenuCommands::windowOf<Tqyda>());
    MenuCommands::setWindowFactory(QStringLiteral("spjqdy"), MenuCommands::windowOf<Tspjqdy>());
    MenuCommands::setWindowFactory(QStringLiteral("hbspda"), MenuCommands::windowOf<Thbspda>());
}
