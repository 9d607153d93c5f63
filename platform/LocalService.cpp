#include "LocalService.h"

#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {
bool isRoot() { return ::geteuid() == 0; }
}  // namespace

LocalService::LocalService(const QString &folder) : m_folder(QDir::cleanPath(QDir(folder).absolutePath())) {}

QString LocalService::dataFolder() const { return m_folder + QStringLiteral("/data"); }
QString LocalService::socketFolder() const { return m_folder + QStringLiteral("/socket"); }

QString LocalService::binary(const QString &name)
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, name);
        if (QFile::exists(path))
            return path;
    }
    return name;
}

LocalService::State LocalService::state() const
{
    if (!QFile::exists(dataFolder() + QStringLiteral("/PG_VERSION")))
        return State::Missing;
    QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return State::Stopped;
    bool ok = false;
    const qint64 pid = pidFile.readLine().trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return State::Stopped;
    // The server may belong to another user: EPERM still means it lives.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
        return State::Running;
    return State::Stopped;
}

bool LocalService::run(const QString &program, const QStringList &arguments, bool asOwner)
{
    QProcess process;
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
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(QFileInfo(program).fileName(), QString::fromLocal8Bit(process.readAll()).trimmed());
        if (process.error() == QProcess::FailedToStart)
            m_error += process.errorString();
        return false;
    }
    return true;
}

bool LocalService::init()
{
    QDir().mkpath(socketFolder());
    if (isRoot()
        && !run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_folder, socketFolder()}, false))
        return false;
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
    conf.write(QStringLiteral("listen_addresses = ''\nunix_socket_directories = '%1'\nmax_connections = 200\n")
                   .arg(QString(socketFolder()).replace(u'\'', QStringLiteral("''")))
                   .toUtf8());
    return true;
}

bool LocalService::start(const QStringList &setUpStatements)
{
    m_error.clear();
    if (state() == State::Missing && !init())
        return false;
    if (state() != State::Running
        && !run(binary(QStringLiteral("pg_ctl")),
                {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), m_folder + QStringLiteral("/server.log"),
                 QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                true))
        return false;
    return runSetUp(setUpStatements);
}

bool LocalService::runSetUp(const QStringList &statements)
{
    if (statements.isEmpty())
        return true;
    const QString name = QStringLiteral("localservice-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(socketFolder());
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        ok = db.open();
        if (!ok)
            m_error = db.lastError().text();
        QSqlQuery q(db);
        for (const QString &statement : statements) {
            if (!ok)
                break;
            // 42710: the role exists, 42P04: the database exists.
            ok = q.exec(statement) || q.lastError().nativeErrorCode() == u"42710"
                 || q.lastError().nativeErrorCode() == u"42P04";
            if (!ok)
                m_error = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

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
