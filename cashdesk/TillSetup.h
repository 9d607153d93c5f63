#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

#include "TillDatabase.h"

// What the initial settings do to a till, and the preparation of a till made
// just now for the account set of its Link.ini (the demonstration's till).
namespace TillSetup {

// 更新 of the sale number: the number after the last sale of till `tillId` in
// the account set, or the till's first number when it has sold nothing there.
struct SaleNumberFound
{
    std::optional<QString> number;
    QSqlError error;     // the account set could not be read
    QString notANumber;  // the last number of the till is not a number
};
SaleNumberFound nextSaleNumber(const QSqlDatabase &accountSet, const QString &tillId);

// 更新 of the store record: the account set's QYDA replaces the till's mdda.
bool takeStore(const QSqlDatabase &accountSet, const QSqlDatabase &till, QSqlError *error);

// Whether the till still holds the sample store it was made with, i.e. nobody
// has taken a store into it yet.
bool isAsMade(const QSqlDatabase &till);

// Prepares the till in `folder` for the account set its Link.ini names, as a
// newcomer would by hand: 初始设置 takes the store and the sale number of the
// till's id, then one whole 数据传送 copies the goods, cashiers and the rest.
// A till that is not as made (set up by hand, or prepared before) is left as it
// is. Progress lines go to `out`; 0 when the till is ready, 1 otherwise.
int prepareNewTill(const QString &folder, const std::function<void(const QString &line)> &out);

// Every statement of the initial settings, against the till file and against
// the account set (a test prepares each one), and the store's copy.
QStringList tillStatements();
QStringList accountSetStatements();
TillDatabase::TableCopy storeCopy();

}  // namespace TillSetup
