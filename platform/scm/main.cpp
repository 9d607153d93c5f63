// scm -action 1|2|3 -service NAME [-folder DIR]
//   1 start the service (creating it when it is missing), 2 stop it, 3 report its state.
// The service folder is DIR, else the service folder setting, else DATFILE beside
// the programs. Exit code 0 on success (action 3: 0 running, 3 stopped, 4 missing).
#include <QCoreApplication>
#include <QTextStream>

#include "common/Connection.h"
#include "platform/LocalService.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    int action = 0;
    QString service;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString option = args.at(i).toLower();
        if (option == u"-action")
            action = args.at(i + 1).toInt();
        else if (option == u"-service")
            service = args.at(i + 1);
        else if (option == u"-folder")
            folder = args.at(i + 1);
    }
    if (action < 1 || action > 3 || (args.size() - 1) % 2 != 0) {
        err << "usage: scm -action 1|2|3 -service NAME [-folder DIR]\n"
               "  1 start, 2 stop, 3 report the state of the local database service\n";
        return 2;
    }
    platform::LocalService local(folder.isEmpty() ? connection::serviceFolder() : folder);
    switch (action) {
    case 1:
        if (!local.start(connection::setUpStatements())) {
            err << "cannot start the database service in " << local.folder() << ": " << local.errorText() << '\n';
            return 1;
        }
        out << "The database service runs in " << local.folder() << '\n';
        return 0;
    case 2:
        if (!local.stop()) {
            err << "cannot stop the database service: " << local.errorText() << '\n';
            return 1;
        }
        out << "The database service is stopped.\n";
        return 0;
    default:
        switch (local.state()) {
        case platform::LocalService::State::Running: out << "running\n"; return 0;
        case platform::LocalService::State::Stopped: out << "stopped\n"; return 3;
        case platform::LocalService::State::Missing: out << "missing\n"; return 4;
        }
    }
    return 1;
}
