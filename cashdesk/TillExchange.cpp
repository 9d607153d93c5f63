#include "TillExchange.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>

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
const Copy *const kCopies[] = {&kPaymentMethods, &kGoods,    &kCashiers, &kPromotions,
                               &kFooterLines,    &kPassCode, &kMembers};

TillDatabase::TableCopy tableCopy(const Copy &c)
{
    return {
        QString::fromUtf8(c.source),
        QString::fromUtf8(c.target),
        {c.condition ? QString::fromUtf8(c.condition) : QString(), c.order ? QString::fromUtf8(c.order) : QString()}};
}

// The rows of one till table a sale is made of, and how the account set takes
// them. Values bind by column name; amounts as exact decimals, dates without the time.
struct SaleTable
{
    const char *table;  // till table, and the marker's table name
    const char *read;   // its rows, id first
    QStringList texts;
    QStringList amounts;
    QStringList dates;
};

// In the order a sale is written: the member points trigger reads the head.
const SaleTable kHeads{"spxs_m",
                       "SELECT id, mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd FROM spxs_m ORDER BY id",
                       {"mdid", "posid", "xsid", "skyid", "xssd"},
                       {"xsje", "zkje"},
                       {"xsrq"}};
const SaleTable kMemberPurchases{"hyxf", "SELECT id, hyid, xsid FROM HYXF ORDER BY id", {"hyid", "xsid"}, {}, {}};
const SaleTable kLines{"spxs_s",
                       "SELECT id, xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj FROM spxs_s ORDER BY id",
                       {"xsid", "spcode", "sfcx"},
                       {"dj", "sl", "je", "zk", "zkje", "jhj"},
                       {"xsrq"}};
const SaleTable kPayments{"syfk",
                          "SELECT id, mdid, posid, xsrq, xsid, fkfsid, fkje FROM syfk ORDER BY id",
                          {"mdid", "posid", "xsid", "fkfsid"},
                          {"fkje"},
                          {"xsrq"}};
const SaleTable *const kSaleTables[] = {&kHeads, &kMemberPurchases, &kLines, &kPayments};
constexpr int kTables = 4;

// The write of one table's rows of a batch of sales: the rows travel as one JSON
// array (amounts as exact decimal text) and are written by one statement, each
// with its marker, in till order; rows whose marker exists (uploaded before)
// write nothing. It fires the same row triggers as one insert a row would.
QString writeStatement(const SaleTable &u)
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

// The removal of uploaded rows from the till table, by their ids given as one JSON array.
QString deleteStatement(const SaleTable &u)
{
    return QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT value FROM json_each(:ids))")
        .arg(QString::fromUtf8(u.table));
}

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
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

// A finished sale in the till: the rows of the four tables that carry its sale
// number. The head may be gone already (uploaded by an exchange of an older
// program, which sent each table on its own); the rest then goes up by itself.
struct TillSale
{
    QString xsid;
    QList<TillRow> rows[kTables];
};

// A row's values as the account set takes them: texts trimmed, amounts as exact
// decimals (a value that is no number goes as its text, refused by the cast),
// dates without the time.
QVariantMap uploadValues(const SaleTable &u, const TillRow &row)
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

// The till's finished sales, read in one till transaction, so that a sale
// settled meanwhile is read whole or not at all. In the order of their heads;
// sales without a head after them, in the order of their first row.
bool readSales(const QSqlDatabase &till, QList<TillSale> *sales, QSqlError *error)
{
    Transaction transaction(till);
    if (!transaction.isActive()) {
        *error = transaction.error();
        return false;
    }
    QHash<QString, qsizetype> index;
    for (int t = 0; t < kTables; ++t) {
        Query read(till, QString::fromUtf8(kSaleTables[t]->read));
        read.raw().setForwardOnly(true);
        if (!read.exec()) {
            *error = read.error();
            return false;
        }
        const QSqlRecord record = read.raw().record();
        while (read.next()) {
            TillRow row;
            row.id = read.value(0).toLongLong();
            for (int i = 1; i < record.count(); ++i)
                row.values.insert(record.fieldName(i), read.value(i));
            const QString xsid = row.values.value(QStringLiteral("xsid")).toString().trimmed();
            auto found = index.constFind(xsid);
            if (found == index.cend()) {
                found = index.insert(xsid, sales->size());
                sales->append(TillSale{xsid, {}});
            }
            (*sales)[*found].rows[t].append(row);
        }
    }
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

// Writes the sales given, each table's rows in one statement; false when the
// account set refused any of it (the caller's transaction is then spoilt).
bool writeSales(const QSqlDatabase &server, const QString &identity, const QList<const TillSale *> &sales)
{
    for (int t = 0; t < kTables; ++t) {
        const SaleTable &u = *kSaleTables[t];
        QJsonArray rows;
        for (const TillSale *sale : sales)
            for (const TillRow &row : sale->rows[t]) {
                QJsonObject object = QJsonObject::fromVariantMap(uploadValues(u, row));
                object.insert(QStringLiteral("n"), int(rows.size()));
                object.insert(QStringLiteral("tid"), row.id);
                rows.append(object);
            }
        if (rows.isEmpty())
            continue;
        Query write(server, writeStatement(u));
        write.bind(QStringLiteral("till"), identity);
        write.bind(QStringLiteral("rows"), jsonText(rows));
        if (!write.exec())
            return false;
    }
    return true;
}
}  // namespace

QList<TillDatabase::TableCopy> copies()
{
    QList<TillDatabase::TableCopy> result;
    for (const Copy *c : kCopies)
        result.append(tableCopy(*c));
    return result;
}

QStringList tillStatements()
{
    QStringList statements;
    for (const SaleTable *u : kSaleTables)
        statements << QString::fromUtf8(u->read) << deleteStatement(*u);
    return statements;
}

QStringList accountSetStatements()
{
    QStringList statements;
    for (const TillDatabase::TableCopy &c : copies())
        statements << TillDatabase::sourceSelect(c.source, c.rows);
    for (const SaleTable *u : kSaleTables)
        statements << writeStatement(*u);
    return statements;
}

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
            const TillDatabase::TableCopy t = tableCopy(c);
            if (!TillDatabase::replaceTable(server, t.source, till, t.target, &copyError, t.rows)) {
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

    // Each sale goes up whole (head, member purchases, lines, payments), so one
    // progress line serves them all.
    emit line(kUploadSales);
    if (!copy(kMembers))
        return;
    uploadSales(server, till, identity);
    emit line(kOk);

    emit line(kDone);
}

void Worker::uploadSales(const QSqlDatabase &server, const QSqlDatabase &till, const QString &identity)
{
    // The till rows are read whole first: the till file is never held while the
    // account set is written.
    QList<TillSale> sales;
    QSqlError error;
    if (!readSales(till, &sales, &error)) {
        emit line(platform::sql::firstLine(error));
        return;
    }

    for (qsizetype first = 0; first < sales.size(); first += kBatchSales) {
        QList<const TillSale *> batch;
        for (qsizetype i = first; i < std::min(sales.size(), first + kBatchSales); ++i)
            batch.append(&sales.at(i));
        QList<const TillSale *> landed;  // written now, or found written before
        QList<const TillSale *> refused;
        // The batch is written whole first; a batch holding a refused sale is
        // written again with each sale in a savepoint of its own, so that only
        // the refused sales stay behind. Either way a row lands with its marker.
        for (const bool oneByOne : {false, true}) {
            landed.clear();
            refused.clear();
            Transaction transaction(server);
            if (!transaction.isActive()) {
                refused = batch;
                break;
            }
            if (!oneByOne) {
                if (!writeSales(server, identity, batch))
                    continue;  // rolled back: once more, sale by sale
                reach(QStringLiteral("sales written"));
                landed = batch;
            } else {
                for (const TillSale *sale : std::as_const(batch)) {
                    if (!platform::sql::exec(server, QStringLiteral("SAVEPOINT upload_sale"))) {
                        refused.append(sale);
                        continue;
                    }
                    if (writeSales(server, identity, {sale})) {
                        reach(QStringLiteral("sale written"));
                        landed.append(sale);
                    } else {
                        platform::sql::exec(server, QStringLiteral("ROLLBACK TO SAVEPOINT upload_sale"));
                        refused.append(sale);
                    }
                    platform::sql::exec(server, QStringLiteral("RELEASE SAVEPOINT upload_sale"));
                }
            }
            if (!transaction.commit()) {
                refused += landed;
                landed.clear();
            }
            break;
        }
        for (const TillSale *sale : std::as_const(refused))
            emit line(kRowError + sale->xsid);
        reach(QStringLiteral("sales committed"));
        if (landed.isEmpty())
            continue;

        // The landed sales leave the till whole, in one short till transaction:
        // each table's rows by their ids, given as one JSON array.
        Transaction transaction(till);
        bool removed = transaction.isActive();
        for (int t = 0; t < kTables && removed; ++t) {
            QJsonArray ids;
            for (const TillSale *sale : std::as_const(landed))
                for (const TillRow &row : sale->rows[t])
                    ids.append(row.id);
            if (!ids.isEmpty()) {
                Query remove(till, deleteStatement(*kSaleTables[t]));
                removed = remove.bind(QStringLiteral("ids"), jsonText(ids)).exec();
            }
            if (t == 0)
                reach(QStringLiteral("sales deleting"));
        }
        if (!removed || !transaction.commit()) {
            // Still in the till; the next exchange finds their markers and only deletes them.
            for (const TillSale *sale : std::as_const(landed))
                emit line(kRowError + sale->xsid);
        }
        reach(QStringLiteral("sales deleted"));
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
