/*
 * Checks how approving a stock document changes the stock rows, and how those rows come and go
 * with goods and warehouses. Every test builds its own Books, so cases start from 100 of A, B and
 * C in both warehouses and need no rollback. A document is written as header and lines first and
 * then approved; the approval is what posts it, and stock is read back as text. Document lines and
 * expected figures are written in the short notation that items() splits.
 */
#include "tst_posting_fixture.h"

// Posting of the stock documents and the stock rows kept for goods and
// warehouses.
using posting::Books;
using posting::items;

class TestPostingStock : public QObject
{
    Q_OBJECT

private slots:
    // Approving a stock document moves stock as its kind says. Goods C is
    // combined: two A and half a B. Every stock starts at 100.
    void stockDocument_posts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lx");     // loss or gain type
        QTest::addColumn<QString>("lines");  // "goods:quantity,..." (corrections: the corrected quantity)
        // Names only the stocks to compare; a figure of 100 is listed to show that a stock was
        // left alone.
        QTest::addColumn<QString>("stock");  // "warehouse/goods:stock,..." afterwards

        // Lines for the same goods add up: 100 + 5 + 2 = 107 for A.
        QTest::newRow("direct receipt") << "sprk"
                                        << ""
                                        << "A:5,A:2,B:1"
                                        << "01/A:107,01/B:101,02/A:100";
        QTest::newRow("material return") << "cktl"
                                         << ""
                                         << "A:5"
                                         << "01/A:105";
        QTest::newRow("material issue") << "ckll"
                                        << ""
                                        << "A:5,B:0.5"
                                        << "01/A:95,01/B:99.5";
        // One line moves both sides: 5 of A leave 01 (95) and arrive in 02 (105).
        QTest::newRow("transfer from 01 to 02") << "ckdd"
                                                << ""
                                                << "A:5,B:1"
                                                << "01/A:95,02/A:105,01/B:99,02/B:101";
        QTest::newRow("loss") << "syd"
                              << "报损"
                              << "A:5"
                              << "01/A:95";
        QTest::newRow("gain") << "syd"
                              << "报溢"
                              << "A:5"
                              << "01/A:105";
        // A type that is neither loss nor gain can still be approved, but moves nothing.
        QTest::newRow("other loss or gain type") << "syd"
                                                 << "其他"
                                                 << "A:5"
                                                 << "01/A:100";
        // Three C use up 3 × 2 = 6 of A and 3 × 0.5 = 1.5 of B, so A falls to 94 and B to 98.5
        // while C rises to 103.
        QTest::newRow("assembly") << "spzz"
                                  << ""
                                  << "C:3"
                                  << "01/C:103,01/A:94,01/B:98.5,02/A:100";
        // Both lines count: four C taken apart give back 8 of A and 2 of B.
        QTest::newRow("dismantling") << "spcx"
                                     << ""
                                     << "C:3,C:1"
                                     << "01/C:96,01/A:108,01/B:102";
        // The quantity replaces the stock instead of changing it, so A ends at 9, not at 116, and
        // a 0 is a real correction.
        QTest::newRow("correction: absolute, the later line wins") << "kcgz"
                                                                   << ""
                                                                   << "A:7,A:9,B:0"
                                                                   << "01/A:9,01/B:0,01/C:100,02/A:100";
    }
    void stockDocument_posts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lx);
        QFETCH(QString, lines);
        QFETCH(QString, stock);
        Books books;
        // Written per one C, before the document, because assembly and dismantling work out their
        // parts from it.
        books.exec("INSERT INTO zhspda (code, spcode, sl) VALUES ('C', 'A', 2), ('C', 'B', 0.5)");
        QVariantMap header{{"code", "S1"}, {"dkr", "SYSTEM"}};
        if (kind == "ckdd") {
            // A transfer has two warehouses in place of ck: dcck gives the goods and drck receives
            // them.
            header["dcck"] = "01";
            header["drck"] = "02";
        } else {
            header["ck"] = "01";
        }
        if (kind == "syd")
            header["lx"] = lx;
        books.insert(kind + "001", header);
        // Corrections keep their quantity in a column of their own.
        const QString quantity = kind == "kcgz" ? "gzsl" : "sl";
        // Inserted in the order of the text, on which "the later line wins" depends.
        for (const QStringList &l : items(lines))
            books.insert(kind + "002", {{"code", "S1"}, {"spcode", l[0]}, {quantity, l[1]}});

        // Must follow the lines, since the approval posts what is there. It succeeds only from
        // "未审核", which the header got without naming a state.
        QVERIFY(books.approve(kind + "001", "S1"));

        for (const QStringList &s : items(stock)) {
            const QStringList where = s[0].split('/');
            QCOMPARE(books.stock(where[0], where[1]), s[1]);
        }
    }

    // Stock changes only update existing stock rows: a warehouse and goods
    // without one stays without one, and the rest of the document posts.
    void stockChange_withoutStockRow_changesNothing()
    {
        Books books;
        books.exec("DELETE FROM spkcda WHERE ckcode = '01' AND spcode = 'A'");
        books.insert("sprk001", {{"code", "S1"}, {"dkr", "SYSTEM"}, {"ck", "01"}});
        books.insert("sprk002", {{"code", "S1"}, {"spcode", "A"}, {"sl", 5}});
        books.insert("sprk002", {{"code", "S1"}, {"spcode", "B"}, {"sl", 5}});
        QVERIFY(books.approve("sprk001", "S1"));
        // Posting does not create the missing row with 5.
        QCOMPARE(books.stock("01", "A"), QString("none"));
        QCOMPARE(books.stock("01", "B"), QString("105"));
    }

    // New goods get a stock row in every warehouse holding their opening
    // stock; a new warehouse gets a row of 0 for every goods; deleted goods
    // lose their rows.
    void stockRows_followGoodsAndWarehouses()
    {
        Books books;
        // Covers a given opening stock and a NULL one, which counts as 0.
        books.exec(
            "INSERT INTO spda (code, name, lb, qckc) VALUES ('N1', '新品', '类别档案', 7),"
            " ('N2', '无初始', '类别档案', NULL)");
        QCOMPARE(books.stock("01", "N1"), QString("7"));
        // Each warehouse gets the full 7; the opening stock is not divided among them.
        QCOMPARE(books.stock("02", "N1"), QString("7"));
        QCOMPARE(books.stock("02", "N2"), QString("0"));

        // Opening stock is not applied to a later warehouse: A starts at 0 here despite its 100.
        books.exec("INSERT INTO ckda (code, name) VALUES ('03', '三仓')");
        QCOMPARE(books.text("SELECT count(*) FROM spkcda WHERE ckcode = '03' AND kcsl = 0 AND kkdl = 0"),
                 books.text("SELECT count(*) FROM spda"));

        // 'n1' in lower case still finds N1.
        books.exec("DELETE FROM spda WHERE code IN ('n1', 'N2')");
        QCOMPARE(books.text("SELECT count(*) FROM spkcda WHERE spcode IN ('N1', 'N2')"), QString("0"));
        // Three goods in three warehouses leave 9 rows, so the deletion took nothing else along.
        QCOMPARE(books.text("SELECT count(*) FROM spkcda"), QString("9"));
    }
};

QTEST_GUILESS_MAIN(TestPostingStock)
#include "tst_posting_stock.moc"
