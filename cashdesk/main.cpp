#include <QApplication>

#include "TMain.h"
#include "Till.h"
#include "Tlogin.h"
#include "Tpnt.h"
#include "platform/Translations.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("VarnelPOA收银系统"));

    Till &till = Till::instance();
    till.folder = QCoreApplication::applicationDirPath();

    Tlogin login;
    till.login = &login;
    if (!login.FormCreate())
        return 1;
    // The printer window lives for the whole run; creating it initialises the printer.
    Tpnt printer(till.folder);
    till.printer = &printer;

    // Closing the log-in window, or the sale screen while the log-in window is
    // hidden, ends the program.
    login.show();
    const int result = app.exec();
    delete till.main;
    return result;
}
