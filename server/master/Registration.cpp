/*
 * Binds nine menu command names to the archive, tree, department and company windows. Each name is
 * its class name without the leading T, so Tkhdawh is entered as "khdawh". The names bmda and qyda
 * are bound in registerMasterWindows() as well.
 */
#include "Registration.h"

#include "ArchiveListForm.h"
#include "Tbmda.h"
#include "TreeForms.h"
#include "server/shell/MenuCommands.h"

namespace master {

void registerWindows()
{
    using MenuCommands::setWindowFactory;
    using MenuCommands::windowOf;
    setWindowFactory(QStringLiteral("khdawh"), windowOf<Tkhdawh>());
    setWindowFactory(QStringLiteral("ghsdawh"), windowOf<Tghsdawh>());
    setWindowFactory(QStringLiteral("ckda"), windowOf<Tckda>());
    setWindowFactory(QStringLiteral("ryda"), windowOf<Tryda>());
    setWindowFactory(QStringLiteral("hydawh"), windowOf<Thydawh>());
    setWindowFactory(QStringLiteral("lbda"), windowOf<Tlbda>());
    setWindowFactory(QStringLiteral("dqda"), windowOf<Tdqda>());
    setWindowFactory(QStringLiteral("bmda"), windowOf<Tbmda>());
    setWindowFactory(QStringLiteral("qyda"), windowOf<Tqyda>());
}

}  // namespace master
