#include <QApplication>

#include "platform/Translations.h"
#include "server/master/Registration.h"
#include "server/shell/BackOffice.h"
#include "server/shell/TMainForm.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    platform::installChineseTranslations(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("【Varnel软件】"));

    // Each window library gives the menu commands its window kinds here
    // (MenuCommands::setWindowFactory), before the main window is built.
    master::registerWindows();

    BackOffice office;
    QObject::connect(&office.mainForm(), &TMainForm::programEnds, &app, &QApplication::quit);
    office.start();
    return app.exec();
}
