#include "StockWindows.h"

#include "CountReports.h"
#include "StockKinds.h"
#include "Tpdgx.h"
#include "Tpdqd.h"
#include "server/common/DocumentForm.h"
#include "server/common/MenuCommands.h"

void registerStockWindows()
{
    // The document window on each row of the stock kinds.
    server::DocumentForm::registerKinds(server::stock::stockKinds());
    // The count list and the count update are dialogs of their own.
    MenuCommands::setWindowFactory(QStringLiteral("pdqd"), MenuCommands::windowOf<Tpdqd>());
    MenuCommands::setWindowFactory(QStringLiteral("pdgx"), MenuCommands::windowOf<Tpdgx>());
    // The count sheet and the gain and loss query are report windows.
    for (const server::ReportKind &kind : server::stock::countReportKinds())
        MenuCommands::setWindowFactory(kind.className.mid(1).toLower(), server::ReportFrame::factory(kind));
}
