/*
 * Runs a private PostgreSQL cluster by driving command-line programs (initdb, pg_ctl, openssl) and
 * sets up roles and databases through short SQL sessions on its Unix socket. start() ties the
 * parts together: it creates a missing cluster, rewrites the access files, then starts or reloads
 * the server. ensureLogin() and ensureDatabase() need that server running and find its socket by
 * the port in m_access. Methods that fail return false and leave the reason in m_error. When the
 * process is root, the cluster's programs run as postgres and the files written here are handed to
 * that user.
 */
#include "LocalService.h"

#include <libpq-fe.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {
bool isRoot() { return ::geteuid() == 0; }

// Bare names on purpose: PostgreSQL resolves a relative include or certificate path against the
// data folder, so the same constants build the paths here and stand in the settings.
const QString AccessFile = QStringLiteral("service-access.conf");
const QString KeyFile = QStringLiteral("server.key");
const QString CertificateFile = QStringLiteral("server.crt");

// Doubles inner quotes, which postgresql.conf and SQL both read as one: it's becomes 'it''s'.
// ensureLogin() uses it for an SQL literal too.
QString confLiteral(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// A role name as pg_hba.conf reads it: in double quotes, inner quotes doubled.
QString hbaName(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Keeps the case of an SQL name and stops an inner quote from ending it: a"b becomes "a""b".
QString quoteIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A session of the superuser on the socket, in database postgres.
class SuperuserSession
{
public:
    // The UUID gives each session a connection name of its own, so two at once cannot replace one
    // another. A host name that starts with a slash makes libpq look for a socket in that folder,
    // and the port completes its file name (.s.PGSQL.5432). A failed open only fills m_error;
    // callers check error() before they rely on the session.
    explicit SuperuserSession(const QString &socketFolder, int port)
        : m_name(QStringLiteral("localservice-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(socketFolder);
        db.setPort(port);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    // removeDatabase() needs every handle and query of the connection gone. The handle used for
    // closing is a temporary, and callers declare their result queries after the session, so those
    // are destroyed first. The false keeps database() from reopening a connection that failed.
    ~SuperuserSession()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }
    // Without values the text goes through plain exec(), which takes several statements separated
    // by semicolons; a prepared statement takes just one. ensureLogin() sends three SETs at once
    // this way. m_error keeps the last failure, and a later success does not clear it.
    bool exec(const QString &statement, const QVariantList &values = {}, QSqlQuery *result = nullptr)
    {
        QSqlQuery q(db());
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(statement);
        } else {
            ok = q.prepare(statement);
            for (const QVariant &value : values)
                q.addBindValue(value);
            ok = ok && q.exec();
        }
        if (!ok)
            m_error = q.lastError().text();
        if (result)
            *result = std::move(q);
        return ok;
    }

private:
    QString m_name;
    QString m_error;
};
}  // namespace

LocalService::Access LocalService::readAccess(const QString &listenAddresses, const QString &networks,
                                              const QString &port, QStringList *problems)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    Access access;
    QStringList found;
    bool ok = false;
    // A blank port means 5432 and is no problem, but leaves ok false, so the next test asks for
    // blank again. "70000" parses, fails the range and is reported, while access.port keeps its
    // default.
    const int number = port.trimmed().isEmpty() ? 5432 : port.trimmed().toInt(&ok);
    if (port.trimmed().isEmpty() || (ok && number > 0 && number < 65536))
        access.port = number;
    else
        found << QStringLiteral("port \"%1\" is not a port number (1-65535); 5432 is used").arg(port);
    for (const QString &entry : listenAddresses.split(separators, Qt::SkipEmptyParts)) {
        // PostgreSQL understands these two words, but QHostAddress would refuse them. Other
        // entries are written back in the form QHostAddress gives them, not as typed.
        if (entry == u"*" || entry.compare(u"localhost", Qt::CaseInsensitive) == 0)
            access.listenAddresses << entry.toLower();
        else if (QHostAddress address; address.setAddress(entry))
            access.listenAddresses << address.toString();
        else
            found << QStringLiteral("listen address \"%1\" is not an address").arg(entry);
    }
    for (const QString &entry : networks.split(separators, Qt::SkipEmptyParts)) {
        const auto subnet = entry.contains(u'/') ? QHostAddress::parseSubnet(entry) : qMakePair(QHostAddress(), -1);
        if (subnet.second < 0 || subnet.first.isNull())
            found << QStringLiteral("allowed network \"%1\" is not a network (address/prefix)").arg(entry);
        else
            access.networks << subnet.first.toString() + u'/' + QString::number(subnet.second);
    }
    // One bad entry empties both lists, and writeAccess() opens the network only when neither is
    // empty. The port survives, since the socket needs it too.
    if (!found.isEmpty()) {
        access.listenAddresses.clear();
        access.networks.clear();
    }
    // Appended, not assigned: what the caller's list already holds stays.
    if (problems)
        *problems << found;
    return access;
}

// The path goes to child programs and into the server's settings, where a relative one would
// depend on the working directory. libpq also needs the leading slash to take it for a socket
// folder.
LocalService::LocalService(const QString &folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath())) {}

QString LocalService::dataFolder() const { return m_folder + QStringLiteral("/data"); }
QString LocalService::socketFolder() const { return m_folder + QStringLiteral("/socket"); }
QString LocalService::logFile() const { return m_folder + QStringLiteral("/server.log"); }

// Walks the version folders from the newest down and takes the first that holds the program, so a
// version installed without it does not hide an older one that has it.
QString LocalService::binary(const QString &name)
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Numeric order puts 9 before 10. Plain text order would put 10 first, and the backward walk
    // would then pick 9.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, name);
        if (QFile::exists(path))
            return path;
    }
    return name;
}

// Worked out afresh from the files and the process table at each call, so it also sees a server
// started by an earlier run of the program.
LocalService::State LocalService::state() const
{
    // initdb writes PG_VERSION, so without it there is no cluster to start.
    if (!QFile::exists(dataFolder() + QStringLiteral("/PG_VERSION")))
        return State::Missing;
    QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return State::Stopped;
    bool ok = false;
    // The first line of postmaster.pid is the server's process id. Zero and negative numbers must
    // not reach kill(), which would take them for process groups. A file left behind by a crash
    // names a dead process, and kill() then fails with ESRCH: stopped.
    const qint64 pid = pidFile.readLine().trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return State::Stopped;
    // The server may belong to another user: EPERM still means it lives.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
        return State::Running;
    return State::Stopped;
}

// Waits for the program to end and succeeds only on a normal exit with code 0. On failure m_error
// gets the program's name and all it printed.
bool LocalService::run(const QString &program, const QStringList &arguments, bool asOwner)
{
    QProcess process;
    // What the programs write (keys among them) is for the owner alone.
    process.setChildProcessModifier([] { ::umask(077); });
    // PostgreSQL refuses to run initdb or the server as root, hence the switch to postgres. A
    // caller who is not root runs the program as itself. The "--" ends runuser's own options, so
    // that -D and the like reach the program.
    if (asOwner && isRoot()) {
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // Two minutes is longer than the 60 seconds start() grants pg_ctl, so pg_ctl gives up first
    // and its own message is reported.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(process.readAll()).trimmed());
        // A program that never started has printed nothing; the reason is known to QProcess alone.
        if (process.error() == QProcess::FailedToStart)
            m_error += process.errorString();
        return false;
    }
    return true;
}

// The order matters: initdb runs as postgres and must be able to create data/, so the folders
// change hands first, and postgresql.conf exists only once initdb is done.
bool LocalService::init()
{
    QDir().mkpath(socketFolder());
    if (isRoot()
        && !run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_folder, socketFolder()}, false))
        return false;
    // The socket asks for no password, so this 0700 mode is what keeps other users of the computer
    // out.
    QFile(m_folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!run(binary(QStringLiteral("initdb")),
             {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
              QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256")},
             true))
        return false;
    QFile conf(dataFolder() + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append)) {
        m_error = conf.errorString();
        return false;
    }
    // The last setting of a name wins in postgresql.conf, so appending overrides what initdb
    // wrote. SuperuserSession looks for the socket in this very folder.
    conf.write(QStringLiteral("unix_socket_directories = %1\nmax_connections = 200\n")
                   .arg(confLiteral(socketFolder()))
                   .toUtf8());
    return true;
}

bool LocalService::writeOwnedFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as a failure too, so a cut-off file is never reported as written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A file created by root belongs to root, and with mode 0600 the server could not read it
    // until it is handed over.
    return !isRoot() || run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), path}, false);
}

QString LocalService::keyFile() const { return dataFolder() + u'/' + KeyFile; }
QString LocalService::certificateFile() const { return dataFolder() + u'/' + CertificateFile; }

// The service's own key and a certificate signed by it, made once beside its
// data (readable by the owner only) and kept: a workstation that keeps a copy
// of the certificate goes on trusting it.
bool LocalService::ensureCertificate()
{
    // Key and certificate only work as a pair, so when either is missing both are made anew.
    if (QFile::exists(keyFile()) && QFile::exists(certificateFile()))
        return true;
    QFile::remove(keyFile());
    QFile::remove(certificateFile());
    // Run as the owner, so the server can read the key; the umask set in run() keeps it from
    // others, which PostgreSQL insists on. -nodes leaves the key without a passphrase, which
    // nobody could type at an unattended start.
    if (!run(QStringLiteral("openssl"),
             {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
              QStringLiteral("-nodes"), QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("3650"),
              QStringLiteral("-subj"), QStringLiteral("/CN=shopsys database service"), QStringLiteral("-keyout"),
              keyFile(), QStringLiteral("-out"), certificateFile()},
             true)) {
        // A half-made pair left here could pass the existence check at the next start.
        QFile::remove(keyFile());
        QFile::remove(certificateFile());
        return false;
    }
    return true;
}

// The access of the service, written at every start: the addresses and port in a
// file that postgresql.conf includes last, the access rules in pg_hba.conf.
bool LocalService::writeAccess()
{
    const QString confPath = dataFolder() + QStringLiteral("/postgresql.conf");
    QFile conf(confPath);
    if (!conf.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read %1: %2").arg(confPath, conf.errorString());
        return false;
    }
    const QByteArray include = "include_if_exists = '" + AccessFile.toUtf8() + "'\n";
    const QByteArray current = conf.readAll();
    conf.close();
    // The include is appended once; later starts find the line and rewrite only the file it names.
    if (!current.contains(include)) {
        if (!conf.open(QIODevice::Append)
            || conf.write("\n# The access scm writes at every start (last, so it counts).\n" + include) < 0) {
            m_error = QStringLiteral("cannot write %1: %2").arg(confPath, conf.errorString());
            return false;
        }
        conf.close();
    }
    // Listening is pointless without a rule that lets someone in, and a rule needs both a network
    // and a login. If one of the three is empty, the service stays on the socket.
    const bool network = !m_access.listenAddresses.isEmpty() && !m_access.networks.isEmpty()
                         && !m_access.logins.isEmpty();
    // Comes before the settings are written: with ssl on, the server does not start without these
    // files.
    if (network && !ensureCertificate())
        return false;
    QString settings = QStringLiteral(
        "# Written by scm at every start from the machine settings; changes here are lost.\n");
    settings += QStringLiteral("listen_addresses = %1\n")
                    .arg(confLiteral(network ? m_access.listenAddresses.join(u',') : QString()));
    settings += QStringLiteral("port = %1\n").arg(m_access.port);
    settings += QStringLiteral("password_encryption = 'scram-sha-256'\n");
    // The network speaks TLS only (the rules below accept nothing else).
    settings += network ? QStringLiteral("ssl = on\nssl_cert_file = %1\nssl_key_file = %2\n")
                              .arg(confLiteral(CertificateFile), confLiteral(KeyFile))
                        : QStringLiteral("ssl = off\n");
    if (!writeOwnedFile(dataFolder() + u'/' + AccessFile, settings.toUtf8()))
        return false;

    // PostgreSQL takes the first rule that matches and refuses a connection that matches none. The
    // file is rewritten whole, so closing the network also drops the rules of an earlier start.
    QString hba = QStringLiteral(
        "# Written by scm at every start from the machine settings; changes here are lost.\n"
        "# The socket, in a folder only the service's owner may enter:\n"
        "local all all trust\n");
    if (network) {
        QStringList logins;
        for (const QString &login : m_access.logins)
            logins << hbaName(login);
        hba += QStringLiteral(
            "# The network: these logins only, each with its password (scram-sha-256), over TLS only.\n");
        for (const QString &net : m_access.networks)
            hba += QStringLiteral("hostssl all %1 %2 scram-sha-256\n").arg(logins.join(u','), net);
    }
    return writeOwnedFile(dataFolder() + QStringLiteral("/pg_hba.conf"), hba.toUtf8());
}

// The access files are written before the branch, so a reload and a fresh start both read the new
// ones.
bool LocalService::start()
{
    m_error.clear();
    if (state() == State::Missing && !init())
        return false;
    if (!writeAccess())
        return false;
    if (state() == State::Running)
        return run(binary(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), dataFolder(), QStringLiteral("reload")},
                   true);
    // -w with -t 60 makes pg_ctl wait up to a minute for the server to be ready, so after true a
    // session can be opened at once. -l sends the server's output to the log file.
    return run(binary(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), logFile(), QStringLiteral("-w"),
                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
               true);
}

bool LocalService::ensureLogin(const QString &name, const QString &password, bool createDatabases)
{
    SuperuserSession session(socketFolder(), m_access.port);
    m_error = session.error();
    if (!m_error.isEmpty())
        return false;
    // Nothing of this session reaches the server log with its statement text:
    // neither the statements themselves nor a failing one.
    QSqlQuery shown;
    // The settings are read back before the password is used: unless the server confirms both
    // values, no statement carrying the verifier is sent.
    if (!session.exec(QStringLiteral("SET log_statement = 'none'; SET log_min_error_statement = panic; "
                                     "SET log_min_duration_statement = -1"))
        || !session.exec(QStringLiteral("SELECT current_setting('log_statement'), "
                                        "current_setting('log_min_error_statement')"),
                         {}, &shown)
        || !shown.next() || shown.value(0).toString() != u"none" || shown.value(1).toString() != u"panic") {
        m_error = QStringLiteral("the server would log the statement that sets the password of %1").arg(name);
        return false;
    }
    // PASSWORD NULL also removes a password the role had before.
    QString secret = QStringLiteral("NULL");
    if (!password.isEmpty()) {
        // The driver's handle is a QVariant that holds a PGconn pointer; data() gives the address
        // of that pointer, hence the double indirection. The connection stays the driver's and
        // must not be freed here.
        auto *conn = *static_cast<PGconn *const *>(session.db().driver()->handle().data());
        char *verifier = PQencryptPasswordConn(conn, password.toUtf8().constData(), name.toUtf8().constData(),
                                               "scram-sha-256");
        if (!verifier) {
            m_error = QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed();
            return false;
        }
        secret = confLiteral(QString::fromLatin1(verifier));
        // libpq allocated the verifier, so libpq must free it.
        PQfreemem(verifier);
    }
    QSqlQuery found;
    if (!session.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {name}, &found)) {
        m_error = session.error();
        return false;
    }
    // Role statements take no bound values, so the name and verifier are quoted into the text. For
    // a role that exists this gives: ALTER ROLE "shop" LOGIN NOCREATEDB PASSWORD '...'.
    const QString statement = QStringLiteral("%1 ROLE %2 LOGIN %3 PASSWORD %4")
                                  .arg(found.next() ? QStringLiteral("ALTER") : QStringLiteral("CREATE"),
                                       quoteIdentifier(name),
                                       createDatabases ? QStringLiteral("CREATEDB") : QStringLiteral("NOCREATEDB"),
                                       secret);
    if (!session.exec(statement)) {
        // The server's message may quote the statement: keep only its first line.
        m_error = QStringLiteral("cannot set up the login %1: %2").arg(name, session.error().section(u'\n', 0, 0));
        return false;
    }
    return true;
}

// The owner must exist already, so ensureLogin() comes first for a new one. A database that exists
// is left as it is: its owner and options are not compared.
bool LocalService::ensureDatabase(const QString &name, const QString &owner, const QString &options)
{
    SuperuserSession session(socketFolder(), m_access.port);
    QSqlQuery found;
    if (!session.error().isEmpty()
        || !session.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}, &found)) {
        m_error = session.error();
        return false;
    }
    if (found.next())
        return true;
    // PostgreSQL refuses CREATE DATABASE inside a transaction, so it runs as a statement of its
    // own. options goes in unquoted because it holds SQL clauses, not a name.
    if (!session.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2 %3")
                          .arg(quoteIdentifier(name), quoteIdentifier(owner), options))) {
        m_error = session.error();
        return false;
    }
    return true;
}

// A service that is missing or stopped counts as success. The fast mode ends open sessions and
// rolls back their work instead of waiting for clients to leave, and -w returns once the server is
// down.
bool LocalService::stop()
{
    m_error.clear();
    if (state() != State::Running)
        return true;
    return run(binary(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                QStringLiteral("stop")},
               true);
}

}  // namespace platform
