#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "database/SchemaVersion.h"  // generated: schema::ExpectedVersion

// The schema version an account set records in its table schema_version (one
// row: the number of the last upgrade step run in it). A set made before
// versions were recorded has no such table and is version 0. The programs
// expect exactly ExpectedVersion, the highest step number of database/upgrade/.
namespace schema {

struct Version
{
    enum class Status {
        Read,     // number holds the version (0: a set from before versions)
        Damaged,  // the table is there but holds no row, several rows or no number
        Failed,   // the statement failed for another reason (error holds it)
    };
    Status status = Status::Failed;
    int number = 0;
    QString problem;  // Damaged: what is wrong with the table
    QSqlError error;  // Failed: the server's error
};

// Reads the version of the set `db` is connected to, in one statement.
Version readVersion(const QSqlDatabase &db);

// The message a program shows when it refuses the set `setName` read as `version`
// against `expected`; empty when the set can be used.
QString refusal(const QString &setName, const Version &version, int expected = ExpectedVersion);

// The version check of server's log-in and cashdesk's connection to an account
// set: one statement; the refusal message, or an empty text when the set is at
// the programs' version. Changes nothing.
QString checkAccountSet(const QSqlDatabase &db, const QString &setName);

}  // namespace schema
