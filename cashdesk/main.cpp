// cashdesk: the till.
//   cashdesk                  the log-in window, then the sale screen
//   cashdesk --prepare-till   prepares a till file made just now for the account
//                             set its Link.ini names (初始设置's store and sale
//                             number, then one 数据传送) and ends; a till set up
//                             already is left as it is
#include <QApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

#include "ReceiptPrinter.h"
#include "TMain.h"
#include "TillExchange.h"
#include "TillSetup.h"
#include "Tlogin.h"
#include "platform/Keyboard.h"
#include "platform/Translations.h"

namespace {
int prepareTill(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    return TillSetup::prepareNewTill(QCoreApplication::applicationDirPath(),
                                     [&out](const QString &line) { out << line << Qt::endl; });
}
}  // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--prepare-till") == 0)
        return prepareTill(argc, argv);
    QApplication app(argc, argv);
    platform::useChineseLocale(app);
    platform::pressFocusedButtonsOnEnter(app);
    // The program title (caption of the default error box). Set as the name, not
    // as the display name, which the window system would append to every caption.
    QApplication::setApplicationName(QStringLiteral("VarnelPOA收银系统"));

    // Link.ini, pnt.ini and the till database are beside the program.
    const QString folder = QCoreApplication::applicationDirPath();

    Tlogin login(folder);
    if (!login.FormCreate())
        return 1;
    // The receipt printer lives for the whole run and is initialised once.
    ReceiptPrinter printer(folder);
    printer.initialise();

    // The sale screen is created at the first log-in; a shift change brings the log-in back.
    std::unique_ptr<TMain> sale;
    QObject::connect(&login, &Tlogin::loggedIn, &login, [&](const SaleScreenStart &start) {
        if (!sale) {
            sale = std::make_unique<TMain>(folder, &printer);
            QObject::connect(sale.get(), &TMain::shiftChange, &login, &Tlogin::showForLogIn);
        }
        sale->start(start);
        sale->showMaximized();
        sale->activateWindow();
    });

    // Closing the log-in window, or the sale screen while the log-in window is
    // hidden, ends the program.
    login.show();
    const int result = app.exec();
    // A data exchange still running ends its work first.
    TillExchange::waitForEnd();
    sale.reset();
    return result;
}
