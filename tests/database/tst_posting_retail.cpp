#include "tst_posting_fixture.h"

// What uploaded till sales post (stock of the till warehouse, member points)
// and the approval of day promotions.
using posting::Books;

class TestPostingRetail : public QObject
{
    Q_OBJECT

private slots:
    // Each uploaded sale line takes its quantity out of the till warehouse;
    // return lines (negative) add it back. Without a till warehouse nothing
    // changes.
    void tillSale_takesStockFromTillWarehouse_data()
    {
        QTest::addColumn<QString>("tillWarehouse");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<QString>("stock01");
        QTest::addColumn<QString>("stock02");

        QTest::newRow("sale") << "01" << QStringList{"2"} << "98"
                              << "100";
        QTest::newRow("sale in the other warehouse") << "02" << QStringList{"2", "1.5"} << "100"
                                                     << "96.5";
        QTest::newRow("sale and return") << "01" << QStringList{"2", "-0.5"} << "98.5"
                                         << "100";
        QTest::newRow("no till warehouse") << "" << QStringList{"2"} << "100"
                                           << "100";
    }
    void tillSale_takesStockFromTillWarehouse()
    {
        QFETCH(QString, tillWarehouse);
        QFETCH(QStringList, quantities);
        QFETCH(QString, stock01);
        QFETCH(QString, stock02);
        Books books;
        if (!tillWarehouse.isEmpty())
            books.insert("posck", {{"code", tillWarehouse}});
        for (const QString &sl : quantities)
            books.insert("spxs_s", {{"xsid", "X1"}, {"spcode", "a"}, {"sl", sl}, {"dj", "3"}});
        QCOMPARE(books.stock("01", "A"), stock01);
        QCOMPARE(books.stock("02", "A"), stock02);
    }

    // A member purchase adds its sale's amount to the card's points once.
    // Card M1 starts with 10 points.
    void memberPurchase_addsPoints_data()
    {
        QTest::addColumn<QStringList>("saleAmounts");  // heads of sale X1, in upload order
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("points");  // of M1 afterwards

        QTest::newRow("one sale") << QStringList{"50.5"} << "M1"
                                  << "60.5";
        QTest::newRow("card in other letter case") << QStringList{"50"} << "m1"
                                                   << "60";
        QTest::newRow("no sale head: points unchanged") << QStringList{} << "M1"
                                                        << "10";
        QTest::newRow("sale head without amount") << QStringList{"NULL"} << "M1"
                                                  << "10";
        QTest::newRow("two heads of one number: the later") << QStringList{"50", "30"} << "M1"
                                                            << "40";
        QTest::newRow("unknown card") << QStringList{"50"} << "M9"
                                      << "10";
    }
    void memberPurchase_addsPoints()
    {
        QFETCH(QStringList, saleAmounts);
        QFETCH(QString, card);
        QFETCH(QString, points);
        Books books;
        books.exec("INSERT INTO hyda (code, name, jf) VALUES ('M1', '会员', 10)");
        for (const QString &amount : saleAmounts)
            books.insert("spxs_m", {{"xsid", "X1"}, {"xsje", amount == "NULL" ? QVariant() : QVariant(amount)}});
        books.insert("hyxf", {{"hyid", card}, {"xsid", "X1"}});
        QCOMPARE(books.text("SELECT coalesce(trim_scale(jf)::text, 'NULL') FROM hyda WHERE code = 'M1'"), points);
    }

    // Approving a day promotion ("已审核") copies its lines into rcx_t with its
    // days; other writes copy nothing.
    void dayPromotion_approvalCopiesLines()
    {
        Books books;
        const int code = books
                             .scalar(
                                 "INSERT INTO rcx_m (rq_s, rq_e) VALUES ('2026-03-01', '2026-03-07')"
                                 " RETURNING code")
                             .toInt();
        books.exec("INSERT INTO rcx_s (code, spcode, x_lsj) VALUES (:c, 1001, 2.5), (:c, 1002, 3)", {{"c", code}});
        books.exec("UPDATE rcx_m SET bz = 'x', zt = '未审核' WHERE code = :c", {{"c", code}});
        QCOMPARE(books.text("SELECT count(*) FROM rcx_t"), QString("0"));

        books.exec("UPDATE rcx_m SET zt = '已审核' WHERE code = :c", {{"c", code}});
        QCOMPARE(books.text("SELECT string_agg(format('%s %s %s %s', spcode, trim_scale(cxj), rq_s::date, rq_e::date),"
                            " ';' ORDER BY id) FROM rcx_t"),
                 QString("1001 2.5 2026-03-01 2026-03-07;1002 3 2026-03-01 2026-03-07"));
        QCOMPARE(books.text("SELECT count(*) FROM rcx_t t JOIN rcx_s s ON s.id = t.id"), QString("2"));
    }
};

QTEST_GUILESS_MAIN(TestPostingRetail)
#include "tst_posting_retail.moc"
