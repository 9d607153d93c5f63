#include <QApplication>

#include "platform/Translations.h"
#include "server/common/MenuCommands.h"
#include "server/shell/BackOffice.h"
#include "server/shell/ShellWindows.h"
#include "server/trade/Tcgrkd.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("【Varnel软件】"));

    // Each window library gives the menu commands its window kinds here
    // (MenuCommands::setWindowFactory), before the main window is built.
    MenuCommands::setWindowFactory(QStringLiteral("cgrkd"), MenuCommands::windowOf<Tcgrkd>());

    // Operators and rights, the SQL query window and the data carry-over.
    registerShellWindows();

    BackOffice office;
    office.start();
    return app.exec();
}
