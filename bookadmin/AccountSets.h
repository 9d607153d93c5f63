#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "platform/RegistryValue.h"

// Creating and dropping account sets on the local database service: the work
// behind 新　建 and 删　除 of bookadmin (and its benchmark), without any window.
namespace accountsets {

// The hash of the password asked before a set is deleted; unset, no set can be deleted.
inline constexpr platform::RegistryValue DeletePasswordHash{
    platform::Registry::Root::LocalMachine, u"\\Software\\shopsys\\bookadmin", u"deletePasswordHash", u""};

inline constexpr int MaxNameLength = 50;          // Server_db.dbname
inline constexpr int MaxNameBytes = 63;           // longer names PostgreSQL would cut
inline constexpr int MaxDescriptionLength = 255;  // Server_db.bz

enum class Template { Demonstration, Empty };

// Why a name cannot be a set's database name, or an empty text when it can.
QString nameProblem(const QString &name);

// True when Server_db lists the name.
bool isListed(const QSqlDatabase &master, const QString &name, QSqlError *error);

// The outcome of a creation: an error of the server, or a text of our own.
struct Failure
{
    QSqlError error;
    QString text;
};

// Creates database `name` (UTF8, ICU zh-CN) on the local service through the
// master connection from the chosen carried backup, written to `restoreFile`,
// grants the user login its rights and lists the set in Server_db (jlrq now,
// mrdb "1"). The set is a copy of a template database restored once from that
// backup (made when missing); without it the backup is restored into the set.
// Anything failing after the database exists drops it again.
bool create(const QSqlDatabase &master, const QString &name, const QString &description, Template kind,
            const QString &restoreFile, Failure *failure);

// Grants the user and till logins what they need in the set `name` (see
// grantLogins), as the administrator login.
bool grantUser(const QString &name, QSqlError *error);
// Runs the set's grant_logins for the user and till logins of the settings on
// `set`, a connection of the owner of the set's objects.
bool grantLogins(const QSqlDatabase &set, QSqlError *error);

// Drops the set's database (when it still exists) and then its Server_db row.
// A database in use stays, with its row, and the server's error is returned.
bool drop(const QSqlDatabase &master, const QString &name, QSqlError *error);

// The file the carried backup is written to before a restore: QMV.DAT beside the program.
QString restoreFile();

}  // namespace accountsets
