/*
 * Seeds account sets with small hand-computed documents and checks that the report views return
 * exact rows. Most slots build a fresh AccountSet, add the shared master data, then documents, and
 * compare query results as text; the case-variant slot instead reads two sets built on first use
 * and kept for its data rows. The expected figures follow from the literals in the insert helpers,
 * so changing one literal there shifts expectations in several slots. Rows arrive as values joined
 * by "|" with NULL written out, and list comparison makes row order count, so a query giving
 * several rows needs an ORDER BY or a view that orders itself.
 */
#include <memory>

#include "TestDatabase.h"
#include "tst_views_fixture.h"

using viewtest::execAll;
using viewtest::rowsOf;

namespace {

// Purchases: live approved receipt A (2026-01-05, G1, 14 可乐 at 2.5 and 3 薯片 at 4),
// archived approved receipt B (2025-12-10, 10 可乐 at 2.5), live unapproved
// receipt C, live approved return R (2026-01-06, 5 可乐 at 10).
void insertPurchases(const testsupport::AccountSet &set)
{
    // The line amounts add up to the header: 35 + 12 = 47 for A. Quantities are consistent too: js
    // 1 times bzgg 12 plus ss 2 gives sl 14. C names no zt, so it counts as unapproved only
    // through the column's default. The return is priced at 10 instead of 2.5, which makes its
    // line easy to tell from the receipts. A's yfje of 20 matters only to the unsettled list,
    // where 27 must remain.
    execAll(
        set,
        {
            "INSERT INTO CGSH001 (code, kdrq, kdr, fplx, ghs, ck, zje, yfje, ywy, zt, bz)"
            " VALUES ('A', '2026-01-05', 'T1', '收据', 'G1', 'C1', 47, 20, 'R1', '审核入账', '甲')",
            "INSERT INTO CGSH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je)"
            " VALUES ('A', 'P1', '可乐', '瓶', 12, 1, 2, 14, 2.5, 0, 35)",
            "INSERT INTO CGSH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je)"
            " VALUES ('A', 'P2', '薯片', '袋', 1, 0, 3, 3, 4, 0, 12)",
            "INSERT INTO CGSH001bak (code, kdrq, kdr, ghs, ck, zje, yfje, ywy, zt)"
            " VALUES ('B', '2025-12-10', 'T1', 'G1', 'C1', 25, 0, 'R1', '审核入账')",
            "INSERT INTO CGSH002bak (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je)"
            " VALUES ('B', 'P1', '可乐', '瓶', 12, 0, 10, 10, 2.5, 0, 25)",
            "INSERT INTO CGSH001 (code, kdrq, kdr, ghs, ck, zje) VALUES ('C', '2026-01-05', 'T1', 'G1', 'C1', 250)",
            "INSERT INTO CGSH002 (code, spcode, spname, sl, dj, sui, je) VALUES ('C', 'P1', '可乐', 100, 2.5, 0, 250)",
            "INSERT INTO CGTH001 (code, kdrq, kdr, ghs, ck, zje, ywy, zt)"
            " VALUES ('R', '2026-01-06', 'T1', 'G1', 'C1', 50, 'R1', '审核入账')",
            "INSERT INTO CGTH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je)"
            " VALUES ('R', 'P1', '可乐', '瓶', 12, 0, 5, 5, 10, 0, 50)",
        });
}

// Wholesale: live approved delivery X1 (2026-01-05, K1: 12 可乐 at 3 cost 2.5,
// 2 薯片 at 5 cost 4), archived approved delivery X0 (2025-12-11, K2: 6 可乐 at 3),
// live unapproved delivery X2, live approved return T (2026-01-07, K1: 2 可乐 at 3).
void insertSales(const testsupport::AccountSet &set)
{
    // X1's lines give 36 + 10 = 46, its header total. Each line carries its own jhj, from which
    // the expected cost and margin are worked out: 12 times 2.5 is 30, leaving 6 of 36. X0 has no
    // ywy, so its clerk name must come out as NULL rather than drop the row. X2 leaves zt to its
    // default and must stay out of the summaries.
    execAll(set,
            {
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH, ck, zje, yfje, ywy, zt)"
                " VALUES ('X1', '2026-01-05', 'T1', 'K1', 'C1', 46, 0, 'R2', '审核入账')",
                "INSERT INTO XSCH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, jhj)"
                " VALUES ('X1', 'P1', '可乐', '瓶', 12, 1, 0, 12, 3, 0, 36, 2.5)",
                "INSERT INTO XSCH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, jhj)"
                " VALUES ('X1', 'P2', '薯片', '袋', 1, 0, 2, 2, 5, 0, 10, 4)",
                "INSERT INTO XSCH001bak (code, kdrq, kdr, KH, ck, zje, yfje, zt)"
                " VALUES ('X0', '2025-12-11', 'T1', 'K2', 'C1', 18, 0, '审核入账')",
                "INSERT INTO XSCH002bak (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, jhj)"
                " VALUES ('X0', 'P1', '可乐', '瓶', 12, 0, 6, 6, 3, 0, 18, 2.5)",
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH, ck, zje) VALUES ('X2', '2026-01-05', 'T1', 'K1', 'C1', 150)",
                "INSERT INTO XSCH002 (code, spcode, spname, sl, dj, sui, je, jhj)"
                " VALUES ('X2', 'P1', '可乐', 50, 3, 0, 150, 2.5)",
                "INSERT INTO XSTH001 (code, kdrq, kdr, KH, ck, zje, ywy, zt)"
                " VALUES ('T', '2026-01-07', 'T1', 'K1', 'C1', 6, 'R2', '审核入账')",
                "INSERT INTO XSTH002 (code, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, jhj)"
                " VALUES ('T', 'P1', '可乐', '瓶', 12, 0, 2, 2, 3, 0, 6, 2.5)",
            });
}

// Till sales of 2026-01-05 by cashier S01: sale 8011000001 (member H1) with
// 2 可乐 at 3.5 and 1 薯片 at its promotion price 5, sale 8011000002 with 1 可乐.
void insertTillSales(const testsupport::AccountSet &set)
{
    // The header totals match the lines: 7 + 5 = 12 and 3.5. The discount of 0.5 stands on the 薯片
    // line only, while both headers hold 0, so a view showing 0.5 must have read the line. Only
    // that line has sfcx '是', and only the first sale has a HYXF row, which decides what the
    // promotion and member views may list. The method codes T01 and T02 are used by the hand-in
    // test.
    execAll(set, {
                     "INSERT INTO QYDA (code, name) VALUES ('1001', '本店')",
                     "INSERT INTO skyda (skyid, skyname) VALUES ('S01', '收银甲'), ('S02', '收银乙')",
                     "INSERT INTO syfkfs (code, name) VALUES ('T01', '测试现金'), ('T02', '测试刷卡')",
                     "INSERT INTO HYDA (code, name) VALUES ('H1', '王五')",
                     "INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)"
                     " VALUES ('1001', '01', '8011000001', '2026-01-05', 'S01', 12, 0, '09')",
                     "INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)"
                     " VALUES ('1001', '01', '8011000002', '2026-01-05', 'S01', 3.5, 0, '10')",
                     "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)"
                     " VALUES ('8011000001', 'P1', 3.5, 2, 7, 100, 0, '2026-01-05', '否', 2.5)",
                     "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)"
                     " VALUES ('8011000001', 'P2', 5, 1, 5, 100, 0.5, '2026-01-05', '是', 4)",
                     "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj)"
                     " VALUES ('8011000002', 'P1', 3.5, 1, 3.5, 100, 0, '2026-01-05', '否', 2.5)",
                     "INSERT INTO HYXF (hyid, xsid) VALUES ('H1', '8011000001')",
                 });
}

// Case variants: goods ABC01 (category Drinks) and 饮料01 (category spelled
// drinks, supplier spelled g1), each stored once; documents and till lines that
// spell ABC01 and its name both ways, on a receipt of supplier g1 and a
// delivery to customer k1, and stock of warehouse C1 spelled c1 once. With
// `lowerFirst` the lower-case lines and the goods spelled in lower case are
// written first: the groups must not depend on it.
void insertCaseVariants(const testsupport::AccountSet &set, bool lowerFirst)
{
    // Joins two VALUES tuples in the order the flag asks for, so a single statement text serves
    // both fixtures. With lowerFirst true the result is "lower, upper". Both orders insert the
    // same rows, which is why one list of expected figures fits both.
    const auto ordered = [lowerFirst](const QString &upper, const QString &lower) {
        return lowerFirst ? lower + QStringLiteral(", ") + upper : upper + QStringLiteral(", ") + lower;
    };
    // This fixture writes its own master rows and does not use insertMasterData. There is one
    // category, one supplier, one customer and one warehouse, each stored in a single spelling, so
    // the documents' other spellings (drinks, g1, k1, c1) find a name only if letter case is
    // ignored.
    execAll(set, {
                     "INSERT INTO CZYDA (czyid, czyname) VALUES ('T1', '测试员')",
                     "INSERT INTO LBDA (lbid, lbname, sjlbid) VALUES (101, 'Drinks', 0)",
                     "INSERT INTO GHSDA (code, name) VALUES ('G1', 'Acme')",
                     "INSERT INTO KHDA (code, name) VALUES ('K1', '甲客户')",
                     "INSERT INTO CKDA (code, name) VALUES ('C1', '一号仓')",
                     "INSERT INTO QYDA (code, name) VALUES ('1001', '本店')",
                     "INSERT INTO skyda (skyid, skyname) VALUES ('S01', '收银甲')",
                 });
    // The totals to expect are: receipt A has 2 + 1 = 3 of ABC01 for 6, delivery X1 has 3 for 15,
    // the till has 3 for 10.5 plus one 饮料01 for 4. ZZ9 has no goods row on purpose. SPKCDA is
    // emptied right before its insert so that the two rows written here are the whole stock, 5 + 7
    // = 12. Changing a quantity means recomputing the rows in caseVariantRows.
    execAll(set,
            {
                "INSERT INTO SPDA (code, name, lb, jldw, mainghs, jhj, lsj, sybz) VALUES "
                    + ordered("('ABC01', 'Cola', 'Drinks', '瓶', 'G1', 2, 3.5, 1)",
                              "('饮料01', '茶', 'drinks', '瓶', 'g1', 3, 4, 1)"),
                "INSERT INTO CGSH001 (code, kdrq, kdr, ghs, ck, zje, zt)"
                " VALUES ('A', '2026-01-05', 'T1', 'g1', 'C1', 9, '审核入账')",
                "INSERT INTO CGSH002 (code, spcode, spname, jldw, sl, dj, sui, je) VALUES "
                    + ordered("('A', 'ABC01', 'COLA', '瓶', 2, 2, 0, 4)", "('A', 'abc01', 'cola', '瓶', 1, 2, 0, 2)")
                    + ", ('A', '饮料01', '茶', '瓶', 1, 3, 0, 3), ('A', 'ZZ9', '无档案', '瓶', 1, 1, 0, 1)",
                // An archived receipt of the same code a day later: its line is its own.
                "INSERT INTO CGSH001bak (code, kdrq, kdr, ghs, ck, zje, zt)"
                " VALUES ('A', '2026-01-06', 'T1', 'G1', 'C1', 10, '审核入账')",
                "INSERT INTO CGSH002bak (code, spcode, spname, jldw, sl, dj, sui, je)"
                " VALUES ('A', 'abc01', 'cola', '瓶', 5, 2, 0, 10)",
                "INSERT INTO XSCH001 (code, kdrq, kdr, KH, ck, zje, zt)"
                " VALUES ('X1', '2026-01-05', 'T1', 'k1', 'C1', 15, '审核入账')",
                "INSERT INTO XSCH002 (code, spcode, spname, jldw, sl, dj, sui, je, jhj) VALUES "
                    + ordered("('X1', 'ABC01', 'Cola', '瓶', 2, 5, 0, 10, 2)",
                              "('X1', 'abc01', 'cola', '瓶', 1, 5, 0, 5, 2)"),
                "INSERT INTO spxs_m (mdid, posid, xsid, xsrq, skyid, xsje, zkje, xssd)"
                " VALUES ('1001', '01', '8011000001', '2026-01-05', 'S01', 14.5, 0, '09')",
                "INSERT INTO spxs_s (xsid, spcode, dj, sl, je, zk, zkje, xsrq, sfcx, jhj) VALUES "
                    + ordered("('8011000001', 'ABC01', 3.5, 2, 7, 100, 0, '2026-01-05', '是', 2)",
                              "('8011000001', 'abc01', 3.5, 1, 3.5, 100, 0, '2026-01-05', '是', 2)")
                    + ", ('8011000001', '饮料01', 4, 1, 4, 100, 0, '2026-01-05', '否', 2)",
                "DELETE FROM SPKCDA",
                "INSERT INTO SPKCDA (ckcode, spcode, kcsl, kkdl) VALUES "
                    + ordered("('C1', 'ABC01', 5, 0)", "('c1', '饮料01', 7, 0)"),
            });
}

}  // namespace

// The report and query views: summaries of approved purchases and wholesale
// sales with negated returns, open orders, unsettled documents, stock figures,
// till sales, hand-ins and promotions.
class TestViewsReports : public QObject
{
    Q_OBJECT

private slots:
    // Approved receipts, live and archived, count positive; approved returns
    // negative; unapproved documents not at all. The category summary sees live
    // documents only.
    void purchaseSummaries_returnsNegated()
    {
        // Master data goes in first because the receipts store only codes; the names in the
        // expected rows, such as 甲供货商 and 张三, have to be looked up from it.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        insertPurchases(set);

        // One row per document. R is stored with zje 50 and must come out as -50, so the three
        // totals net to 47 + 25 - 50 = 22. Receipt C, worth 250, would stand out at once if the
        // approval filter were lost. B and R have no fplx, and the NULL must not remove them.
        QCOMPARE(rowsOf(set,
                        "SELECT code, kdrq, fplx, ghs, GHSname, ck, ckname, zje, ywy, ywyname, bz"
                        "  FROM CGSHHZ_V ORDER BY code"),
                 QStringList({"A|2026-01-05|收据|G1|甲供货商|C1|一号仓|47|R1|张三|甲",
                              "B|2025-12-10|NULL|G1|甲供货商|C1|一号仓|25|R1|张三|NULL",
                              "R|2026-01-06|NULL|G1|甲供货商|C1|一号仓|-50|R1|张三|NULL"}));
        // A return flips js, ss, sl, sui and je, but dj and bzgg stay positive: -5 times 10 is
        // -50. P2 shows a NULL mainghs although receipt A came from G1, so this column does not
        // follow the receipt's supplier.
        QCOMPARE(rowsOf(set,
                        "SELECT kdrq, spcode, spname, jldw, bzgg, js, ss, sl, dj, sui, je, lb, barcode, mainghs"
                        "  FROM CGSHMX_V ORDER BY kdrq, spcode"),
                 QStringList({"2025-12-10|P1|可乐|瓶|12|0|10|10|2.5|0|25|饮料|690001|G1",
                              "2026-01-05|P1|可乐|瓶|12|1|2|14|2.5|0|35|饮料|690001|G1",
                              "2026-01-05|P2|薯片|袋|1|0|3|3|4|0|12|零食|690002|NULL",
                              "2026-01-06|P1|可乐|瓶|12|0|-5|-5|10|0|-50|饮料|690001|G1"}));
        // the detail's view for reading without filters: the same rows
        const QString detail = QStringLiteral("SELECT * FROM %1 ORDER BY kdrq, spcode");
        // Compares the two views with each other over all columns, so a change to the columns or
        // figures of one that is not made in the other fails here. The exact figures are pinned by
        // the comparison above.
        QCOMPARE(rowsOf(set, detail.arg("CGSHMX_RQ_V")), rowsOf(set, detail.arg("CGSHMX_V")));
        // The supplier comes from the document here, so 薯片 is listed under G1 even though the
        // goods themselves name no main supplier. The view spells its name column ghaname, and the
        // query has to use that spelling.
        QCOMPARE(rowsOf(set,
                        "SELECT kdrq, ghscode, ghaname, spcode, spname, sl, dj, je FROM GHSGHCX_V"
                        " ORDER BY kdrq, spcode"),
                 QStringList({"2025-12-10|G1|甲供货商|P1|可乐|10|2.5|25", "2026-01-05|G1|甲供货商|P1|可乐|14|2.5|35",
                              "2026-01-05|G1|甲供货商|P2|薯片|3|4|12", "2026-01-06|G1|甲供货商|P1|可乐|-5|10|-50"}));
        // No row for 2025-12-10 may appear, since receipt B is archived. The other dates keep one
        // row per category, and the return forms a negative row on its own date instead of
        // lowering the day before.
        QCOMPARE(rowsOf(set, "SELECT kdrq, lb, sl, je FROM LBJHCX_V ORDER BY kdrq, lb"),
                 QStringList({"2026-01-05|零食|3|12", "2026-01-05|饮料|14|35", "2026-01-06|饮料|-5|-50"}));
        // the net figure of the union
        QCOMPARE(viewtest::valueText(set.scalar("SELECT sum(zje) FROM CGSHHZ_V")), QString("22"));
    }

    // Lines of one delivery group per document; cost and margin follow the
    // line's cost price and are negated with the return.
    void wholesaleSummaries_returnsNegated()
    {
        // Uses the same master data as the purchase test, but only sales documents, so any row
        // found in these views must come from insertSales.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        insertSales(set);

        // Return T appears as -6, X0 from the archive as 18 and X1 as 46. X2 would add 150 if
        // unapproved deliveries were let through. X0's missing clerk gives NULL, so the clerk
        // lookup must not filter rows.
        QCOMPARE(rowsOf(set, "SELECT code, KH, khname, ck, ckname, zje, ywyname FROM XSCHHZ_V ORDER BY code"),
                 QStringList({"T|K1|甲客户|C1|一号仓|-6|李四", "X0|K2|乙客户|C1|一号仓|18|NULL",
                              "X1|K1|甲客户|C1|一号仓|46|李四"}));
        // jhje is sl times jhj, and mlje is je less jhje. For T that is -2 times 2.5 = -5, then -6
        // - (-5) = -1, so a return takes back margin as well as turnover. The price dj and the
        // cost price jhj keep their sign.
        QCOMPARE(
            rowsOf(set,
                   "SELECT code, kdrq, spcode, js, ss, sl, dj, je, jhj, jhje, mlje, lb FROM XSCHMX_V"
                   " ORDER BY code, spcode"),
            QStringList({"T|2026-01-07|P1|0|-2|-2|3|-6|2.5|-5|-1|饮料", "X0|2025-12-11|P1|0|6|6|3|18|2.5|15|3|饮料",
                         "X1|2026-01-05|P1|1|0|12|3|36|2.5|30|6|饮料", "X1|2026-01-05|P2|0|2|2|5|10|4|8|2|零食"}));
        // The same four lines seen by customer. Sorting by kdrq and spcode gives a unique order,
        // because the only date with two lines has two different goods.
        QCOMPARE(rowsOf(set, "SELECT kdrq, KHcode, khname, spcode, sl, dj, je FROM KHXSHZ_V ORDER BY kdrq, spcode"),
                 QStringList({"2025-12-11|K2|乙客户|P1|6|3|18", "2026-01-05|K1|甲客户|P1|12|3|36",
                              "2026-01-05|K1|甲客户|P2|2|5|10", "2026-01-07|K1|甲客户|P1|-2|3|-6"}));
        // One figure per customer and date: X1's two lines add up to 36 + 10 = 46. K2 has no area
        // in the master data and must still be listed, with NULL. Sorting by date alone is enough
        // as the three documents have three dates.
        QCOMPARE(rowsOf(set, "SELECT code, name, dq, je, kdrq FROM khdqxs_v ORDER BY kdrq"),
                 QStringList(
                     {"K2|乙客户|NULL|18|2025-12-11", "K1|甲客户|华东|46|2026-01-05", "K1|甲客户|华东|-6|2026-01-07"}));
        // valued at the goods' purchase price in the archive (可乐 2.5, 薯片 4)
        QCOMPARE(rowsOf(set, "SELECT kdrq, lb, sl, je, khcode, khanme, jhj, jjje FROM khlbxs_V ORDER BY kdrq, lb"),
                 QStringList({"2025-12-11|饮料|6|18|K2|乙客户|2.5|15", "2026-01-05|零食|2|10|K1|甲客户|4|8",
                              "2026-01-05|饮料|12|36|K1|甲客户|2.5|30", "2026-01-07|饮料|-2|-6|K1|甲客户|2.5|-5"}));
    }

    // Order execution lists live orders still executing that were not stopped.
    void orderExecution_openUnstoppedLiveOrders()
    {
        // Starts from master data only, so the orders written next are the only ones the two views
        // can find.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // O1 and P1 set neither zt nor zzzx, so their being listed also pins the column defaults:
        // executing and not stopped. The other orders each break one condition: O2 and P2 are
        // stopped, O3 and P3 are finished, and O4 meets both conditions but lies in the archive
        // table.
        execAll(set, {
                         "INSERT INTO CGDD001 (code, kdrq, kdr, ghs, zje, ywy) VALUES ('O1', '2026-01-05', 'T1', 'G1', "
                         "80, '张三')",
                         "INSERT INTO CGDD001 (code, kdr, ghs, zzzx) VALUES ('O2', 'T1', 'G1', 1)",
                         "INSERT INTO CGDD001 (code, kdr, ghs, zt) VALUES ('O3', 'T1', 'G1', '执行完毕')",
                         "INSERT INTO CGDD001bak (code, kdr, ghs, zt, zzzx) VALUES ('O4', 'T1', 'G1', '正在执行', 0)",
                         "INSERT INTO XSDD001 (code, kdr, kh, zje) VALUES ('P1', 'T1', 'K2', 9.5)",
                         "INSERT INTO XSDD001 (code, kdr, kh, zzzx) VALUES ('P2', 'T1', 'K1', 1)",
                         "INSERT INTO XSDD001 (code, kdr, kh, zt) VALUES ('P3', 'T1', 'K1', '执行完毕')",
                     });
        // One row left of four. The supplier's name is looked up from G1, while ywy comes back
        // exactly as the order stores it, here already a name and not a code such as R1.
        QCOMPARE(rowsOf(set, "SELECT code, kdrq, ghs, GHSname, zje, ywy FROM CGDDZZQK_V"),
                 QStringList({"O1|2026-01-05|G1|甲供货商|80|张三"}));
        // The sales side follows the same rule: P2 and P3 drop out, and P1 shows its customer's
        // name and an amount with a fraction, 9.5.
        QCOMPARE(rowsOf(set, "SELECT code, kh, khname, zje FROM XSDDZZQK_V"), QStringList({"P1|K2|乙客户|9.5"}));
    }

    // Unsettled lists: approved live documents with something still to settle.
    void unsettled_approvedLiveDocumentsWithBalance()
    {
        // Needs both document sets, since the purchase and the sales list are checked in one slot
        // and the helpers write to different tables.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        insertPurchases(set);
        insertSales(set);
        // D is approved and live but fully settled, 10 of 10, so only the balance can keep it out.
        // The UPDATE has to follow insertSales, which writes X1 with yfje 0; it leaves 46 - 40 = 6
        // open.
        execAll(set, {
                         "INSERT INTO CGSH001 (code, kdr, ghs, ck, zje, yfje, zt) VALUES ('D', 'T1', 'G2', 'C1', 10, "
                         "10, '审核入账')",
                         "UPDATE XSCH001 SET yfje = 40 WHERE code = 'X1'",
                     });
        // ce is zje less yfje, 47 - 20 = 27. B is approved with 25 open yet absent because it is
        // archived, C is unapproved, and return R is not listed either.
        QCOMPARE(rowsOf(set, "SELECT code, ghs, ghsname, ck, zje, yfje, ce, ywyname FROM CGYFK_V"),
                 QStringList({"A|G1|甲供货商|C1|47|20|27|张三"}));
        // X0 still has its full 18 open but is archived, and X2 is unapproved, which leaves X1
        // alone.
        QCOMPARE(rowsOf(set, "SELECT code, KH, khname, zje, yfje, ce FROM XSYSK_V"),
                 QStringList({"X1|K1|甲客户|46|40|6"}));
    }

    // Stock values, warnings and summaries (可乐 jhj 2.5, wsjj 2.2, lsj 3.5, pfj 3).
    void stockReports_figures()
    {
        // The stock quantities come from setStock, which needs the goods of the master data. The
        // figures below rest on 120 and 8 of P1, 30 and 0 of P2, and 5 and 0 of P3 in warehouses
        // C1 and C2.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        viewtest::setStock(set);

        // Each value is the quantity times one of the four prices: for P1 in C1, 120 times 2.5 is
        // 300, times 2.2 is 264, times 3.5 is 420 and times 3 is 360. A quantity of zero keeps its
        // row, as P2 in C2 shows, whereas P3 is not listed at all.
        QCOMPARE(
            rowsOf(set,
                   "SELECT ckcode, ckname, spcode, kcsl, jhj, hsjjje, wsjj, wsjjje, lsj, lsje, pfj, pfje"
                   "  FROM KCJE_V ORDER BY spcode, ckcode"),
            QStringList({"C1|一号仓|P1|120|2.5|300|2.2|264|3.5|420|3|360", "C2|二号仓|P1|8|2.5|20|2.2|17.6|3.5|28|3|24",
                         "C1|一号仓|P2|30|4|120|3.5|105|6|180|5|150", "C2|二号仓|P2|0|4|0|3.5|0|6|0|5|0"}));
        // goods without a main supplier and goods not in use are left out
        QCOMPARE(rowsOf(set, "SELECT ckcode, spcode, kcsl, kcsx, kcxx, mainghs, ghsname FROM KCYJ_V ORDER BY ckcode"),
                 QStringList({"C1|P1|120|100|10|G1|甲供货商", "C2|P1|8|100|10|G1|甲供货商"}));
        // every goods, in use or not
        QCOMPARE(rowsOf(set, "SELECT code, name, lb, kcsl FROM LBKCHZ_V ORDER BY code, lb"),
                 QStringList({"C1|一号仓|零食|35", "C1|一号仓|饮料|120", "C2|二号仓|零食|0", "C2|二号仓|饮料|8"}));
        // Here P3 is listed, at 5 times 1 = 5, and P2 is not, because it has no main supplier to
        // be grouped under. Rows with no stock stay in.
        QCOMPARE(rowsOf(set,
                        "SELECT ghscode, ghsname, spcode, kcsl, hsje, wsje, ckcode FROM GHSKCCX_V"
                        " ORDER BY spcode, ckcode"),
                 QStringList({"G1|甲供货商|P1|120|300|264|C1", "G1|甲供货商|P1|8|20|17.6|C2", "G1|甲供货商|P3|5|5|5|C1",
                              "G1|甲供货商|P3|0|0|0|C2"}));
    }

    // Transfer and direct-receipt summaries add live and archived approved lines.
    void stockDocumentSummaries_liveAndArchive()
    {
        // Transfers and direct receipts are checked in one set; they live in separate tables, so
        // neither can disturb the other's figures.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // Each live document has an archived twin with the same date, goods, price and warehouses,
        // so the two must merge into one row. If one of those values differed, the view would be
        // free to return two. D2 and K2 carry large quantities, 99 and 50, and no zt, so an
        // unapproved document that slips in changes the sums visibly.
        execAll(set,
                {
                    "INSERT INTO CKDD001 (code, kdrq, dkr, dcck, drck, zt) VALUES ('D1', '2026-01-05', 'T1', 'C1', "
                    "'C2', '审核入账')",
                    "INSERT INTO CKDD002 (code, spcode, spname, jldw, bzgg, sl, jhj, je) VALUES ('D1', 'P1', '可乐', "
                    "'瓶', 12, 10, 2.5, 25)",
                    "INSERT INTO CKDD001bak (code, kdrq, dkr, dcck, drck, zt) VALUES ('D0', '2026-01-05', 'T1', 'C1', "
                    "'C2', '审核入账')",
                    "INSERT INTO CKDD002bak (code, spcode, spname, jldw, bzgg, sl, jhj, je) VALUES ('D0', 'P1', "
                    "'可乐', '瓶', 12, 4, 2.5, 10)",
                    "INSERT INTO CKDD001 (code, kdrq, dkr, dcck, drck) VALUES ('D2', '2026-01-05', 'T1', 'C1', 'C2')",
                    "INSERT INTO CKDD002 (code, spcode, spname, jldw, bzgg, sl, jhj, je) VALUES ('D2', 'P1', '可乐', "
                    "'瓶', 12, 99, 2.5, 247.5)",
                    "INSERT INTO SPRK001 (code, kdrq, dkr, ck, bz, zt) VALUES ('K1', '2026-01-05', 'T1', 'C1', '补货', "
                    "'审核入账')",
                    "INSERT INTO SPRK002 (code, spcode, spname, sl, jhj, je) VALUES ('K1', 'P2', '薯片', 6, 4, 24)",
                    "INSERT INTO SPRK001bak (code, kdrq, dkr, ck, bz, zt) VALUES ('K0', '2026-01-05', 'T1', 'C1', "
                    "'补货', '审核入账')",
                    "INSERT INTO SPRK002bak (code, spcode, spname, sl, jhj, je) VALUES ('K0', 'P2', '薯片', 1, 4, 4)",
                    "INSERT INTO SPRK001 (code, kdrq, dkr, ck, bz) VALUES ('K2', '2026-01-05', 'T1', 'C1', '补货')",
                    "INSERT INTO SPRK002 (code, spcode, spname, sl, jhj, je) VALUES ('K2', 'P2', '薯片', 50, 4, 200)",
                });
        // 10 + 4 = 14 and 25 + 10 = 35. A single row also proves that live and archived lines are
        // summed together and not listed one after the other.
        QCOMPARE(rowsOf(set, "SELECT kdrq, spcode, spname, jldw, bzgg, sl, jhj, je, dcck, drck FROM ckddhz_v1"),
                 QStringList({"2026-01-05|P1|可乐|瓶|12|14|2.5|35|C1|C2"}));
        // 6 + 1 = 7 and 24 + 4 = 28. The remark 补货 is a column of the result, so both receipts
        // have to carry the same one to share a row.
        QCOMPARE(rowsOf(set, "SELECT kdrq, spcode, spname, sl, jhj, je, ck, bz FROM sprkhz_v1"),
                 QStringList({"2026-01-05|P2|薯片|7|4|28|C1|补货"}));
    }

    // Till sales by goods, category, supplier and promotion, and member sales.
    void retailViews_figures()
    {
        // The sales name goods only by code, so names, categories and barcodes in the rows below
        // depend on the master data being there.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        insertTillSales(set);

        // One row per till line, not grouped: P1 appears once for each sale. The 0.5 in zkje
        // belongs to the 薯片 line, whose je stays 5.
        QCOMPARE(rowsOf(set,
                        "SELECT xsid, spcode, name, lb, jldw, barcode, dj, sl, je, zkje, xsrq, lbid"
                        "  FROM spxs_s_v ORDER BY xsid, spcode"),
                 QStringList({"8011000001|P1|可乐|饮料|瓶|690001|3.5|2|7|0|2026-01-05|101",
                              "8011000001|P2|薯片|零食|袋|690002|5|1|5|0.5|2026-01-05|102",
                              "8011000002|P1|可乐|饮料|瓶|690001|3.5|1|3.5|0|2026-01-05|101"}));
        // ordered by goods code by the view itself
        QCOMPARE(rowsOf(set,
                        "SELECT spcode, name, lb, dj, sl, xsje, zkje, xsrq, lbid, jhj, bzgg, lsj, hyj, mainghs,"
                        " ghscode FROM sprxshz_v"),
                 QStringList({"P1|可乐|饮料|3.5|3|10.5|0|2026-01-05|101|2.5|12|3.5|3.2|甲供货商|G1",
                              "P2|薯片|零食|5|1|5|0.5|2026-01-05|102|4|1|6|5.5|NULL|NULL"}));
        // Both P1 lines merge: 2 + 1 = 3, 7 + 3.5 = 10.5, and cost 3 times 2.5 = 7.5. jhj is shown
        // as a column too, beside the sums.
        QCOMPARE(rowsOf(set, "SELECT xsrq, lb, sl, je, zkje, jhj, jjje FROM LBXSHZ_V ORDER BY lb"),
                 QStringList({"2026-01-05|零食|1|5|0.5|4|4", "2026-01-05|饮料|3|10.5|0|2.5|7.5"}));
        // 薯片 is missing as it has no main supplier. The margin is 10.5 - 7.5 = 3. One row is
        // expected, so the query gets by without an ORDER BY.
        QCOMPARE(rowsOf(set,
                        "SELECT xsrq, ghscode, ghsname, spcode, spname, dj, sl, je, zkje, jhj, jhje, mlje"
                        "  FROM GHSXSCX_V"),
                 QStringList({"2026-01-05|G1|甲供货商|P1|可乐|3.5|3|10.5|0|2.5|7.5|3"}));
        // Only the line with sfcx '是' counts. cxj is the price taken at the till, 5, and yj the
        // goods' regular price, 6; both are multiplied by the quantity of 1.
        QCOMPARE(rowsOf(set, "SELECT xsrq, spcode, name, barcode, mainghs, sl, cxj, cxje, yj, yjje FROM CXSPXSCX_V"),
                 QStringList({"2026-01-05|P2|薯片|690002|NULL|1|5|5|6|6"}));
        // Sale 8011000002 has no member and must not appear. lshyc agrees with lsje less je, 7 - 7
        // = 0 and 6 - 5 = 1, and hyjxc with je less jhje, 7 - 5 = 2 and 5 - 4 = 1.
        QCOMPARE(rowsOf(set,
                        "SELECT hyid, hyname, xsid, xsrq, code, barcode, name, dj, sl, je, zk, zkje, lsj, jhj,"
                        " lsje, jhje, lshyc, hyjxc FROM hyxf_v ORDER BY code"),
                 QStringList({"H1|王五|8011000001|2026-01-05|P1|690001|可乐|3.5|2|7|100|0|3.5|2.5|7|5|0|2",
                              "H1|王五|8011000001|2026-01-05|P2|690002|薯片|5|1|5|100|0.5|6|4|6|4|1|1"}));
    }

    // Hand-in views: payments with the sale's cashier; hand-ins summed per day,
    // cashier and method.
    void handIns_paymentsAndRecordedHandIns()
    {
        // The payments refer to sales by xsid, so insertTillSales supplies the sales, cashiers and
        // payment methods they are matched against.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        insertTillSales(set);
        // Two rows exist to be left out: the payment of 1 for sale 8011000009, which was never
        // written and so has no cashier, and the hand-in of S99, who is not in skyda. The two cash
        // hand-ins of S01 share day, cashier and method and must add up.
        execAll(
            set,
            {
                "INSERT INTO syfk (mdid, posid, xsrq, xsid, fkfsid, fkje) VALUES ('1001', '01', '2026-01-05', "
                "'8011000001', 'T01', 12)",
                "INSERT INTO syfk (mdid, posid, xsrq, xsid, fkfsid, fkje) VALUES ('1001', '01', '2026-01-05', "
                "'8011000002', 'T02', 3.5)",
                "INSERT INTO syfk (mdid, posid, xsrq, xsid, fkfsid, fkje) VALUES ('1001', '01', '2026-01-05', "
                "'8011000009', 'T01', 1)",
                "INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES ('2026-01-05', 'S01', '测试现金', 100, 98)",
                "INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES ('2026-01-05', 'S01', '测试现金', 50, 50)",
                "INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES ('2026-01-05', 'S01', '测试刷卡', 3.5, 3.5)",
                "INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) VALUES ('2026-01-05', 'S99', '测试现金', 1, 1)",
            });
        // The payments store no cashier; S01 comes from the sale. The method's name is looked up
        // from its code, and both payments show as 未结款.
        QCOMPARE(rowsOf(set, "SELECT name, fkje, zt, skyid, code FROM syjk_v ORDER BY code"),
                 QStringList({"测试现金|12|未结款|S01|T01", "测试刷卡|3.5|未结款|S01|T02"}));
        // 100 + 50 = 150 due and 98 + 50 = 148 handed in. ce is ssje less ysje, so a shortfall is
        // negative: 148 - 150 = -2.
        QCOMPARE(
            rowsOf(set, "SELECT jkrq, syy, skyname, fkfs, ysje, ssje, ce FROM syyjkcx_v ORDER BY ysje"),
            QStringList({"2026-01-05|S01|收银甲|测试刷卡|3.5|3.5|0", "2026-01-05|S01|收银甲|测试现金|150|148|-2"}));
    }

    // Promotions with their goods, in entry order; promotions of missing goods are left out.
    void promotions_inEntryOrder()
    {
        // P1 and P2 exist in the master data and P9 does not, which is what the promotion of P9
        // relies on.
        testsupport::AccountSet set;
        viewtest::insertMasterData(set);
        // P2 is entered before P1, the reverse of code order and of nothing else a reader might
        // expect, so a view sorting by goods code would fail. P9 stands between them and must
        // vanish without disturbing the order.
        execAll(set, {
                         "INSERT INTO xscx_t (spcode, cxj, rq_s, time_s, rq_e, time_e)"
                         " VALUES ('P2', 4.5, '2026-01-01', '08:00:00', '2026-01-31', '12:00:00')",
                         "INSERT INTO xscx_t (spcode, cxj, rq_s, time_s, rq_e, time_e)"
                         " VALUES ('P9', 1, '2026-01-01', '00:00:00', '2026-01-31', '23:59:59')",
                         "INSERT INTO xscx_t (spcode, cxj, rq_s, time_s, rq_e, time_e)"
                         " VALUES ('P1', 3, '2026-02-01', '18:00:00', '2026-02-28', '20:00:00')",
                     });
        // The query deliberately has no ORDER BY, as the view's own order is what is being tested;
        // adding one would empty the check of its meaning.
        QCOMPARE(rowsOf(set, "SELECT spcode, name, jldw, barcode, cxj, rq_s, rq_e, lsj, time_s, time_e FROM xscx_v"),
                 QStringList({"P2|薯片|袋|690002|4.5|2026-01-01|2026-01-31|6|08:00:00|12:00:00",
                              "P1|可乐|瓶|690001|3|2026-02-01|2026-02-28|3.5|18:00:00|20:00:00"}));
    }

    // Texts that differ only in letter case fall into one group, whose counts
    // and sums cover every spelling, whichever was written first. Which
    // spelling a group of several shows is left to the grouping, as it always
    // was: the rows are compared up to letter case.
    void caseVariants_oneGroup_data() { caseVariantRows(); }
    // Runs once for each row of caseVariantRows and puts the same query to both fixtures. QCOMPARE
    // leaves the function on a mismatch, so when the first order fails the second is not tried for
    // that row.
    void caseVariants_oneGroup()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, rows);
        // Folds both sides before comparing, so COLA and cola count as equal. The number of rows,
        // their order and every figure are still compared exactly, which is how a group split by
        // spelling is caught: it would show up as an extra row.
        const auto upper = [](const QStringList &list) {
            QStringList result;
            for (const QString &row : list)
                result << row.toUpper();
            return result;
        };
        QCOMPARE(upper(rowsOf(caseVariantSet(false), sql)), upper(rows));
        QCOMPARE(upper(rowsOf(caseVariantSet(true), sql)), upper(rows));
    }

private:
    // The rows of the grouping views over the case-variant fixture.
    static void caseVariantRows()
    {
        // The column names must match the QFETCH names in caseVariants_oneGroup. The expected
        // spellings are only one of those allowed, since letter case is folded before the
        // comparison.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("rows");
        // Goods without a goods row (ZZ9) are left out of the detail, as before.
        QTest::newRow("cgshmx")
            << "SELECT kdrq, spcode, spname, jldw, sl, je, lb, mainghs FROM CGSHMX_V ORDER BY kdrq, spcode"
            << QStringList({"2026-01-05|饮料01|茶|瓶|1|3|drinks|g1", "2026-01-05|ABC01|COLA|瓶|3|6|Drinks|G1",
                            "2026-01-06|abc01|cola|瓶|5|10|Drinks|G1"});
        // The same expectation as for CGSHMX_V, since both views must group alike. 饮料01 before
        // ABC01 is the database's own text order, so the lists here have to follow it.
        QTest::newRow("cgshmx_rq")
            << "SELECT kdrq, spcode, spname, jldw, sl, je, lb, mainghs FROM CGSHMX_RQ_V ORDER BY kdrq, spcode"
            << QStringList({"2026-01-05|饮料01|茶|瓶|1|3|drinks|g1", "2026-01-05|ABC01|COLA|瓶|3|6|Drinks|G1",
                            "2026-01-06|abc01|cola|瓶|5|10|Drinks|G1"});
        // ZZ9 does appear here with the name from its receipt line, unlike in the goods detail.
        // Both g1 and G1 lead to Acme. The archived receipt also has code A but a later date, so
        // its 5 stay a row of their own.
        QTest::newRow("ghsghcx")
            << "SELECT kdrq, ghscode, ghaname, spcode, spname, sl, je FROM GHSGHCX_V ORDER BY kdrq, spcode"
            << QStringList({"2026-01-05|G1|Acme|饮料01|茶|1|3", "2026-01-05|G1|Acme|ABC01|COLA|3|6",
                            "2026-01-05|G1|Acme|ZZ9|无档案|1|1", "2026-01-06|G1|Acme|abc01|cola|5|10"});
        // 3 of ABC01 for 6 and 1 of 饮料01 for 3 give 4 and 9 across the two category spellings. ZZ9
        // has no category, and the archived 5 are not part of this view.
        QTest::newRow("lbjhcx") << "SELECT kdrq, lb, sl, je FROM LBJHCX_V" << QStringList({"2026-01-05|Drinks|4|9"});
        // 5 + 7 = 12: the two stock rows differ in the spelling of the warehouse as well as in
        // that of their goods' category, and still form one row.
        QTest::newRow("lbkchz") << "SELECT code, name, lb, kcsl FROM LBKCHZ_V" << QStringList({"C1|一号仓|Drinks|12"});
        // 2 + 1 = 3 for 10 + 5 = 15, with cost 3 times 2 = 6.
        QTest::newRow("xschmx") << "SELECT kdrq, spcode, spname, sl, je, jhje, code FROM XSCHMX_V"
                                << QStringList({"2026-01-05|ABC01|Cola|3|15|6|X1"});
        // The delivery names customer k1, while the archive holds K1; the name must be found all
        // the same.
        QTest::newRow("khxshz") << "SELECT kdrq, khcode, khname, spcode, spname, sl, je FROM KHXSHZ_V"
                                << QStringList({"2026-01-05|K1|甲客户|ABC01|Cola|3|15"});
        // Here the spelling of the goods code, the customer and the name all vary within the
        // single group.
        QTest::newRow("khlbxs") << "SELECT kdrq, lb, sl, je, khcode, khanme FROM khlbxs_V"
                                << QStringList({"2026-01-05|Drinks|3|15|K1|甲客户"});
        // Both lines of the delivery count: 10 + 5 = 15.
        QTest::newRow("khdqxs") << "SELECT code, name, je FROM khdqxs_v" << QStringList({"K1|甲客户|15"});
        // 7 + 3.5 + 4 = 14.5 over 2 + 1 + 1 = 4 pieces, joining Drinks and drinks.
        QTest::newRow("lbxshz") << "SELECT xsrq, lb, sl, je FROM LBXSHZ_V" << QStringList({"2026-01-05|Drinks|4|14.5"});
        // The goods name their main supplier as G1 and g1, and both must be listed under Acme.
        QTest::newRow("ghsxscx") << "SELECT ghscode, ghsname, spcode, spname, sl, je FROM GHSXSCX_V ORDER BY spcode"
                                 << QStringList({"G1|Acme|饮料01|茶|1|4", "G1|Acme|ABC01|Cola|3|10.5"});
        // Only the two ABC01 lines are promotion sales, 7 + 3.5 = 10.5; the 饮料01 line has sfcx '否'
        // and stays out.
        QTest::newRow("cxspxscx") << "SELECT spcode, name, sl, cxje FROM CXSPXSCX_V"
                                  << QStringList({"ABC01|Cola|3|10.5"});
    }
    // The case-variant fixture in either order, made once for all rows.
    const testsupport::AccountSet &caseVariantSet(bool lowerFirst)
    {
        // A reference, not a copy: the make_unique below has to fill the member itself, or the set
        // would be rebuilt on every call.
        std::unique_ptr<testsupport::AccountSet> &set = lowerFirst ? m_lowerFirst : m_upperFirst;
        // Qt Test runs all data rows on one test object, so a set made for the first row serves
        // the later ones. That holds only while the queries just read; a row that wrote data would
        // change the results of those after it.
        if (!set) {
            set = std::make_unique<testsupport::AccountSet>();
            insertCaseVariants(*set, lowerFirst);
        }
        // The reference stays valid as long as the test object, which owns the set.
        return *set;
    }

    // Both pointers are null until caseVariantSet first needs them. The sets then stay open until
    // the test object is destroyed, also while other slots work on sets of their own.
    std::unique_ptr<testsupport::AccountSet> m_upperFirst;
    std::unique_ptr<testsupport::AccountSet> m_lowerFirst;
};

// No widget is used, so a main function without a GUI application is enough. The moc include below
// it is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestViewsReports)
#include "tst_views_reports.moc"
