/*
 * Runs SQL against one account set, built and filled once for the whole class, and checks which
 * statements the tables refuse, which changes spread to dependent rows and how text compares. Most
 * cases are data rows that pair a statement with a SQLSTATE, or a change with a query and the
 * figure it must give. Cases that alter data work inside a transaction that is rolled back, while
 * refused statements run outside one and are judged by a fingerprint of the set taken before and
 * after. All expected counts rest on the base rows, so a row added there can shift the figures of
 * several cases.
 */
#include <memory>

#include "TestDatabase.h"

// Keys, references and text rules of the account-set tables: what the
// database refuses (and that a refused statement changes nothing), what
// follows a header or master row, and how text compares.
namespace {

// A small account set: master data, one document of several kinds naming
// them, and one till sale.
const QStringList kBaseRows = {
    // A new account set starts with its seed rows; these cases build their own.
    "DELETE FROM menu",
    "DELETE FROM CZYDA",
    "DELETE FROM LBDA",
    "DELETE FROM DQDA",
    "DELETE FROM FKFS",
    "DELETE FROM FPLX",
    "DELETE FROM syfkfs",
    "DELETE FROM qx001",
    "INSERT INTO LBDA VALUES (0, '类别档案', NULL), (1, '饮料', 0), (2, 'Drinks', 0)",
    "INSERT INTO DQDA VALUES (0, '地区档案', NULL), (1, '华东', 0)",
    "INSERT INTO GHSDA (code, name, dq) VALUES ('G1', '供货商一', '华东')",
    "INSERT INTO KHDA (code, name, dq) VALUES ('K1', '客户一', '华东')",
    "INSERT INTO CKDA (code, name) VALUES ('C1', '总仓'), ('C2', '分仓')",
    "INSERT INTO BMDA VALUES ('采购部')",
    "INSERT INTO RYDA (code, name, bm) VALUES ('R1', '张三', '采购部')",
    "INSERT INTO CZYDA (czyid, czyname, pass) VALUES ('OP1', '操作员', '')",
    "INSERT INTO menu VALUES ('OP1', '操作员', '商品档案'), ('OP1', '操作员', '采购入库单')",
    "INSERT INTO SPDA (code, name, lb, mainghs) VALUES ('SP1', '可乐', '饮料', 'G1'), ('SP2', '雪碧', '饮料', 'G1')",
    "INSERT INTO SPKCDA (ckcode, spcode, kcsl, kkdl) SELECT c.code, s.code, 0, 0 FROM CKDA c, SPDA s"
    " WHERE NOT EXISTS (SELECT 1 FROM SPKCDA k WHERE k.ckcode = c.code AND k.spcode = s.code)",
    "INSERT INTO QYDA (code, name) VALUES ('MD1', '本店')",
    "INSERT INTO skyda (skyid, skyname) VALUES ('S1', '收银员')",
    "INSERT INTO syfkfs (code, name) VALUES ('01', '现金')",
    "INSERT INTO POSCK VALUES ('C1')",
    "INSERT INTO FPLX VALUES ('普通发票')",
    "INSERT INTO CGDD001 (code, kdr, ghs, ywy) VALUES ('20260101001', 'OP1', 'G1', '张三')",
    "INSERT INTO XSDD001 (code, kdr, kh, ywy) VALUES ('20260101001', 'OP1', 'K1', '张三')",
    "INSERT INTO CGSH001 (code, kdr, ghs, ck, ywy) VALUES ('20260101001', 'OP1', 'G1', 'C1', 'R1')",
    "INSERT INTO CGSH002 (code, spcode, sl, dj, je) VALUES ('20260101001', 'SP1', 1, 2, 2)",
    "INSERT INTO XSCH001 (code, kdr, KH, ck, ywy) VALUES ('20260101001', 'OP1', 'K1', 'C1', 'R1')",
    "INSERT INTO SPRK001 (code, dkr, ck, ywy) VALUES ('20260101001', 'OP1', 'C1', 'R1')",
    "INSERT INTO SYD001 (code, dkr, ck, ywy, lx) VALUES ('20260101001', 'OP1', 'C1', 'R1', '报损')",
    "INSERT INTO SYD002 (code, spcode, sl) VALUES ('20260101001', 'SP2', 1)",
    "INSERT INTO spxs_m (mdid, posid, xsid, skyid, xsje) VALUES ('MD1', '1', '1', 'S1', 3)",
    "INSERT INTO spxs_s (xsid, spcode, dj, sl, je) VALUES ('1', 'SP1', 3, 1, 3)",
    "INSERT INTO syfk (mdid, posid, xsid, fkfsid, fkje) VALUES ('MD1', '1', '1', '01', 3)",
};

// Keeps the list order, which matters because later rows name earlier ones: goods need their
// category and supplier, and documents need their operator, warehouse and salesman.
void runAll(const testsupport::AccountSet &set, const QStringList &statements)
{
    // Outside a transaction each statement stands on its own; inside a RolledBack scope the whole
    // list is undone together.
    for (const QString &sql : statements)
        set.exec(sql);
}

// Work inside a transaction that is rolled back at the end of the scope, so
// the test's one account set keeps its base rows for the next case.
class RolledBack
{
public:
    // Has to be created before the first statement that changes data, since anything run earlier
    // is not covered by the rollback.
    explicit RolledBack(const testsupport::AccountSet &set) : m_db(set.db()) { QVERIFY(m_db.transaction()); }
    // A failing QCOMPARE or QVERIFY returns from the test function, so the rollback sits in the
    // destructor, where it also happens on that early exit.
    ~RolledBack() { m_db.rollback(); }
    // A copy would roll back when it is destroyed and end the transaction while the original scope
    // is still working in it.
    RolledBack(const RolledBack &) = delete;
    RolledBack &operator=(const RolledBack &) = delete;

private:
    // QSqlDatabase is a handle, so this copy refers to the same connection as set.db() and does
    // not open a second one.
    QSqlDatabase m_db;
};

}  // namespace

// Qt Test runs the private slots as test functions; a slot ending in _data fills the table for the
// function of the same name, which then runs once per row.
class TestKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::AccountSet> m_set;

private slots:
    // Runs once before the first test function, so the cost of building an account set is paid a
    // single time.
    void initTestCase()
    {
        m_set = std::make_unique<testsupport::AccountSet>();
        // Deliberately outside RolledBack: these rows must outlast each case, because they are the
        // state every rollback returns to.
        runAll(*m_set, kBaseRows);
    }
    // Runs after the last test function, even when cases have failed, and releases the set there
    // instead of leaving it to the destruction of the test object.
    void cleanupTestCase() { m_set.reset(); }

    // A refused statement fails with its SQLSTATE and changes nothing; an
    // accepted one (empty state) runs.
    void statements_data()
    {
        // One statement per row, though it may insert several records; either all of them are kept
        // or none.
        QTest::addColumn<QString>("sql");
        // The codes are PostgreSQL's: 23505 duplicate key, 23503 broken reference, 23514 failed
        // check, 23502 missing value, 22003 number out of range.
        QTest::addColumn<QString>("state");

        // Duplicate keys; letter case and trailing blanks do not make a new key.
        QTest::newRow("goods code in other case") << "INSERT INTO SPDA (code, name, lb) VALUES ('sp1', 'x', '饮料')"
                                                  << "23505";
        QTest::newRow("goods code with blanks") << "INSERT INTO SPDA (code, name, lb) VALUES ('SP1  ', 'x', '饮料')"
                                                << "23505";
        // The id 3 is free, so only the name can collide: 'DRINKS ' equals the base category
        // 'Drinks'.
        QTest::newRow("category name") << "INSERT INTO LBDA VALUES (3, 'DRINKS ', 0)"
                                       << "23505";
        // Ids 3 and 4 differ, so the clash comes from the two NULL names. An ordinary unique
        // constraint treats NULLs as distinct and would let both in.
        QTest::newRow("two unnamed categories") << "INSERT INTO LBDA VALUES (3, NULL, 0), (4, NULL, 0)"
                                                << "23505";
        // OP2 is a new id; the name alone, already held by OP1, is refused.
        QTest::newRow("operator name") << "INSERT INTO CZYDA (czyid, czyname) VALUES ('OP2', '操作员')"
                                       << "23505";
        QTest::newRow("invoice kind") << "INSERT INTO FPLX VALUES ('普通发票 ')"
                                      << "23505";
        QTest::newRow("receipt number") << "INSERT INTO CGSH001 (code) VALUES ('20260101001')"
                                        << "23505";
        QTest::newRow("order number") << "INSERT INTO XSDD001 (code) VALUES ('20260101001')"
                                      << "23505";
        QTest::newRow("stock document number") << "INSERT INTO SPRK001 (code) VALUES ('20260101001')"
                                               << "23505";
        // Neither receipt has a number, and the two collide with each other. Stock documents are
        // stricter: there a single row without a number already fails with 23502.
        QTest::newRow("two unnumbered receipts") << "INSERT INTO CGTH001 (kdr) VALUES ('OP1'), ('OP1')"
                                                 << "23505";
        // The base rows hold no payment, so the collision is between the two records of this one
        // statement.
        QTest::newRow("payment number twice") << "INSERT INTO CGFK001 (code) VALUES ('1'), ('1')"
                                              << "23505";

        // Master data in use.
        QTest::newRow("category in use") << "DELETE FROM LBDA WHERE lbid = 1"
                                         << "23503";
        // Supplier G1 and customer K1 both refer to the region by its name, not by its id.
        QTest::newRow("region in use") << "DELETE FROM DQDA WHERE dqid = 1"
                                       << "23503";
        QTest::newRow("department in use") << "DELETE FROM BMDA"
                                           << "23503";
        // R1 is referenced in two ways: orders hold the salesman's name, receipts and stock
        // documents hold the code.
        QTest::newRow("salesman in use") << "DELETE FROM RYDA"
                                         << "23503";
        QTest::newRow("supplier in use") << "DELETE FROM GHSDA"
                                         << "23503";
        QTest::newRow("customer in use") << "DELETE FROM KHDA"
                                         << "23503";
        // C1 is named by documents and by the till warehouse table. C2 appears only in stock rows,
        // which is why changes_carried can delete it.
        QTest::newRow("warehouse in use") << "DELETE FROM CKDA WHERE code = 'C1'"
                                          << "23503";
        // The menu rows of an operator would go along with the deletion; it is the documents
        // naming OP1 that prevent it.
        QTest::newRow("creator of documents") << "DELETE FROM CZYDA"
                                              << "23503";
        QTest::newRow("goods of a till sale") << "DELETE FROM SPDA WHERE code = 'SP1'"
                                              << "23503";
        // A till sale line holds on to its goods code: SP1 cannot be re-coded, whereas SP2, which
        // no till sale names, can be and takes its loss line along.
        QTest::newRow("goods of a till sale re-coded") << "UPDATE SPDA SET code = 'SP9' WHERE code = 'SP1'"
                                                       << "23503";
        QTest::newRow("goods of a loss") << "DELETE FROM SPDA WHERE code = 'SP2'"
                                         << "23503";
        // Only deletion is refused here; a new code for the store is carried into the sales, as
        // changes_carried shows.
        QTest::newRow("store of till sales") << "DELETE FROM QYDA"
                                             << "23503";
        QTest::newRow("cashier of till sales") << "DELETE FROM skyda"
                                               << "23503";
        QTest::newRow("till payment method in use") << "DELETE FROM syfkfs"
                                                    << "23503";
        // Sale 2 has no head either, but lines may arrive without one, so the refusal is about the
        // goods.
        QTest::newRow("sale line of unknown goods") << "INSERT INTO spxs_s (xsid, spcode) VALUES ('2', 'NONE')"
                                                    << "23503";
        QTest::newRow("receipt of unknown supplier") << "INSERT INTO CGSH001 (code, ghs) VALUES ('2', 'G9')"
                                                     << "23503";
        // R1 does exist, but as a code. Orders refer to the salesman by name, so a code is unknown
        // to them, while CGSH001 would accept it.
        QTest::newRow("order of unknown salesman") << "INSERT INTO CGDD001 (code, ywy) VALUES ('2', 'R1')"
                                                   << "23503";

        // Values that do not fit, missing values.
        QTest::newRow("code too long") << "INSERT INTO SPDA (code, name, lb) VALUES ('1234567890123456', 'x', '饮料')"
                                       << "23514";
        // The new name has eleven characters and fails a check on its length; it is not cut to
        // fit.
        QTest::newRow("name too long") << "UPDATE RYDA SET name = '一二三四五六七八九十一'"
                                       << "23514";
        // The number overflows the column's own type, hence 22003 and not the 23514 of a failed
        // check.
        QTest::newRow("price too large") << "UPDATE SPDA SET jhj = 1e16"
                                         << "22003";
        QTest::newRow("flag not 0 or 1") << "UPDATE SPDA SET sybz = 2"
                                         << "23514";
        QTest::newRow("goods without name") << "INSERT INTO SPDA (code, lb) VALUES ('SP3', '饮料')"
                                            << "23502";
        // The missing value itself is refused, so one row is enough, unlike the purchase return
        // above, which needs two to fail.
        QTest::newRow("stock document without number") << "INSERT INTO SPRK001 (dkr) VALUES ('OP1')"
                                                       << "23502";
        QTest::newRow("member purchase without card") << "INSERT INTO HYXF (xsid) VALUES ('1')"
                                                      << "23502";

        // Accepted.
        QTest::newRow("same payment method text twice") << "INSERT INTO FKFS VALUES ('现金'), ('现金')"
                                                        << "";
        // The same number already exists in CGSH001; numbers are unique within one header table,
        // not across document kinds.
        QTest::newRow("same number in another kind") << "INSERT INTO CGTH001 (code) VALUES ('20260101001')"
                                                     << "";
        // Store, till and number all equal those of the base sale, so the heads of till sales
        // carry no unique key over these columns.
        QTest::newRow("two till sales with one number")
            << "INSERT INTO spxs_m (mdid, posid, xsid, skyid) VALUES ('MD1', '1', '1', 'S1')"
            << "";
        // References follow the same text rule as keys: 'drinks ' finds the category 'Drinks' and
        // 'g1' finds the supplier 'G1'.
        QTest::newRow("reference in other case")
            << "INSERT INTO SPDA (code, name, lb, mainghs) VALUES ('SP3', 'x', 'drinks ', 'g1')"
            << "";
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, state);
        const testsupport::AccountSet &set = *m_set;
        // An accepted statement changes data, so it runs in a rolled-back scope and returns before
        // the fingerprint check, which applies to refusals only.
        if (state.isEmpty()) {
            RolledBack scope(set);
            set.exec(sql);
            return;
        }
        // Refused statements run on their own, as a program issues them.
        const QString before = testsupport::fingerprint(set);
        // In PostgreSQL an error makes the rest of an open transaction unusable, so the second
        // fingerprint could not be read if this ran inside RolledBack.
        QCOMPARE(set.failingState(sql), state);
        // Matters most for statements with several records, such as the two unnamed categories:
        // the first record must not survive the failure of the second.
        QCOMPARE(testsupport::fingerprint(set), before);
    }

    // Every document kind: a header gets its initial state, and its lines
    // follow it when it is renumbered or deleted.
    void document_lines_follow_header_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("state");
        // Each kind is the common prefix of its header table (001) and line table (002). These
        // start as "未审核", the state from which the posting tests' approve() takes a document.
        for (const char *kind : {"CGSH", "CGTH", "XSCH", "XSTH", "CGFK", "XSSK", "CKDD", "SPRK", "CKLL", "CKTL", "SYD",
                                 "SPZZ", "SPCX", "KCGZ", "SPSJ"})
            QTest::newRow(kind) << kind << "未审核";
        // Orders are entered as already running, so their initial state differs from that of the
        // other kinds.
        QTest::newRow("CGDD") << "CGDD"
                              << "正在执行";
        QTest::newRow("XSDD") << "XSDD"
                              << "正在执行";
    }
    void document_lines_follow_header()
    {
        QFETCH(QString, kind);
        QFETCH(QString, state);
        const testsupport::AccountSet &set = *m_set;
        RolledBack scope(set);
        const QString head = kind + "001", lines = kind + "002";
        // Payments and collections settle other documents, so their lines hold a document number
        // and an amount where the other kinds hold goods.
        const bool settlement = kind == "CGFK" || kind == "XSSK";
        const QString line = settlement ? "INSERT INTO %1 (code, cgdh, fkje) VALUES ('D1', '20260101001', 1)"
                                        : "INSERT INTO %1 (code, spcode, spname) VALUES ('D1', 'SP2', '雪碧')";
        // Only the number is given, so the state read back below has to come from the table
        // itself.
        set.exec(QString("INSERT INTO %1 (code) VALUES ('D1')").arg(head));
        set.exec(line.arg(lines));
        // The same line twice is allowed, and two lines show that all of them follow the header,
        // not just one.
        set.exec(line.arg(lines));
        QCOMPARE(set.scalar(QString("SELECT zt FROM %1 WHERE code = 'D1'").arg(head)).toString(), state);

        set.exec(QString("UPDATE %1 SET code = 'D2' WHERE code = 'D1'").arg(head));
        QCOMPARE(set.scalar(QString("SELECT count(*) FROM %1 WHERE code = 'D2'").arg(lines)).toInt(), 2);
        // Together with the count above this tells a move from a copy: two lines under D2 and none
        // left under D1.
        QCOMPARE(set.scalar(QString("SELECT count(*) FROM %1 WHERE code = 'D1'").arg(lines)).toInt(), 0);

        set.exec(QString("DELETE FROM %1 WHERE code = 'D2'").arg(head));
        // Looks for both numbers, so that a line left under the old one would be noticed too.
        QCOMPARE(set.scalar(QString("SELECT count(*) FROM %1 WHERE code IN ('D1', 'D2')").arg(lines)).toInt(), 0);
    }

    // Rows that belong to a master row go with it; renames and code changes
    // are carried into every referencing row.
    void changes_carried_data()
    {
        // The setup statements run in the same transaction as the change and are undone with it.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("check");
        // Where the check adds up several counts, one table that fails to follow already makes the
        // sum too small.
        QTest::addColumn<int>("expected");

        // A second operator is needed because OP1 is named by documents and cannot be deleted.
        QTest::newRow("operator deleted with rights")
            << QStringList{"INSERT INTO CZYDA (czyid, czyname) VALUES ('OP2', '收款员')",
                           "INSERT INTO menu VALUES ('OP2', '收款员', '商品档案')"}
            << "DELETE FROM CZYDA WHERE czyid = 'OP2'"
            << "SELECT count(*) FROM menu WHERE czyid = 'OP2'" << 0;
        // Two menu rows, one receipt and one stock document of OP1 make 4.
        QTest::newRow("operator renumbered") << QStringList{} << "UPDATE CZYDA SET czyid = 'OP9' WHERE czyid = 'OP1'"
                                             << "SELECT (SELECT count(*) FROM menu WHERE czyid = 'OP9') + (SELECT "
                                                "count(*) FROM CGSH001 WHERE kdr = 'OP9')"
                                                " + (SELECT count(*) FROM SPRK001 WHERE dkr = 'OP9')"
                                             << 4;
        QTest::newRow("warehouse deleted with stock rows") << QStringList{} << "DELETE FROM CKDA WHERE code = 'C2'"
                                                           << "SELECT count(*) FROM SPKCDA WHERE ckcode = 'C2'" << 0;
        // C1 has stock rows for SP1 and SP2, plus one purchase receipt and one sales delivery: 2 +
        // 1 + 1 = 4.
        QTest::newRow("warehouse recoded") << QStringList{} << "UPDATE CKDA SET code = 'C9' WHERE code = 'C1'"
                                           << "SELECT (SELECT count(*) FROM SPKCDA WHERE ckcode = 'C9') + (SELECT "
                                              "count(*) FROM CGSH001 WHERE ck = 'C9')"
                                              " + (SELECT count(*) FROM XSCH001 WHERE ck = 'C9')"
                                           << 4;
        // The base rows contain no barcodes, so the count needs no condition: 0 means both
        // barcodes of SP3 are gone.
        QTest::newRow("goods deleted with barcodes")
            << QStringList{"INSERT INTO SPDA (code, name, lb) VALUES ('SP3', '芬达', '饮料')",
                           "INSERT INTO SPTMDA (spcode, barcode) VALUES ('SP3', '690001'), ('SP3', '690002')"}
            << "DELETE FROM SPDA WHERE code = 'SP3'"
            << "SELECT count(*) FROM SPTMDA" << 0;
        // Uses SP2 because SP1 is held by a till sale. One barcode and one loss line make 2.
        QTest::newRow("goods recoded") << QStringList{"INSERT INTO SPTMDA (spcode, barcode) VALUES ('SP2', '690003')"}
                                       << "UPDATE SPDA SET code = 'SP8' WHERE code = 'SP2'"
                                       << "SELECT (SELECT count(*) FROM SPTMDA WHERE spcode = 'SP8') + (SELECT "
                                          "count(*) FROM SYD002 WHERE spcode = 'SP8')"
                                       << 2;
        QTest::newRow("category renamed") << QStringList{} << "UPDATE LBDA SET lbname = '软饮料' WHERE lbid = 1"
                                          << "SELECT count(*) FROM SPDA WHERE lb = '软饮料'" << 2;
        QTest::newRow("region renamed")
            << QStringList{} << "UPDATE DQDA SET dqname = '华南' WHERE dqid = 1"
            << "SELECT (SELECT count(*) FROM GHSDA WHERE dq = '华南') + (SELECT count(*) FROM KHDA WHERE dq = '华南')"
            << 2;
        QTest::newRow("department renamed") << QStringList{} << "UPDATE BMDA SET bmname = '销售部'"
                                            << "SELECT count(*) FROM RYDA WHERE bm = '销售部'" << 1;
        // Covers the orders, which hold the salesman's name; the next case covers the documents
        // that hold the code.
        QTest::newRow("salesman renamed") << QStringList{} << "UPDATE RYDA SET name = '李四'"
                                          << "SELECT (SELECT count(*) FROM CGDD001 WHERE ywy = '李四') + (SELECT "
                                             "count(*) FROM XSDD001 WHERE ywy = '李四')"
                                          << 2;
        QTest::newRow("salesman recoded")
            << QStringList{} << "UPDATE RYDA SET code = 'R9'"
            << "SELECT (SELECT count(*) FROM CGSH001 WHERE ywy = 'R9') + (SELECT count(*) FROM XSCH001 WHERE ywy = "
               "'R9')"
               " + (SELECT count(*) FROM SPRK001 WHERE ywy = 'R9') + (SELECT count(*) FROM SYD001 WHERE ywy = 'R9')"
            << 4;
        // G1 is the main supplier of both goods and is named by one order and one receipt: 2 + 1 +
        // 1 = 4.
        QTest::newRow("supplier recoded") << QStringList{} << "UPDATE GHSDA SET code = 'G9'"
                                          << "SELECT (SELECT count(*) FROM SPDA WHERE mainghs = 'G9') + (SELECT "
                                             "count(*) FROM CGDD001 WHERE ghs = 'G9')"
                                             " + (SELECT count(*) FROM CGSH001 WHERE ghs = 'G9')"
                                          << 4;
        QTest::newRow("customer recoded")
            << QStringList{} << "UPDATE KHDA SET code = 'K9'"
            << "SELECT (SELECT count(*) FROM XSDD001 WHERE kh = 'K9') + (SELECT count(*) FROM XSCH001 WHERE kh = 'K9')"
            << 2;
        // Three codes change in turn, two in the setup and the last as the change. One sale head
        // and one payment row must each carry both of their new codes, giving 2.
        QTest::newRow("store, cashier and payment method recoded")
            << QStringList{"UPDATE QYDA SET code = 'MD9'", "UPDATE skyda SET skyid = 'S9'"}
            << "UPDATE syfkfs SET code = '09'"
            << "SELECT (SELECT count(*) FROM spxs_m WHERE mdid = 'MD9' AND skyid = 'S9')"
               " + (SELECT count(*) FROM syfk WHERE mdid = 'MD9' AND fkfsid = '09')"
            << 2;
        QTest::newRow("day promotion deleted with lines")
            << QStringList{"INSERT INTO rcx_m (code) VALUES (7)",
                           "INSERT INTO rcx_s (code, spcode) VALUES (7, 1), (7, 2)"}
            << "DELETE FROM rcx_m"
            << "SELECT count(*) FROM rcx_s" << 0;
    }
    void changes_carried()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, change);
        QFETCH(QString, check);
        QFETCH(int, expected);
        const testsupport::AccountSet &set = *m_set;
        RolledBack scope(set);
        // Comes after the scope is opened, so that the setup rows are rolled back as well.
        runAll(set, setup);
        set.exec(change);
        QCOMPARE(set.scalar(check).toInt(), expected);
    }

    // Text compares as the shop expects: letter case and trailing blanks do
    // not count, LIKE ignores case, Chinese names sort by pinyin.
    void text_rules()
    {
        const testsupport::AccountSet &set = *m_set;
        RolledBack scope(set);
        // Both categories are spelled unlike the stored 'Drinks', yet count as references to it.
        set.exec("INSERT INTO SPDA (code, name, lb) VALUES ('AB1  ', 'Coca Cola', 'drinks'), ('ab2', 'x', 'DRINKS')");
        // The search ignores case; the code comes back in the case it was entered, without its
        // trailing blanks.
        QCOMPARE(set.scalar("SELECT code FROM SPDA WHERE code = 'ab1'").toString(), QString("AB1"));
        // The empty ESCAPE turns off the escape character, so a backslash in the pattern would be
        // plain text; % still works as a wildcard.
        QCOMPARE(set.scalar("SELECT count(*) FROM SPDA WHERE name LIKE :p ESCAPE ''", {{"p", "coca%"}}).toInt(), 1);
        // Four goods fall into two groups: two under '饮料', and 'drinks' together with 'DRINKS'.
        QCOMPARE(set.scalar("SELECT count(*) FROM (SELECT lb FROM SPDA GROUP BY lb) g").toInt(), 2);

        set.exec("UPDATE LBDA SET lbname = 'Soft  ' WHERE lbid = 2");
        // The rename reaches both goods although neither spelled the old name exactly, and 'soft'
        // matches 'Soft  '.
        QCOMPARE(set.scalar("SELECT count(*) FROM SPDA WHERE lb = 'soft'").toInt(), 2);

        set.exec("INSERT INTO RYDA (code, name) VALUES ('R2', '王五'), ('R3', '阿明'), ('R4', '李四')");
        QSqlQuery q = set.exec("SELECT name FROM RYDA ORDER BY name");
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        // By pinyin the order is a, li, wang, zhang. Sorting by Unicode value would give exactly
        // the reverse, so this list does tell the two apart.
        QCOMPARE(names, (QStringList{"阿明", "李四", "王五", "张三"}));
    }

    // An operator inserted without a password gets the template's initial
    // password, stored as a bcrypt hash.
    void initial_password_is_a_hash()
    {
        const testsupport::AccountSet &set = *m_set;
        RolledBack scope(set);
        set.exec("INSERT INTO CZYDA (czyid, czyname) VALUES ('OP2', '新人'), ('OP3', '新人二')");
        // bool_and holds only if both new operators pass; with no rows it gives NULL, which
        // toBool() turns into false.
        const QString check = "SELECT bool_and(%1) FROM CZYDA WHERE czyid IN ('OP2', 'OP3')";
        // A bcrypt hash of the 2a kind is 60 characters long, prefix and salt included.
        QVERIFY(set.scalar(check.arg("pass LIKE '$2a$%' AND length(pass) = 60")).toBool());
        // crypt() takes the salt from the stored hash, so hashing the right password again yields
        // the same text.
        QVERIFY(set.scalar(check.arg("crypt('changeme', pass) = pass")).toBool());
    }
};

QTEST_GUILESS_MAIN(TestKeys)
#include "tst_keys.moc"
