/*
 * Checks what approving a trade or payment document does to the database by running the approval
 * and reading the tables back as text. A kind name such as CGSH is turned into table names, an
 * optional order D1 is inserted, a document naming it follows, and the approval comes last,
 * because posting reads the lines and orders that exist at that moment. Each test or data row
 * constructs its own Books and expects 100 of the goods A, B and C in stock and a party balance of
 * 0 at the start. Expected amounts follow from the fixed price of 10, so a quantity of 5 is worth
 * 50.
 */
#include <utility>

#include "tst_posting_fixture.h"

// Posting of purchase receipts and returns, sales deliveries and returns,
// payments and collections; order progress and state; header totals.
namespace {

using posting::Books;
using posting::items;

// The tables of one goods trade document kind.
struct TradeKind
{
    // Table and column names are spliced into the SQL with arg(), since identifiers cannot be
    // bound as values. The order tables are empty for the two return kinds, so addOrder must not
    // be called with those.
    QString header, lines, orderHeader, orderLines, party, partyColumn, partyCode;
    QString balanceSign;  // the document total moves the party's balance by this sign
};

// Maps the kind name of a data row to its tables, party and balance sign. Purchases use supplier
// table ghsda with G1, sales use khda with K1; returns carry the sign -1.
TradeKind tradeKind(const QString &name)
{
    if (name == "CGSH")
        return {"cgsh001", "cgsh002", "cgdd001", "cgdd002", "ghsda", "ghs", "G1", "1"};
    if (name == "CGTH")
        return {"cgth001", "cgth002", {}, {}, "ghsda", "ghs", "G1", "-1"};
    if (name == "XSCH")
        return {"xsch001", "xsch002", "xsdd001", "xsdd002", "khda", "kh", "K1", "1"};
    // Reached by every name not matched above, not just XSTH, so a mistyped kind in a data row
    // would run as a sales return instead of failing here.
    return {"xsth001", "xsth002", {}, {}, "khda", "kh", "K1", "-1"};
}

// An order D1 with lines "goods:quantity,...".
void addOrder(const Books &books, const TradeKind &kind, const QString &lines)
{
    // The header goes in before its lines because inserting a line writes the new total into the
    // header row. zt is left to its default, which the tests expect to be the open state.
    books.insert(kind.orderHeader, {{"code", "D1"}, {"kdr", "SYSTEM"}, {kind.partyColumn, kind.partyCode}});
    // "A:10" becomes quantity 10, price 10, amount 100. The cast makes the bound text numeric, so
    // that a fractional quantity such as 2.5 can be multiplied too. shsl is not set, and the tests
    // expect it to start at 0.
    for (const QStringList &l : items(lines))
        books.exec(QStringLiteral("INSERT INTO %1 (code, spcode, sl, dj, je) VALUES ('D1', :sp, :sl, 10, "
                                  "CAST(:sl AS numeric) * 10)")
                       .arg(kind.orderLines),
                   {{"sp", l[0]}, {"sl", l[1]}});
}

// A document `code` in warehouse 01 with lines "goods:quantity[:order],...",
// each line at price 10.
void addTradeDocument(const Books &books, const TradeKind &kind, const QString &code, const QString &lines)
{
    // zt is not set, so the document starts unapproved and posts nothing until approve() or an
    // UPDATE writes the state. Warehouse 01 is fixed here, which is why the tests look for stock
    // movements there.
    books.insert(kind.header, {{"code", code}, {"kdr", "SYSTEM"}, {kind.partyColumn, kind.partyCode}, {"ck", "01"}});
    // The order code is read with value(2), which yields an empty string when the item has two
    // parts. "A:4" is therefore stored without a source order, where l[2] would be out of range.
    for (const QStringList &l : items(lines))
        books.exec(QStringLiteral("INSERT INTO %1 (code, spcode, sl, dj, je, ddcode)"
                                  " VALUES (:code, :sp, :sl, 10, CAST(:sl AS numeric) * 10, :dd)")
                       .arg(kind.lines),
                   {{"code", code}, {"sp", l[0]}, {"sl", l[1]}, {"dd", l.value(2)}});
}

}  // namespace

// Each slot with a matching _data slot runs once per row, and builds its own Books inside the
// slot, so rows do not build on each other's postings.
class TestPostingTrade : public QObject
{
    Q_OBJECT

private slots:
    // Approving a goods trade document moves the stock of its warehouse, the
    // served quantities of its source order and the party's balance.
    void tradeDocument_posts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("order");   // lines of order D1
        QTest::addColumn<QString>("lines");   // lines of the document
        QTest::addColumn<QString>("stock");   // stock in warehouse 01 afterwards
        QTest::addColumn<QString>("served");  // shsl of the order lines, in id order
        // zt of D1 afterwards: "正在执行" is open, "执行完毕" is done. Rows with an empty order skip both
        // order checks, so their served and orderState stay empty.
        QTest::addColumn<QString>("orderState");

        // Both document lines name goods A of D1, and D1 has two lines for A. 4 + 3 = 7 lands on
        // the line with the higher id and the first stays at 0. 7 of 10 is partly served, so the
        // order stays open.
        QTest::newRow("receipt: two lines of one goods go to the newest order line") << "CGSH"
                                                                                     << "A:10,A:10"
                                                                                     << "A:4:D1,A:3:D1"
                                                                                     << "A:107"
                                                                                     << "0,7"
                                                                                     << "正在执行";
        // The stock takes all 12, but the served quantity is capped at the ordered 10. The
        // untouched line B does not hold the order open: for a purchase order, just a line served
        // above 0 and below its ordered quantity does.
        QTest::newRow("receipt: 12 against 10 is cut back, order done") << "CGSH"
                                                                        << "A:10,B:5"
                                                                        << "A:12:D1"
                                                                        << "A:112,B:100"
                                                                        << "10,0"
                                                                        << "执行完毕";
        // B is complete at 5 of 5, yet A at 4 of 10 is partly served, and one such line is enough
        // to keep the order open.
        QTest::newRow("receipt: partly received keeps the order open") << "CGSH"
                                                                       << "A:10,B:5"
                                                                       << "A:4:D1,B:5:D1"
                                                                       << "A:104,B:105"
                                                                       << "4,5"
                                                                       << "正在执行";
        // The stock keeps the fraction, 100 + 2.5 = 102.5, while shsl is expected to read 3. As 3
        // is not below the ordered 2.5, the line does not count as partly served and the order is
        // done.
        QTest::newRow("receipt: fractional ordered quantity") << "CGSH"
                                                              << "B:2.5"
                                                              << "B:2.5:D1"
                                                              << "B:102.5"
                                                              << "3"
                                                              << "执行完毕";
        // Goods "a" and order "d1" must find A and D1, so the keys compare without regard to case.
        // A posting that compared exactly would leave the stock at 100 and the order open.
        QTest::newRow("receipt: codes in other letter case") << "CGSH"
                                                             << "A:10"
                                                             << "a:10:d1"
                                                             << "A:110"
                                                             << "10"
                                                             << "执行完毕";
        // The trailing colon gives an empty order code. The stock still moves, but no order line
        // is written and D1 is not checked.
        QTest::newRow("receipt: line without source order") << "CGSH"
                                                            << "A:10"
                                                            << "A:5:"
                                                            << "A:105"
                                                            << "0"
                                                            << "正在执行";
        // The test slot creates these goods itself, so their stock starts at 0 and ends at 3
        // instead of 103. A code shortened anywhere on the way would miss the stock row or the
        // order line.
        QTest::newRow("receipt: fifteen-character goods code") << "CGSH"
                                                               << "P12345678901234:3"
                                                               << "P12345678901234:3:D1"
                                                               << "P12345678901234:3"
                                                               << "3"
                                                               << "执行完毕";
        // The first line names D1 although no order exists, and the approval must still succeed.
        // Stock falls to 100 - 4 = 96 and 100 - 1.5 = 98.5.
        QTest::newRow("return: stock out, no order touched") << "CGTH"
                                                             << ""
                                                             << "A:4:D1,B:1.5"
                                                             << "A:96,B:98.5"
                                                             << ""
                                                             << "";
        QTest::newRow("delivery: exactly delivered closes the order") << "XSCH"
                                                                      << "A:10,B:5"
                                                                      << "A:10:D1,B:5:D1"
                                                                      << "A:90,B:95"
                                                                      << "10,5"
                                                                      << "执行完毕";
        // Deliveries are not cut back: shsl stays at 12 of 10. A sales order closes when each line
        // served above 0 equals its ordered quantity, so exceeding it keeps the order open just as
        // falling short does.
        QTest::newRow("delivery: over-delivered keeps the order open") << "XSCH"
                                                                       << "A:10"
                                                                       << "A:12:D1"
                                                                       << "A:88"
                                                                       << "12"
                                                                       << "正在执行";
        // B at 0 is left out of the check, and A at 10 of 10 matches, so the order closes with B
        // undelivered.
        QTest::newRow("delivery: one line full, one untouched closes the order") << "XSCH"
                                                                                 << "A:10,B:5"
                                                                                 << "A:10:D1"
                                                                                 << "A:90,B:100"
                                                                                 << "10,0"
                                                                                 << "执行完毕";
        // 4 + 6 = 10 is gathered on the second line, which is then exactly full. The first line
        // stays at 0 and is ignored by the check.
        QTest::newRow("delivery: two lines of one goods go to the newest order line") << "XSCH"
                                                                                      << "A:10,A:10"
                                                                                      << "A:4:D1,A:6:D1"
                                                                                      << "A:90"
                                                                                      << "0,10"
                                                                                      << "执行完毕";
        // Both lines have the same goods, so the stock must add up both: 100 + 2 + 3 = 105. The
        // balance goes the other way, by -50.
        QTest::newRow("sales return: stock in") << "XSTH"
                                                << ""
                                                << "A:2,A:3"
                                                << "A:105"
                                                << ""
                                                << "";
    }
    void tradeDocument_posts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, order);
        QFETCH(QString, lines);
        QFETCH(QString, stock);
        QFETCH(QString, served);
        QFETCH(QString, orderState);
        const TradeKind k = tradeKind(kind);
        Books books;
        // Added for every row, though one row uses it. A new code has no opening stock, in
        // contrast to the 100 of the fixture's goods.
        books.exec("INSERT INTO spda (code, name, lb) VALUES ('P12345678901234', '长编码', '类别档案')");
        // The order has to exist before the approval, which looks for its lines. Return kinds have
        // no order tables, so their rows leave the order empty.
        if (!order.isEmpty())
            addOrder(books, k, order);
        addTradeDocument(books, k, "R1", lines);

        QVERIFY(books.approve(k.header, "R1"));

        // Warehouse 02 is checked beside 01 to catch a posting that ignores the document's
        // warehouse: it must keep its starting stock, 0 for the goods added above and 100 for the
        // others.
        for (const QStringList &s : items(stock)) {
            QCOMPARE(books.stock("01", s[0]), s[1]);
            QCOMPARE(books.stock("02", s[0]), QString(s[0] == "P12345678901234" ? "0" : "100"));
        }
        if (!order.isEmpty()) {
            QCOMPARE(books.text(QStringLiteral("SELECT string_agg(trim_scale(shsl)::text, ',' ORDER BY id) FROM %1")
                                    .arg(k.orderLines)),
                     served);
            QCOMPARE(books.text(QStringLiteral("SELECT zt FROM %1").arg(k.orderHeader)), orderState);
        }
        // Guards the comparison below: if the header total had stayed at 0 and nothing was posted,
        // balance and total would agree and the test would pass for the wrong reason.
        const QString total = books.text(QStringLiteral("SELECT trim_scale(zje) FROM %1").arg(k.header));
        QVERIFY(total != "0");
        // The balance starts at 0, so after one approval it equals the signed total. For the
        // purchase return of 4 and 1.5 at price 10, zje is 55 and ye is -55. trim_scale on both
        // sides keeps trailing zeros from making equal numbers differ as text.
        QCOMPARE(books.text(QStringLiteral("SELECT trim_scale(ye) FROM %1 WHERE code = :p").arg(k.party),
                            {{"p", k.partyCode}}),
                 books.text(QStringLiteral("SELECT trim_scale(%1 * zje) FROM %2").arg(k.balanceSign, k.header)));
    }

    // Posting follows every write of "审核入账" into zt, and nothing else:
    // other updates, or another state, post nothing; a second conditional
    // approval finds no row; writing the state once more posts again.
    void approval_postsOnWritesOfTheState()
    {
        Books books;
        addTradeDocument(books, tradeKind("CGSH"), "R1", "A:5");
        // Writes other columns of the header, including yfje, without touching zt.
        books.exec("UPDATE cgsh001 SET bz = 'x', yfje = 1 WHERE code = 'R1'");
        // Writes zt, but with the state it already has before approval, so the write alone is not
        // what triggers a posting; the value written matters.
        books.exec("UPDATE cgsh001 SET zt = '未审核' WHERE code = 'R1'");
        QCOMPARE(books.stock("01", "A"), QString("100"));

        QVERIFY(books.approve("cgsh001", "R1"));
        // approve() reports whether it found an unapproved row. This second call finds none, which
        // protects the stock from being counted twice: it stays at 105.
        QVERIFY(!books.approve("cgsh001", "R1"));
        QCOMPARE(books.stock("01", "A"), QString("105"));
        QCOMPARE(books.text("SELECT trim_scale(ye) FROM ghsda"), QString("50"));

        // Has no condition on the old state, so it matches the approved row and posts another 5
        // pieces and 50 in value. Callers that approve must therefore test for the unapproved
        // state in the same statement.
        books.exec("UPDATE cgsh001 SET zt = '审核入账' WHERE code = 'R1'");
        QCOMPARE(books.stock("01", "A"), QString("110"));
        QCOMPARE(books.text("SELECT trim_scale(ye) FROM ghsda"), QString("100"));
    }

    // A statement approving several documents posts each of them.
    void approval_severalDocumentsInOneStatement()
    {
        Books books;
        const TradeKind k = tradeKind("CGSH");
        addTradeDocument(books, k, "R1", "A:5");
        addTradeDocument(books, k, "R2", "A:2,B:1");
        addTradeDocument(books, k, "R3", "C:9");
        // One UPDATE hits two rows, so a posting that handled a single row per statement would
        // miss one document. A gets 5 + 2, B gets 1, and the balance is (5 + 2 + 1) * 10 = 80. R3
        // is not named and C stays at 100.
        books.exec("UPDATE cgsh001 SET zt = '审核入账' WHERE code IN ('R1', 'R2')");
        QCOMPARE(books.stock("01", "A"), QString("107"));
        QCOMPARE(books.stock("01", "B"), QString("101"));
        QCOMPARE(books.stock("01", "C"), QString("100"));
        QCOMPARE(books.text("SELECT trim_scale(ye) FROM ghsda"), QString("80"));
    }

    // The cut-back of over-received lines runs over all orders, but only the
    // order of the received line is checked: another order whose line is cut
    // back stays open.
    void orderCutBack_leavesOtherOrdersOpen()
    {
        Books books;
        const TradeKind k = tradeKind("CGSH");
        addOrder(books, k, "A:10");
        books.insert("cgdd001", {{"code", "D2"}, {"kdr", "SYSTEM"}, {"ghs", "G1"}});
        books.exec("INSERT INTO cgdd002 (code, spcode, sl, shsl) VALUES ('D2', 'B', 10, 0)");
        // This write of shsl does check the order, but 6 of 10 is partly served, so D2 stays open.
        books.exec("UPDATE cgdd002 SET shsl = 6 WHERE code = 'D2'");
        // Lowering sl does not write shsl, so neither the cut-back nor the state check runs here.
        // That leaves D2 at 6 served of 4 ordered, a state that a receipt alone would not leave
        // behind.
        books.exec("UPDATE cgdd002 SET sl = 4 WHERE code = 'D2'");  // now over-received, order still open
        QCOMPARE(books.text("SELECT zt FROM cgdd001 WHERE code = 'D2'"), QString("正在执行"));

        addTradeDocument(books, k, "R1", "A:3:D1");
        QVERIFY(books.approve("cgsh001", "R1"));

        // The receipt for D1 also cuts D2 from 6 to 4. A check of D2 at 4 of 4 would close it, so
        // the open state below proves that no check took place. D1 itself is open at 3 of 10.
        QCOMPARE(books.text("SELECT trim_scale(shsl) FROM cgdd002 WHERE code = 'D2'"), QString("4"));
        QCOMPARE(books.text("SELECT zt FROM cgdd001 WHERE code = 'D2'"), QString("正在执行"));
        QCOMPARE(books.text("SELECT zt FROM cgdd001 WHERE code = 'D1'"), QString("正在执行"));
    }

    // The order states after one approval serving lines of two orders: D1
    // (A:10, B:5) and D2 (A:4, C:6). Every order with a line the approval
    // wrote is checked, including a line it left at 0; an order it did not
    // touch stays open even with nothing served.
    void orderState_perApproval_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lines");   // lines of the document
        QTest::addColumn<QString>("served");  // shsl of D1's lines, then D2's, in id order
        QTest::addColumn<QString>("states");  // zt of D1, D2

        // 4 + 6 + 1 = 11 is cut back to 10 and B stays at 0, so D1 is done. D2 is not named and
        // stays open.
        QTest::newRow("receipt: several lines of one order line") << "CGSH"
                                                                  << "A:4:D1,A:6:D1,A:1:D1"
                                                                  << "10,0,0,0"
                                                                  << "执行完毕,正在执行";
        // One partly served line on each side keeps both open: B at 2 of 5 in D1, A at 3 of 4 in
        // D2, although each order also has a complete line.
        QTest::newRow("receipt: lines of two orders") << "CGSH"
                                                      << "A:10:D1,B:2:D1,A:3:D2,C:6:D2"
                                                      << "10,2,3,6"
                                                      << "正在执行,正在执行";
        // A of D2 receives 5 of 4 and is cut back to 4, which must happen before the states are
        // judged by the final quantities.
        QTest::newRow("receipt: two orders done at once") << "CGSH"
                                                          << "A:10:D1,B:5:D1,A:5:D2,C:6:D2"
                                                          << "10,5,4,6"
                                                          << "执行完毕,执行完毕";
        // The two orders get different results from one approval: D1 has A at 3 of 10, while D2
        // has C complete and A at 0.
        QTest::newRow("receipt: partial") << "CGSH"
                                          << "A:3:D1,C:6:D2"
                                          << "3,0,0,6"
                                          << "正在执行,执行完毕";
        // Adding 0 still writes shsl of B. D1 is then checked, has no partly served line, and
        // closes with nothing received.
        QTest::newRow("receipt: a quantity of 0 still checks its order") << "CGSH"
                                                                         << "B:0:D1"
                                                                         << "0,0,0,0"
                                                                         << "执行完毕,正在执行";
        // A of D2 stays at 5 of 4, since deliveries are not cut back, and the mismatch keeps D2
        // open even though C is complete.
        QTest::newRow("delivery: lines of two orders") << "XSCH"
                                                       << "A:10:D1,A:5:D2,C:6:D2"
                                                       << "10,0,5,6"
                                                       << "执行完毕,正在执行";
        // 4 + 6 fills A of D1, but B at 2 of 5 keeps D1 open. D2 closes on A at 4 of 4, with C
        // left at 0.
        QTest::newRow("delivery: several lines of one order line") << "XSCH"
                                                                   << "A:4:D1,A:6:D1,B:2:D1,A:4:D2"
                                                                   << "10,2,4,0"
                                                                   << "正在执行,执行完毕";
        // The counterpart of the receipt with quantity 0: the sales check looks at written lines
        // above 0, and here there is none, so D1 stays open.
        QTest::newRow("delivery: a quantity of 0 leaves its order") << "XSCH"
                                                                    << "B:0:D1"
                                                                    << "0,0,0,0"
                                                                    << "正在执行,正在执行";
    }
    void orderState_perApproval()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lines);
        QFETCH(QString, served);
        QFETCH(QString, states);
        const TradeKind k = tradeKind(kind);
        Books books;
        addOrder(books, k, "A:10,B:5");
        // addOrder has the code D1 built in, so the second order is inserted directly. Its lines
        // leave out price and amount, which the served quantities and states do not depend on.
        books.insert(k.orderHeader, {{"code", "D2"}, {"kdr", "SYSTEM"}, {k.partyColumn, k.partyCode}});
        books.exec(QStringLiteral("INSERT INTO %1 (code, spcode, sl) VALUES ('D2', 'A', 4), ('D2', 'C', 6)")
                       .arg(k.orderLines));
        addTradeDocument(books, k, "R1", lines);

        QVERIFY(books.approve(k.header, "R1"));

        // Sorting by code before id puts D1's two lines first, whatever order the rows were
        // inserted in. The list has four numbers, such as "10,2,3,6".
        QCOMPARE(books.text(QStringLiteral("SELECT string_agg(trim_scale(shsl)::text, ',' ORDER BY code, id) FROM %1")
                                .arg(k.orderLines)),
                 served);
        QCOMPARE(books.text(QStringLiteral("SELECT string_agg(zt, ',' ORDER BY code) FROM %1").arg(k.orderHeader)),
                 states);
    }

    // Only an update that writes shsl checks the order state, whether or not
    // the value changes: an order with nothing served has no partly served
    // line, so a check would close it.
    void orderState_followsWritesOfServedQuantity_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("purchase order") << "CGSH";
        QTest::newRow("sales order") << "XSCH";
    }
    void orderState_followsWritesOfServedQuantity()
    {
        QFETCH(QString, kind);
        const TradeKind k = tradeKind(kind);
        Books books;
        addOrder(books, k, "A:10,B:5");
        const QString state = QStringLiteral("SELECT zt FROM %1").arg(k.orderHeader);

        // Changes price and amount of the order lines but not shsl. A check would close the
        // purchase order at once, as nothing is served, so the open state shows that none ran.
        books.exec(QStringLiteral("UPDATE %1 SET dj = 11, je = sl * 11 WHERE code = 'D1'").arg(k.orderLines));
        QCOMPARE(books.text(state), QString("正在执行"));

        // Written unchanged: the purchase order is checked and, with no line
        // partly served, closes; the sales order checks only lines above 0.
        books.exec(QStringLiteral("UPDATE %1 SET shsl = shsl WHERE code = 'D1'").arg(k.orderLines));
        QCOMPARE(books.text(state), QString(kind == "CGSH" ? "执行完毕" : "正在执行"));
    }

    // An approval whose posting fails changes nothing: not the state, nor the
    // stock, order progress or balance posted before the failing step.
    void failingApproval_changesNothing()
    {
        Books books;
        const TradeKind k = tradeKind("CGSH");
        addOrder(books, k, "A:10");
        // Fills the stock of B so far that adding 1 no longer fits the column. A has room, so the
        // failure comes from line B and leaves a chance for A's changes to be wrongly kept.
        books.exec("UPDATE spkcda SET kcsl = 9999999999999999 WHERE ckcode = '01' AND spcode = 'B'");
        addTradeDocument(books, k, "R1", "A:5:D1,B:1");

        // Same condition on the old state as a normal approval, but run through failingState to
        // get the SQLSTATE. 22003 is PostgreSQL's code for a numeric value out of range; another
        // code would mean the approval failed for a different reason.
        QCOMPARE(books.failingState("UPDATE cgsh001 SET zt = '审核入账' WHERE code = 'R1' AND zt = '未审核'"),
                 QString("22003"));

        QCOMPARE(books.text("SELECT zt FROM cgsh001"), QString("未审核"));
        QCOMPARE(books.stock("01", "A"), QString("100"));
        QCOMPARE(books.text("SELECT trim_scale(shsl) FROM cgdd002"), QString("0"));
        QCOMPARE(books.text("SELECT trim_scale(ye) FROM ghsda"), QString("0"));
    }

    // Approving a payment (collection) settles the documents its lines name
    // and lowers the party's balance; at a balance of 0 or less every document
    // of the party counts as settled. Documents R1 (approved, 100) and R2 (not
    // approved, 40); the party's balance is 100.
    void settlement_posts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("payments");  // "R1:30;R1:20": two payments of one line each
        QTest::addColumn<QString>("settled");   // yfje of R1, R2
        QTest::addColumn<QString>("balance");
        // Each payment line ends up with what the other lines paid on the same document, that is
        // the document's settled sum less the line's own amount.
        QTest::addColumn<QString>("lineSettled");  // yfje of the payment lines, in id order

        // Payments and collections must behave alike, so both kinds get the same rows and the same
        // expected numbers.
        for (const char *kind : {"CGFK", "XSSK"}) {
            QTest::addRow("%s: part of a document", kind) << QString(kind) << "R1:30"
                                                          << "30,0"
                                                          << "70"
                                                          << "0";
            // R1 is settled at 30 + 20 = 50. The line of 30 then shows 50 - 30 = 20 and the later
            // line of 20 shows 50 - 20 = 30, so approving the second payment must rewrite the line
            // of the first.
            QTest::addRow("%s: a second payment updates the earlier line", kind) << QString(kind) << "R1:30;R1:20"
                                                                                 << "50,0"
                                                                                 << "50"
                                                                                 << "20,30";
            // Same amounts within one payment: the result must not depend on whether the lines
            // share a header.
            QTest::addRow("%s: two lines for one document", kind) << QString(kind) << "R1:30,R1:20"
                                                                  << "50,0"
                                                                  << "50"
                                                                  << "20,30";
            // 100 - 100 = 0 already counts as settled. R2 gets its full 40 although no line names
            // it and it is not approved.
            QTest::addRow("%s: balance exactly 0 settles every document", kind) << QString(kind) << "R1:100"
                                                                                << "100,40"
                                                                                << "0"
                                                                                << "0";
            // 60 + 50 = 110 takes the balance to -10. The full totals 100 and 40 then replace the
            // paid sums 60 and 50.
            QTest::addRow("%s: balance below 0 settles every document", kind) << QString(kind) << "R1:60,R2:50"
                                                                              << "100,40"
                                                                              << "-10"
                                                                              << "0,0";
            // No document R9 exists, so nothing is settled, yet the balance still falls by the 30
            // paid. The approval must not fail on the unknown code.
            QTest::addRow("%s: line naming no document", kind) << QString(kind) << "R9:30"
                                                               << "0,0"
                                                               << "70"
                                                               << "0";
        }
    }
    void settlement_posts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, payments);
        QFETCH(QString, settled);
        QFETCH(QString, balance);
        QFETCH(QString, lineSettled);
        const bool purchase = kind == "CGFK";
        const TradeKind doc = tradeKind(purchase ? "CGSH" : "XSCH");
        const QString header = purchase ? "cgfk001" : "xssk001";
        const QString lines = purchase ? "cgfk002" : "xssk002";
        Books books;
        // At price 10 the quantities give totals of 100 and 40. Approving R1 alone sets the
        // balance to 100, so R2 can show whether an unapproved document is settled.
        addTradeDocument(books, doc, "R1", "A:10");
        addTradeDocument(books, doc, "R2", "A:4");
        QVERIFY(books.approve(doc.header, "R1"));

        int n = 0;
        // Each payment is approved before the next one is inserted. The second approval therefore
        // meets a line that is already posted, which the row with two payments relies on.
        for (const QString &payment : payments.split(';')) {
            const QString code = QStringLiteral("P%1").arg(++n);
            books.insert(header, {{"code", code}, {"kdr", "SYSTEM"}, {doc.partyColumn, doc.partyCode}});
            for (const QStringList &l : items(payment))
                books.exec(QStringLiteral("INSERT INTO %1 (code, cgdh, yfje, fkje) VALUES (:code, :doc, 0, :amount)")
                               .arg(lines),
                           {{"code", code}, {"doc", l[0]}, {"amount", l[1]}});
            // The test fills in the payment total itself, before the approval. In the subquery,
            // code and fkje mean the columns of the line table, as the inner table takes
            // precedence over the header being updated.
            books.exec(QStringLiteral("UPDATE %1 SET fkje = (SELECT sum(fkje) FROM %2 WHERE code = :code)"
                                      " WHERE code = :code")
                           .arg(header, lines),
                       {{"code", code}});
            QVERIFY(books.approve(header, code));
        }

        QCOMPARE(
            books.text(
                QStringLiteral("SELECT string_agg(trim_scale(yfje)::text, ',' ORDER BY code) FROM %1").arg(doc.header)),
            settled);
        QCOMPARE(books.text(QStringLiteral("SELECT trim_scale(ye) FROM %1").arg(doc.party)), balance);
        // string_agg skips NULL values, so a line left at NULL would drop out of the list
        // unnoticed. coalesce puts the word NULL in its place and makes the comparison fail.
        QCOMPARE(books.text(QStringLiteral("SELECT string_agg(coalesce(trim_scale(yfje)::text, 'NULL'), ','"
                                           " ORDER BY id) FROM %1")
                                .arg(lines)),
                 lineSettled);
    }

    // The header total follows the lines' amounts on insert and update; a
    // deleted line leaves it until the next insert or amount change.
    void headerTotal_followsLines_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("lines");
        for (const auto &[h, l] : {std::pair{"cgdd001", "cgdd002"},
                                   {"cgsh001", "cgsh002"},
                                   {"cgth001", "cgth002"},
                                   {"xsdd001", "xsdd002"},
                                   {"xsch001", "xsch002"},
                                   {"xsth001", "xsth002"}})
            QTest::newRow(h) << QString(h) << QString(l);
    }
    void headerTotal_followsLines()
    {
        QFETCH(QString, header);
        QFETCH(QString, lines);
        Books books;
        // Two headers are needed to show that a line changes the total of its own document and not
        // that of the other.
        books.insert(header, {{"code", "H1"}});
        books.insert(header, {{"code", "H2"}});
        const QString total = QStringLiteral("SELECT trim_scale(zje) FROM %1 WHERE code = :code").arg(header);
        const QString addLine =
            QStringLiteral("INSERT INTO %1 (code, spcode, sl, je) VALUES (:code, 'A', 1, :je)").arg(lines);

        books.exec(addLine, {{"code", "H1"}, {"je", "10.5"}});
        books.exec(addLine, {{"code", "H1"}, {"je", "20"}});
        books.exec(addLine, {{"code", "H2"}, {"je", "7"}});
        QCOMPARE(books.text(total, {{"code", "H1"}}), QString("30.5"));
        QCOMPARE(books.text(total, {{"code", "H2"}}), QString("7"));

        // Matches the single line of 20, so H1 becomes 10.5 + 1 = 11.5.
        books.exec(QStringLiteral("UPDATE %1 SET je = 1 WHERE code = 'H1' AND je = 20").arg(lines));
        QCOMPARE(books.text(total, {{"code", "H1"}}), QString("11.5"));

        // The remaining line adds up to 10.5, but the total stays at 11.5, since a delete does not
        // recompute it.
        books.exec(QStringLiteral("DELETE FROM %1 WHERE code = 'H1' AND je = 1").arg(lines));
        QCOMPARE(books.text(total, {{"code", "H1"}}), QString("11.5"));
        // The insert sums the lines that exist now: 10.5 + 2 = 12.5. Adding the new amount to the
        // stale total would give 13.5, so this tells a full sum from a running one.
        books.exec(addLine, {{"code", "H1"}, {"je", "2"}});
        QCOMPARE(books.text(total, {{"code", "H1"}}), QString("12.5"));

        // A line moved to another document counts there.
        books.exec(QStringLiteral("UPDATE %1 SET code = 'H2' WHERE code = 'H1' AND je = 2").arg(lines));
        // H2 now has 7 + 2 = 9, although the statement changed the line's code and not its amount.
        QCOMPARE(books.text(total, {{"code", "H2"}}), QString("9"));

        // Lines copied into two documents by one statement (a pull): each sums its own lines.
        books.exec(QStringLiteral("INSERT INTO %1 (code, spcode, sl, je)"
                                  " SELECT c, 'B', 1, 1.25 FROM (VALUES ('H1'), ('H2'), ('H2')) v(c)")
                       .arg(lines));
        // H1 holds 10.5 + 1.25, which also shows that the moved line of 2 no longer counts there.
        // H2 is listed twice in the statement and holds 7 + 2 + 1.25 + 1.25 = 11.5.
        QCOMPARE(books.text(total, {{"code", "H1"}}), QString("11.75"));
        QCOMPARE(books.text(total, {{"code", "H2"}}), QString("11.5"));
    }
};

// Runs the slots with a core application and no window system. The class with Q_OBJECT is defined
// in a .cpp file, so the generated moc code has to be included below it.
QTEST_GUILESS_MAIN(TestPostingTrade)
#include "tst_posting_trade.moc"
