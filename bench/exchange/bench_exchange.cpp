// The till's data exchange on a local account set:
//   copying 200,000 goods down into the till file     (target: under 30 s)
//   uploading 10,000 sales of 3 lines and 1 payment   (target: 1,000 sales/s or more)
// The upload (each sale whole, with its markers) is set beside bare inserts of
// the same rows into tables without markers or triggers, one statement a row,
// committed the same way (batches of the same number of sales); the ratio of the
// two times is the last line (target 2).
//
// usage: bench_exchange [--goods N] [--sales N]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "bench/support/BenchCluster.h"
#include "cashdesk/TillDatabase.h"
#include "cashdesk/TillExchange.h"
#include "common/Connection.h"
#include "platform/Ini.h"

using namespace bench;

namespace {
const QString kBinary = QStringLiteral(SHOPSYS_BINARY_DIR);

// Fills the till with finished sales as the checkout writes them.
void fillTill(const QSqlDatabase &till, int sales)
{
    QSqlDatabase db = till;
    db.transaction();
    QSqlQuery head(db), line(db), pay(db);
    head.prepare(
        "insert into spxs_m (mdid,posid,xsid,xsrq,skyid,xsje,zkje,xssd) "
        "values ('1001','001',?,'2026-12-17 00:00:00.000','001',9.5,0,'10')");
    line.prepare(
        "insert into spxs_s (xsid,spcode,dj,sl,je,zk,zkje,xsrq) "
        "values (?,?,2.5,1,2.5,0,0,'2026-12-17 00:00:00.000')");
    pay.prepare(
        "insert into syfk (mdid,posid,xsrq,xsid,fkfsid,fkje) "
        "values ('1001','001','2026-12-17 00:00:00.000',?,'001',9.5)");
    for (int s = 0; s < sales; ++s) {
        const QString xsid = QStringLiteral("8001%1").arg(s, 7, 10, QLatin1Char('0'));
        head.addBindValue(xsid);
        if (!head.exec())
            fail(head.lastError().text());
        for (int l = 0; l < 3; ++l) {
            line.addBindValue(xsid);
            line.addBindValue(QStringLiteral("G%1").arg((s * 3 + l) % 1000, 7, 10, QLatin1Char('0')));
            if (!line.exec())
                fail(line.lastError().text());
        }
        pay.addBindValue(xsid);
        if (!pay.exec())
            fail(pay.lastError().text());
    }
    db.commit();
}

// The bare side: the same till rows inserted into plain copies of the tables,
// one account-set transaction per batch of the exchange's number of sales.
double bareInserts(const QSqlDatabase &till, const QSqlDatabase &server, int sales)
{
    struct Table
    {
        const char *read;
        const char *write;
    };
    const Table tables[] = {
        {"SELECT mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd FROM spxs_m ORDER BY id",
         "INSERT INTO bare_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"},
        {"SELECT xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj FROM spxs_s ORDER BY id",
         "INSERT INTO bare_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
        {"SELECT mdid, posid, xsrq, xsid, fkfsid, fkje FROM syfk ORDER BY id",
         "INSERT INTO bare_p (mdid, posid, xsrq, xsid, fkfsid, fkje) VALUES (?, ?, ?, ?, ?, ?)"},
    };
    return seconds([&] {
        QList<QList<QVariantList>> rows;
        for (const Table &t : tables) {
            QSqlQuery read(till);
            read.setForwardOnly(true);
            if (!read.exec(QString::fromUtf8(t.read)))
                fail(read.lastError().text());
            QList<QVariantList> tableRows;
            while (read.next()) {
                QVariantList row;
                for (int i = 0; i < read.record().count(); ++i)
                    row.append(read.value(i));
                tableRows.append(row);
            }
            rows.append(tableRows);
        }
        QSqlDatabase db = server;
        QList<std::shared_ptr<QSqlQuery>> writes;
        for (const Table &t : tables) {
            writes.append(std::make_shared<QSqlQuery>(db));
            writes.last()->prepare(QString::fromUtf8(t.write));
        }
        // Every sale has the same number of rows in each table.
        for (int first = 0; first < sales; first += TillExchange::kBatchSales) {
            db.transaction();
            for (qsizetype t = 0; t < rows.size(); ++t) {
                const qsizetype perSale = rows.at(t).size() / sales;
                for (const QVariantList &row : rows.at(t).mid(first * perSale, TillExchange::kBatchSales * perSale)) {
                    for (const QVariant &v : row)
                        writes.at(t)->addBindValue(v);
                    if (!writes.at(t)->exec())
                        fail(writes.at(t)->lastError().text());
                }
            }
            db.commit();
        }
    });
}

int runBenchmark(int argc, char *argv[])
{
    // Figures show as they are printed, also into a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"goods", "Goods in use in the account set.", "n", "200000"});
    parser.addOption({"sales", "Finished sales in the till.", "n", "10000"});
    parser.process(app);
    const int goods = parser.value("goods").toInt();
    const int sales = parser.value("sales").toInt();

    // Settings of this run only; "." is the benchmark's cluster.
    QTemporaryDir settings;
    qputenv("SHOPSYS_SETTINGS_DIR", settings.path().toUtf8());
    Cluster cluster(Durability::Safe);
    if (!connection::ServiceFolder.write(cluster.folder()))
        fail("cannot write the settings");
    cluster.createDatabase("shop");
    run("pg_restore", cluster.client()
                          + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-d", "shop",
                                        kBinary + "/database/empty.backup"});
    cluster.psql(
        "shop",
        QStringLiteral("INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING;"
                       "INSERT INTO ckda (code, name) VALUES ('01', '门店仓');"
                       "INSERT INTO posck (code) VALUES ('01');"
                       "INSERT INTO qyda (code, name) VALUES ('1001', '一号店');"
                       "INSERT INTO skyda (skyid, skyname) VALUES ('001', '收银员');"
                       "INSERT INTO spda (code, name, lb, barcode, lsj, jhj, sybz) "
                       "SELECT 'G' || lpad(g::text, 7, '0'), '商品' || g, '类别档案', '69' || lpad(g::text, 11, '0'), "
                       "2.5, 1.8, 1 FROM generate_series(0, %1 - 1) g;"
                       "CREATE TABLE bare_m (LIKE spxs_m INCLUDING IDENTITY); CREATE TABLE bare_s (LIKE spxs_s "
                       "INCLUDING IDENTITY);"
                       "CREATE TABLE bare_p (LIKE syfk INCLUDING IDENTITY);")
            .arg(goods));

    QTemporaryDir tillDir(QDir::current().filePath(QStringLiteral("bench-exchange-XXXXXX")));
    {
        platform::IniFile ini(tillDir.filePath("Link.ini"));
        ini.writeString("SERVER", "DATABASE NAME", "shop");
        ini.writeString("SERVER", "SERVER NAME", ".");
        ini.writeString("SERVER", "USER NAME", "postgres");
    }
    QSqlError error;
    if (!TillDatabase::open(tillDir.path(), &error))
        fail(error.text());
    const QSqlDatabase till = QSqlDatabase::database(TillDatabase::kConnection);
    fillTill(till, sales);
    std::printf("%d goods in use in the account set, %d sales in the till (%s)\n", goods, sales,
                qPrintable(cluster.folder()));

    // The exchange as the window runs it, timed by its own progress lines.
    QElapsedTimer clock;
    QList<std::pair<QString, qint64>> lines;
    {
        TillExchange::Worker worker(tillDir.path(), std::make_shared<std::atomic_bool>(true));
        QObject::connect(&worker, &TillExchange::Worker::line, &worker, [&](const QString &text) {
            lines.append({text, clock.nsecsElapsed()});
        });
        clock.start();
        worker.BMDThread7Execute();
    }
    auto at = [&](const QString &text) -> qint64 {
        for (const auto &[line, ns] : lines)
            if (line == text)
                return ns;
        QStringList all;
        for (const auto &l : lines)
            all.append(l.first);
        fail("no line " + text + " in: " + all.join(" / "));
    };
    const double goodsSeconds = double(at("正在接收收款员档案数据...") - at("正在接收商品档案数据...")) / 1e9;
    const double uploadSeconds = double(at(TillExchange::kDone) - at(TillExchange::kUploadSales)) / 1e9;
    const QString landed = scalar(cluster.open("shop", "check"), "SELECT count(*) FROM spxs_s");
    if (landed != QString::number(sales * 3))
        fail("uploaded lines: " + landed);
    const int rows = sales * 5;
    std::printf("goods copy: %.1f s (target under 30 s)\n", goodsSeconds);
    std::printf("upload: %.1f s, %.0f sales/s (target 1,000 or more), %.0f rows/s\n", uploadSeconds,
                sales / uploadSeconds, rows / uploadSeconds);

    // The till holds the same rows again for the bare side.
    fillTill(till, sales);
    const double bare = bareInserts(till, cluster.open("shop", "bare"), sales);
    std::printf("bare inserts of the same rows: %.1f s, %.0f rows/s\n", bare, rows / bare);
    std::printf("ratio: %.2f (target 2)\n", uploadSeconds / bare);
    return 0;
}
}  // namespace

int main(int argc, char *argv[])
{
    try {
        return runBenchmark(argc, argv);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "bench_exchange: %s\n", qPrintable(failure.what));
        return 1;
    }
}
