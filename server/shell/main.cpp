#include <QApplication>

#include "server/shell/BackOffice.h"
#include "server/shell/TMainForm.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("【Varnel软件】"));

    // Each window library gives the menu commands its window kinds here
    // (MenuCommands::setWindowFactory), before the main window is built.

    BackOffice office;
    QObject::connect(&office.mainForm(), &TMainForm::programEnds, &app, &QApplication::quit);
    office.start();
    return app.exec();
}
