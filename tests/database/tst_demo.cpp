/*
 * Restores the demonstration backup once and puts two tables of queries to it: counts() compares
 * each result with an expected number, while consistent() runs queries that count rows breaking a
 * rule and wants zero. These queries only read, so they can share the one restored set in any
 * order. The generator tests leave the backup aside and write to new account sets of their own,
 * where they compare fingerprints or check that a refused run left the row counts as they were.
 */
#include "tst_seed_restore.h"

// The demonstration backup and the generator that makes its data.
namespace {

// Approved goods lines of the live and archived documents of one kind.
QString postedLines(const QString &kind, const QString &extra = {})
{
    // The extra text is pasted behind l.sl, so it must bring its own comma and may name columns of
    // h or l: postedLines("syd", ", h.lx") selects spcode, sl and lx from syd001 and syd002.
    const QString live = "SELECT l.spcode, l.sl " + extra + " FROM " + kind + "001 h JOIN " + kind
                         + "002 l ON l.code = h.code WHERE h.zt = '审核入账'";
    // These two kinds are read from their live tables alone; they are also absent from the
    // archived kinds in counts_data().
    if (kind == "kcgz" || kind == "spsj")
        return live;
    // The alias is part of each search text, so only the table names change, and replace() works
    // on a copy because it edits in place. UNION ALL keeps equal lines: with a plain UNION, two
    // lines of the same goods and quantity would count once and the stock sum would be short.
    return live + " UNION ALL "
           + QString(live).replace(kind + "001 h", kind + "001bak h").replace(kind + "002 l", kind + "002bak l");
}

}  // namespace

class TestDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<seedtest::RestoredSet> m_demo;

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<seedtest::RestoredSet>("demo.backup");
        // When this check fails, Qt Test runs none of the test functions, so they can rely on a
        // restored set.
        QVERIFY2(m_demo->error().isEmpty(), qPrintable(m_demo->error()));
    }
    void cleanupTestCase() { m_demo.reset(); }

    void counts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        // The three equal numbers belong together: each of the 1177 goods has one stock row and
        // one row in pdzcb, as there is a single warehouse.
        const QList<QPair<QString, int>> rows = {
            {"qyda", 1},  {"ckda", 1},    {"bmda", 1},      {"ryda", 1},      {"czyda", 2},     {"lbda", 64},
            {"dqda", 26}, {"spda", 1177}, {"spkcda", 1177}, {"pdzcb", 1177},  {"khda", 306},    {"ghsda", 1},
            {"hyda", 1},  {"skyda", 2},   {"xscx_t", 2},    {"spxs_m", 1327}, {"spxs_s", 1814}, {"syjkb", 15},
            {"fkfs", 3},  {"fplx", 3},    {"syfkfs", 2},    {"qx001", 1},
        };
        for (const auto &[table, n] : rows)
            QTest::newRow(qPrintable(table)) << "SELECT count(*) FROM " + table << n;
        QTest::newRow("till warehouse is the warehouse")
            << "SELECT count(*) FROM posck p JOIN ckda c ON c.code = p.code" << 1;
        QTest::newRow("rights of both operators") << "SELECT count(DISTINCT czyid) FROM menu" << 2;
        // 63 of the 64 categories have a parent that exists, which leaves one root. A category
        // naming a missing parent would drop out of the count.
        QTest::newRow("categories below the root")
            << "SELECT count(*) FROM lbda WHERE sjlbid IS NOT NULL AND sjlbid IN (SELECT lbid FROM lbda)" << 63;
        // The same rule for regions: 25 of 26, with one root.
        QTest::newRow("regions below the root")
            << "SELECT count(*) FROM dqda WHERE sjdqid IS NOT NULL AND sjdqid IN (SELECT dqid FROM dqda)" << 25;
        QTest::newRow("promotion goods")
            << "SELECT count(*) FROM spda WHERE cxbz = 1 AND code IN (SELECT spcode FROM xscx_t)" << 2;
        QTest::newRow("cashiers log in with the empty password")
            << "SELECT count(*) FROM skyda WHERE crypt('', skypass) = skypass" << 2;
        // DISTINCT counts a combined article once, however many components it has.
        QTest::newRow("combined goods with components")
            << "SELECT count(DISTINCT z.code) FROM zhspda z JOIN spda s ON s.code = z.code AND s.zhsp = 1" << 3;
        const QStringList archived = {"cgdd", "cgsh", "cgth", "cgfk", "xsdd", "xsch", "xsth",
                                      "xssk", "sprk", "ckll", "cktl", "syd",  "spzz", "spcx"};
        for (const QString &kind : archived) {
            // Yields 1 when all four tables have rows and 0 when one of them is empty, whatever
            // the real numbers are: least(12, 40, 30, 0, 1) is 0.
            QTest::newRow(qPrintable(kind + " live and archived"))
                << "SELECT least((SELECT count(*) FROM " + kind + "001), (SELECT count(*) FROM " + kind
                       + "001bak), (SELECT count(*) FROM " + kind + "002), (SELECT count(*) FROM " + kind
                       + "002bak), 1)"
                << 1;
        }
        QTest::newRow("stock correction") << "SELECT count(*) FROM kcgz001 WHERE zt = '审核入账'" << 1;
        QTest::newRow("count document") << "SELECT count(*) FROM spsj001 WHERE zt = '审核入账'" << 1;
    }
    // The demonstration backup restores into a working account set with the
    // sample supermarket's kinds and counts.
    void counts()
    {
        QFETCH(QString, sql);
        QFETCH(int, expected);
        QCOMPARE(m_demo->scalar(sql).toInt(), expected);
    }

    void consistent_data()
    {
        QTest::addColumn<QString>("mismatches");
        // Stock: opening stock and every posted movement, or the quantity of the
        // last stock correction (posted after everything else).
        const QString movements =
            "SELECT spcode, sl FROM (" + postedLines("cgsh") + ") a UNION ALL "
            "SELECT spcode, -sl FROM (" + postedLines("cgth") + ") a UNION ALL "
            "SELECT spcode, -sl FROM (" + postedLines("xsch") + ") a UNION ALL "
            "SELECT spcode, sl FROM (" + postedLines("xsth") + ") a UNION ALL "
            "SELECT spcode, sl FROM (" + postedLines("sprk") + ") a UNION ALL "
            "SELECT spcode, sl FROM (" + postedLines("cktl") + ") a UNION ALL "
            "SELECT spcode, -sl FROM (" + postedLines("ckll") + ") a UNION ALL "
            "SELECT spcode, CASE lx WHEN '报溢' THEN sl WHEN '报损' THEN -sl ELSE 0 END FROM ("
            + postedLines("syd", ", h.lx") + ") a UNION ALL "
            "SELECT spcode, sl FROM (" + postedLines("spzz") + ") a UNION ALL "
            "SELECT z.spcode, -a.sl * z.sl FROM (" + postedLines("spzz") + ") a JOIN zhspda z ON z.code = a.spcode"
            " UNION ALL "
            "SELECT spcode, -sl FROM (" + postedLines("spcx") + ") a UNION ALL "
            "SELECT z.spcode, a.sl * z.sl FROM (" + postedLines("spcx") + ") a JOIN zhspda z ON z.code = a.spcode"
            " UNION ALL SELECT spcode, -sl FROM spxs_s";
        // Example: opening stock 10, 5 received and 3 sold make 12, but a correction line with
        // gzsl 11 makes 11 the expected stock. DISTINCT ON with the descending id picks the last
        // correction line of each article. The left joins and coalesce keep articles that never
        // moved. Assembling 3 sets of 2 components each adds 3 sets and takes 6 components; taking
        // sets apart does the reverse. Matching by goods code alone works because there is one
        // warehouse.
        QTest::newRow("stock")
            << "SELECT count(*) FROM spda s JOIN spkcda k ON k.spcode = s.code"
               " LEFT JOIN (SELECT spcode, sum(sl) AS moved FROM (" + movements + ") m GROUP BY spcode) m"
               "   ON m.spcode = s.code"
               " LEFT JOIN (SELECT DISTINCT ON (l.spcode) l.spcode, l.gzsl FROM kcgz001 h"
               "   JOIN kcgz002 l ON l.code = h.code WHERE h.zt = '审核入账' ORDER BY l.spcode, l.id DESC) c"
               "   ON c.spcode = s.code"
               " WHERE k.kcsl <> coalesce(c.gzsl, s.qckc + coalesce(m.moved, 0))";
        // A balance is the approved cgsh totals less the cgth totals and the cgfk payments, live
        // and archived: 500 - 50 - 300 leaves 150. The coalesce makes a supplier without documents
        // expect 0 instead of NULL, which no comparison would report.
        QTest::newRow("supplier balances")
            << "SELECT count(*) FROM ghsda g WHERE g.ye <> "
               " (SELECT coalesce(sum(zje), 0) FROM (SELECT zje, ghs FROM cgsh001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT zje, ghs FROM cgsh001bak WHERE zt = '审核入账') x WHERE x.ghs = g.code)"
               " - (SELECT coalesce(sum(zje), 0) FROM (SELECT zje, ghs FROM cgth001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT zje, ghs FROM cgth001bak WHERE zt = '审核入账') x WHERE x.ghs = g.code)"
               " - (SELECT coalesce(sum(fkje), 0) FROM (SELECT fkje, ghs FROM cgfk001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT fkje, ghs FROM cgfk001bak WHERE zt = '审核入账') x WHERE x.ghs = g.code)";
        // Built like the supplier balances, from xsch less xsth less xssk.
        QTest::newRow("customer balances")
            << "SELECT count(*) FROM khda k WHERE k.ye <> "
               " (SELECT coalesce(sum(zje), 0) FROM (SELECT zje, kh FROM xsch001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT zje, kh FROM xsch001bak WHERE zt = '审核入账') x WHERE x.kh = k.code)"
               " - (SELECT coalesce(sum(zje), 0) FROM (SELECT zje, kh FROM xsth001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT zje, kh FROM xsth001bak WHERE zt = '审核入账') x WHERE x.kh = k.code)"
               " - (SELECT coalesce(sum(fkje), 0) FROM (SELECT fkje, kh FROM xssk001 WHERE zt = '审核入账'"
               "   UNION ALL SELECT fkje, kh FROM xssk001bak WHERE zt = '审核入账') x WHERE x.kh = k.code)";
        // Points equal the summed xsje of the sales that hyxf links to the member; a member
        // without sales must have 0.
        QTest::newRow("member points")
            << "SELECT count(*) FROM hyda h WHERE h.jf <> (SELECT coalesce(sum(m.xsje), 0) FROM hyxf x"
               " JOIN spxs_m m ON m.xsid = x.xsid WHERE x.hyid = h.code)";
        // Compares grand totals over the whole set, not sale by sale.
        QTest::newRow("takings: open payments and hand-ins cover every sale")
            << "SELECT count(*) FROM (SELECT (SELECT sum(xsje) FROM spxs_m) AS due,"
               " (SELECT sum(fkje) FROM syfk) + (SELECT sum(ysje) FROM syjkb) AS paid) t WHERE due <> paid";
        QTest::newRow("sale heads without lines")
            << "SELECT count(*) FROM spxs_m m WHERE NOT EXISTS (SELECT 1 FROM spxs_s s WHERE s.xsid = m.xsid)";
        // The quantity is full packs plus loose pieces: bzgg 12, js 2 and ss 3 give sl 27. The
        // amount is sl times dj with sui percent added, rounded to two places.
        QTest::newRow("trade line arithmetic")
            << "SELECT count(*) FROM (SELECT sl, bzgg, js, ss, dj, sui, je FROM cgsh002 UNION ALL"
               " SELECT sl, bzgg, js, ss, dj, sui, je FROM xsch002 UNION ALL"
               " SELECT sl, bzgg, js, ss, dj, sui, je FROM cgsh002bak) l"
               " WHERE sl <> bzgg::numeric * js + ss OR je <> round(sl * dj * (1 + sui / 100), 2)";
        // Approved documents need both the approver and the approval date; one of them missing is
        // enough to be counted.
        QTest::newRow("approved without approver")
            << "SELECT count(*) FROM (SELECT shr, shrq, zt FROM cgsh001 UNION ALL SELECT shr, shrq, zt FROM sprk001"
               " UNION ALL SELECT shr, shrq, zt FROM xsch001bak) h"
               " WHERE zt = '审核入账' AND (shr IS NULL OR shrq IS NULL)";
        QTest::newRow("order states")
            << "SELECT count(*) FROM (SELECT zt, code FROM cgdd001 UNION ALL SELECT zt, code FROM xsdd001) o"
               " WHERE zt NOT IN ('正在执行', '执行完毕')";
        // The first twelve digits are weighted 1 and 3 in turn, and the last digit fills the sum
        // up to a multiple of ten. For 6900000000014 the sum is 6 + 3 * (9 + 1) = 36, so the check
        // digit is 4. The outer % 10 turns 10 into 0 when the sum already is a multiple.
        QTest::newRow("EAN-13 check digits")
            << "SELECT count(*) FROM spda WHERE barcode !~ '^[0-9]{13}$' OR right(barcode, 1)::int <>"
               " (10 - (SELECT sum(substr(barcode, p, 1)::int * CASE WHEN p % 2 = 0 THEN 3 ELSE 1 END)"
               " FROM generate_series(1, 12) p) % 10) % 10";
        // Two articles sharing a barcode give 1. An article with a NULL barcode shows up too,
        // because count(DISTINCT) leaves NULL out.
        QTest::newRow("barcodes unique") << "SELECT count(*) - count(DISTINCT barcode) FROM spda";
        // With 1177 goods the codes must lie between 100001 and 101177.
        QTest::newRow("goods codes by the archive code rule")
            << "SELECT count(*) FROM spda WHERE code::int NOT BETWEEN 100001 AND 100000 + (SELECT count(*) FROM spda)";
        // Net price plus tax must meet jhj within a cent, which leaves room for rounding: 10.00 at
        // 17 percent is 11.70.
        QTest::newRow("prices with tax") << "SELECT count(*) FROM spda WHERE jhj <= 0 OR lsj <= jhj"
                                            " OR abs(wsjj * (1 + suilu / 100.0) - jhj) > 0.01";
        // IS DISTINCT FROM also reports a counted article that has no stock row, where <> would
        // give NULL and pass it. Goods in kcgz002 are left out, since the correction changed their
        // stock after the snapshot.
        QTest::newRow("count snapshot is the stock")
            << "SELECT count(*) FROM pdzcb z LEFT JOIN spkcda k ON k.spcode = z.spcode AND k.ckcode = z.ckcode"
               " WHERE k.kcsl IS DISTINCT FROM z.sl AND z.spcode NOT IN (SELECT spcode FROM kcgz002)";
    }
    // Approved documents agree with stock and balances, till sales with points
    // and takings, and the goods look like a shop's.
    void consistent()
    {
        QFETCH(QString, mismatches);
        QCOMPARE(m_demo->scalar(mismatches).toInt(), 0);
    }

    // The same seed gives the same rows, down to identity numbers; another seed
    // gives others.
    void generator_isDeterministic()
    {
        testsupport::AccountSet a, b, c;
        // All three runs share these settings, so the seed is the only difference between them.
        const QStringList settings = {"scale=0.2", "as_of=2026-06-30"};
        QString error = seedtest::runGenerator(a.name(), QStringList(settings) << "seed=7");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = seedtest::runGenerator(b.name(), QStringList(settings) << "seed=7");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = seedtest::runGenerator(c.name(), QStringList(settings) << "seed=8");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Each run fills a set of its own, so the identity numbers of a and b start alike and can
        // be compared.
        QCOMPARE(testsupport::fingerprint(a), testsupport::fingerprint(b));
        QVERIFY(testsupport::fingerprint(a) != testsupport::fingerprint(c));
        // The scale acts on the number of goods: a fifth of the demonstration set's 1177 is 235.4,
        // in whole goods 235.
        QCOMPARE(a.scalar("SELECT count(*) FROM spda").toInt(), 235);
    }

    void generator_refuses_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("scale 0") << "scale=0";
        QTest::newRow("not a number") << "scale=abc";
        // The setting itself is valid; this case is refused because of the row that
        // generator_refuses() inserts first.
        QTest::newRow("account set not new") << "seed=1";
    }
    // Bad settings, or an account set that already has data, stop the generator
    // with nothing written.
    void generator_refuses()
    {
        QFETCH(QString, setting);
        testsupport::AccountSet set;
        // Comparing with a QString compares the text and not the pointers. The text must match the
        // row name in generator_refuses_data(), or the set stays new and the run is not refused.
        if (QTest::currentDataTag() == QString("account set not new"))
            set.exec("INSERT INTO ckda (code, name) VALUES ('09', '门店仓')");
        // Taken after the insert, because the expected number differs between the cases.
        const int before = set.scalar("SELECT count(*) FROM ckda").toInt();
        QVERIFY(!seedtest::runGenerator(set.name(), {setting}).isEmpty());
        QCOMPARE(set.scalar("SELECT count(*) FROM ckda").toInt(), before);
        // Goods are checked as well, since an unchanged ckda would not reveal rows written to
        // other tables.
        QCOMPARE(set.scalar("SELECT count(*) FROM spda").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
