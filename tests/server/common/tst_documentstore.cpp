/*
 * Checks what DocumentStore writes by reading the tables back with plain SQL. Each test creates
 * its own account set, inserts the master data first because headers refer to it, and builds a
 * store from the receipt kind and a context of database, user and working day. SQL sent past the
 * store plays the other workstation or prepares states the store would not produce. Refusals are
 * told apart by the status of WriteResult, and checks that end the program run in a child process.
 */
#include <QtTest>

#include "ChildRun.h"
#include "DocumentFixture.h"
#include "TestDatabase.h"
#include "server/common/DocumentStore.h"

using namespace server;

// The document services against a real account set: numbering, the state
// conditions of every write, and line writes by id.
class TestDocumentStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first and then the slot of the same name once per row, so each
    // row here gets a new account set.
    void newCode_data();
    void newCode();
    void createDocument_clash();
    void writes_refusedOnceApproved_data();
    void writes_refusedOnceApproved();
    void approve_recomputesTotal();
    void saveHeader_writesOnlyEditedColumns();
    void lines_writtenById();
    void lookUpTypedCode_data();
    void lookUpTypedCode();
    void putHeader_protectedNameStopsUnderTest_data();
    void putHeader_protectedNameStopsUnderTest();
};

namespace {

// The one kind these tests use; its headers are in cgsh001 and its lines in cgsh002. The name must
// be a known kind, as the result is used directly.
const DocumentKind &receipt() { return *findDocumentKind(QStringLiteral("Tcgrkd")); }

// The user given here ends up in kdr when a document is created and in shr when it is approved;
// the day goes to kdrq and shrq. The context works on the set's own database, so the set has to
// outlive the store.
DocumentContext contextOf(const testsupport::AccountSet &set, QDate day = QDate(2026, 3, 1))
{
    return {set.db(), QStringLiteral("SYSTEM"), day};
}

// Writes a header without going through the store, so a test can choose its number, time and
// state. Supplier G01, warehouse C01 and Y01 come from the master data, which has to be inserted
// first.
void insertHeader(testsupport::AccountSet &set, const QString &code, const QString &day,
                  const QString &state = QStringLiteral("未审核"))
{
    set.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr, zt, ghs, ck, ywy) "
                            "VALUES (:code, :day, 'SYSTEM', :zt, 'G01', 'C01', 'Y01')"),
             {{"code", code}, {"day", day}, {"zt", state}});
}

}  // namespace

// A number is the working day as yyyyMMdd followed by three digits. Each existing document is
// given as its number and its time, joined by @.
void TestDocumentStore::newCode_data()
{
    QTest::addColumn<QStringList>("existing");  // "code@yyyy-MM-dd hh:mm"
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first of the day") << QStringList() << "2026-03-01"
                                      << "20260301001";
    // A document of 23:59 still belongs to the day. If only midnight were compared it would be
    // missed, and 001 would be given out twice.
    QTest::newRow("second of the day, late hour counted") << QStringList{"20260301001@2026-03-01 23:59"} << "2026-03-01"
                                                          << "20260301002";
    // Two documents exist, but counting them and adding one would give 003, which is taken. The
    // gap at 002 is not filled either.
    QTest::newRow("deleted middle number")
        << QStringList{"20260301001@2026-03-01 00:00", "20260301003@2026-03-01 00:00"} << "2026-03-01"
        << "20260301004";
    QTest::newRow("other day not counted") << QStringList{"20260228001@2026-02-28 10:00"} << "2026-03-01"
                                           << "20260301001";
    // The day comes from the context: a date far from today shows that the computer's clock plays
    // no part.
    QTest::newRow("working day, not the clock") << QStringList() << "2031-12-31"
                                                << "20311231001";
}

void TestDocumentStore::newCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, day);
    QFETCH(QString, expected);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    for (const QString &e : existing) {
        const QStringList parts = e.split(u'@');
        insertHeader(set, parts[0], parts[1]);
    }
    DocumentStore store(receipt(), contextOf(set, QDate::fromString(day, Qt::ISODate)));
    QString code;
    // createDocument both chooses the number and inserts the header; the number comes back through
    // the pointer.
    const WriteResult r = store.createDocument(&code);
    QVERIFY2(r, qPrintable(r.error.text()));
    QCOMPARE(code, expected);
    // The time is cut off and the date turned into text, so it can be compared with the day column
    // as it stands. The other columns show the values a new document starts with: its creator,
    // invoice type and unapproved state.
    QSqlQuery row = set.exec(QStringLiteral("SELECT kdrq::date::text, kdr, fplx, zt FROM cgsh001 WHERE code = :c"),
                             {{"c", code}});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), day);
    QCOMPARE(row.value(1).toString(), QStringLiteral("SYSTEM"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("增值税发票"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("未审核"));
}

// The thousandth document of a day carries into the next day's digits; two
// workstations computing the same number: the second insert is a clash.
void TestDocumentStore::createDocument_clash()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    // The 999 documents have codes X1 to X999, so it is their date that makes them count for the
    // day. The next number is 20260301000 + 1000 = 20260302000.
    set.exec(
        QStringLiteral("INSERT INTO cgsh001 (code, kdrq, kdr, zt) SELECT 'X' || g, '2026-03-01', 'SYSTEM', "
                       "'未审核' FROM generate_series(1, 999) g"));
    DocumentStore store(receipt(), contextOf(set));
    // newCode returns an optional; value_or turns a missing number into an empty text, which fails
    // the comparison instead of ending the test program.
    QCOMPARE(store.newCode().value_or(QString()), QStringLiteral("20260302000"));

    testsupport::AccountSet other;
    insertDocumentMasterData(other);
    // Prepares the set so that a rival row gets in first whenever the store inserts, which makes
    // the clash certain instead of a matter of timing.
    insertAheadOfEveryInsert(other);
    DocumentStore first(receipt(), contextOf(other));
    QString code;
    const WriteResult r = first.createDocument(&code);
    QCOMPARE(r.status, WriteResult::Duplicate);
    // The number is handed out only on success, so a caller cannot go on with one that belongs to
    // another document.
    QVERIFY(code.isEmpty());
    // The refused insert leaves nothing (the stand-in for the other workstation
    // went with it, being inside the same statement).
    QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM cgsh001")).toInt(), 0);
}

// The texts select the branch in the test below. A text without a branch of its own ends in the
// last one, deleteLine, so a new row needs a new branch.
void TestDocumentStore::writes_refusedOnceApproved_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("approve") << "approve";
    QTest::newRow("delete") << "delete";
    QTest::newRow("renumber") << "renumber";
    QTest::newRow("save header") << "save";
    QTest::newRow("insert line") << "insertLine";
    QTest::newRow("update line") << "updateLine";
    QTest::newRow("delete line") << "deleteLine";
}

// Another workstation approved the document after this one read it: every
// write refuses with Locked and nothing changes.
void TestDocumentStore::writes_refusedOnceApproved()
{
    QFETCH(QString, write);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertHeader(set, QStringLiteral("D1"), QStringLiteral("2026-03-01"));
    set.exec(
        QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) VALUES "
                       "('D1', '1201', '苹果', 2, 10, 20)"));
    // There is a single line in the set, so the query needs no condition. The id is read before
    // approval for the two writes that need an existing line.
    const int lineId = set.scalar(QStringLiteral("SELECT id FROM cgsh002")).toInt();
    DocumentStore store(receipt(), contextOf(set));
    // The approval goes through the same store; what counts is that the state in the database has
    // changed before the next write.
    QVERIFY(store.approve(QStringLiteral("D1")));
    // Taken after the approval, so it covers the approved state and everything posted with it. Any
    // later difference comes from the refused write.
    const QString before = testsupport::fingerprint(set);

    WriteResult r;
    // A second approval has to be refused like the other writes, since approving also posts the
    // total to the supplier's balance.
    if (write == u"approve")
        r = store.approve(QStringLiteral("D1"));
    else if (write == u"delete")
        r = store.deleteDocument(QStringLiteral("D1"));
    else if (write == u"renumber")
        r = store.renumber(QStringLiteral("D1"), QStringLiteral("D2"));
    else if (write == u"save")
        r = store.saveHeader(QStringLiteral("D1"), {{"bz", "x"}});
    else if (write == u"insertLine")
        r = store.writeLine(QStringLiteral("D1"), 0, {{"spcode", "1201"}});
    else if (write == u"updateLine")
        r = store.writeLine(QStringLiteral("D1"), lineId, {{"sl", "3"}});
    else
        r = store.deleteLine(QStringLiteral("D1"), lineId);
    // Locked is distinct from Failed: the statement was not at fault, the document's state was.
    QCOMPARE(r.status, WriteResult::Locked);
    QCOMPARE(testsupport::fingerprint(set), before);
}

// The total trigger does not fire on deletes: approval adds the lines up again
// before the posting trigger reads zje.
void TestDocumentStore::approve_recomputesTotal()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertHeader(set, QStringLiteral("D1"), QStringLiteral("2026-03-01"));
    set.exec(
        QStringLiteral("INSERT INTO cgsh002 (code, spcode, spname, sl, dj, je) VALUES "
                       "('D1', '1201', '苹果', 2, 10, 20), ('D1', '1202', '梨子', 1, 5, 5)"));
    // Deleted by plain SQL, because the store's own deleteLine would bring the total up to date.
    // The header therefore still says 25.00 (20 + 5) while the remaining line is worth 20.
    set.exec(QStringLiteral("DELETE FROM cgsh002 WHERE spcode = '1202'"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("25.00"));
    DocumentStore store(receipt(), contextOf(set));
    QVERIFY(store.approve(QStringLiteral("D1")));
    // Approval corrects the header from 25.00 to 20.00.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("20.00"));
    // The supplier's balance shows which total was posted. 25.0000 here would mean that posting
    // ran before the lines were added up again.
    QCOMPARE(set.scalar(QStringLiteral("SELECT ye FROM ghsda WHERE code = 'G01'")).toString(),
             QStringLiteral("20.0000"));
    // Joining with || gives NULL if one part is NULL, so a missing approver, date or state fails
    // the comparison too.
    QCOMPARE(set.scalar(QStringLiteral("SELECT shr || ' ' || shrq::date || ' ' || zt FROM cgsh001")).toString(),
             QStringLiteral("SYSTEM 2026-03-01 审核入账"));
}

// A header save writes the edited columns only: a total or state written by
// another workstation meanwhile stays.
void TestDocumentStore::saveHeader_writesOnlyEditedColumns()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertHeader(set, QStringLiteral("D1"), QStringLiteral("2026-03-01"));
    // Stands for the other workstation: the store never learns of these values, so saving a
    // complete header would overwrite them.
    set.exec(QStringLiteral("UPDATE cgsh001 SET zje = 99, yfje = 3"));
    DocumentStore store(receipt(), contextOf(set));
    QVERIFY(store.saveHeader(QStringLiteral("D1"), {{"bz", "备注"}, {"ghs", "G02"}}));
    // The two saved columns are new, while the totals and the state are as they were. concat_ws
    // leaves NULL parts out, so a lost value shows up as a shorter text.
    QCOMPARE(set.scalar(QStringLiteral("SELECT concat_ws(' ', ghs, bz, zje, yfje, zt) FROM cgsh001")).toString(),
             QStringLiteral("G02 备注 99.00 3.00 未审核"));
    // The supplier NONE does not exist, and the database rejects the write. This is reported as
    // Failed, not as Locked or Duplicate.
    const WriteResult bad = store.saveHeader(QStringLiteral("D1"), {{"ghs", "NONE"}});
    QCOMPARE(bad.status, WriteResult::Failed);
}

// Lines have no key: two identical lines stay two, and one of them is updated
// or deleted by its id; deleting recomputes the total; unknown goods are not stored.
void TestDocumentStore::lines_writtenById()
{
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    insertHeader(set, QStringLiteral("D1"), QStringLiteral("2026-03-01"));
    DocumentStore store(receipt(), contextOf(set));
    const QVariantMap line{{"spcode", "1201"}, {"spname", "苹果"}, {"sl", "1"}, {"dj", "10"}, {"je", "10"}};
    int first = 0;
    int second = 0;
    // Line id 0 asks for a new line, and the id it was given comes back through the last argument.
    // Any other id updates that line.
    QVERIFY(store.writeLine(QStringLiteral("D1"), 0, line, &first));
    QVERIFY(store.writeLine(QStringLiteral("D1"), 0, line, &second));
    QVERIFY(first != second);
    // Only the named columns change, and only in the second line. The total becomes 10 + 20 =
    // 30.00.
    QVERIFY(store.writeLine(QStringLiteral("D1"), second, {{"sl", "2"}, {"je", "20"}}));
    // Ordering by id puts the lines in the order they were inserted, so the result shows which of
    // the two was changed.
    QCOMPARE(set.scalar(QStringLiteral("SELECT string_agg(sl::text, ',' ORDER BY id) FROM cgsh002")).toString(),
             QStringLiteral("1.00,2.00"));
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("30.00"));
    QVERIFY(store.deleteLine(QStringLiteral("D1"), first));
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("20.00"));
    QVERIFY(store.deleteLine(QStringLiteral("D1"), second));
    // Without any lines the total must be 0.00. A plain SQL sum over no rows is NULL, which would
    // read as an empty text here.
    QCOMPARE(set.scalar(QStringLiteral("SELECT zje FROM cgsh001")).toString(), QStringLiteral("0.00"));
    // NotStored means that the database reported no error but no line was kept. The count below
    // confirms it, as both earlier lines are gone by now.
    QCOMPARE(store.writeLine(QStringLiteral("D1"), 0, {{"spcode", "NOPE"}}).status, WriteResult::NotStored);
    QCOMPARE(set.scalar(QStringLiteral("SELECT count(*) FROM cgsh002")).toInt(), 0);
}

void TestDocumentStore::lookUpTypedCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("expected");  // goods code, empty: none
    QTest::newRow("code") << "1202"
                          << "G01"
                          << "1202";
    // 6901 is the barcode of goods 1201. The document has to store the code, so the lookup returns
    // that and not what was typed.
    QTest::newRow("barcode stores the code") << "6901"
                                             << "G01"
                                             << "1201";
    // A text can be the code of one item and the barcode of another; the code decides.
    QTest::newRow("code wins over a barcode") << "1201"
                                              << "G01"
                                              << "1201";
    QTest::newRow("trailing blanks") << "1202  "
                                     << "G01"
                                     << "1202";
    // Case is ignored in the search, but the result has the spelling of the master data.
    QTest::newRow("case") << "ab1"
                          << "G01"
                          << "AB1";
    // The goods exist but not for supplier G01, so they count as not found.
    QTest::newRow("other supplier's goods") << "2001"
                                            << "G01"
                                            << "";
    QTest::newRow("unknown") << "9999"
                             << "G01"
                             << "";
}

void TestDocumentStore::lookUpTypedCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, supplier);
    QFETCH(QString, expected);
    testsupport::AccountSet set;
    insertDocumentMasterData(set);
    DocumentStore store(receipt(), contextOf(set));
    QSqlError error;
    // The header's supplier limits which goods are found, and its warehouse is passed along with
    // it.
    const QVariantMap goods = store.lookUpTypedCode(typed, {{"ghs", supplier}, {"ck", "C01"}}, &error);
    // Finding nothing is not an error: the rows expecting no goods must also come back with an
    // invalid error. Their map is empty, so its code reads as an empty text and matches.
    QVERIFY2(!error.isValid(), qPrintable(error.text()));
    QCOMPARE(goods.value("code").toString(), expected);
    // The stock is checked for goods 1201 alone, for which the master data holds 7.00.
    if (expected == u"1201")
        QCOMPARE(goods.value("kcsl").toString(), QStringLiteral("7.00"));
}

// A header write naming a column the services keep (state, totals, key) or a
// reserved name is a programmer error: under test it ends the program. The
// check was compiled out of the build the tests run.
void TestDocumentStore::putHeader_protectedNameStopsUnderTest_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("state") << "zt";
    // Written in capitals because SQL ignores case in column names; a check that compared exactly
    // would let ZJE through.
    QTest::newRow("total, other case") << "ZJE";
    QTest::newRow("reserved for the old values") << "old_bz";
}

// The function runs in two processes. The parent starts this program again for the same function
// and data row, and the child makes the forbidden write. If the check works, the child ends inside
// putHeader; if not, it returns normally and the parent sees no crash.
void TestDocumentStore::putHeader_protectedNameStopsUnderTest()
{
    QFETCH(QString, column);
    if (testsupport::isChildRun()) {
        testsupport::AccountSet set;
        insertDocumentMasterData(set);
        insertHeader(set, QStringLiteral("20260301001"), QStringLiteral("2026-03-01"));
        DocumentStore(receipt(), contextOf(set)).putHeader(QStringLiteral("20260301001"), {{column, 1}});
        // Keeps the child from going on to start a child of its own.
        return;
    }
    // Passing the current data tag makes the child repeat just this row, so a crash belongs to
    // this column.
    const testsupport::ChildRun run = testsupport::runInChild(QStringLiteral("putHeader_protectedNameStopsUnderTest"),
                                                              QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY2(run.crashed, qPrintable(run.log));
    // A crash alone could have another cause, such as a failed setup, so the log must also contain
    // the message of the check.
    QVERIFY2(run.log.contains(u"check failed: header write of a"), qPrintable(run.log));
}

// Needs no windows, so this macro creates a QCoreApplication and the tests run without a display.
QTEST_GUILESS_MAIN(TestDocumentStore)
#include "tst_documentstore.moc"
