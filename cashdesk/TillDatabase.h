#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// The till's own database: an SQLite file beside the program, so the till sells
// with no database server and no network. A till without one gets a new file
// built from the script the program carries; an existing file is never replaced.
namespace TillDatabase {

inline const QString kConnection = QStringLiteral("pos");
inline const QString kAccountSetConnection = QStringLiteral("posserver");

QString path(const QString &folder);
// True when there is a till database file with contents.
bool exists(const QString &folder);
// Builds a new till database file from the carried script (only when there is none).
bool create(const QString &folder, QString *error = nullptr);
// Opens the connection "pos" on the till database file (creating the file first
// when there is none) and checks that it is a till database.
bool open(const QString &folder, QSqlError *error);
// Opens another connection to an existing till database file (the data
// exchange's own), in WAL mode with full sync and a busy time-out.
bool openConnection(const QString &folder, const QString &connectionName, QSqlError *error);
// The till file's own identity: random, made with the file, never edited.
QString identity(const QSqlDatabase &db);

// The schema version of a till database this program works with (PRAGMA user_version).
int schemaVersion();
// Brings an older till database up to schemaVersion(): each numbered step runs
// whole in one transaction together with the version it reaches.
bool upgrade(const QSqlDatabase &db, QSqlError *error);

// Runs a script whose statements end with ";" at the end of a line (a trigger
// ends with the line "END;"), in one transaction.
bool runScript(const QSqlDatabase &db, const QString &script, QSqlError *error);

// Which rows of the source a copy takes, in which order: fixed SQL of the
// caller (no user input), empty for all rows in the source's order.
struct SourceRows
{
    QString condition;
    QString order;
};

// Replaces the till table `tillTable` by the structure and rows of `sourceTable`
// of another database, in one transaction of the till database (the rows are
// read first, without locking the till file). The goods keep their look-up
// indexes and a clear supervisor pass code is stored as its hash.
bool replaceTable(const QSqlDatabase &source, const QString &sourceTable, const QSqlDatabase &till,
                  const QString &tillTable, QSqlError *error, const SourceRows &rows = {});
// The statement replaceTable() reads the source's rows with.
QString sourceSelect(const QString &sourceTable, const SourceRows &rows = {});

// A table of the account set copied into the till file.
struct TableCopy
{
    QString source;
    QString target;
    SourceRows rows;
};

// The statements this file sends to the till file outside the upgrade steps
// (a test prepares each one).
QStringList statements();

}  // namespace TillDatabase
