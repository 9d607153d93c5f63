/*
 * Turns the rows of schema_version into a status with a number, then into a refusal text or an
 * empty one. checkAccountSet() joins the two steps: readVersion() asks the database, and refusal()
 * works only on what was read, so it needs no connection.
 */
#include "SchemaVersion.h"

#include <QSqlQuery>

namespace schema {

namespace {
const QLatin1String UndefinedTable("42P01");
}

Version readVersion(const QSqlDatabase &db)
{
    Version result;
    // Read as text, so a damaged column still tells what it holds.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Two rows are enough to tell a single row from several.
    if (!query.exec(QStringLiteral("SELECT version::text FROM schema_version LIMIT 2"))) {
        if (query.lastError().nativeErrorCode() == UndefinedTable) {
            result.status = Version::Status::Read;  // made before versions were recorded
            return result;
        }
        // The status stays at its initial Failed here.
        result.error = query.lastError();
        return result;
    }
    // Damaged holds until the row has passed every check below.
    result.status = Version::Status::Damaged;
    if (!query.next()) {
        result.problem = QStringLiteral("没有版本行");
        return result;
    }
    const QString text = query.value(0).toString();
    if (query.next()) {
        result.problem = QStringLiteral("有多个版本行");
        return result;
    }
    bool ok = false;
    // Empty text, "abc" and "2147483648", which is too large for an int, all leave ok false.
    const int number = text.toInt(&ok);
    if (!ok || number < 0) {
        result.problem = QStringLiteral("版本“%1”不是数字").arg(text);
        return result;
    }
    result.status = Version::Status::Read;
    result.number = number;
    return result;
}

QString refusal(const QString &setName, const Version &version, int expected)
{
    switch (version.status) {
    case Version::Status::Failed:
        // Both texts go in by one arg() call, so a "%1" inside the server's message is not
        // replaced. Only its first line is shown.
        return QStringLiteral("不能读取账套 %1 的数据库版本：%2")
            .arg(setName, version.error.databaseText().section(u'\n', 0, 0));
    case Version::Status::Damaged:
        return QStringLiteral("账套 %1 的版本表 schema_version 已损坏（%2），不能使用该账套。\n请联系系统管理员修复。")
            .arg(setName, version.problem);
    case Version::Status::Read: break;
    }
    // A set without the table has number 0, so with expected 5 it ends here.
    if (version.number < expected)
        return QStringLiteral(
                   "账套 %1 的数据库版本是 %2，本程序需要版本 %3。\n请先运行账套管理程序 bookadmin，"
                   "它在启动时升级该账套。")
            .arg(setName)
            .arg(version.number)
            .arg(expected);
    if (version.number > expected)
        return QStringLiteral(
                   "账套 %1 的数据库版本是 %2，比本程序的版本 %3 新。\n请安装与该账套相符的新版本程序"
                   "（bookadmin、server、cashdesk）后再使用该账套。")
            .arg(setName)
            .arg(version.number)
            .arg(expected);
    return {};
}

QString checkAccountSet(const QSqlDatabase &db, const QString &setName) { return refusal(setName, readVersion(db)); }

}  // namespace schema
