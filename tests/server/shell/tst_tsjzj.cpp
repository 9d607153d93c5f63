// The data carry-over: the ticked kinds move whole (heads and lines, ids kept)
// for the days chosen, the last day taken whole; one kind fails alone; a save
// from another workstation is never lost; a number the archive holds already
// stops the run before anything moves; archived documents stay in the views.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "server/common/AppContext.h"
#include "server/shell/Tsjzj.h"

using testsupport::AccountSetFixture;
using testsupport::MessageRecorder;

namespace {
const QString Success = QStringLiteral("数据转结成功.");

struct CarryOver
{
    AccountSetFixture fx;
    AppContext context;
    MessageRecorder messages;
    Tsjzj window{context};

    CarryOver()
    {
        fx.addOperator(QStringLiteral("A01"), QStringLiteral("pw"), {QStringLiteral("数据转结")});
        fx.logIn(context, QStringLiteral("A01"));
        setRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
    }
    void setRange(QDate first, QDate last)
    {
        window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(first);
        window.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(last);
    }
    void tick(const QString &prefix)
    {
        for (const Tsjzj::Kind &kind : Tsjzj::kinds())
            if (kind.prefix == prefix)
                window.findChild<QCheckBox *>(kind.checkBox)->setChecked(true);
    }
    // A document of `lines` lines; unapproved.
    void addDocument(const QString &prefix, const QString &code, const QString &kdrq, int lines = 2)
    {
        fx.exec(QStringLiteral("INSERT INTO %1 (code, kdrq) VALUES (:code, :kdrq)").arg(prefix + QStringLiteral("001")),
                {{QStringLiteral("code"), code}, {QStringLiteral("kdrq"), kdrq}});
        for (int i = 0; i < lines; ++i)
            fx.exec(QStringLiteral("INSERT INTO %1 (code) VALUES (:code)").arg(prefix + QStringLiteral("002")),
                    {{QStringLiteral("code"), code}});
    }
    // Where a document stands: "current", "archived", "both", "none", with its line count.
    QString where(const QString &prefix, const QString &code)
    {
        const QVariantMap v{{QStringLiteral("code"), code}};
        auto count = [&](const QString &table) {
            return fx.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE code = :code").arg(table), v).toInt();
        };
        const int heads = count(prefix + QStringLiteral("001")), archived = count(prefix + QStringLiteral("001bak"));
        const int lines = count(prefix + QStringLiteral("002")),
                  archivedLines = count(prefix + QStringLiteral("002bak"));
        QString place = heads && archived ? QStringLiteral("both")
                        : heads           ? QStringLiteral("current")
                        : archived        ? QStringLiteral("archived")
                                          : QStringLiteral("none");
        return QStringLiteral("%1 %2").arg(place).arg(lines + archivedLines)
               + (lines && archivedLines ? QStringLiteral("!") : QString());
    }
    void run() { QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton); }
};
}  // namespace

class TestSjzj : public QObject
{
    Q_OBJECT

private slots:
    // The days typed as a clerk types them, with or without separators, bound
    // the run (确定 by Enter in the last day); a day that does not exist is
    // refused with its message and nothing moves.
    void typedDays_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("where");  // D09, D10, D11
        QTest::addColumn<QString>("message");
        QTest::newRow("digits and slashes")
            << "20261110"
            << "2026/11/10" << QStringList{"current 2", "archived 2", "current 2"} << Success;
        QTest::newRow("dots and digits") << "2026.11.9"
                                         << "20261110" << QStringList{"archived 2", "archived 2", "current 2"}
                                         << Success;
        QTest::newRow("no such day") << "20261101"
                                     << "20261131" << QStringList{"current 2", "current 2", "current 2"}
                                     << QStringLiteral("“20261131”不是有效的日期,请输入年月日,如20261110或2026-11-10.");
    }
    void typedDays()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, where);
        QFETCH(QString, message);
        CarryOver c;
        c.addDocument(QStringLiteral("cgdd"), QStringLiteral("D09"), QStringLiteral("2026-11-09 08:00"));
        c.addDocument(QStringLiteral("cgdd"), QStringLiteral("D10"), QStringLiteral("2026-11-10 18:00"));
        c.addDocument(QStringLiteral("cgdd"), QStringLiteral("D11"), QStringLiteral("2026-11-11 08:00"));
        c.tick(QStringLiteral("cgdd"));
        c.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&c.window));
        // From the last kind's box, Tab reaches the first day.
        auto *lastBox = c.window.findChild<QCheckBox *>(Tsjzj::kinds().last().checkBox);
        lastBox->setFocus();
        QTest::keyClick(lastBox, Qt::Key_Tab);
        QWidget *firstDay = QApplication::focusWidget();
        QCOMPARE(firstDay->objectName(), QStringLiteral("DateTimePicker2"));
        QTest::keyClicks(firstDay, first);
        QTest::keyClick(firstDay, Qt::Key_Tab);
        QWidget *lastDay = QApplication::focusWidget();
        QCOMPARE(lastDay->objectName(), QStringLiteral("DateTimePicker1"));
        QTest::keyClicks(lastDay, last);
        QTest::keyClick(lastDay, Qt::Key_Return);
        QCOMPARE(c.messages.texts(), QStringList{message});
        QCOMPARE((QStringList{c.where(QStringLiteral("cgdd"), QStringLiteral("D09")),
                              c.where(QStringLiteral("cgdd"), QStringLiteral("D10")),
                              c.where(QStringLiteral("cgdd"), QStringLiteral("D11"))}),
                 where);
    }

    // Protects: the kind table is the only source of table names, and every kind's tables exist.
    void kinds_tablesExist()
    {
        CarryOver c;
        QCOMPARE(Tsjzj::kinds().size(), 15);
        for (const Tsjzj::Kind &kind : Tsjzj::kinds()) {
            QVERIFY(c.window.findChild<QCheckBox *>(kind.checkBox));
            QCOMPARE(c.window.findChild<QCheckBox *>(kind.checkBox)->text(), kind.caption);
            QVERIFY(!c.window.findChild<QCheckBox *>(kind.checkBox)->isChecked());
        }
        // Every kind ticked over an empty set: all statements run.
        for (const Tsjzj::Kind &kind : Tsjzj::kinds())
            c.tick(kind.prefix);
        c.run();
        QCOMPARE(c.messages.texts(), QStringList{Success});
    }

    void range_data()
    {
        QTest::addColumn<QString>("kdrq");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first day at midnight") << "2026-03-01 00:00:00"
                                               << "archived 2";
        QTest::newRow("last day with a time of day") << "2026-03-31 23:59:59.997"
                                                     << "archived 2";
        QTest::newRow("the next day") << "2026-04-01 00:00:00"
                                      << "current 2";
        QTest::newRow("the day before") << "2026-02-28 23:59:59"
                                        << "current 2";
    }
    // Protects: both bounds are days, the last one taken whole.
    void range()
    {
        QFETCH(QString, kdrq);
        QFETCH(QString, expected);
        CarryOver c;
        c.addDocument(QStringLiteral("cgsh"), QStringLiteral("20260300001"), kdrq);
        c.tick(QStringLiteral("cgsh"));
        c.run();
        QCOMPARE(c.messages.texts(), QStringList{Success});
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("20260300001")), expected);
    }

    // Protects: rows are copied whole with their ids; unticked kinds with the same number stay;
    // an unapproved receipt moves unposted; the document views still list it.
    void move_keepsIdsAndOtherKinds()
    {
        CarryOver c;
        const QString code = QStringLiteral("20260310001");
        c.addDocument(QStringLiteral("cgdd"), code, QStringLiteral("2026-03-10"));
        c.addDocument(QStringLiteral("ckdd"), code, QStringLiteral("2026-03-10"));
        c.addDocument(QStringLiteral("cgsh"), code, QStringLiteral("2026-03-10"), 3);
        const QString ids =
            c.fx.scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM cgsh002")).toString();
        const QString headId = c.fx.scalar(QStringLiteral("SELECT id FROM cgsh001")).toString();
        const QString stock =
            c.fx.scalar(QStringLiteral("SELECT count(*) || '/' || coalesce(sum(kcsl), 0) FROM spkcda")).toString();
        c.tick(QStringLiteral("cgdd"));
        c.tick(QStringLiteral("cgsh"));
        c.run();
        QCOMPARE(c.messages.texts(), QStringList{Success});
        QCOMPARE(c.where(QStringLiteral("cgdd"), code), QStringLiteral("archived 2"));
        QCOMPARE(c.where(QStringLiteral("ckdd"), code), QStringLiteral("current 2"));
        QCOMPARE(c.where(QStringLiteral("cgsh"), code), QStringLiteral("archived 3"));
        QCOMPARE(c.fx.scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM cgsh002bak")).toString(),
                 ids);
        QCOMPARE(c.fx.scalar(QStringLiteral("SELECT id FROM cgsh001bak")).toString(), headId);
        QCOMPARE(c.fx.scalar(QStringLiteral("SELECT zt FROM cgsh001bak")).toString(), QStringLiteral("未审核"));
        QCOMPARE(c.fx.scalar(QStringLiteral("SELECT count(*) || '/' || coalesce(sum(kcsl), 0) FROM spkcda")).toString(),
                 stock);
        QCOMPARE(
            c.fx.scalar(QStringLiteral("SELECT count(*) FROM cgshcx_v WHERE code = :c"), {{QStringLiteral("c"), code}})
                .toInt(),
            1);
        // Nothing left to find the second time.
        c.messages.clear();
        c.run();
        QCOMPARE(c.messages.texts(), QStringList{Success});
        QCOMPARE(c.where(QStringLiteral("cgsh"), code), QStringLiteral("archived 3"));
    }

    // Protects: a failing kind stays whole, the kinds before it are carried over, those after it untouched.
    void failure_inThirdTickedKind()
    {
        CarryOver c;
        const QStringList prefixes = {QStringLiteral("cgdd"), QStringLiteral("xsdd"), QStringLiteral("cgsh"),
                                      QStringLiteral("cgth")};
        for (const QString &p : prefixes) {
            c.addDocument(p, QStringLiteral("N1"), QStringLiteral("2026-03-05"));
            c.tick(p);
        }
        // The line archive of the third kind refuses its copy.
        c.fx.exec(
            QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'archive full'; END $$"));
        c.fx.exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cgsh002bak FOR EACH ROW EXECUTE FUNCTION refuse()"));
        c.run();
        QCOMPARE(c.messages.messages().size(), 1);
        QVERIFY(c.messages.last().text.contains(QStringLiteral("archive full")));
        QCOMPARE(c.messages.last().icon, platform::MsgIcon::Error);
        QCOMPARE(c.where(QStringLiteral("cgdd"), QStringLiteral("N1")), QStringLiteral("archived 2"));
        QCOMPARE(c.where(QStringLiteral("xsdd"), QStringLiteral("N1")), QStringLiteral("archived 2"));
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("N1")), QStringLiteral("current 2"));
        QCOMPARE(c.where(QStringLiteral("cgth"), QStringLiteral("N1")), QStringLiteral("current 2"));
        QVERIFY(c.window.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->isEnabled());
    }

    // Protects: a number already archived stops the run before any kind moves, naming kind and number.
    void archiveClash_refusedBeforeAnything()
    {
        CarryOver c;
        c.addDocument(QStringLiteral("cgdd"), QStringLiteral("D1"), QStringLiteral("2026-03-05"));
        c.addDocument(QStringLiteral("cgsh"), QStringLiteral("S1"), QStringLiteral("2026-03-05"));
        c.fx.exec(QStringLiteral("INSERT INTO cgsh001bak (code, kdrq) VALUES ('S1', '2025-03-05')"));
        c.tick(QStringLiteral("cgdd"));
        c.tick(QStringLiteral("cgsh"));
        c.run();
        QCOMPARE(c.messages.messages().size(), 1);
        QVERIFY(c.messages.last().text.contains(QStringLiteral("采购收货单：S1")));
        QCOMPARE(c.where(QStringLiteral("cgdd"), QStringLiteral("D1")), QStringLiteral("current 2"));
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("S1")), QStringLiteral("both 2"));
    }

    // Protects: the range with the first day after the last finds nothing; no kind ticked says success.
    void emptyRuns()
    {
        CarryOver c;
        c.addDocument(QStringLiteral("cgsh"), QStringLiteral("S1"), QStringLiteral("2026-03-05"));
        c.run();
        QCOMPARE(c.messages.texts(), QStringList{Success});
        c.tick(QStringLiteral("cgsh"));
        c.setRange(QDate(2026, 3, 31), QDate(2026, 3, 1));
        c.run();
        QCOMPARE(c.messages.texts(), (QStringList{Success, Success}));
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("S1")), QStringLiteral("current 2"));
    }

    // Protects: a document saved on another workstation while the kind moves is never
    // deleted without its copy: the move waits for the save and takes it whole.
    void concurrentSave_notLost()
    {
        CarryOver c;
        c.addDocument(QStringLiteral("cgsh"), QStringLiteral("S1"), QStringLiteral("2026-03-05"));
        c.tick(QStringLiteral("cgsh"));
        const QString dbname = c.fx.dbname();
        QThread *other = QThread::create([dbname] {
            QSqlDatabase db = testsupport::openConnection(dbname, QStringLiteral("other_workstation"));
            {
                QSqlQuery q(db);
                q.exec(QStringLiteral("BEGIN"));
                q.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq) VALUES ('S2', '2026-03-06')"));
                q.exec(QStringLiteral("INSERT INTO cgsh002 (code) VALUES ('S2')"));
                QThread::msleep(800);  // the carry-over starts meanwhile
                q.exec(QStringLiteral("INSERT INTO cgsh002 (code) VALUES ('S2')"));
                q.exec(QStringLiteral("COMMIT"));
            }
            db.close();
        });
        other->start();
        QThread::msleep(300);
        c.run();
        other->wait();
        delete other;
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        QCOMPARE(c.messages.texts(), QStringList{Success});
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("S1")), QStringLiteral("archived 2"));
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("S2")), QStringLiteral("archived 2"));
    }

    // Protects: a save that takes the two tables in the other order deadlocks with
    // the move; the server rolls the move back whole, and it runs again and takes
    // the save with it.
    void concurrentSave_deadlock_runsAgain()
    {
        CarryOver c;
        c.addDocument(QStringLiteral("cgsh"), QStringLiteral("S1"), QStringLiteral("2026-03-05"));
        c.tick(QStringLiteral("cgsh"));
        const QString dbname = c.fx.dbname();
        QSemaphore linesLocked;
        QThread *other = QThread::create([dbname, &linesLocked] {
            QSqlDatabase db = testsupport::openConnection(dbname, QStringLiteral("other_workstation"));
            {
                QSqlQuery q(db);
                q.exec(QStringLiteral("BEGIN"));
                q.exec(QStringLiteral("LOCK TABLE cgsh002 IN ROW EXCLUSIVE MODE"));
                linesLocked.release();
                // Once the move holds the heads and waits for the lines, the save writes its head.
                for (int i = 0; i < 200; ++i) {
                    q.exec(
                        QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class t ON t.oid = l.relation "
                                       "WHERE t.relname = 'cgsh002' AND NOT l.granted"));
                    if (q.next() && q.value(0).toInt() > 0)
                        break;
                    // Polls until the server shows the other session waiting on the lock.
                    QThread::msleep(20);
                }
                // The server ends the deadlock by rolling back the side whose own
                // check runs first: the move, unless this thread was held up past
                // the move's check on a busy machine. Then the save is refused, and
                // its user saves again once the move is done.
                if (!q.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq) VALUES ('S2', '2026-03-06')"))) {
                    q.exec(QStringLiteral("ROLLBACK"));
                    q.exec(QStringLiteral("BEGIN"));
                    q.exec(QStringLiteral("INSERT INTO cgsh001 (code, kdrq) VALUES ('S2', '2026-03-06')"));
                }
                q.exec(QStringLiteral("INSERT INTO cgsh002 (code) VALUES ('S2')"));
                q.exec(QStringLiteral("COMMIT"));
            }
            db.close();
        });
        other->start();
        QVERIFY(linesLocked.tryAcquire(1, 10000));
        c.run();
        other->wait();
        delete other;
        QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
        QCOMPARE(c.messages.texts(), QStringList{Success});
        QCOMPARE(c.where(QStringLiteral("cgsh"), QStringLiteral("S1")), QStringLiteral("archived 2"));
        // Moved with the run that went again, or saved again after it: never lost.
        const QString s2 = c.where(QStringLiteral("cgsh"), QStringLiteral("S2"));
        QVERIFY2(s2 == QLatin1String("archived 1") || s2 == QLatin1String("current 1"), qPrintable(s2));
    }

    // Protects: the buttons are off and the kind in work is shown while a run lasts.
    void progress_shownWhileRunning()
    {
        CarryOver c;
        c.tick(QStringLiteral("cgdd"));
        c.tick(QStringLiteral("cgfk"));
        QStringList seen;
        connect(&c.window, &Tsjzj::progress, &c.window, [&](const QString &caption, int done, int ticked) {
            seen << QStringLiteral("%1 %2/%3").arg(caption).arg(done).arg(ticked);
            QVERIFY(!c.window.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->isEnabled());
            QVERIFY(!c.window.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isEnabled());
        });
        c.run();
        QCOMPARE(seen, (QStringList{QStringLiteral("采购订单 0/2"), QStringLiteral("采购付款单 1/2")}));
        QVERIFY(c.window.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isEnabled());
    }
};

QTEST_MAIN(TestSjzj)
#include "tst_tsjzj.moc"
