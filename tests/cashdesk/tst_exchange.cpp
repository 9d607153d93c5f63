#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>

#include "MessageRecorder.h"
#include "TestDatabase.h"
#include "TillDatabase.h"
#include "TillExchange.h"
#include "TillSetup.h"
#include "Tsjcs.h"
#include "common/Connection.h"
#include "common/PasswordHash.h"
#include "platform/Ini.h"
#include "platform/LocalService.h"

using TillExchange::Worker;

namespace {
// The lines of a whole exchange that lists nothing else.
QStringList cleanRun()
{
    return {"正在接收付款方式数据...",   "OK...", "正在接收商品档案数据...",     "OK...",
            "正在接收收款员档案数据...", "OK...", "正在接收商品促销数据...",     "OK...",
            "正在接收打印方式数据...",   "OK...", "正在接收权限密码数据...",     "OK...",
            "正在上传销售数据...",       "OK...", "数据传送完毕,按取消键退出..."};
}
// The lines of a whole exchange that refused the sales given (in this order).
QStringList runRefusing(const QStringList &sales)
{
    QStringList lines = cleanRun();
    for (qsizetype i = 0; i < sales.size(); ++i)
        lines.insert(13 + i, "错误：ID=" + sales.at(i));
    return lines;
}
// The account set of the tests: a till warehouse of 100 of each goods, one goods
// out of use, a store, two cashiers, a member, a promotion, a footer line.
const char *const kSetUp[] = {
    "INSERT INTO lbda VALUES (0, '类别档案', NULL) ON CONFLICT DO NOTHING",
    "INSERT INTO ckda (code, name) VALUES ('01', '门店仓')",
    "INSERT INTO posck (code) VALUES ('01')",
    "INSERT INTO qyda (code, name) VALUES ('1001', '一号店')",
    "INSERT INTO spda (code, name, lb, barcode, lsj, qckc, sybz) VALUES "
    "('B', '乙', '类别档案', '692', 2, 100, 1), ('Z', '停用', '类别档案', '693', 9, 100, 0), "
    "('A', '甲', '类别档案', '691', 3.5, 100, 1)",
    "INSERT INTO skyda (skyid, skyname, skypass) VALUES ('001', '收银甲', ''), ('007', '收银乙', '')",
    "INSERT INTO hyda (code, name, jf) VALUES ('0001', '会员甲', 0)",
    "INSERT INTO xscx_t (spcode, cxj, rq_s, time_s, rq_e, time_e) "
    "VALUES ('A', 3, '2026-12-01', '08:00:00', '2026-12-31', '20:00:00')",
    "INSERT INTO posprntx (text) VALUES ('谢谢惠顾')",
};

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
}  // namespace

// The till's data exchange driven through its window, against an account set of
// the test's own and a till file in a temporary folder; checked in both databases.
class TestExchange : public QObject
{
    Q_OBJECT

    testsupport::SettingsSandbox m_settings;
    QTemporaryDir *m_dir = nullptr;
    testsupport::AccountSet *m_set = nullptr;
    testsupport::MessageRecorder *m_messages = nullptr;
    // A database service of the test's own, open to the loopback network.
    std::unique_ptr<QTemporaryDir> m_networkDir;
    std::unique_ptr<platform::LocalService> m_network;
    int m_networkPort = 0;

    QSqlDatabase pos() const { return QSqlDatabase::database(TillDatabase::kConnection); }
    void tillExec(const QString &sql, const QVariantMap &values = {}) { testsupport::execOn(pos(), sql, values); }
    // Rows of a till query as "a|b" lines.
    QStringList tillRows(const QString &sql)
    {
        QSqlQuery q(pos());
        QStringList out;
        if (!q.exec(sql))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells.append(q.value(i).toString().trimmed());
            out.append(cells.join(u'|'));
        }
        return out;
    }
    QStringList setRows(const QString &sql)
    {
        QSqlQuery q = m_set->exec(sql);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells.append(q.value(i).toString().trimmed());
            out.append(cells.join(u'|'));
        }
        return out;
    }
    QString setText(const QString &sql) { return m_set->scalar(sql).toString(); }

    void writeLink(const QString &database)
    {
        platform::IniFile ini(m_dir->filePath("Link.ini"));
        QVERIFY(ini.writeString("SERVER", "DATABASE NAME", database));
        QVERIFY(ini.writeString("SERVER", "SERVER NAME", "."));
        QVERIFY(ini.writeString("SERVER", "USER NAME", testsupport::clusterUser()));
    }

    // A finished sale in the till as the checkout writes it: head, member
    // purchase, lines ("code:qty:price") and payments ("method:amount").
    void tillSale(const QString &xsid, const QString &cashier, const QString &member, const QStringList &lines,
                  const QStringList &payments)
    {
        const QString date = QStringLiteral("2026-12-17 00:00:00.000");
        double total = 0;
        for (const QString &line : lines)
            total += line.section(':', 1, 1).toDouble() * line.section(':', 2, 2).toDouble();
        tillExec(
            "insert into spxs_m (mdid,posid,xsid,xsrq,skyid,xsje,zkje,xssd) "
            "values ('1001','001',:xsid,:rq,:sky,:je,0,'10')",
            {{"xsid", xsid}, {"rq", date}, {"sky", cashier}, {"je", QString::number(total, 'f', 2)}});
        if (!member.isEmpty())
            tillExec("insert into HYXF (hyid,xsid) values (:hy,:xsid)", {{"hy", member}, {"xsid", xsid}});
        for (const QString &line : lines)
            tillExec("insert into spxs_s (xsid,spcode,dj,sl,je,zk,zkje,xsrq) values (:xsid,:sp,:dj,:sl,:je,0,0,:rq)",
                     {{"xsid", xsid},
                      {"sp", line.section(':', 0, 0)},
                      {"sl", line.section(':', 1, 1)},
                      {"dj", line.section(':', 2, 2)},
                      {"je", QString::number(line.section(':', 1, 1).toDouble() * line.section(':', 2, 2).toDouble(),
                                             'f', 2)},
                      {"rq", date}});
        for (const QString &payment : payments)
            tillExec(
                "insert into syfk (mdid,posid,xsrq,xsid,fkfsid,fkje) values ('1001','001',:rq,:xsid,:fk,:je)",
                {{"rq", date}, {"xsid", xsid}, {"fk", payment.section(':', 0, 0)}, {"je", payment.section(':', 1, 1)}});
    }
    // The two sales most tests upload: a member sale of two lines and one payment,
    // and a plain one of one line and two payments.
    void twoSales()
    {
        tillSale("80011000001", "001", "0001", {"A:2:3.5", "B:1.5:2"}, {"001:10"});
        tillSale("80011000002", "001", "", {"A:1:3.5"}, {"001:2", "002:1.5"});
    }

    // Opens the window as N13 does (shown, not waited for) and waits for the exchange to end.
    QStringList exchange()
    {
        Tsjcs window(m_dir->path());
        window.show();
        TillExchange::Run *run = TillExchange::running();
        if (!run)
            return {"<no exchange started>"};
        QSignalSpy finished(run, &TillExchange::Run::finished);
        if (!finished.wait(60000))
            return {"<exchange did not end>"};
        QCoreApplication::processEvents();
        const QStringList shown = window.Memo1->toPlainText().split(u'\n');
        if (shown != run->lines())
            return {"<memo differs from the run's lines>", shown.join(u'/'), run->lines().join(u'/')};
        return shown;
    }
    // Runs an exchange through its window, holding the worker at `point` while
    // `meanwhile` runs on this thread; the run's lines once it has ended.
    QStringList exchangeHeldAt(const QString &point, const std::function<void()> &meanwhile)
    {
        QSemaphore go;
        std::atomic_bool held = false;
        Worker::setFailurePoint([&](const QString &at) {
            if (at == point && !held) {
                held = true;
                go.acquire();
            }
            return false;
        });
        Tsjcs window(m_dir->path());
        window.show();
        TillExchange::Run *run = TillExchange::running();
        if (!run)
            return {"<no exchange started>"};
        const bool reached = QTest::qWaitFor([&] { return held.load(); }, 60000);
        if (reached)
            meanwhile();
        go.release();
        TillExchange::waitForEnd();
        QCoreApplication::processEvents();
        Worker::setFailurePoint({});
        return reached ? run->lines() : QStringList{"<never reached " + point + ">"};
    }
    // Every uploaded row is in the account set exactly once, and the till holds none.
    void checkUploadedOnce(bool refusedSaleKept = false)
    {
        QCOMPARE(setRows("SELECT xsid, count(*) FROM spxs_m GROUP BY xsid ORDER BY xsid"),
                 QStringList({"80011000001|1", "80011000002|1"}));
        QCOMPARE(setRows("SELECT xsid, spcode, trim_scale(sl) FROM spxs_s ORDER BY xsid, spcode"),
                 QStringList({"80011000001|A|2", "80011000001|B|1.5", "80011000002|A|1"}));
        QCOMPARE(setRows("SELECT xsid, fkfsid, trim_scale(fkje) FROM syfk ORDER BY xsid, fkfsid"),
                 QStringList({"80011000001|001|10", "80011000002|001|2", "80011000002|002|1.5"}));
        QCOMPARE(setRows("SELECT hyid, xsid FROM hyxf"), QStringList({"0001|80011000001"}));
        // Stock of the till warehouse: 100 less what was sold; points: the member sale's amount once.
        QCOMPARE(setRows("SELECT spcode, trim_scale(kcsl) FROM spkcda WHERE ckcode = '01' ORDER BY spcode"),
                 QStringList({"A|97", "B|98.5", "Z|100"}));
        QCOMPARE(setText("SELECT trim_scale(jf) FROM hyda WHERE code = '0001'"), QString("10"));
        QStringList inTill;
        for (const char *table : {"spxs_m", "spxs_s", "syfk", "HYXF"})
            inTill += tillRows(QStringLiteral("select group_concat(xsid) from ") + table);
        QCOMPARE(inTill, refusedSaleKept ? QStringList({kRefusedSale, kRefusedSale, kRefusedSale, ""})
                                         : QStringList({"", "", "", ""}));
    }
    // A sale of a cashier the account set lacks: refused, kept in the till.
    static constexpr const char *kRefusedSale = "80011000009";
    void refusedSale() { tillSale(kRefusedSale, "009", "", {"B:1:2"}, {"001:2"}); }

    static QString manySaleNumber(int i) { return QStringLiteral("8001%1").arg(i, 7, 10, QLatin1Char('0')); }
    // `count` sales of 3 lines (A 1, B 2, A 1: 11.00) and 1 payment; every third a
    // member sale. Sale `refused` (if any) is sold by a cashier the account set lacks.
    void manySales(int count, int refused = -1)
    {
        QSqlDatabase db = pos();
        QVERIFY(db.transaction());
        for (int i = 0; i < count; ++i)
            tillSale(manySaleNumber(i), i == refused ? "009" : "001", i % 3 == 0 ? "0001" : "",
                     {"A:1:3.5", "B:2:2", "A:1:3.5"}, {"001:11"});
        QVERIFY(db.commit());
    }
    // After manySales(count, refused) went up: every row of the other sales once,
    // stock and points right; the refused sale whole in the till, nothing of it uploaded.
    void checkManyUploadedOnce(int count, int refused = -1)
    {
        const int members = (count + 2) / 3 - (refused >= 0 && refused % 3 == 0 ? 1 : 0);
        const int uploaded = refused >= 0 ? count - 1 : count;
        QCOMPARE(setText("SELECT count(*) || '|' || count(DISTINCT xsid) FROM spxs_m"),
                 QStringLiteral("%1|%1").arg(uploaded));
        QCOMPARE(setText("SELECT count(*) FROM spxs_s"), QString::number(3 * uploaded));
        QCOMPARE(setText("SELECT count(*) FROM till_upload WHERE tbl = 'spxs_s'"), QString::number(3 * uploaded));
        QCOMPARE(setText("SELECT count(*) FROM syfk"), QString::number(uploaded));
        QCOMPARE(setText("SELECT count(*) || '|' || count(DISTINCT xsid) FROM hyxf"),
                 QStringLiteral("%1|%1").arg(members));
        QCOMPARE(setRows("SELECT spcode, trim_scale(kcsl) FROM spkcda WHERE ckcode = '01' AND spcode IN ('A', 'B') "
                         "ORDER BY spcode"),
                 QStringList(
                     {QStringLiteral("A|%1").arg(100 - 2 * uploaded), QStringLiteral("B|%1").arg(100 - 2 * uploaded)}));
        QCOMPARE(setText("SELECT trim_scale(jf) FROM hyda WHERE code = '0001'"), QString::number(11 * members));
        const QString refusedNumber = refused >= 0 ? manySaleNumber(refused) : QString();
        QCOMPARE(setText("SELECT count(*) FROM till_upload WHERE xsid = '" + refusedNumber + "'"), QString("0"));
        const QStringList left = refused < 0 ? QStringList{"0", "0", "0", "0"}
                                             : QStringList{"1", "3", "1", refused % 3 == 0 ? "1" : "0"};
        QStringList inTill;
        for (const char *table : {"spxs_m", "spxs_s", "syfk", "HYXF"})
            inTill += tillRows(QStringLiteral("select count(*) from ") + table);
        QCOMPARE(inTill, left);
        if (refused >= 0)
            QCOMPARE(tillRows("select distinct xsid from spxs_s union select xsid from syfk"),
                     QStringList({refusedNumber}));
    }

    // The program killed `delayMs` after the line `after` (a power cut), then a whole
    // exchange: every row of the other sales once, sale `refused` whole in the till.
    void killThenExchange(const QString &after, int delayMs, int refused)
    {
        const int sales = 300;
        manySales(sales, refused);
        QProcess runner;
        runner.start(QCoreApplication::applicationDirPath() + "/exchange_runner", {m_dir->path()});
        QVERIFY(runner.waitForStarted());
        QString shown;
        QElapsedTimer clock;
        clock.start();
        while (!shown.contains(after) && runner.state() == QProcess::Running && clock.elapsed() < 60000) {
            runner.waitForReadyRead(100);
            shown += QString::fromUtf8(runner.readAllStandardOutput());
        }
        QVERIFY2(shown.contains(after), qPrintable(shown));
        // The child process runs on by itself: the kill lands this long into its upload.
        QThread::msleep(ulong(delayMs));
        runner.kill();
        QVERIFY(runner.waitForFinished());
        shown += QString::fromUtf8(runner.readAllStandardOutput());
        if (shown.contains(TillExchange::kDone))
            qWarning("the exchange ended before it was killed");
        QCOMPARE(exchange(), refused < 0 ? cleanRun() : runRefusing({manySaleNumber(refused)}));
        checkManyUploadedOnce(sales, refused);
    }

private slots:
    void initTestCase()
    {
        // "." is the local database service; here the test cluster, whose socket folder is <service>/socket.
        QVERIFY(connection::ServiceFolder.write(QFileInfo(testsupport::clusterHost()).path()));
    }
    void cleanupTestCase()
    {
        if (m_network)
            m_network->stop();
    }
    void init()
    {
        m_dir = new QTemporaryDir;
        m_set = new testsupport::AccountSet;
        m_messages = new testsupport::MessageRecorder(testsupport::MessageRecorder::Mode::Strict);
        writeLink(m_set->name());
        QSqlError error;
        QVERIFY2(TillDatabase::open(m_dir->path(), &error), qPrintable(error.text()));
        for (const char *sql : kSetUp)
            m_set->exec(QString::fromUtf8(sql));
    }
    void cleanup()
    {
        TillExchange::waitForEnd();
        Worker::setFailurePoint({});
        QVERIFY2(m_messages->messages().isEmpty(), qPrintable(m_messages->texts().join('|')));
        delete m_messages;
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);
        delete m_set;
        delete m_dir;
    }

    // A whole exchange: master data down as the account set holds it, sales up
    // with stock and points, the till's sale tables emptied; a second exchange
    // finds nothing to upload and changes nothing.
    void exchange_full()
    {
        twoSales();
        QCOMPARE(exchange(), cleanRun());
        QCOMPARE(tillRows("select code from spda"), QStringList({"A", "B"}));
        QCOMPARE(tillRows("select count(*) from sqlite_master where name in ('spda_code','spda_barcode')"),
                 QStringList({"2"}));
        QCOMPARE(tillRows("select skyid, skyname from skyda order by skyid"),
                 QStringList({"001|收银甲", "007|收银乙"}));
        QCOMPARE(tillRows("select code, name, yn_ce from fkfs order by code"),
                 QStringList({"001|现金|是", "002|支票|否"}));
        QCOMPARE(tillRows("select spcode, cxj, rq_s, time_e from xscx"), QStringList({"A|3|2026-12-01|20:00:00"}));
        QCOMPARE(tillRows("select text from posprntx"), QStringList({"谢谢惠顾"}));
        QCOMPARE(tillRows("select code, name from HYDA"), QStringList({"0001|会员甲"}));
        const QStringList passCode = tillRows("select passw from qx001");
        QCOMPARE(passCode.size(), 1);
        QVERIFY(PasswordHash::check("8888", passCode.first()));
        checkUploadedOnce();
        QCOMPARE(setText("SELECT count(*) FROM till_upload"),
                 QString("9"));  // 2 heads, 1 purchase, 3 lines, 3 payments

        QCOMPARE(exchange(), cleanRun());
        checkUploadedOnce();
    }

    // `cashdesk --prepare-till`: a till as made takes the account set's store and
    // its sale number as 初始设置 would, then one whole 数据传送 brings the goods
    // and cashiers; a till set up by hand, or one whose account set cannot be
    // reached, is left as it is.
    void prepare_newTill_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("as made") << false << true << 0;
        QTest::newRow("set up by hand") << true << true << 0;
        QTest::newRow("account set unreachable") << false << false << 1;
    }
    void prepare_newTill()
    {
        QFETCH(bool, byHand);
        QFETCH(bool, reachable);
        QFETCH(int, exitCode);
        m_set->exec("UPDATE qyda SET code = '01', name = '示范店'");
        m_set->exec("INSERT INTO spxs_m (posid, xsid) VALUES ('001', '80011000041')");
        if (byHand)
            tillExec("update mdda set name = '手工门店'");
        if (!reachable)
            writeLink(m_set->name() + "_missing");
        auto tillState = [this] {
            return tillRows("select code || ' ' || name from mdda") + tillRows("select xsid from xsid")
                   + tillRows("select code from spda order by code")
                   + tillRows("select skyid from skyda order by skyid");
        };
        const QStringList before = tillState();
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);

        QStringList lines;
        const int prepared = TillSetup::prepareNewTill(m_dir->path(), [&](const QString &line) { lines << line; });
        QVERIFY2(prepared == exitCode, qPrintable(lines.join(" / ")));
        QSqlError error;
        QVERIFY2(TillDatabase::open(m_dir->path(), &error), qPrintable(error.text()));
        if (byHand || !reachable) {
            QCOMPARE(lines.size(), 1);
            QCOMPARE(tillState(), before);
            return;
        }
        QCOMPARE(lines.first(),
                 QString("Till 001 takes the store of %1 and sells from number 80011000042.").arg(m_set->name()));
        QCOMPARE(lines.mid(1), cleanRun());
        QCOMPARE(tillState(), QStringList({"01 示范店", "80011000042", "A", "B", "001", "007"}));

        // Prepared once, it is left as it is the next time.
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);
        lines.clear();
        QCOMPARE(TillSetup::prepareNewTill(m_dir->path(), [&](const QString &line) { lines << line; }), 0);
        QCOMPARE(lines, QStringList({"The till is set up already; it is left as it is."}));
        QVERIFY2(TillDatabase::open(m_dir->path(), &error), qPrintable(error.text()));
    }

    // An account set that cannot be reached lists the one line and changes nothing.
    void exchange_unreachable()
    {
        twoSales();
        writeLink(m_set->name() + "_missing");
        const QStringList before = tillRows("select code from spda");
        QCOMPARE(exchange(), QStringList({TillExchange::kConnectionFailed}));
        QCOMPARE(tillRows("select code from spda"), before);
        QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"3"}));
        QCOMPARE(setText("SELECT count(*) FROM spxs_m"), QString("0"));
    }

    // A sale the account set refuses in any part (head, line or payment) is listed
    // by its number and stays in the till whole, its member purchase too; nothing
    // of it arrives (no stock moved, no points, no marker), and the sales around it
    // arrive whole. Once the account set can take it, it arrives exactly once.
    void upload_refusedSaleKeptWhole_data()
    {
        QTest::addColumn<QString>("spoil");  // what the till's sale 2 holds
        QTest::addColumn<QString>("mend");   // what lets the account set take it
        QTest::newRow("unknown cashier") << "update spxs_m set skyid = '009' where xsid = '80011000002'"
                                         << "INSERT INTO skyda (skyid, skyname) VALUES ('009', '新收银员')";
        QTest::newRow("unknown store") << "update spxs_m set mdid = '2002' where xsid = '80011000002'"
                                       << "INSERT INTO qyda (code, name) VALUES ('2002', '二号店')";
        QTest::newRow("unknown goods") << "update spxs_s set spcode = 'NEW' where xsid = '80011000002' and spcode = 'B'"
                                       << "INSERT INTO spda (code, name, lb, lsj, sybz) VALUES ('NEW', '新品', "
                                          "'类别档案', 2, 1)";
        QTest::newRow("unknown payment method")
            << "update syfk set fkfsid = '009' where xsid = '80011000002'"
            << "INSERT INTO syfkfs (code, name, yn_ce) VALUES ('009', '礼券', '否')";
    }
    void upload_refusedSaleKeptWhole()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, mend);
        for (const char *xsid : {"80011000001", "80011000002", "80011000003"})
            tillSale(xsid, "001", "0001", {"A:2:3.5", "B:1:2"}, {"001:9"});
        tillExec(spoil);
        auto inTill = [this] {
            QStringList out;
            for (const char *table : {"spxs_m", "HYXF", "spxs_s", "syfk"})
                out += tillRows(QStringLiteral("select xsid || ':' || count(*) from %1 group by xsid").arg(table));
            return out;
        };
        auto arrived = [this] {
            return setRows(
                "SELECT 'head ' || xsid FROM spxs_m UNION ALL SELECT 'member ' || xsid FROM hyxf "
                "UNION ALL SELECT 'line ' || xsid FROM spxs_s UNION ALL SELECT 'payment ' || xsid FROM syfk "
                "UNION ALL SELECT 'marker ' || xsid FROM till_upload ORDER BY 1");
        };
        auto stockAndPoints = [this] {
            return setText(
                "SELECT (SELECT trim_scale(kcsl) FROM spkcda WHERE ckcode = '01' AND spcode = 'A') || '|' "
                "|| (SELECT trim_scale(jf) FROM hyda WHERE code = '0001')");
        };

        QCOMPARE(exchange(), runRefusing({"80011000002"}));
        QCOMPARE(inTill(), QStringList({"80011000002:1", "80011000002:1", "80011000002:2", "80011000002:1"}));
        QStringList expected;
        for (const QString &xsid : QStringList{"80011000001", "80011000003"})
            expected << "head " + xsid << "line " + xsid << "line " + xsid << "marker " + xsid << "marker " + xsid
                     << "marker " + xsid << "marker " + xsid << "marker " + xsid << "member " + xsid
                     << "payment " + xsid;
        expected.sort();
        QCOMPARE(arrived(), expected);
        QCOMPARE(stockAndPoints(), QString("96|18"));

        m_set->exec(mend);
        QCOMPARE(exchange(), cleanRun());
        QCOMPARE(inTill(), QStringList());
        QCOMPARE(setText("SELECT count(*) || '|' || count(DISTINCT xsid) FROM spxs_m"), QString("3|3"));
        QCOMPARE(setText("SELECT count(*) FROM hyxf"), QString("3"));
        QCOMPARE(setText("SELECT count(*) FROM spxs_s"), QString("6"));
        QCOMPARE(setText("SELECT count(*) FROM syfk"), QString("3"));
        QCOMPARE(stockAndPoints(), QString("94|27"));
    }

    // A refused sale among good ones fills no batch with failures: the batch it is
    // in goes again sale by sale, the batches after it go as usual.
    void upload_refusedSaleAmongMany()
    {
        const int sales = TillExchange::kBatchSales * 2 + 10;
        manySales(sales, TillExchange::kBatchSales + 2);
        QCOMPARE(exchange(), runRefusing({manySaleNumber(TillExchange::kBatchSales + 2)}));
        checkManyUploadedOnce(sales, TillExchange::kBatchSales + 2);
    }

    // A failing copy lists the database's message and ends the exchange there:
    // the steps before stay done, the till's copy of that table stays as it was.
    void copy_failureKeepsTillTable()
    {
        twoSales();
        m_set->exec("ALTER TABLE xscx_t RENAME TO xscx_gone");
        const QStringList promotions = tillRows("select spcode, cxj from xscx order by id");
        const QStringList footer = tillRows("select text from posprntx");
        QStringList expected = cleanRun().mid(0, 7);
        expected << "no table xscx_t";
        QCOMPARE(exchange(), expected);
        QCOMPARE(tillRows("select spcode, cxj from xscx order by id"), promotions);
        QCOMPARE(tillRows("select skyid from skyda order by skyid"), QStringList({"001", "007"}));
        QCOMPARE(tillRows("select text from posprntx"), footer);
        QCOMPARE(tillRows("select count(*) from spxs_m"), QStringList({"2"}));
        QCOMPARE(setText("SELECT count(*) FROM spxs_m"), QString("0"));
    }

    // The window closed before the goods step: the exchange runs on without the
    // goods; a second opening shows the running exchange instead of starting one;
    // quitting waits for it.
    void window_closedWhileRunning()
    {
        twoSales();
        QSemaphore go;
        std::atomic_bool held = false;
        Worker::setFailurePoint([&](const QString &point) {
            if (point == "copy fkfs") {
                held = true;
                go.acquire();
            }
            return false;
        });
        const QStringList goods = tillRows("select code from spda order by code");
        {
            Tsjcs window(m_dir->path());
            window.show();
            QTRY_VERIFY(held);
            QTRY_COMPARE(TillExchange::running()->lines().size(), 1);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        TillExchange::Run *run = TillExchange::running();
        QVERIFY(run);
        {
            Tsjcs again(m_dir->path());
            again.show();
            QCOMPARE(TillExchange::running(), run);
            QCOMPARE(again.Memo1->toPlainText(), QString("正在接收付款方式数据..."));
            again.hide();
        }
        go.release();
        TillExchange::waitForEnd();
        QCoreApplication::processEvents();
        QCOMPARE(run->lines(), cleanRun());
        QCOMPARE(tillRows("select code from spda order by code"), goods);
        QCOMPARE(tillRows("select skyid from skyda order by skyid"), QStringList({"001", "007"}));
        checkUploadedOnce();
    }

    // A sale settled while the exchange runs keeps all its rows: what was read
    // before goes up, the rest waits for the next exchange, its member purchase too.
    void exchange_saleSettledMeanwhile()
    {
        twoSales();
        QSemaphore go;
        std::atomic_bool held = false;
        Worker::setFailurePoint([&](const QString &point) {
            if (point == "sales committed") {
                held = true;
                go.acquire();
            }
            return false;
        });
        Tsjcs window(m_dir->path());
        window.show();
        QTRY_VERIFY(held);
        // The sale screen's own connection writes a whole sale meanwhile.
        {
            QSqlDatabase db = pos();
            QVERIFY(db.transaction());
            tillSale("80011000003", "001", "0001", {"B:1:2"}, {"001:2"});
            QVERIFY(db.commit());
        }
        go.release();
        TillExchange::waitForEnd();
        QCOMPARE(tillRows("select xsid from spxs_m"), QStringList({"80011000003"}));
        QCOMPARE(tillRows("select hyid, xsid from HYXF"), QStringList({"0001|80011000003"}));
        Worker::setFailurePoint({});
        QCOMPARE(exchange(), cleanRun());
        QCOMPARE(setRows("SELECT xsid FROM spxs_m ORDER BY xsid"),
                 QStringList({"80011000001", "80011000002", "80011000003"}));
        QCOMPARE(setText("SELECT count(*) FROM spxs_s"), QString("4"));
        QCOMPARE(setText("SELECT trim_scale(jf) FROM hyda WHERE code = '0001'"), QString("12"));
        QCOMPARE(tillRows("select count(*) from HYXF"), QStringList({"0"}));
    }

    // The account set's server drops the exchange's connection on the way (its
    // service restarting): between the copies the exchange goes on on a new
    // connection as if nothing happened; inside an upload batch that batch is not
    // done, listed, and kept in the till, and the next exchange takes it once.
    void exchange_connectionDropped_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("clean");
        QTest::newRow("between the copies") << "copy spda" << true;
        QTest::newRow("inside the sales batch") << "sales written" << false;
    }
    void exchange_connectionDropped()
    {
        QFETCH(QString, point);
        QFETCH(bool, clean);
        twoSales();
        const QStringList lines = exchangeHeldAt(point, [&] {
            const QString others =
                "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                "AND backend_type = 'client backend'";
            m_set->exec("SELECT pg_terminate_backend(pid) " + others);
            QTRY_COMPARE(m_set->scalar("SELECT count(*) " + others).toInt(), 0);
        });
        if (clean) {
            QCOMPARE(lines, cleanRun());
        } else {
            QCOMPARE(lines.filter(TillExchange::kRowError).size(), 2);  // the two sales, by their numbers
            QCOMPARE(lines.last(), cleanRun().last());
            QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"3"}));
            QCOMPARE(setText("SELECT count(*) FROM spxs_s"), QString("0"));
            QCOMPARE(exchange(), cleanRun());
        }
        checkUploadedOnce();
    }

    // The database service stopped and started while the exchange runs: the
    // exchange goes on on a new connection and every sale arrives once.
    void exchange_serviceRestarted()
    {
        QTemporaryDir dir;
        if (::geteuid() == 0)
            QCOMPARE(QProcess::execute("chown", {"postgres", dir.path()}), 0);
        platform::LocalService service(dir.filePath("DATFILE"));
        QVERIFY2(service.start(), qPrintable(service.errorText()));
        const QString set = QStringLiteral("restart_set");
        QVERIFY2(service.ensureDatabase(set, testsupport::clusterUser(), "TEMPLATE template0 ENCODING 'UTF8'"),
                 qPrintable(service.errorText()));
        QProcess restore;
        restore.start(platform::LocalService::binary("pg_restore"),
                      {"-h", service.socketFolder(), "-U", testsupport::clusterUser(), "--no-owner", "--no-acl",
                       "--exit-on-error", "-d", set, SHOPSYS_EMPTY_BACKUP});
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
        auto onService = [&](const QString &sql) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "restart-set");
            db.setHostName(service.socketFolder());
            db.setUserName(testsupport::clusterUser());
            db.setDatabaseName(set);
            QString result;
            if (db.open()) {
                QSqlQuery q(db);
                result = q.exec(sql) && q.next() ? q.value(0).toString() : q.lastError().text();
            }
            db.close();
            db = {};
            QSqlDatabase::removeDatabase("restart-set");
            return result;
        };
        for (const char *sql : kSetUp)
            onService(QString::fromUtf8(sql));
        const QString cluster = connection::ServiceFolder.read();
        QVERIFY(connection::ServiceFolder.write(service.folder()));
        writeLink(set);
        twoSales();

        bool restarted = false;
        const QStringList lines = exchangeHeldAt("copy spda", [&] { restarted = service.stop() && service.start(); });
        QVERIFY(connection::ServiceFolder.write(cluster));
        QVERIFY2(restarted, qPrintable(service.errorText()));
        QCOMPARE(lines, cleanRun());
        QCOMPARE(onService("SELECT string_agg(xsid, ',' ORDER BY xsid) FROM spxs_m"),
                 QString("80011000001,80011000002"));
        QCOMPARE(onService("SELECT count(*) FROM spxs_s"), QString("3"));
        QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"0"}));
        service.stop();
    }

    // A till on another computer reaches the account set over TCP, encrypted,
    // with the till login's password and no more rights than the exchange needs;
    // a wrong password lists the one line and changes nothing.
    void exchange_overNetwork_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("right password") << true;
        QTest::newRow("wrong password") << false;
    }
    void exchange_overNetwork()
    {
        QFETCH(bool, rightPassword);
        const QString password = QStringLiteral("till-Secret-2026");
        if (!m_network) {
            m_networkDir = std::make_unique<QTemporaryDir>();
            if (::geteuid() == 0)
                QCOMPARE(QProcess::execute("chown", {"postgres", m_networkDir->path()}), 0);
            m_network = std::make_unique<platform::LocalService>(m_networkDir->filePath("DATFILE"));
            m_networkPort = freePort();
            m_network->setAccess({{"127.0.0.1"}, {"127.0.0.0/8"}, {"shop_till"}, m_networkPort});
            QVERIFY2(m_network->start(), qPrintable(m_network->errorText()));
            QVERIFY2(m_network->ensureLogin("shop_till", password, false), qPrintable(m_network->errorText()));
        }
        const QString set = QStringLiteral("net_%1").arg(rightPassword ? "right" : "wrong");
        QVERIFY2(m_network->ensureDatabase(set, "postgres", "TEMPLATE template0 ENCODING 'UTF8'"),
                 qPrintable(m_network->errorText()));
        const QStringList client{"-h",      m_network->socketFolder(), "-p", QString::number(m_networkPort), "-U",
                                 "postgres"};
        QProcess restore;
        restore.start(
            platform::LocalService::binary("pg_restore"),
            client + QStringList{"--no-owner", "--no-acl", "--exit-on-error", "-d", set, SHOPSYS_EMPTY_BACKUP});
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "network-set");
            db.setHostName(m_network->socketFolder());
            db.setPort(m_networkPort);
            db.setUserName("postgres");
            db.setDatabaseName(set);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            for (const char *sql : kSetUp)
                testsupport::execOn(db, QString::fromUtf8(sql));
            testsupport::execOn(db, "SELECT grant_logins(NULL, 'shop_till')");
        }
        twoSales();
        platform::IniFile ini(m_dir->filePath("Link.ini"));
        QVERIFY(ini.writeString("SERVER", "DATABASE NAME", set));
        QVERIFY(ini.writeString("SERVER", "SERVER NAME", QStringLiteral("127.0.0.1:%1").arg(m_networkPort)));
        QVERIFY(ini.writeString("SERVER", "USER NAME", "shop_till"));
        QVERIFY(ini.writeString("SERVER", "PASSWORD", rightPassword ? password : QStringLiteral("wrong")));
        const QStringList shown = exchange();
        {
            QSqlDatabase db = QSqlDatabase::database("network-set");
            const QString heads = testsupport::scalarOn(db, "SELECT count(*) FROM spxs_m").toString();
            const QString points = testsupport::scalarOn(db, "SELECT trim_scale(jf) FROM hyda").toString();
            db.close();
            if (rightPassword) {
                QCOMPARE(shown, cleanRun());
                QCOMPARE(heads, QString("2"));
                QCOMPARE(points, QString("10"));
                QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"0"}));
            } else {
                QCOMPARE(shown, QStringList({TillExchange::kConnectionFailed}));
                QCOMPARE(heads, QString("0"));
                QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"3"}));
            }
        }
        QSqlDatabase::removeDatabase("network-set");
    }

    // The cashiers reach the till with their password hashes (it checks them
    // offline) through the till login. A till whose Link.ini still names the back
    // office's login, which may not read a hash, keeps the cashiers and pass code
    // it has, says so, and goes on with the rest.
    void exchange_hashesOnlyForTheTillLogin_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("till login") << "shop_till";
        QTest::newRow("back office login") << "shop_user";
    }
    void exchange_hashesOnlyForTheTillLogin()
    {
        QFETCH(QString, login);
        const QString hash = PasswordHash::make("7 secret");
        m_set->exec("UPDATE skyda SET skypass = :h WHERE skyid = '007'", {{"h", hash}});
        m_set->exec("SELECT grant_logins('shop_user', 'shop_till')");
        platform::IniFile ini(m_dir->filePath("Link.ini"));
        QVERIFY(ini.writeString("SERVER", "USER NAME", login));
        const QStringList before = tillRows("select skyid, skypass from skyda order by skyid");
        twoSales();
        QStringList expected = cleanRun();
        if (login == u"shop_till") {
            QCOMPARE(exchange(), expected);
            QCOMPARE(tillRows("select skyid, skypass from skyda order by skyid"), QStringList({"001|", "007|" + hash}));
        } else {
            expected.insert(expected.indexOf("正在接收收款员档案数据...") + 1, TillExchange::kCopyKept);
            expected.insert(expected.indexOf("正在接收权限密码数据...") + 1, TillExchange::kCopyKept);
            QCOMPARE(exchange(), expected);
            QCOMPARE(tillRows("select skyid, skypass from skyda order by skyid"), before);
        }
        checkUploadedOnce();
    }

    // The program killed during an exchange (a sample of moments), then a whole
    // exchange: every row in the account set exactly once, stock and points right.
    void kill_thenExchange_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("copies") << "正在接收商品档案数据..." << 0;
        for (const int delay : {5, 60, 150})
            QTest::addRow("upload %d ms", delay) << TillExchange::kUploadSales << delay;
    }
    void kill_thenExchange()
    {
        QFETCH(QString, after);
        QFETCH(int, delayMs);
        killThenExchange(after, delayMs, -1);
    }
    // The same with a refused sale among them (its batch goes sale by sale).
    void kill_withRefusedSale_thenExchange_data()
    {
        QTest::addColumn<int>("delayMs");
        for (const int delay : {5, 60, 150})
            QTest::addRow("upload %d ms", delay) << delay;
    }
    void kill_withRefusedSale_thenExchange()
    {
        QFETCH(int, delayMs);
        killThenExchange(TillExchange::kUploadSales, delayMs, 150);
    }

    // Lines that went up before a crash, still in the till, meet new lines in one
    // batch: the old ones are only deleted, the new ones arrive.
    void crash_thenBatchOfOldAndNewRows()
    {
        twoSales();
        Worker::setFailurePoint([&](const QString &at) { return at == "sales committed"; });
        exchange();
        Worker::setFailurePoint({});
        QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"3"}));
        tillSale("80011000003", "001", "", {"B:4:2"}, {"001:8"});
        QCOMPARE(exchange(), cleanRun());
        QCOMPARE(setRows("SELECT xsid, spcode, trim_scale(sl) FROM spxs_s ORDER BY xsid, spcode"),
                 QStringList({"80011000001|A|2", "80011000001|B|1.5", "80011000002|A|1", "80011000003|B|4"}));
        QCOMPARE(setRows("SELECT spcode, trim_scale(kcsl) FROM spkcda WHERE ckcode = '01' ORDER BY spcode"),
                 QStringList({"A|97", "B|94.5", "Z|100"}));
        QCOMPARE(tillRows("select count(*) from spxs_s"), QStringList({"0"}));
    }

    // A crash at any point of the work (the worker ends there, open transactions
    // roll back), then a whole exchange: every row lands exactly once; a refused
    // sale (which sends its batch sale by sale) stays in the till whole.
    void crash_thenExchange_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("refused");
        for (const char *point : {"copy fkfs", "copy spda", "copy qx001", "copy HYDA", "sales written",
                                  "sales committed", "sales deleting", "sales deleted"})
            QTest::newRow(point) << QString::fromUtf8(point) << false;
        for (const char *point : {"sale written", "sales committed", "sales deleting", "sales deleted"})
            QTest::addRow("%s, a refused sale", point) << QString::fromUtf8(point) << true;
    }
    void crash_thenExchange()
    {
        QFETCH(QString, point);
        QFETCH(bool, refused);
        twoSales();
        if (refused)
            refusedSale();
        std::atomic_int reached = 0;
        Worker::setFailurePoint([&](const QString &at) { return at == point && ++reached == 1; });
        const QStringList crashed = exchange();
        QCOMPARE(reached.load(), 1);
        QVERIFY(!crashed.contains(TillExchange::kDone));
        Worker::setFailurePoint({});
        QCOMPARE(exchange(), refused ? runRefusing({kRefusedSale}) : cleanRun());
        checkUploadedOnce(refused);
    }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
