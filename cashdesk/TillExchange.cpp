#include "TillExchange.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include "LinkSettings.h"
#include "TAliasEditor.h"
#include "TillDatabase.h"
#include "platform/Assert.h"
#include "platform/Sql.h"

using platform::sql::Query;
using platform::sql::Transaction;

namespace TillExchange {

namespace {
const QString kPosConnection = QStringLiteral("exchange-pos");
const QString kServerConnection = QStringLiteral("exchange-server");

Worker::FailurePoint &failureHook()
{
    static Worker::FailurePoint hook;
    return hook;
}

Run *&current()
{
    static Run *run = nullptr;
    return run;
}

// A master-data copy: its progress line, the account-set table, the till table.
// The cashiers and the pass code come with their hashes (the till checks them
// offline) from views only the till login reads; a till whose Link.ini still
// names another login keeps the copy it has.
struct Copy
{
    const char *line;
    const char *source;
    const char *target;
    const char *condition = nullptr;
    const char *order = nullptr;
    bool keptWhenRefused = false;
};
const Copy kPaymentMethods{"正在接收付款方式数据...", "syfkfs", "fkfs"};
const Copy kGoods{"正在接收商品档案数据...", "SPDA", "spda", "sybz = 1", "code"};
const Copy kCashiers{"正在接收收款员档案数据...", "till_skyda", "skyda", nullptr, nullptr, true};
const Copy kPromotions{"正在接收商品促销数据...", "xscx_t", "xscx"};
// Footer lines in the order they were entered: the receipt prints them so.
const Copy kFooterLines{"正在接收打印方式数据...", "posprntx", "posprntx", nullptr, "id"};
const Copy kPassCode{"正在接收权限密码数据...", "till_qx001", "qx001", nullptr, nullptr, true};
const Copy kMembers{nullptr, "HYDA", "HYDA"};

using Upload = Worker::Upload;

}  // namespace

// An upload: the till rows (id first) and the account-set statement that writes
// the row together with its marker. A row whose marker exists writes nothing.
// Values bind by column name; amounts as exact decimals, dates without the time.
struct Worker::Upload
{
    const char *table;  // till table, and the marker's table name
    const char *read;
    const char *write;
    QStringList texts;
    QStringList amounts;
    QStringList dates;
    const char *key;  // the column named in the error line
};

namespace {
const Upload kHeads{
    "spxs_m",
    "SELECT id, mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd FROM spxs_m ORDER BY id",
    "WITH m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) "
    "VALUES (CAST(:till AS uuid), 'spxs_m', :tid, :mxsid) ON CONFLICT DO NOTHING RETURNING 1) "
    "INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd) "
    "SELECT :mdid, :posid, :xsid, CAST(:xsrq AS date), :skyid, CAST(:xsje AS numeric), CAST(:zkje AS numeric), "
    ":xssd FROM m",
    {"mdid", "posid", "xsid", "skyid", "xssd"},
    {"xsje", "zkje"},
    {"xsrq"},
    "xsid"};

const Upload kLines{
    "spxs_s",
    "SELECT id, xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj FROM spxs_s ORDER BY id",
    "WITH m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) "
    "VALUES (CAST(:till AS uuid), 'spxs_s', :tid, :mxsid) ON CONFLICT DO NOTHING RETURNING 1) "
    "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj) "
    "SELECT :xsid, :spcode, CAST(:dj AS numeric), CAST(:sl AS numeric), CAST(:je AS numeric), "
    "CAST(:zk AS numeric), CAST(:zkje AS numeric), CAST(:xsrq AS date), :sfcx, CAST(:jhj AS numeric) FROM m",
    {"xsid", "spcode", "sfcx"},
    {"dj", "sl", "je", "zk", "zkje", "jhj"},
    {"xsrq"},
    "id"};

const Upload kPayments{"syfk",
                       "SELECT id, mdid, posid, xsrq, xsid, fkfsid, fkje FROM syfk ORDER BY id",
                       "WITH m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) "
                       "VALUES (CAST(:till AS uuid), 'syfk', :tid, :mxsid) ON CONFLICT DO NOTHING RETURNING 1) "
                       "INSERT INTO syfk (mdid, posid, xsrq, xsid, fkfsid, fkje) "
                       "SELECT :mdid, :posid, CAST(:xsrq AS date), :xsid, :fkfsid, CAST(:fkje AS numeric) FROM m",
                       {"mdid", "posid", "xsid", "fkfsid"},
                       {"fkje"},
                       {"xsrq"},
                       "id"};

// A member purchase goes up only once its head is in the account set (the
// points trigger reads the head); until then it waits in the till.
const Upload kMemberPurchases{
    "hyxf",
    "SELECT id, hyid, xsid FROM HYXF ORDER BY id",
    "WITH m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) "
    "SELECT CAST(:till AS uuid), 'hyxf', CAST(:tid AS bigint), :mxsid "
    "WHERE EXISTS (SELECT 1 FROM till_upload h WHERE h.till = CAST(:htill AS uuid) AND h.tbl = 'spxs_m' "
    "AND h.xsid = :hxsid) ON CONFLICT DO NOTHING RETURNING 1) "
    "INSERT INTO hyxf (hyid, xsid) SELECT :hyid, :xsid FROM m",
    {"hyid", "xsid"},
    {},
    {},
    "id"};

// The batch form of an upload's write: the rows of a batch travel as one JSON
// array (amounts as exact decimal text) and are written by one statement, each
// with its marker, in till order; rows whose marker exists write nothing. It
// fires the same row triggers as the row-by-row form and saves the round trip
// and statement start of every row but one.
QString batchStatement(const Upload &u)
{
    QStringList types{QStringLiteral("n integer"), QStringLiteral("tid bigint")};
    QStringList columns;
    for (const QString &c : u.texts) {
        types << c + QStringLiteral(" text");
        columns << c;
    }
    for (const QString &c : u.amounts) {
        types << c + QStringLiteral(" numeric");
        columns << c;
    }
    for (const QString &c : u.dates) {
        types << c + QStringLiteral(" date");
        columns << c;
    }
    const QString table = QString::fromUtf8(u.table);
    return QStringLiteral(
               "WITH r AS (SELECT * FROM json_to_recordset(CAST(:rows AS json)) AS r(%1)), "
               "m AS (INSERT INTO till_upload (till, tbl, till_id, xsid) "
               "SELECT CAST(:till AS uuid), '%2', r.tid, r.xsid FROM r ORDER BY r.n "
               "ON CONFLICT DO NOTHING RETURNING till_id) "
               "INSERT INTO %2 (%3) SELECT %4 FROM r JOIN m ON m.till_id = r.tid ORDER BY r.n")
        .arg(types.join(QStringLiteral(", ")), table, columns.join(QStringLiteral(", ")),
             QStringLiteral("r.") + columns.join(QStringLiteral(", r.")));
}

QVariant dateOnly(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    const QString text = value.toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(text);
}

struct TillRow
{
    qint64 id = 0;
    QVariantMap values;
};

// A row's values as the account set takes them: texts trimmed, amounts as exact
// decimals (a value that is no number goes as its text, refused by the cast),
// dates without the time.
QVariantMap uploadValues(const Upload &u, const TillRow &row)
{
    QVariantMap values;
    for (const QString &column : u.texts) {
        const QVariant v = row.values.value(column);
        values.insert(column, v.isNull() ? QVariant() : QVariant(v.toString().trimmed()));
    }
    for (const QString &column : u.amounts) {
        const QVariant v = row.values.value(column);
        const std::optional<Decimal> d = v.isNull() ? std::nullopt : Decimal::readVariant(v);
        if (!v.isNull() && !d)
            values.insert(column, QStringLiteral("not a number: ") + v.toString());
        else
            values.insert(column, d ? d->toVariant() : QVariant());
    }
    for (const QString &column : u.dates)
        values.insert(column, dateOnly(row.values.value(column)));
    return values;
}

QString batchRows(const Upload &u, const QList<TillRow> &batch)
{
    QJsonArray rows;
    int n = 0;
    for (const TillRow &row : batch) {
        QJsonObject object = QJsonObject::fromVariantMap(uploadValues(u, row));
        object.insert(QStringLiteral("n"), n++);
        object.insert(QStringLiteral("tid"), row.id);
        rows.append(object);
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}
}  // namespace

Worker::Worker(const QString &folder, std::shared_ptr<std::atomic_bool> windowShowing)
    : m_folder(folder), m_windowShowing(std::move(windowShowing))
{}

void Worker::setFailurePoint(FailurePoint hook) { failureHook() = std::move(hook); }

void Worker::reach(const QString &point)
{
    if (failureHook() && failureHook()(point))
        throw Stop();
}

void Worker::BMDThread7Execute()
{
    try {
        run();
    } catch (const Stop &) {
        // Ended as a crash would end it: open transactions rolled back on the way out.
    }
    for (const QString &name : {kPosConnection, kServerConnection}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

void Worker::run()
{
    // Connections of the worker's own, made on its thread.
    QSqlError error;
    QString refusal;
    if (!LinkSettings::openAccountSet(m_folder, kServerConnection, &error, &refusal)) {
        emit line(refusal.isEmpty() ? kConnectionFailed : refusal);
        return;
    }
    if (!TillDatabase::openConnection(m_folder, kPosConnection, &error)) {
        emit line(platform::sql::firstLine(error));
        return;
    }
    const QSqlDatabase server = QSqlDatabase::database(kServerConnection, false);
    const QSqlDatabase till = QSqlDatabase::database(kPosConnection, false);
    const QString identity = TillDatabase::identity(till);
    if (identity.isEmpty()) {
        emit line(QStringLiteral("收银机数据库没有标识"));
        return;
    }

    auto copy = [&](const Copy &c, bool wanted = true) {
        if (wanted) {
            reach(QStringLiteral("copy ") + QString::fromUtf8(c.target));
            QSqlError copyError;
            const TillDatabase::SourceRows rows{c.condition ? QString::fromUtf8(c.condition) : QString(),
                                                c.order ? QString::fromUtf8(c.order) : QString()};
            if (!TillDatabase::replaceTable(server, QString::fromUtf8(c.source), till, QString::fromUtf8(c.target),
                                            &copyError, rows)) {
                if (c.keptWhenRefused && copyError.nativeErrorCode() == kInsufficientPrivilege) {
                    emit line(kCopyKept);
                    return true;
                }
                emit line(platform::sql::firstLine(copyError));
                return false;
            }
        }
        return true;
    };
    auto step = [&](const Copy &c, bool wanted = true) {
        emit line(QString::fromUtf8(c.line));
        if (!copy(c, wanted))
            return false;
        emit line(kOk);
        return true;
    };

    if (!step(kPaymentMethods))
        return;
    // The goods only while the window shows: a closed window skips the largest step.
    if (!step(kGoods, m_windowShowing->load()))
        return;
    if (!step(kCashiers) || !step(kPromotions) || !step(kFooterLines) || !step(kPassCode))
        return;

    emit line(QStringLiteral("正在上传销售主表数据..."));
    if (!copy(kMembers))
        return;
    upload(kHeads, server, till, identity);
    emit line(kOk);

    emit line(QStringLiteral("正在上传会员消费数据..."));
    upload(kMemberPurchases, server, till, identity);
    emit line(kOk);

    emit line(QStringLiteral("正在上传销售子表数据..."));
    upload(kLines, server, till, identity);
    emit line(kOk);

    emit line(QStringLiteral("正在上传收款数据..."));
    upload(kPayments, server, till, identity);
    emit line(kOk);

    emit line(kDone);
}

void Worker::upload(const Upload &u, const QSqlDatabase &server, const QSqlDatabase &till, const QString &identity)
{
    const QString table = QString::fromUtf8(u.table);
    // The till rows are read whole first: the till file is never held while the
    // account set is written.
    QList<TillRow> rows;
    {
        Query read(till, QString::fromUtf8(u.read));
        if (!read.exec()) {
            emit line(platform::sql::firstLine(read.error()));
            return;
        }
        const QSqlRecord record = read.raw().record();
        while (read.next()) {
            TillRow row;
            row.id = read.value(0).toLongLong();
            for (int i = 1; i < record.count(); ++i)
                row.values.insert(record.fieldName(i), read.value(i));
            rows.append(row);
        }
    }
    const bool memberPurchases = table == QLatin1String("hyxf");
    auto keyOf = [&](const TillRow &row) {
        return QString::fromUtf8(u.key) == QLatin1String("id") ? QString::number(row.id)
                                                               : row.values.value(QString::fromUtf8(u.key)).toString();
    };
    auto listFailed = [&](const TillRow &row) { emit line(kRowError + keyOf(row)); };

    for (qsizetype first = 0; first < rows.size(); first += kBatchRows) {
        const QList<TillRow> batch = rows.mid(first, kBatchRows);
        QList<const TillRow *> landed;  // written now, or found written before
        QList<const TillRow *> refused;
        // The batch is written whole first; a batch holding a refused row is
        // written again with each row in a savepoint of its own, so that only
        // the refused rows stay behind. Either way a row lands with its marker.
        for (const bool savepoints : {false, true}) {
            landed.clear();
            refused.clear();
            Transaction transaction(server);
            if (!transaction.isActive()) {
                for (const TillRow &row : batch)
                    refused.append(&row);
                break;
            }
            if (!savepoints && !memberPurchases) {
                // The whole batch in one statement; a refused row fails it, and the
                // batch is written again row by row.
                Query write(server, batchStatement(u));
                write.bind(QStringLiteral("till"), identity).bind(QStringLiteral("rows"), batchRows(u, batch));
                if (!write.exec())
                    continue;
                for (const TillRow &row : batch) {
                    reach(table + QStringLiteral(" written"));
                    landed.append(&row);
                }
                if (!transaction.commit()) {
                    refused += landed;
                    landed.clear();
                }
                break;
            }
            Query write(server, QString::fromUtf8(u.write));
            bool clean = true;
            bool savepoint = false;
            for (const TillRow &row : batch) {
                if (savepoints) {
                    const bool marked = platform::sql::exec(
                        server, savepoint ? QStringLiteral("RELEASE SAVEPOINT upload_row; SAVEPOINT upload_row")
                                          : QStringLiteral("SAVEPOINT upload_row"));
                    savepoint = savepoint || marked;
                    if (!marked) {
                        refused.append(&row);
                        continue;
                    }
                }
                write.bind(QStringLiteral("till"), identity).bind(QStringLiteral("tid"), row.id);
                write.bind(QStringLiteral("mxsid"), row.values.value(QStringLiteral("xsid")).toString().trimmed());
                if (memberPurchases) {
                    write.bind(QStringLiteral("htill"), identity);
                    write.bind(QStringLiteral("hxsid"), row.values.value(QStringLiteral("xsid")).toString().trimmed());
                }
                const QVariantMap values = uploadValues(u, row);
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    write.bind(it.key(), it.value());
                bool ok = write.exec();
                if (ok && memberPurchases && write.numRowsAffected() == 0) {
                    // Nothing written: either uploaded before (only delete) or its head is missing (wait).
                    Query marker(server, QStringLiteral("SELECT 1 FROM till_upload WHERE till = CAST(:till AS uuid) "
                                                        "AND tbl = 'hyxf' AND till_id = :tid"));
                    marker.bind(QStringLiteral("till"), identity).bind(QStringLiteral("tid"), row.id);
                    if (!marker.exec())
                        ok = false;
                    else if (!marker.next())
                        continue;  // waits for its head
                }
                if (!ok && !savepoints) {
                    clean = false;
                    break;
                }
                if (!ok) {
                    platform::sql::exec(server, QStringLiteral("ROLLBACK TO SAVEPOINT upload_row"));
                    refused.append(&row);
                    continue;
                }
                reach(table + QStringLiteral(" written"));
                landed.append(&row);
            }
            if (!clean)
                continue;  // rolled back: once more, row by row
            if (!transaction.commit()) {
                refused += landed;
                landed.clear();
            }
            break;
        }
        for (const TillRow *row : std::as_const(refused))
            listFailed(*row);
        reach(table + QStringLiteral(" committed"));
        if (landed.isEmpty())
            continue;

        // The landed rows leave the till by their ids, in one short till transaction.
        Transaction transaction(till);
        if (!transaction.isActive()) {
            for (const TillRow *row : std::as_const(landed))
                listFailed(*row);
            continue;
        }
        Query remove(till, QStringLiteral("DELETE FROM %1 WHERE id = :id").arg(table));
        QList<const TillRow *> failed;
        for (const TillRow *row : std::as_const(landed)) {
            remove.bind(QStringLiteral("id"), row->id);
            if (!remove.exec())
                failed.append(row);
        }
        if (!transaction.commit())
            failed = landed;
        for (const TillRow *row : std::as_const(failed))
            listFailed(*row);
        reach(table + QStringLiteral(" deleted"));
    }
}

// ---- Run ----

bool Run::isRunning() const { return m_thread && m_thread->isRunning(); }

void Run::wait()
{
    if (m_thread)
        m_thread->wait();
}

Run *running()
{
    Run *run = current();
    return run && run->isRunning() ? run : nullptr;
}

Run *start(const QString &folder)
{
    SHOP_ASSERT(!running());
    // The account-set alias of the till, as the initial settings make it.
    TAliasEditor aliases(folder);
    if (!aliases.AliasExists(QStringLiteral("posserver"))) {
        const LinkSettings::Connection server = LinkSettings::readServer(folder);
        aliases.CreateAlias(
            QStringLiteral("posserver"), QStringLiteral("QPSQL"),
            {QStringLiteral("DATABASE NAME=") + server.databaseName, QStringLiteral("SERVER NAME=") + server.serverName,
             QStringLiteral("USER NAME=") + server.userName, QStringLiteral("PASSWORD=")});
    }

    delete current();
    auto *run = new Run;
    current() = run;
    auto *worker = new Worker(folder, run->m_windowShowing);
    run->m_thread = QThread::create([worker] {
        worker->BMDThread7Execute();
        delete worker;
    });
    worker->moveToThread(run->m_thread);
    // Queued: the lines reach the run (and its windows) on the interface thread, in order.
    QObject::connect(
        worker, &Worker::line, run,
        [run](const QString &text) {
            run->m_lines.append(text);
            emit run->lineAdded(text);
        },
        Qt::QueuedConnection);
    QObject::connect(run->m_thread, &QThread::finished, run, &Run::finished);
    run->m_thread->setParent(run);
    run->m_thread->start();
    return run;
}

void waitForEnd()
{
    if (Run *run = current())
        run->wait();
}

}  // namespace TillExchange
