#include <utility>

#include "tst_posting_fixture.h"

// The goods merge: hbspda(code1, code2, czy) moves the lines of code1 to
// code2, deletes code1 and logs the merge, all or nothing.
namespace {

using posting::Books;

// Line tables whose goods codes the merge moves, with their header tables.
const QList<std::pair<QString, QString>> kMovedLines = {
    {"cgdd001", "cgdd002"}, {"cgsh001", "cgsh002"}, {"cgth001", "cgth002"}, {"xsdd001", "xsdd002"},
    {"xsch001", "xsch002"}, {"xsth001", "xsth002"}, {"sprk001", "sprk002"}, {"ckdd001", "ckdd002"},
    {"spzz001", "spzz002"}, {"spcx001", "spcx002"}, {"ckll001", "ckll002"}, {"cktl001", "cktl002"},
    {"syd001", "syd002"},   {"spsj001", "spsj002"}, {{}, "spxs_s"},
};

// One line of goods A in every moved table, a barcode and a component row of A.
void addLinesOfA(const Books &books)
{
    for (const auto &[header, lines] : kMovedLines) {
        if (header.isEmpty()) {
            books.insert(lines, {{"xsid", "X1"}, {"spcode", "A"}, {"sl", 1}});
            continue;
        }
        books.insert(header, {{"code", "H1"}});
        books.insert(lines, {{"code", "H1"}, {"spcode", "A"}});
    }
    books.exec("INSERT INTO sptmda (spcode, barcode) VALUES ('A', '690000000001')");
    books.exec("INSERT INTO zhspda (code, spcode, sl) VALUES ('C', 'A', 2)");
}

// Where goods A and B stand: lines, goods rows, stock rows, barcodes, merge log.
QString state(const Books &books)
{
    QStringList parts;
    for (const auto &pair : kMovedLines)
        parts << books.text(QStringLiteral("SELECT string_agg(spcode, ',' ORDER BY spcode) FROM %1").arg(pair.second));
    parts << books.text("SELECT string_agg(code, ',' ORDER BY code) FROM spda")
          << books.text(
                 "SELECT string_agg(ckcode || '/' || spcode || ':' || trim_scale(kcsl), ','"
                 " ORDER BY ckcode, spcode) FROM spkcda")
          << books.text("SELECT count(*) FROM sptmda") << books.text("SELECT count(*) FROM sphb");
    return parts.join(" | ");
}

}  // namespace

class TestHbspda : public QObject
{
    Q_OBJECT

private slots:
    // Every line of A names B (as stored) afterwards, A goes with its stock rows and
    // barcodes, B's stock is unchanged, components are untouched, and one log
    // row records the merge with the operator and the time; the codes may
    // arrive untyped (bound values) or typed as the varchar parameters.
    void merge_movesLinesAndDeletesGoods_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("untyped values") << "SELECT hbspda(:c1, :c2, :czy)";
        QTest::newRow("varchar values")
            << "SELECT hbspda(CAST(:c1 AS varchar(20)), CAST(:c2 AS varchar(20)), CAST(:czy AS varchar(6)))";
    }
    void merge_movesLinesAndDeletesGoods()
    {
        QFETCH(QString, call);
        Books books;
        addLinesOfA(books);
        books.exec("UPDATE spkcda SET kcsl = 7 WHERE spcode = 'A'");

        books.exec(call, {{"c1", "a "}, {"c2", "b"}, {"czy", "SYSTEM"}});

        for (const auto &pair : kMovedLines)
            QCOMPARE(books.text(QStringLiteral("SELECT string_agg(spcode, ',') FROM %1").arg(pair.second)),
                     QString("B"));
        QCOMPARE(books.text("SELECT count(*) FROM spda WHERE code = 'A'"), QString("0"));
        QCOMPARE(books.text("SELECT count(*) FROM spkcda WHERE spcode = 'A'"), QString("0"));
        QCOMPARE(books.stock("01", "B"), QString("100"));
        QCOMPARE(books.text("SELECT count(*) FROM sptmda"), QString("0"));
        QCOMPARE(books.text("SELECT spcode FROM zhspda"), QString("A"));
        QCOMPARE(books.text("SELECT format('%s %s %s %s', code1, code2, czy, rq > localtimestamp - interval '1 hour')"
                            " FROM sphb"),
                 QString("A B SYSTEM t"));
        QCOMPARE(books.text("SELECT count(*) FROM sphb"), QString("1"));
    }

    // A refused or failing merge reaches the caller as a database error and
    // changes nothing, also when it fails after the lines were moved.
    void merge_refused_data()
    {
        QTest::addColumn<QString>("code1");
        QTest::addColumn<QString>("code2");
        QTest::addColumn<QString>("czy");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<QString>("message");

        QTest::newRow("into itself") << "A"
                                     << "A"
                                     << "SYSTEM"
                                     << "22023"
                                     << "两个商品编码不能相同。";
        QTest::newRow("into itself, other case and blanks") << "a  "
                                                            << "A"
                                                            << "SYSTEM"
                                                            << "22023"
                                                            << "两个商品编码不能相同。";
        QTest::newRow("into missing goods") << "A"
                                            << "Z9"
                                            << "SYSTEM"
                                            << "P0002"
                                            << "Z9";
        QTest::newRow("no code") << "A"
                                 << ""
                                 << "SYSTEM"
                                 << "22023"
                                 << "请输入商品编码。";
        QTest::newRow("log row refused at the end") << "A"
                                                    << "B"
                                                    << "TOOLONG"
                                                    << "23514"
                                                    << "";
    }
    void merge_refused()
    {
        QFETCH(QString, code1);
        QFETCH(QString, code2);
        QFETCH(QString, czy);
        QFETCH(QString, sqlState);
        QFETCH(QString, message);
        Books books;
        addLinesOfA(books);
        const QString before = state(books);

        QSqlQuery q(books.db());
        QVERIFY(q.prepare("SELECT hbspda(:c1, :c2, :czy)"));
        q.bindValue(":c1", code1);
        q.bindValue(":c2", code2);
        q.bindValue(":czy", czy);
        QVERIFY(!q.exec());
        QCOMPARE(q.lastError().nativeErrorCode(), sqlState);
        QVERIFY2(q.lastError().databaseText().contains(message), qPrintable(q.lastError().databaseText()));

        QCOMPARE(state(books), before);
    }
};

QTEST_GUILESS_MAIN(TestHbspda)
#include "tst_hbspda.moc"
