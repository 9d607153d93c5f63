#include <QApplication>

#include "platform/Keyboard.h"
#include "platform/Translations.h"
#include "server/shell/BackOffice.h"
#include "server/shell/BackOfficeWindows.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    platform::pressFocusedButtonsOnEnter(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("【Varnel软件】"));

    registerBackOfficeWindows();

    BackOffice office;
    office.start();
    return app.exec();
}
