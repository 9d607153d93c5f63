// bookadmin: lists, creates and deletes the account sets of the database service.
//   bookadmin                          the account-set window
//   bookadmin --set-delete-password    reads the delete password from standard input
#include <QApplication>
#include <QTextStream>

#include "bookadmin/AccountSets.h"
#include "bookadmin/BookAdmin.h"
#include "common/PasswordHash.h"
#include "common/Tztgl.h"

namespace {
int setDeletePassword()
{
    QTextStream in(stdin);
    QTextStream err(stderr);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        err << "The delete password must not be empty.\n";
        return 1;
    }
    if (!accountsets::DeletePasswordHash.write(PasswordHash::make(password))) {
        err << "Cannot write the settings.\n";
        return 1;
    }
    err << "The delete password is set.\n";
    return 0;
}
}  // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--set-delete-password") {
            QCoreApplication app(argc, argv);
            return setDeletePassword();
        }
    }
    QApplication app(argc, argv);
    BookAdmin::loadSkin(QStringLiteral("skin/default.ssk"));  // result unused
    QApplication::setApplicationDisplayName(QStringLiteral("账套管理"));
    BookAdmin::checkDatabaseService();
    Tztgl window(Tztgl::Variant::BookAdmin);
    BookAdmin commands(&window);
    window.show();
    return app.exec();
}
