// How long the till takes to look up a scanned code or barcode among 200,000
// goods and add the sale line (no printer), against the bare indexed SELECT of
// the same look-up, in a till file on disk with SQLite's durable settings.
//
// usage: bench_till [--goods N] [--scans N]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "cashdesk/Sale.h"
#include "cashdesk/TillDatabase.h"

namespace {
double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(qMin(values.size() - 1, qsizetype(p * double(values.size()))));
}

QString codeOf(int i) { return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')); }
QString barcodeOf(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
}  // namespace

int main(int argc, char *argv[])
{
    // Figures show as they are printed, also into a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"goods", "goods in the till", "n", "200000"});
    parser.addOption({"scans", "look-ups measured", "n", "2000"});
    parser.process(app);
    const int goods = parser.value("goods").toInt();
    const int scans = parser.value("scans").toInt();

    // On the disk of the working folder, not in a memory file system.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-till-XXXXXX")));
    QSqlError error;
    if (!dir.isValid() || !TillDatabase::open(dir.path(), &error)) {
        std::fprintf(stderr, "no till database: %s\n", qPrintable(error.text()));
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(TillDatabase::kConnection);
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("delete from spda"));
        db.transaction();
        q.prepare(
            QStringLiteral("insert into spda (code,name,lb,jldw,barcode,lsj,hyj,cxj,cxbz,sybz,zhsp,czsp) "
                           "values (?,?,'x','个',?,?,0,0,0,1,0,0)"));
        for (int i = 0; i < goods; ++i) {
            q.addBindValue(codeOf(i));
            q.addBindValue(QStringLiteral("商品%1").arg(i));
            q.addBindValue(barcodeOf(i));
            q.addBindValue(QStringLiteral("%1.%2").arg(1 + i % 50).arg(i % 100, 2, 10, QLatin1Char('0')));
            if (!q.exec()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return 1;
            }
        }
        db.commit();
        q.exec(QStringLiteral("ANALYZE"));
    }

    QRandomGenerator random(20);
    QStringList scanned;
    for (int i = 0; i < scans; ++i) {
        const int n = int(random.bounded(goods));
        scanned.append(i % 2 ? barcodeOf(n) : codeOf(n));
    }

    // The bare indexed SELECT of a look-up.
    QList<double> bare;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select * from spda where code=? or barcode=?"));
        for (const QString &code : std::as_const(scanned)) {
            QElapsedTimer t;
            t.start();
            q.addBindValue(code);
            q.addBindValue(code);
            q.exec();
            q.next();
            bare.append(double(t.nsecsElapsed()) / 1e6);
            q.finish();
        }
    }

    // The till: look-up by mode with the timed promotions, then the line added (durably).
    Sale sale(db, nullptr);
    sale.start(
        {QStringLiteral("1001"), QStringLiteral("门店"), QStringLiteral("001"), QString(), QStringLiteral("001")});
    sale.setHeaderFlag(false);
    QList<double> till;
    for (const QString &code : std::as_const(scanned)) {
        QElapsedTimer t;
        t.start();
        SaleGoods found;
        if (sale.lookUp(code, false, &found) != Sale::LookUpResult::Found
            || !sale.addLine(found, SaleText::price(found.price), QStringLiteral("1"), true)) {
            std::fprintf(stderr, "look-up of %s failed\n", qPrintable(code));
            return 1;
        }
        till.append(double(t.nsecsElapsed()) / 1e6);
    }

    // The look-up alone (pricing and timed promotions), to tell it from the durable insert.
    QList<double> lookUps;
    for (const QString &code : std::as_const(scanned)) {
        QElapsedTimer t;
        t.start();
        SaleGoods found;
        sale.lookUp(code, false, &found);
        lookUps.append(double(t.nsecsElapsed()) / 1e6);
    }

    const double bareMedian = percentile(bare, 0.5);
    const double tillMedian = percentile(till, 0.5);
    std::printf("goods: %d, scans: %d\n", goods, scans);
    std::printf("bare indexed SELECT: median %.3f ms, p99 %.3f ms\n", bareMedian, percentile(bare, 0.99));
    std::printf("look-up alone: median %.3f ms, p99 %.3f ms\n", percentile(lookUps, 0.5), percentile(lookUps, 0.99));
    std::printf("look-up and add line: median %.3f ms (target < 5), p99 %.3f ms (target < 20)\n", tillMedian,
                percentile(till, 0.99));
    // The target ratio is the 5 ms median target over the bare look-up of this machine.
    std::printf("ratio: %.1f (target %.1f)\n", tillMedian / bareMedian, 5.0 / bareMedian);
    return 0;
}
