/*
 * Checks what the document, goods and stock-count views return for small, known sets of rows. Each
 * test creates its own account set, inserts the master data first and then the rows it needs, and
 * so can reuse codes such as G1 or J1 without clashing with another test. Rows are read back
 * through rowsOf as texts joined by "|", in which NULL appears as "NULL", 3.50 as "3.5" and a
 * midnight timestamp as its date. The expected lists depend on that format and on row order, so
 * queries that return several rows are sorted, except where the view's own order is under test.
 */
#include "TestDatabase.h"
#include "tst_views_fixture.h"

using viewtest::execAll;
using viewtest::rowsOf;

// The document list and line views, the goods and stock views of the document
// windows and the stock-count views.
class TestViewsDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Every kind with archive tables lists its live and its archived documents,
    // and its line view returns the lines of both.
    void listAndLineViews_uniteLiveAndArchive_data()
    {
        // The creator column differs by kind: the first eight header tables call it kdr, the other
        // seven dkr. It travels with the kind so that one INSERT template can serve all fifteen.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("creator");
        for (const char *kind : {"CGDD", "CGSH", "CGTH", "CGFK", "XSDD", "XSCH", "XSTH", "XSSK"})
            QTest::newRow(kind) << kind << "kdr";
        for (const char *kind : {"CKDD", "SPRK", "CKLL", "CKTL", "SYD", "SPZZ", "SPCX"})
            QTest::newRow(kind) << kind << "dkr";
    }

    // Runs once per kind, with a fresh account set each time, so the same two document codes can
    // be used for every kind.
    void listAndLineViews_uniteLiveAndArchive()
    {
        QFETCH(QString, kind);
        QFETCH(QString, creator);
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // The creator name is joined in before arg() runs; %1 to %3 are then table, code and date.
        // T1 is the operator that insertMasterData adds. Upper-case names work here because
        // PostgreSQL folds unquoted identifiers to lower case, so CGDD001 reaches cgdd001.
        const QString headers = "INSERT INTO %1 (code, kdrq, " + creator + ") VALUES ('%2', '%3', 'T1')";
        // One live document gets one line, one archived document gets two. The uneven numbers show
        // whether a view mixes up the halves, drops repeated lines or multiplies headers by their
        // lines.
        execAll(set, {
                         headers.arg(kind + "001", "20260105001", "2026-01-05"),
                         headers.arg(kind + "001bak", "20251105001", "2025-11-05"),
                         QString("INSERT INTO %1 (code) VALUES ('20260105001')").arg(kind + "002"),
                         QString("INSERT INTO %1 (code) VALUES ('20251105001'), ('20251105001')").arg(kind + "002bak"),
                     });

        // Two rows are expected although there are three lines: the list view gives one row per
        // document. _V1 must then return the live half alone and _V2 the archived half alone.
        QCOMPARE(rowsOf(set, QString("SELECT code, kdrq FROM %1CX_V ORDER BY code").arg(kind)),
                 QStringList({"20251105001|2025-11-05", "20260105001|2026-01-05"}));
        QCOMPARE(rowsOf(set, QString("SELECT code FROM %1CX_V1").arg(kind)), QStringList({"20260105001"}));
        QCOMPARE(rowsOf(set, QString("SELECT code FROM %1CX_V2").arg(kind)), QStringList({"20251105001"}));
        // The archived code has to appear twice, once for each of its lines. A view that merged
        // the two lines would return two rows here instead of three.
        QCOMPARE(rowsOf(set, QString("SELECT code FROM %1 ORDER BY code").arg(kind.toLower() + "002_v")),
                 QStringList({"20251105001", "20251105001", "20260105001"}));
    }

    // Name columns come from left joins: missing party, warehouse or salesman
    // rows leave the document listed with NULL names.
    void listViews_namesByLeftJoin()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // A1 has all its references, A2 leaves them out, and A0 names a supplier, warehouse and
        // salesman that the master data does not contain. Columns left out of a statement take the
        // table's defaults, and some of the results below depend on that.
        execAll(
            set,
            {
                "INSERT INTO CGSH001 (code, kdr, ghs, ck, ywy, zt) VALUES ('A1', 'T1', 'G1', 'C1', 'R1', '审核入账')",
                "INSERT INTO CGSH001 (code, kdr) VALUES ('A2', 'T1')",
                // archive rows have no keys: their supplier may be gone
                "INSERT INTO CGSH001bak (code, kdr, ghs, ck, ywy, zt) VALUES ('A0', 'T1', 'G9', 'C9', 'R9', "
                "'审核入账')",
                "INSERT INTO XSCH001 (code, kdr, KH, ck, ywy) VALUES ('B1', 'T1', 'K1', 'C2', 'R2')",
                "INSERT INTO CGDD001 (code, kdr, ghs, ywy, zzzx) VALUES ('O1', 'T1', 'G2', '张三', 1)",
                "INSERT INTO XSDD001 (code, kdr, kh) VALUES ('O2', 'T1', 'K2')",
                "INSERT INTO CKDD001 (code, dkr, dcck, drck, ywy) VALUES ('D1', 'T1', 'C1', 'C2', 'R1')",
                "INSERT INTO SYD001 (code, dkr, ck, ywy, lx) VALUES ('S1', 'T1', 'C2', 'R2', '报损')",
                "INSERT INTO CKLL001 (code, dkr, ck, ywy) VALUES ('L1', 'T1', 'C1', 'R1')",
                "INSERT INTO CGFK001 (code, ghs, ywy, kdr, fkje) VALUES ('F1', 'G1', 'R1', 'T1', 12.5)",
                "INSERT INTO XSSK001 (code, kh, ywy, kdr) VALUES ('K1', 'K2', 'R2', 'T1')",
                "INSERT INTO SPSJ001 (code, dkr, ck) VALUES ('J1', 'T1', 'C1')",
            });

        // A0 keeps its codes G9, C9 and R9 while the names beside them are NULL. A2 has neither
        // codes nor names, and its last value, 未审核, is the default, since the INSERT gives none.
        QCOMPARE(rowsOf(set, "SELECT code, ghs, ghsname, ck, ckname, ywy, ywyname, zt FROM CGSHCX_V ORDER BY code"),
                 QStringList({"A0|G9|NULL|C9|NULL|R9|NULL|审核入账", "A1|G1|甲供货商|C1|一号仓|R1|张三|审核入账",
                              "A2|NULL|NULL|NULL|NULL|NULL|NULL|未审核"}));
        QCOMPARE(rowsOf(set, "SELECT KH, KHname, ckname, ywyname FROM XSCHCX_V"),
                 QStringList({"K1|甲客户|二号仓|李四"}));
        // In purchase orders ywy holds the name itself, not a staff code, and the view passes it
        // through unchanged. 正在执行 is again a default, as the INSERT sets no zt.
        QCOMPARE(rowsOf(set, "SELECT ghs, ghsname, ywy, zt, zzzx FROM CGDDCX_V"),
                 QStringList({"G2|乙供货商|张三|正在执行|1"}));
        QCOMPARE(rowsOf(set, "SELECT kh, khname FROM XSDDCX_V"), QStringList({"K2|乙客户"}));
        // The transfer names two warehouses, so the view has to look up each one separately: C1
        // gives 一号仓 and C2 gives 二号仓. The name column is the salesman's, found through R1.
        QCOMPARE(rowsOf(set, "SELECT name, dcck, dcckname, drck, drckname FROM CKDDCX_V"),
                 QStringList({"张三|C1|一号仓|C2|二号仓"}));
        QCOMPARE(rowsOf(set, "SELECT ck, ckname, ywy, ywyname, lx FROM SYDCX_V"),
                 QStringList({"C2|二号仓|R2|李四|报损"}));
        QCOMPARE(rowsOf(set, "SELECT ck, ckname, dkr, ywyname FROM CKLLCX_V"), QStringList({"C1|一号仓|T1|张三"}));
        // The two payment lists name their columns differently. Here ywy is the code R1 and ryname
        // the name, while in XSSKCX_V below rycode is the code and ywy the name. In both, czyid
        // returns the T1 stored in kdr, and czyname is that operator's name.
        QCOMPARE(rowsOf(set, "SELECT ghs, ghsname, fkje, ywy, ryname, czyid, czyname FROM CGFKCX_V"),
                 QStringList({"G1|甲供货商|12.5|R1|张三|T1|测试员"}));
        QCOMPARE(rowsOf(set, "SELECT kh, khname, rycode, ywy, czyid, czyname FROM XSSKCX_V"),
                 QStringList({"K2|乙客户|R2|李四|T1|测试员"}));
        // J1 was inserted without a salesman, so its name is NULL while the warehouse name is
        // still found.
        QCOMPARE(rowsOf(set, "SELECT code, ckname, ywyname FROM SPSJCX_V"), QStringList({"J1|一号仓|NULL"}));
    }

    // The stock-correction list joins salesman and warehouse inner: a correction
    // without both is not listed.
    void correctionList_needsSalesmanAndWarehouse()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // G1 is complete, G2 has no salesman, and G3 names warehouse C9, which does not exist.
        // Each of the last two breaks exactly one of the joins, so both conditions are tested
        // separately.
        execAll(set, {
                         "INSERT INTO KCGZ001 (code, dkr, ck, ywy, shr) VALUES ('G1', 'T1', 'C1', 'R1', 'T1')",
                         "INSERT INTO KCGZ001 (code, dkr, ck, ywy) VALUES ('G2', 'T1', 'C1', NULL)",
                         "INSERT INTO KCGZ001 (code, dkr, ck, ywy) VALUES ('G3', 'T1', 'C9', 'R1')",
                     });
        QCOMPARE(rowsOf(set, "SELECT code, ck, ryname, ywy, ckname, shr FROM kcgzdcx_v"),
                 QStringList({"G1|C1|张三|R1|一号仓|T1"}));
    }

    // Goods views offer goods in use only, one row per goods and warehouse.
    void goodsViews_inUseGoodsPerWarehouse()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // Must follow the master data: it empties the stock table and writes the six known rows,
        // whatever was there before.
        viewtest::setStock(set);

        // P3 is absent although C1 holds 5 of it, because its sybz is 0. P2 in C2 is listed with a
        // stock of 0, so it is the flag that decides, not the quantity.
        QCOMPARE(rowsOf(set, "SELECT ckcode, kcsl, code, name, lsj, sybz FROM SPDA_V ORDER BY code, ckcode"),
                 QStringList({"C1|120|P1|可乐|3.5|1", "C2|8|P1|可乐|3.5|1", "C1|30|P2|薯片|6|1", "C2|0|P2|薯片|6|1"}));
        // P2 has no main supplier and still appears, with NULL in the last column.
        QCOMPARE(rowsOf(set,
                        "SELECT ckcode, ckname, spcode, spname, lb, kcsl, kcsx, kcxx, kkdl, mainghs"
                        "  FROM SPKCDA_V ORDER BY spcode, ckcode"),
                 QStringList({"C1|一号仓|P1|可乐|饮料|120|100|10|0|G1", "C2|二号仓|P1|可乐|饮料|8|100|10|0|G1",
                              "C1|一号仓|P2|薯片|零食|30|50|5|0|NULL", "C2|二号仓|P2|薯片|零食|0|50|5|0|NULL"}));
        // G2 has no region and must be counted too.
        QCOMPARE(set.scalar("SELECT count(*) FROM ghsda_v").toInt(), 2);
    }

    // The last-price look-up sees approved deliveries only, newest date first.
    void deliveryPrices_approvedOnlyNewestFirst()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // X1 and X2 should be found. X3 is newer but not approved, and X0 is approved and newest
        // of all but archived, so a view that skipped either condition would put a wrong price
        // first.
        execAll(
            set,
            {
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH, zt) VALUES ('X1', '2026-01-03', 'T1', 'K1', '审核入账')",
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH, zt) VALUES ('X2', '2026-01-05', 'T1', 'K1', '审核入账')",
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH) VALUES ('X3', '2026-01-06', 'T1', 'K1')",
                "INSERT INTO XSCH001bak (code, kdrq, kdr, KH, zt) VALUES ('X0', '2026-01-07', 'T1', 'K1', '审核入账')",
                "INSERT INTO XSCH002 (code, spcode, dj, sl, je) VALUES ('X1', 'P1', 3.00, 1, 3)",
                "INSERT INTO XSCH002 (code, spcode, dj, sl, je) VALUES ('X2', 'P1', 3.10, 1, 3.1)",
                "INSERT INTO XSCH002 (code, spcode, dj, sl, je) VALUES ('X3', 'P1', 3.20, 1, 3.2)",
                "INSERT INTO XSCH002bak (code, spcode, dj, sl, je) VALUES ('X0', 'P1', 3.30, 1, 3.3)",
            });
        // The query has no ORDER BY on purpose of the check: the newest-first order must come from
        // the view itself, and sorting here would hide its loss.
        QCOMPARE(rowsOf(set, "SELECT kdrq, code, kh, dj, spcode FROM xsdj_v"),
                 QStringList({"2026-01-05|X2|K1|3.1|P1", "2026-01-03|X1|K1|3|P1"}));
    }

    // Components get their names from the goods table, and a component without a goods row is left
    // out. P9 is such a code, so three inserted components give two rows. P3, the combined goods
    // itself, is not in use, which does not keep its components from being listed.
    void combinedGoods_componentNames()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        execAll(set,
                {
                    "INSERT INTO ZHSPDA (code, spcode, sl) VALUES ('P3', 'P1', 2), ('P3', 'P2', 0.5), ('P3', 'P9', 1)",
                });
        QCOMPARE(rowsOf(set, "SELECT code, spcode, name, sl FROM ZHSPDA_V ORDER BY id"),
                 QStringList({"P3|P1|可乐|2", "P3|P2|薯片|0.5"}));
    }

    // Counted quantities of approved counts are summed per warehouse and goods
    // and set against the snapshot; goods not counted give no difference row.
    void countViews_differencesAgainstSnapshot()
    {
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // J1 and J2 are approved and J3 is not. P1 is counted in both approved documents, P2 in
        // one, and P3 only stands in the snapshot, which covers the summing, the filter and the
        // uncounted case in one set.
        execAll(
            set,
            {
                "INSERT INTO SPSJ001 (code, dkr, ck, zt) VALUES ('J1', 'T1', 'C1', '审核入账')",
                "INSERT INTO SPSJ001 (code, dkr, ck, zt) VALUES ('J2', 'T1', 'C1', '审核入账')",
                "INSERT INTO SPSJ001 (code, dkr, ck) VALUES ('J3', 'T1', 'C1')",
                "INSERT INTO SPSJ002 (code, spcode, sl) VALUES ('J1', 'P1', 100), ('J2', 'P1', 15), ('J2', 'P2', 32),"
                " ('J3', 'P1', 999)",
                "INSERT INTO PDZCB (ckcode, spcode, sl) VALUES ('C1', 'P1', 120), ('C1', 'P2', 30), ('C1', 'P3', 5)",
            });
        // P1 gives 100 + 15 = 115; the 999 of the unapproved J3 must not enter the sum.
        QCOMPARE(rowsOf(set, "SELECT ckcode, spcode, kcsl FROM PDGX_V ORDER BY spcode"),
                 QStringList({"C1|P1|115", "C1|P2|32"}));
        // Amounts are quantity times jhj, and differences are counted minus snapshot. For P1 at
        // 2.5: 120 gives 300, 115 gives 287.5, and the difference is -5 or -12.5. For P2 at 4: 30
        // gives 120, 32 gives 128, and the difference is 2 or 8.
        QCOMPARE(rowsOf(set,
                        "SELECT ckcode, ckname, spcode, spname, jldw, lb, jhj, zcsl, zcje, spsl, spje, yksl, ykje"
                        "  FROM PDYKCX_V ORDER BY spcode"),
                 QStringList({"C1|一号仓|P1|可乐|瓶|饮料|2.5|120|300|115|287.5|-5|-12.5",
                              "C1|一号仓|P2|薯片|袋|零食|4|30|120|32|128|2|8"}));
        // This view lists every snapshot row, including the uncounted P3. Its spsl must be an
        // empty text and not NULL, since valueText would write NULL out as the word and the lines
        // would then end in "|NULL".
        QCOMPARE(rowsOf(set, "SELECT ckcode, ckname, spcode, spname, zcsl, spsl FROM pdzcb_v ORDER BY spcode"),
                 QStringList({"C1|一号仓|P1|可乐|120|", "C1|一号仓|P2|薯片|30|", "C1|一号仓|P3|旧货|5|"}));
    }
};

// The test needs no GUI, only a QCoreApplication and the database.
QTEST_GUILESS_MAIN(TestViewsDocuments)
#include "tst_views_documents.moc"
