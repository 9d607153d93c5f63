#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The database service of this computer: a private PostgreSQL cluster in one
// folder (data/ holds the cluster, socket/ its Unix socket; no TCP). When the
// caller is root the server runs as the postgres user, which then owns the folder.
class LocalService
{
public:
    enum class State { Missing, Stopped, Running };

    explicit LocalService(const QString &folder);

    QString folder() const { return m_folder; }
    QString dataFolder() const;
    QString socketFolder() const;

    State state() const;
    bool isRunning() const { return state() == State::Running; }

    // Creates the cluster when it is missing, then starts it and waits until it
    // accepts connections. Then runs `setUpStatements` as the superuser in
    // database "postgres"; one that fails because its role or database exists
    // already counts as done. False with errorText() set on failure.
    bool start(const QStringList &setUpStatements = {});
    bool stop();
    QString errorText() const { return m_error; }

    // A PostgreSQL program (pg_restore, pg_ctl, ...) of the newest installed
    // version, or the bare name to be found on the PATH.
    static QString binary(const QString &name);

private:
    bool init();
    bool run(const QString &program, const QStringList &arguments, bool asOwner);
    bool runSetUp(const QStringList &statements);

    QString m_folder;
    QString m_error;
};

}  // namespace platform
