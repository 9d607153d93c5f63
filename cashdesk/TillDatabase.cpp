#include "TillDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include "common/PasswordHash.h"
#include "common/ResToFile.h"
#include "platform/Sql.h"

namespace TillDatabase {

namespace {
// The till file's own statements outside the upgrade steps (listed by statements()).
const QString kGoodsCodeIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS spda_code ON spda (code)");
const QString kGoodsBarcodeIndex = QStringLiteral("CREATE INDEX IF NOT EXISTS spda_barcode ON spda (barcode)");
const QString kPassCodes = QStringLiteral("SELECT rowid, passw FROM qx001");
const QString kWritePassCode = QStringLiteral("UPDATE qx001 SET passw = :passw WHERE rowid = :id");
const QString kIsTillDatabase = QStringLiteral(
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'posid'");
const QString kIdentity = QStringLiteral("SELECT id FROM till_identity");

QString quoted(const QString &name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QSqlError plainError(const QString &text) { return QSqlError(text, QString(), QSqlError::UnknownError); }

// The till file holds the cashiers' and the supervisor's password hashes: it
// and its journal files are for their owner only, whatever the umask. SQLite
// gives the journal files the permissions of the database file, so a file made
// here is made owner-only before SQLite first opens it.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool makeOwnerOnlyFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.setPermissions(kOwnerOnly);
}

void keepOwnerOnly(const QString &file)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(file + suffix))
            QFile::setPermissions(file + suffix, kOwnerOnly);
}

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
    for (const QString &statement : {kGoodsCodeIndex, kGoodsBarcodeIndex}) {
        platform::sql::Query q(db, statement);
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
    platform::sql::Query read(db, kPassCodes);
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
        platform::sql::Query write(db, kWritePassCode);
        write.bind(QStringLiteral("passw"), PasswordHash::make(code)).bind(QStringLiteral("id"), QVariant(rowid));
        if (!write.exec()) {
            *error = write.error();
            return false;
        }
    }
    return true;
}

bool run(const QSqlDatabase &db, const QStringList &statements, QSqlError *error)
{
    for (const QString &statement : statements) {
        platform::sql::Query q(db, statement);
        if (!q.exec()) {
            *error = q.error();
            return false;
        }
    }
    return true;
}

// The data exchange uploads each finished sale row exactly once: the till file
// gets an identity of its own (random, kept with the file), and heads and member
// purchases get ids that are never reused, as lines and payments have. Parts
// already there are kept (the step may meet a file that has them).
bool exchangeKeys(const QSqlDatabase &db, QSqlError *error)
{
    platform::sql::Query has(db,
                             QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE name = 'till_identity'),"
                                            " (SELECT count(*) FROM pragma_table_info('spxs_m') WHERE name = 'id'),"
                                            " (SELECT count(*) FROM pragma_table_info('HYXF') WHERE name = 'id')"));
    if (!has.exec() || !has.next()) {
        *error = has.error();
        return false;
    }
    const bool hasIdentity = has.value(0).toInt() > 0, headsHaveIds = has.value(1).toInt() > 0,
               purchasesHaveIds = has.value(2).toInt() > 0;
    has.raw().finish();
    if (!hasIdentity) {
        if (!run(db, {QStringLiteral("CREATE TABLE till_identity (id varchar(36) NOT NULL)")}, error))
            return false;
        platform::sql::Query mark(db, QStringLiteral("INSERT INTO till_identity (id) VALUES (:id)"));
        mark.bind(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!mark.exec()) {
            *error = mark.error();
            return false;
        }
    }
    QStringList rebuild;
    if (!headsHaveIds)
        rebuild << QStringLiteral(
            "CREATE TABLE spxs_m_new (\n"
            "    mdid varchar(10) COLLATE NOCASE,\n"
            "    posid varchar(10) COLLATE NOCASE,\n"
            "    xsid varchar(15) COLLATE NOCASE NOT NULL,\n"
            "    xsrq datetime,\n"
            "    skyid varchar(10) COLLATE NOCASE,\n"
            "    xsje money,\n"
            "    zkje money,\n"
            "    xssd varchar(5),\n"
            "    id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
            "    CONSTRAINT PK_spxs_m UNIQUE (xsid)\n"
            ")")
                << QStringLiteral(
                       "INSERT INTO spxs_m_new (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd) "
                       "SELECT mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd FROM spxs_m ORDER BY rowid")
                << QStringLiteral("DROP TABLE spxs_m") << QStringLiteral("ALTER TABLE spxs_m_new RENAME TO spxs_m");
    if (!purchasesHaveIds)
        rebuild << QStringLiteral(
            "CREATE TABLE HYXF_new (\n"
            "    hyid varchar(20) COLLATE NOCASE NOT NULL,\n"
            "    xsid varchar(20) COLLATE NOCASE NOT NULL,\n"
            "    id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL\n"
            ")") << QStringLiteral("INSERT INTO HYXF_new (hyid, xsid) SELECT hyid, xsid FROM HYXF ORDER BY rowid")
                << QStringLiteral("DROP TABLE HYXF") << QStringLiteral("ALTER TABLE HYXF_new RENAME TO HYXF")
                << QStringLiteral("CREATE INDEX IX_HYXF ON HYXF (hyid, xsid)");
    if (rebuild.isEmpty())
        return true;
    // The views and triggers naming these tables keep naming them (legacy rename
    // leaves them as they are instead of checking them against the dropped table).
    rebuild.prepend(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    const bool ok = run(db, rebuild, error);
    QSqlError ignored;
    run(db, {QStringLiteral("PRAGMA legacy_alter_table = OFF")}, &ignored);
    return ok;
}

using Step = bool (*)(const QSqlDatabase &, QSqlError *);
// The numbered upgrade steps: step n brings version n - 1 to n. Never edit a
// released step; add a new one.
const Step kSteps[] = {
    createGoodsIndexes,  // 1: goods indexes on code and barcode
    hashPassCodes,       // 2: the supervisor pass code as a hash
    exchangeKeys,        // 3: till identity; ids of heads and member purchases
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

QStringList statements()
{
    return {kGoodsCodeIndex, kGoodsBarcodeIndex, kPassCodes, kWritePassCode, kIsTillDatabase, kIdentity};
}

QString sourceSelect(const QString &sourceTable, const SourceRows &rows)
{
    QString select = QStringLiteral("SELECT * FROM ") + quoted(sourceTable.toLower());
    if (!rows.condition.isEmpty())
        select += QStringLiteral(" WHERE ") + rows.condition;
    if (!rows.order.isEmpty())
        select += QStringLiteral(" ORDER BY ") + rows.order;
    return select;
}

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
    if (!makeOwnerOnlyFile(building))
        return fail(QStringLiteral("cannot write ") + building);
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

bool openConnection(const QString &folder, const QString &connectionName, QSqlError *error)
{
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase::database(connectionName, false).close();
        QSqlDatabase::removeDatabase(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path(folder));
    // Another connection (the sale screen, the data exchange) may be writing:
    // wait for it rather than fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    // Never create an empty file: a missing database must show as missing.
    if (!QFileInfo::exists(path(folder))) {
        if (error)
            *error = plainError(QStringLiteral("no till database at ") + path(folder));
        return false;
    }
    // A file of an earlier program, or copied in by hand, is closed to others too.
    keepOwnerOnly(path(folder));
    if (!db.open()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // Durable and quick to commit: every sale line is on disk when its insert
    // returns, and readers never wait for a writer (the sale screen sells while
    // the data exchange writes).
    QSqlError pragmaError;
    if (!platform::sql::exec(db, QStringLiteral("PRAGMA journal_mode = WAL"), {}, &pragmaError)
        || !platform::sql::exec(db, QStringLiteral("PRAGMA synchronous = FULL"), {}, &pragmaError)) {
        if (error)
            *error = pragmaError;
        db.close();
        return false;
    }
    return true;
}

bool open(const QString &folder, QSqlError *error)
{
    if (!exists(folder))
        create(folder);  // a failure shows as the failing open or check below
    if (!openConnection(folder, kConnection, error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    {
        platform::sql::Query q(db, kIsTillDatabase);
        if (!q.exec() || !q.next() || q.value(0).toInt() != 1) {
            if (error)
                *error = q.error().isValid() ? q.error() : plainError(QStringLiteral("not a till database"));
            q.raw().finish();
            db.close();
            return false;
        }
    }
    QSqlError upgradeError;
    if (!upgrade(db, &upgradeError)) {
        if (error)
            *error = upgradeError;
        db.close();
        return false;
    }
    return true;
}

QString identity(const QSqlDatabase &db)
{
    platform::sql::Query q(db, kIdentity);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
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
    version.raw().finish();  // an open statement would keep a step from dropping a table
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
                  const QString &tillTable, QSqlError *error, const SourceRows &rows)
{
    auto fail = [error](const QSqlError &e) {
        if (error)
            *error = e;
        return false;
    };
    // The structure first: the source connection runs one statement at a time.
    // The driver reads it by itself: a connection the server dropped is opened again first.
    if (QSqlError lost; !platform::sql::ensureOpen(source, &lost))
        return fail(lost);
    const QSqlRecord structure = source.record(sourceTable.toLower());
    if (structure.isEmpty())
        return fail(QSqlError(QStringLiteral("no table ") + sourceTable, QString(), QSqlError::StatementError));
    const QString select = sourceSelect(sourceTable, rows);
    QStringList columns, names, placeholders;
    for (int i = 0; i < structure.count(); ++i) {
        const QSqlField field = structure.field(i);
        columns.append(quoted(field.name()) + QLatin1Char(' ') + columnType(field)
                       + (field.requiredStatus() == QSqlField::Required ? QStringLiteral(" NOT NULL") : QString()));
        names.append(quoted(field.name()));
        placeholders.append(QStringLiteral(":c%1").arg(i));
    }

    // The rows are staged in a temporary table of the till connection (a
    // database of its own, not the till file), so the till file is not locked
    // while the source is read: the sale screen keeps selling.
    const QString stage = QStringLiteral("temp.copy_stage");
    for (const QString &statement :
         {QStringLiteral("DROP TABLE IF EXISTS ") + stage,
          QStringLiteral("CREATE TABLE %1 (%2)").arg(stage, columns.join(QStringLiteral(", ")))}) {
        platform::sql::Query q(till, statement);
        if (!q.exec())
            return fail(q.error());
    }
    struct DropStage
    {
        const QSqlDatabase &db;
        ~DropStage() { QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS temp.copy_stage")); }
    } dropStage{till};
    {
        platform::sql::Transaction staging(till);
        if (!staging.isActive())
            return fail(staging.error());
        platform::sql::Query write(
            till, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(stage, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
        QStringList binds;
        for (int i = 0; i < structure.count(); ++i)
            binds.append(QStringLiteral("c%1").arg(i));
        // Stages the rows of one read; the number staged, or -1 on a failure.
        auto stageRows = [&](platform::sql::Query &read, QSqlError *e) -> qsizetype {
            qsizetype count = 0;
            while (read.next()) {
                for (int i = 0; i < structure.count(); ++i)
                    write.bind(binds.at(i), tillValue(read.value(i)));
                if (!write.exec()) {
                    *e = write.error();
                    return -1;
                }
                ++count;
            }
            if (read.raw().lastError().isValid()) {
                *e = read.raw().lastError();
                return -1;
            }
            return count;
        };
        QSqlError readError;
        if (source.driverName() == QLatin1String("QPSQL")) {
            // A large table is read through a cursor in blocks: each fetch is a
            // short statement, so the connection's statement timeout bounds each
            // block, not the whole copy (writing the stage paces the reading).
            platform::sql::Transaction reading(source);
            if (!reading.isActive())
                return fail(reading.error());
            platform::sql::Query declare(source, QStringLiteral("DECLARE copy_rows NO SCROLL CURSOR FOR ") + select);
            if (!declare.exec())
                return fail(declare.error());
            for (;;) {
                platform::sql::Query block(source, QStringLiteral("FETCH FORWARD 5000 FROM copy_rows"));
                if (!block.exec())
                    return fail(block.error());
                const qsizetype staged = stageRows(block, &readError);
                if (staged < 0)
                    return fail(readError);
                if (staged == 0)
                    break;
            }
        } else {
            platform::sql::Query read(source, select);
            read.raw().setForwardOnly(true);
            if (!read.exec())
                return fail(read.error());
            if (stageRows(read, &readError) < 0)
                return fail(readError);
        }
        if (!staging.commit())
            return fail(staging.error());
    }

    // The till table is replaced whole in one transaction: a failure leaves the
    // previous copy as it was.
    platform::sql::Transaction transaction(till);
    if (!transaction.isActive())
        return fail(transaction.error());
    for (const QString &statement :
         {QStringLiteral("DROP TABLE IF EXISTS main.") + quoted(tillTable),
          QStringLiteral("CREATE TABLE main.%1 (%2)").arg(quoted(tillTable), columns.join(QStringLiteral(", "))),
          QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3")
              .arg(quoted(tillTable), names.join(QStringLiteral(", ")), stage)}) {
        platform::sql::Query q(till, statement);
        if (!q.exec())
            return fail(q.error());
    }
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
