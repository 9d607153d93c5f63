#include <QApplication>

#include "server/shell/AppContext.h"
#include "server/shell/TMainForm.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("【Varnel软件】"));
    AppContext context;
    TMainForm mainForm(context);
    QObject::connect(&mainForm, &TMainForm::programEnds, &app, &QApplication::quit);
    mainForm.showMaximized();
    return app.exec();
}
