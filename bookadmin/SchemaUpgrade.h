#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

#include "common/SchemaVersion.h"

// Upgrading account sets in place: the numbered steps of database/upgrade/,
// carried by bookadmin, run one after the other on a set older than the
// programs. Each step runs whole in one transaction together with its version
// update, so a failing step leaves the set at the version before it. A set is
// never recreated or copied, and a set newer than the steps is never touched.
namespace schema {

struct Step
{
    int number = 0;
    QString name;  // the file name, "0001_schema_version.sql"
    QString sql;
};

// The steps carried by the program, in number order (resources :/upgrade/).
QList<Step> carriedSteps();

struct UpgradeResult
{
    enum class Outcome {
        UpToDate,  // already at the steps' last version
        Upgraded,  // from `from` to `to`
        Failed,    // `failedStep` failed; the set stays at `to` (its version before that step)
        Newer,     // newer than the steps: refused, left alone
        Damaged,   // its version table is damaged (`problem`): refused, left alone
    };
    Outcome outcome = Outcome::Failed;
    int from = 0;
    int to = 0;
    QString failedStep;
    QString problem;
    QSqlError error;
};

// Upgrades the set `db` is connected to (as the administrator login) through
// `steps` (numbered 1..n without gaps). `beforeStep` is called before each step runs.
UpgradeResult upgrade(const QSqlDatabase &db, const QList<Step> &steps,
                      const std::function<void(const Step &step)> &beforeStep = {});

}  // namespace schema
