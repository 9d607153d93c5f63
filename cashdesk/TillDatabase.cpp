#include "TillDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/PasswordHash.h"
#include "common/ResToFile.h"
#include "platform/Sql.h"

namespace TillDatabase {

namespace {
QString quoted(const QString &name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QSqlError plainError(const QString &text) { return QSqlError(text, QString(), QSqlError::UnknownError); }

// SQLite column type for a column of another database.
QString columnType(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool: return QStringLiteral("bit");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return QStringLiteral("int");
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return QStringLiteral("bigint");
    case QMetaType::Double:
    case QMetaType::Float:
        return field.precision() > 0 ? QStringLiteral("numeric(%1,%2)").arg(field.length()).arg(field.precision())
                                     : QStringLiteral("float");
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return QStringLiteral("datetime");
    case QMetaType::QByteArray: return QStringLiteral("blob");
    default:
        return field.length() > 0 ? QStringLiteral("varchar(%1) COLLATE NOCASE").arg(field.length())
                                  : QStringLiteral("text COLLATE NOCASE");
    }
}

// The goods are looked up by code or barcode at every scan.
bool createGoodsIndexes(const QSqlDatabase &db, QSqlError *error)
{
    for (const char *statement : {"CREATE INDEX IF NOT EXISTS spda_code ON spda (code)",
                                  "CREATE INDEX IF NOT EXISTS spda_barcode ON spda (barcode)"}) {
        platform::sql::Query q(db, QString::fromUtf8(statement));
        if (!q.exec()) {
            *error = q.error();
            return false;
        }
    }
    return true;
}

// The supervisor pass code is kept as a password hash; a code in clear (a till
// made before, or a copy that brought one) is replaced by its hash.
bool hashPassCodes(const QSqlDatabase &db, QSqlError *error)
{
    platform::sql::Query read(db, QStringLiteral("SELECT rowid, passw FROM qx001"));
    if (!read.exec()) {
        *error = read.error();
        return false;
    }
    QList<QPair<qint64, QString>> clear;
    while (read.next()) {
        const QString code = read.value(1).toString();
        if (!code.isEmpty() && !code.startsWith(QLatin1String("$2")))
            clear.append({read.value(0).toLongLong(), code});
    }
    for (const auto &[rowid, code] : std::as_const(clear)) {
        platform::sql::Query write(db, QStringLiteral("UPDATE qx001 SET passw = :passw WHERE rowid = :id"));
        write.bind(QStringLiteral("passw"), PasswordHash::make(code)).bind(QStringLiteral("id"), QVariant(rowid));
        if (!write.exec()) {
            *error = write.error();
            return false;
        }
    }
    return true;
}

using Step = bool (*)(const QSqlDatabase &, QSqlError *);
// The numbered upgrade steps: step n brings version n - 1 to n. Never edit a
// released step; add a new one.
const Step kSteps[] = {
    createGoodsIndexes,  // 1: goods indexes on code and barcode
    hashPassCodes,       // 2: the supervisor pass code as a hash
};

QVariant tillValue(const QVariant &value)
{
    if (value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    default: return value;
    }
}
}  // namespace

QString path(const QString &folder) { return QDir(folder).filePath(QStringLiteral("POS.db")); }

bool exists(const QString &folder)
{
    const QFileInfo info(path(folder));
    return info.exists() && info.size() > 0;
}

bool runScript(const QSqlDatabase &db, const QString &script, QSqlError *error)
{
    QStringList statements;
    QString current;
    bool inTrigger = false;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (current.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive))
            inTrigger = true;
        const bool ends = inTrigger ? trimmed.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0
                                    : trimmed.endsWith(QLatin1Char(';'));
        if (ends) {
            statements.append(current);
            current.clear();
            inTrigger = false;
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current);

    platform::sql::Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    for (const QString &statement : std::as_const(statements)) {
        platform::sql::Query q(db, statement);
        if (!q.exec()) {
            if (error)
                *error = q.error();
            return false;  // the transaction rolls back
        }
    }
    if (!transaction.commit()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    return true;
}

bool create(const QString &folder, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (exists(folder))
        return fail(QStringLiteral("till database exists"));
    const QString scriptPath = QDir(folder).filePath(QStringLiteral("QMV.DAT"));
    if (!ResToFile(QStringLiteral("DatBase"), QStringLiteral("FILE1"), scriptPath))
        return fail(QStringLiteral("cannot write ") + scriptPath);
    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly))
        return fail(scriptFile.errorString());
    const QString script = QString::fromUtf8(scriptFile.readAll());
    scriptFile.close();
    QFile::remove(scriptPath);

    // Built under another name and moved into place whole, so an interrupted
    // build never leaves a half-made till database.
    const QString target = path(folder);
    const QString building = target + QStringLiteral(".new");
    QFile::remove(building);
    const QString connection = QStringLiteral("pos-build");
    bool ok;
    QSqlError sqlError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(building);
        ok = db.open() && runScript(db, script, &sqlError);
        if (!db.isOpen())
            sqlError = db.lastError();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok) {
        if (QFileInfo::exists(target) && QFileInfo(target).size() == 0)
            QFile::remove(target);
        ok = QFile::rename(building, target);
        if (!ok)
            sqlError = plainError(QStringLiteral("cannot move ") + building);
    }
    if (!ok) {
        QFile::remove(building);
        return fail(sqlError.text());
    }
    return true;
}

bool open(const QString &folder, QSqlError *error)
{
    if (!exists(folder))
        create(folder);  // a failure shows as the failing open or check below
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path(folder));
    // Never create an empty file: a missing database must show as missing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!QFileInfo::exists(path(folder))) {
        if (error)
            *error = plainError(QStringLiteral("no till database at ") + path(folder));
        return false;
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'posid'"))
        || !q.next() || q.value(0).toInt() != 1) {
        if (error)
            *error = q.lastError().isValid() ? q.lastError() : plainError(QStringLiteral("not a till database"));
        q.finish();
        db.close();
        return false;
    }
    // Durable and quick to commit: every sale line is on disk when its insert returns.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        if (error)
            *error = q.lastError();
        q.finish();
        db.close();
        return false;
    }
    q.finish();
    QSqlError upgradeError;
    if (!upgrade(db, &upgradeError)) {
        if (error)
            *error = upgradeError;
        db.close();
        return false;
    }
    return true;
}

int schemaVersion() { return int(std::size(kSteps)); }

bool upgrade(const QSqlDatabase &db, QSqlError *error)
{
    QSqlError local;
    QSqlError &e = error ? *error : local;
    platform::sql::Query version(db, QStringLiteral("PRAGMA user_version"));
    if (!version.exec() || !version.next()) {
        e = version.error();
        return false;
    }
    const int current = version.value(0).toInt();
    if (current > schemaVersion()) {
        e = plainError(QStringLiteral("the till database is of a newer program (version %1)").arg(current));
        return false;
    }
    for (int step = current; step < schemaVersion(); ++step) {
        platform::sql::Transaction transaction(db);
        if (!transaction.isActive()) {
            e = transaction.error();
            return false;
        }
        if (!kSteps[step](db, &e))
            return false;
        // The version is written inside the step's transaction: both or neither.
        platform::sql::Query mark(db, QStringLiteral("PRAGMA user_version = %1").arg(step + 1));
        if (!mark.exec()) {
            e = mark.error();
            return false;
        }
        if (!transaction.commit()) {
            e = transaction.error();
            return false;
        }
    }
    return true;
}

bool replaceTable(const QSqlDatabase &source, const QString &sourceTable, const QSqlDatabase &till,
                  const QString &tillTable, QSqlError *error)
{
    auto fail = [error](const QSqlError &e) {
        if (error)
            *error = e;
        return false;
    };
    // The structure first: the source connection runs one statement at a time.
    const QSqlRecord structure = source.record(sourceTable.toLower());
    if (structure.isEmpty())
        return fail(QSqlError(QStringLiteral("no table ") + sourceTable, QString(), QSqlError::StatementError));
    platform::sql::Query read(source, QStringLiteral("SELECT * FROM ") + quoted(sourceTable.toLower()));
    if (!read.exec())
        return fail(read.error());
    QStringList columns, names, placeholders;
    for (int i = 0; i < structure.count(); ++i) {
        const QSqlField field = structure.field(i);
        columns.append(quoted(field.name()) + QLatin1Char(' ') + columnType(field)
                       + (field.requiredStatus() == QSqlField::Required ? QStringLiteral(" NOT NULL") : QString()));
        names.append(quoted(field.name()));
        placeholders.append(QStringLiteral(":c%1").arg(i));
    }

    platform::sql::Transaction transaction(till);
    if (!transaction.isActive())
        return fail(transaction.error());
    platform::sql::Query drop(till, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(tillTable));
    if (!drop.exec())
        return fail(drop.error());
    platform::sql::Query make(
        till, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(tillTable), columns.join(QStringLiteral(", "))));
    if (!make.exec())
        return fail(make.error());
    platform::sql::Query write(
        till, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(tillTable), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    while (read.next()) {
        for (int i = 0; i < structure.count(); ++i)
            write.bind(QStringLiteral("c%1").arg(i), tillValue(read.value(structure.field(i).name())));
        if (!write.exec())
            return fail(write.error());
    }
    if (read.raw().lastError().isValid())
        return fail(read.raw().lastError());
    // The goods keep their look-up indexes; a clear pass code is stored as its hash.
    QSqlError kept;
    if (tillTable.compare(QLatin1String("spda"), Qt::CaseInsensitive) == 0 && !createGoodsIndexes(till, &kept))
        return fail(kept);
    if (tillTable.compare(QLatin1String("qx001"), Qt::CaseInsensitive) == 0 && !hashPassCodes(till, &kept))
        return fail(kept);
    if (!transaction.commit())
        return fail(transaction.error());
    return true;
}

}  // namespace TillDatabase
