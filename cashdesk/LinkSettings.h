#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Link.ini beside the program: the till database (section POS) and the account
// set the till exchanges data with (section SERVER).
namespace LinkSettings {

struct Connection
{
    QString databaseName;
    QString serverName;
    QString userName;
    QString password;
};

QString path(const QString &folder);
// Writes the seven defaults when the file is missing; false when it cannot be written.
bool ensure(const QString &folder);
// The sections as read, each absent key taking its reading default.
Connection readPos(const QString &folder);
Connection readServer(const QString &folder);

// Opens the account-set connection `connectionName` with the SERVER section
// ("." = the local database service of the shared settings; connect time-out
// 5 s, statements 15 s). False with `error` set on failure. A set of another
// schema version is refused: the connection is closed again, false is returned
// and `refusal` holds the message to show (naming the program to run).
bool openAccountSet(const QString &folder, const QString &connectionName, QSqlError *error, QString *refusal = nullptr);

}  // namespace LinkSettings
