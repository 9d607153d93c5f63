// scm -action 1|2|3 -service NAME [-folder DIR]
// scm -set SETTING      writes a machine setting, read from standard input: adminPassword,
//                       userPassword, tillPassword, listenAddresses, allowedNetworks, port,
//                       serverCertificate (a workstation's copy of the server's certificate)
//   1 start the service (creating it when it is missing), 2 stop it, 3 report its state.
// The service folder is DIR, else the service folder setting, else DATFILE beside
// the programs. Exit code 0 on success (action 3: 0 running, 3 stopped, 4 missing).
// A start applies the machine settings of the service: its port, and the
// addresses and networks other computers reach it from (see common/Connection.h).
#include <QCoreApplication>
#include <QTextStream>

#include "common/Connection.h"
#include "platform/LocalService.h"

namespace {
// The settings a person sets on the serving computer (see README, "Several computers").
int setSetting(const QString &name)
{
    QTextStream err(stderr);
    const platform::RegistryValue *settings[] = {&connection::AdminPassword,    &connection::UserPassword,
                                                 &connection::TillPassword,     &connection::ListenAddresses,
                                                 &connection::AllowedNetworks,  &connection::ServicePort,
                                                 &connection::ServerCertificate};
    for (const platform::RegistryValue *setting : settings) {
        if (setting->valueName() != name)
            continue;
        // A password is taken as typed; lists and numbers without surrounding blanks.
        const QString line = QTextStream(stdin).readLine();
        const bool secret = setting == &connection::AdminPassword || setting == &connection::UserPassword
                            || setting == &connection::TillPassword;
        const QString value = secret ? line : line.trimmed();
        if (!setting->write(value)) {
            err << "cannot write the machine settings\n";
            return 1;
        }
        err << name << " is set.\n";
        return 0;
    }
    err << "unknown setting " << name
        << "; known: adminPassword, userPassword, tillPassword, listenAddresses, allowedNetworks, port, "
           "serverCertificate\n";
    return 2;
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (app.arguments().size() == 3 && app.arguments().at(1).toLower() == u"-set")
        return setSetting(app.arguments().at(2));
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
    case 1: {
        // The access settings are applied at every start; what cannot be applied
        // is said, and the service then starts on its socket only.
        QStringList problems;
        QString error;
        const bool started = connection::startService(local, &problems, &error);
        for (const QString &problem : std::as_const(problems))
            err << "network access refused: " << problem << '\n';
        if (!started) {
            err << "cannot start the database service in " << local.folder() << ": " << error << '\n';
            return 1;
        }
        const platform::LocalService::Access access = connection::serviceAccess(nullptr);
        out << "The database service runs in " << local.folder() << " (port " << access.port << "); ";
        if (access.listenAddresses.isEmpty())
            out << "socket only.\n";
        else
            out << "listening on " << access.listenAddresses.join(QStringLiteral(", ")) << " for "
                << access.networks.join(QStringLiteral(", ")) << " (password-checked, TLS only; certificate "
                << local.certificateFile() << ").\n";
        return 0;
    }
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
