#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "platform/LocalService.h"
#include "platform/RegistryValue.h"

// Where the programs find the database service and how they log in to it.
//
// Server name "." is the local database service: the private cluster in the
// service folder (DATFILE beside the programs unless the setting moves it),
// reached through its socket folder. Any other name is host[:port] over TCP.
//
// Logins and passwords are settings of the machine settings file (readable by
// its owner only), never code: `bookadmin` logs in as the administrator (may
// create and drop databases, owns the account sets), `server` as the user, and
// the tills (through their Link.ini) as the till login, which may only read
// what the exchange copies down and write what it uploads.
// Every connection: connect time-out 5 s, statement time-out 15 s, idle in a
// transaction 60 s; a connection the server dropped is opened again on its next
// statement (platform::sql). Over TCP the connection is encrypted (TLS
// required); with a server certificate set, the server must prove itself with it.
namespace connection {

using platform::RegistryValue;
using Root = platform::Registry::Root;

// The key the programs share: last server, last account set, last operator.
inline constexpr RegistryValue ServerName{Root::LocalMachine, u"\\Software\\server", u"server", u"."};
inline constexpr RegistryValue LastAccountSet{Root::LocalMachine, u"\\Software\\server", u"dfdb", u""};
inline constexpr RegistryValue LastOperator{Root::LocalMachine, u"\\Software\\server", u"czy", u""};

// The database logins and the local service.
inline constexpr RegistryValue AdminLogin{Root::LocalMachine, u"\\Software\\shopsys\\database", u"adminLogin",
                                          u"shop_admin"};
inline constexpr RegistryValue AdminPassword{Root::LocalMachine, u"\\Software\\shopsys\\database", u"adminPassword",
                                             u""};
inline constexpr RegistryValue UserLogin{Root::LocalMachine, u"\\Software\\shopsys\\database", u"userLogin",
                                         u"shop_user"};
inline constexpr RegistryValue UserPassword{Root::LocalMachine, u"\\Software\\shopsys\\database", u"userPassword", u""};
inline constexpr RegistryValue TillLogin{Root::LocalMachine, u"\\Software\\shopsys\\database", u"tillLogin",
                                         u"shop_till"};
inline constexpr RegistryValue TillPassword{Root::LocalMachine, u"\\Software\\shopsys\\database", u"tillPassword", u""};
// A copy of the serving computer's certificate (a file): when set, connections
// over TCP check that the server holds it (sslmode verify-ca) instead of only
// encrypting.
inline constexpr RegistryValue ServerCertificate{Root::LocalMachine, u"\\Software\\shopsys\\database",
                                                 u"serverCertificate", u""};
// Empty: DATFILE beside the programs.
inline constexpr RegistryValue ServiceFolder{Root::LocalMachine, u"\\Software\\shopsys\\database", u"serviceFolder",
                                             u""};
// Other computers reaching the local service (applied by scm at every start):
// the addresses it listens on (empty: its socket only), the networks allowed in
// (CIDR, "192.168.1.0/24"), both lists separated by commas, and its port. Only
// the three logins come in from those networks, each with its password and
// over TLS only; with any of the passwords empty the service stays on its socket.
inline constexpr RegistryValue ListenAddresses{Root::LocalMachine, u"\\Software\\shopsys\\database", u"listenAddresses",
                                               u""};
inline constexpr RegistryValue AllowedNetworks{Root::LocalMachine, u"\\Software\\shopsys\\database", u"allowedNetworks",
                                               u""};
inline constexpr RegistryValue ServicePort{Root::LocalMachine, u"\\Software\\shopsys\\database", u"port", u"5432"};
// The database holding the list of account sets (Server_db).
inline constexpr RegistryValue MasterDatabase{Root::LocalMachine, u"\\Software\\shopsys\\database", u"masterDatabase",
                                              u"master"};

inline constexpr int ConnectTimeoutSeconds = 5;
inline constexpr int StatementTimeoutMs = 15000;
// A transaction left idle this long is ended by the server with its session, so
// none forgotten holds the shop's tables (the programs' own stand idle for
// milliseconds between their statements).
inline constexpr int IdleInTransactionTimeoutMs = 60000;

// The settings every session of the programs starts with (run again when a
// lost connection is opened anew).
QStringList sessionSetup();

enum class Login { Administrator, User, Till };

QString loginName(Login login);
QString password(Login login);

// The service folder of "." (absolute).
QString serviceFolder();
QString masterDatabase();

// Host and port a server name stands for ("." = the local service's socket folder).
struct Endpoint
{
    QString host;
    int port = 5432;
};
Endpoint endpoint(const QString &serverName);

// A libpq connection-string value in single quotes.
QString conninfoValue(const QString &value);

// The connect options for a server name: time-out; over TCP, TLS required
// (or the server's certificate checked when ServerCertificate is set).
QString connectOptions(const QString &serverName);

// Opens (or reopens) the named Qt SQL connection to `database` on `serverName`
// with the login's settings, time-outs set. False with `error` on failure; the
// connection then stays registered but closed.
bool open(const QString &connectionName, const QString &serverName, const QString &database, Login login,
          QSqlError *error = nullptr);
// The same with a user name and password of the caller's own settings (the till's Link.ini).
bool open(const QString &connectionName, const QString &serverName, const QString &database, const QString &userName,
          const QString &password, QSqlError *error = nullptr);

// The access of the local service as its settings give it. Settings that cannot
// be read, or a login without a password while network access is asked for,
// leave the service on its socket; `problems` says why.
platform::LocalService::Access serviceAccess(QStringList *problems);

// Starts the local service with its access and makes sure it holds the three
// logins with the passwords of the settings and the master database (owned by
// the administrator login). False with `error` on failure.
bool startService(platform::LocalService &service, QStringList *problems, QString *error);

}  // namespace connection
