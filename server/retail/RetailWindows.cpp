/*
 * Hands MenuCommands a window factory per retail menu name, so a window can be created from its
 * name alone. Windows with a class of their own go through windowOf, while four sales reports
 * share ReportFrame and differ only in the ReportKind row that retailReportKinds() holds for them.
 */
#include "RetailWindows.h"

#include "server/common/MenuCommands.h"
#include "server/common/ReportFrame.h"
#include "server/retail/ListWindows.h"
#include "server/retail/RetailQueries.h"
#include "server/retail/RetailReports.h"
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

    // The hand-in list and the till sales queries on the report window frame.
    MenuCommands::setWindowFactory(QStringLiteral("syyjkcx"), MenuCommands::windowOf<Tsyyjkcx>());
    MenuCommands::setWindowFactory(QStringLiteral("xsdcx"), MenuCommands::windowOf<Txsdcx>());
    MenuCommands::setWindowFactory(QStringLiteral("hyxfcx"), MenuCommands::windowOf<Thyxfcx>());
    MenuCommands::setWindowFactory(QStringLiteral("sdxscx"), MenuCommands::windowOf<Tsdxscx>());
    for (const char *name : {"Tspxshz", "Tspxsml", "Tcxspxscx", "Tghsxscx"}) {
        // The menu name is the class name without its leading T, in lower case: "Tspxshz" becomes
        // "spxshz". The lookup result is dereferenced directly, so a name added to this loop must
        // have a row in retailReportKinds(). That list is a function static, so its rows stay in
        // place until the program ends.
        const QString className = QString::fromLatin1(name);
        MenuCommands::setWindowFactory(className.mid(1).toLower(),
                                       server::ReportFrame::factory(*retail::findRetailReport(className)));
    }
    // A row of the frame's own table.
    server::ReportFrame::registerKind(QStringLiteral("Tlbxscx"));
}
