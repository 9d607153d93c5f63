#include "StockWindows.h"

#include "CountReports.h"
#include "TCKDD.h"
#include "Tkcgz.h"
#include "Tlld.h"
#include "Tpdgx.h"
#include "Tpdlr.h"
#include "Tpdqd.h"
#include "Tspcxd.h"
#include "Tsprk.h"
#include "Tspzzd.h"
#include "Tsyd.h"
#include "Ttld.h"
#include "server/common/MenuCommands.h"

void registerStockWindows()
{
    MenuCommands::setWindowFactory(QStringLiteral("ckdd"), MenuCommands::windowOf<TCKDD>());
    MenuCommands::setWindowFactory(QStringLiteral("sprk"), MenuCommands::windowOf<Tsprk>());
    MenuCommands::setWindowFactory(QStringLiteral("lld"), MenuCommands::windowOf<Tlld>());
    MenuCommands::setWindowFactory(QStringLiteral("tld"), MenuCommands::windowOf<Ttld>());
    MenuCommands::setWindowFactory(QStringLiteral("syd"), MenuCommands::windowOf<Tsyd>());
    MenuCommands::setWindowFactory(QStringLiteral("spzzd"), MenuCommands::windowOf<Tspzzd>());
    MenuCommands::setWindowFactory(QStringLiteral("spcxd"), MenuCommands::windowOf<Tspcxd>());
    MenuCommands::setWindowFactory(QStringLiteral("kcgz"), MenuCommands::windowOf<Tkcgz>());
    MenuCommands::setWindowFactory(QStringLiteral("pdqd"), MenuCommands::windowOf<Tpdqd>());
    MenuCommands::setWindowFactory(QStringLiteral("pdlr"), MenuCommands::windowOf<Tpdlr>());
    MenuCommands::setWindowFactory(QStringLiteral("pdgx"), MenuCommands::windowOf<Tpdgx>());
    // The count sheet and the gain and loss query are report windows.
    for (const server::ReportKind &kind : server::stock::countReportKinds())
        MenuCommands::setWindowFactory(kind.className.mid(1).toLower(), server::ReportFrame::factory(kind));
}
