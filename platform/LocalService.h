#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The database service of this computer: a private PostgreSQL cluster in one
// folder (data/ holds the cluster, socket/ its Unix socket). When the caller is
// root the server runs as the postgres user, which then owns the folder.
//
// The socket is open to the folder's owner (trust). Other computers reach the
// service over TCP only where its access says so: on the listen addresses, from
// the allowed networks, for the named logins, always password-checked
// (scram-sha-256), never trusted, and over TLS only, with a key and certificate
// of the service's own (made when the network is first opened).
class LocalService
{
public:
    enum class State { Missing, Stopped, Running };

    // Who may come in over the network. No listen address: the socket only.
    struct Access
    {
        QStringList listenAddresses;  // IP addresses, "*" or "localhost"
        QStringList networks;         // CIDR networks ("192.168.1.0/24")
        QStringList logins;           // the logins allowed in from those networks
        int port = 5432;              // also names the socket file
    };

    // Reads access settings as a person types them (lists separated by commas or
    // blanks). What cannot be read is left out and named in `problems`: an
    // address that is not one, a network without a prefix, a port out of range
    // (5432 is used). Any problem leaves the access at the socket only.
    static Access readAccess(const QString &listenAddresses, const QString &networks, const QString &port,
                             QStringList *problems);

    explicit LocalService(const QString &folder);

    QString folder() const { return m_folder; }
    QString dataFolder() const;
    QString socketFolder() const;
    QString logFile() const;
    // The service's TLS key and certificate (in the data folder, owner only).
    QString keyFile() const;
    QString certificateFile() const;

    State state() const;
    bool isRunning() const { return state() == State::Running; }

    // The access applied at every start (default: socket only, port 5432).
    void setAccess(const Access &access) { m_access = access; }

    // Creates the cluster when it is missing, writes the access into its files
    // and starts it, waiting until it accepts connections. A service running
    // already rereads its access rules (addresses and port count from the next
    // start). False with errorText() set on failure.
    bool start();
    bool stop();
    QString errorText() const { return m_error; }

    // Makes sure the login exists with this password (none when empty) and right
    // to create databases. The role is looked up first; the password travels only
    // as a scram verifier made on this side, in a session that logs no statement
    // text, so it never reaches the server log.
    bool ensureLogin(const QString &name, const QString &password, bool createDatabases);
    // Creates the database, owned by `owner`, when it is missing (`options`: the
    // rest of CREATE DATABASE, such as its encoding and locale).
    bool ensureDatabase(const QString &name, const QString &owner, const QString &options);

    // A PostgreSQL program (pg_restore, pg_ctl, ...) of the newest installed
    // version, or the bare name to be found on the PATH.
    static QString binary(const QString &name);

private:
    bool init();
    bool writeAccess();
    bool ensureCertificate();
    bool writeOwnedFile(const QString &path, const QByteArray &content);
    bool run(const QString &program, const QStringList &arguments, bool asOwner);

    QString m_folder;
    QString m_error;
    Access m_access;
};

}  // namespace platform
