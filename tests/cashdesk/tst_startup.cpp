/*
 * Drives the till's start-up in a fresh temporary folder, from the settings file and the till
 * database to the log-in window and the sale screen. The start helper runs FormCreate on a log-in
 * window and wires it to a sale screen that only the first successful log-in creates. Results are
 * then read from the window's panels, the recorded messages and the named till connection, which
 * stays open after the window is gone. Tests that alter the data and start again close that
 * connection first, so the second start has to open the file anew.
 */
#include <sys/stat.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "LinkSettings.h"
#include "MessageRecorder.h"
#include "TMain.h"
#include "Till.h"
#include "TillDatabase.h"
#include "Tlogin.h"
#include "common/PasswordHash.h"
#include "common/ResToFile.h"
#include "platform/Ini.h"

// One object serves the whole run, so whatever a test leaves in these members reaches the next one
// unless cleanup resets it.
class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Created before any window, so messages raised during start-up are recorded as well.
    testsupport::MessageRecorder *m_messages = nullptr;
    // Stays null until a log-in succeeds, which lets tests use it as proof that a log-in was
    // refused. Owned here and deleted in cleanup.
    TMain *m_main = nullptr;

    QString folder() const { return m_dir->path(); }
    // Looks the connection up by name each time. Keep no copy of the handle past the statement or
    // test that needs it, because removeDatabase expects that none is left in use.
    QSqlDatabase pos() const { return QSqlDatabase::database(TillDatabase::kConnection); }
    // Values are bound to the question marks in list order. A failed check returns only from this
    // helper: the test is marked as failed, but its caller runs on.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(pos());
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text() + " | " + sql));
    }
    // A failed query, an empty result and a stored NULL all come back as a null variant, which
    // toInt would turn into 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(pos());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    // A started log-in window; false when start-up ended the program.
    std::unique_ptr<Tlogin> start(bool expectOk = true)
    {
        // The slot below captures the raw pointer because ownership moves to the caller. The move
        // does not change the window's address, so the pointer holds for as long as the caller
        // keeps the result.
        auto login = std::make_unique<Tlogin>(folder());
        // Wired as the program wires them: a log-in opens the sale screen, a shift change the log-in.
        connect(login.get(), &Tlogin::loggedIn, this, [this, l = login.get()](const SaleScreenStart &s) {
            // Creating the screen once also connects the shift change once. A second connection
            // would call showForLogIn twice for one shift change.
            if (!m_main) {
                m_main = new TMain(folder(), nullptr);
                connect(m_main, &TMain::shiftChange, l, &Tlogin::showForLogIn);
            }
            m_main->start(s);
            m_main->show();
        });
        const bool ok = login->FormCreate();
        // The caller only sees a null pointer, so the actual outcome is put in the log here.
        if (ok != expectOk)
            qWarning("start-up gave %d", ok);
        // A non-null result means that the outcome was the expected one, not that start-up
        // succeeded: start(false) hands back the window when FormCreate returned false.
        return ok == expectOk ? std::move(login) : nullptr;
    }
    void closeTillDatabase()
    {
        // The false argument keeps database() from opening the connection just to close it. The
        // temporary handle ends with this statement, so none is left when the name is removed.
        // Without such a connection both calls do nothing.
        QSqlDatabase::database(TillDatabase::kConnection, false).close();
        QSqlDatabase::removeDatabase(TillDatabase::kConnection);
    }

private slots:
    void init()
    {
        // The folder and its contents are deleted along with this object, so no test meets
        // another's Link.ini or till file.
        m_dir = new QTemporaryDir;
        m_messages = new testsupport::MessageRecorder;
    }
    void cleanup()
    {
        // Runs after a failed test too. The sale screen goes first, while the connection still
        // exists, and the folder last, once the database file in it is closed.
        delete m_main;
        // The next test would otherwise find a dangling pointer and take the sale screen as
        // already created.
        m_main = nullptr;
        closeTillDatabase();
        delete m_messages;
        delete m_dir;
    }

    // A first start writes Link.ini with the seven defaults; keys absent later read their reading defaults.
    void linkIni_defaults()
    {
        // The window is destroyed at the end of this statement; only the files and the open
        // connection remain.
        QVERIFY(start());
        const QString path = LinkSettings::path(folder());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without text mode, so this comparison also fixes the CRLF line ends,
        // the order of the keys and the empty PASSWORD entries.
        QCOMPARE(file.readAll(), QByteArray("[POS]\r\nSERVER NAME=127.0.0.1\r\nUSER NAME=sa\r\nPASSWORD=\r\n"
                                            "[SERVER]\r\nDATABASE NAME=server\r\nSERVER NAME=127.0.0.1\r\n"
                                            "USER NAME=sa\r\nPASSWORD=\r\n"));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        QFile::remove(path);
        platform::IniFile ini(path);
        // The new file holds this single key, so every other value read below must come from the
        // reading defaults. They differ from the written ones: a missing database name reads as
        // "qmv", while a first start writes "server".
        QVERIFY(ini.writeString("SERVER", "USER NAME", "till"));
        const LinkSettings::Connection server = LinkSettings::readServer(folder());
        QCOMPARE(server.databaseName, QStringLiteral("qmv"));
        QCOMPARE(server.serverName, QStringLiteral("."));
        QCOMPARE(server.userName, QStringLiteral("till"));
        QCOMPARE(server.password, QString());
        // The whole POS section is absent here, and its reading defaults match what a first start
        // writes.
        const LinkSettings::Connection till = LinkSettings::readPos(folder());
        QCOMPARE(till.serverName, QStringLiteral("127.0.0.1"));
        QCOMPARE(till.userName, QStringLiteral("sa"));
        // An existing Link.ini is left as it is.
        QVERIFY(start());
        // Had the second start filled in absent keys, DATABASE NAME would be there now.
        QVERIFY(!platform::IniFile(path).valueExists("SERVER", "DATABASE NAME"));
    }

    // The till file (it holds the cashiers' and the supervisor's hashes), its
    // journal and Link.ini (a database password) are for their owner only,
    // whatever the umask: made so, or closed when an earlier program or a person
    // left them open. So is a carried file written out (QMV.DAT).
    void secretFiles_ownerOnly_data()
    {
        QTest::addColumn<bool>("linkExists");
        QTest::newRow("first start") << false;
        QTest::newRow("Link.ini made by hand") << true;
    }
    void secretFiles_ownerOnly()
    {
        QFETCH(bool, linkExists);
        // A umask of 0 masks nothing, so a file made with default permissions would be open to
        // everyone. Owner-only results must therefore come from the program itself.
        const mode_t previous = ::umask(0);
        // The umask belongs to the process. The guard restores it even when a failed check returns
        // early, so later tests are not affected.
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        const QString link = LinkSettings::path(folder());
        if (linkExists) {
            // Created under umask 0, this file starts out readable by group and others, so
            // start-up has to close it.
            QFile file(link);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[SERVER]\r\nPASSWORD=secret\r\n");
        }
        QVERIFY(start());
        // A missing file has no permission bits and would pass the loop below, so the journal's
        // existence is checked first. It is present because the connection is still open.
        QVERIFY(QFile::exists(TillDatabase::path(folder()) + "-wal"));
        const QString carried = m_dir->filePath("QMV.DAT");
        QVERIFY(ResToFile("DatBase", "FILE1", carried));
        // All six group and other bits are tested, so one stray write or execute bit fails as
        // surely as a read bit.
        const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const QString &path : {link, TillDatabase::path(folder()), TillDatabase::path(folder()) + "-wal",
                                    TillDatabase::path(folder()) + "-shm", carried})
            QVERIFY2((QFile::permissions(path) & others) == QFileDevice::Permissions(), qPrintable(path));
    }

    // The first start creates the till database with the carried rows; the next start keeps it as it is.
    void tillDatabase_createdOnceAndKept()
    {
        {
            auto login = start();
            QVERIFY(login);
            QVERIFY(m_messages->messages().isEmpty());
            // Panels 0 and 2 hold captions, panels 1 and 3 the store's code and name from the
            // database.
            QCOMPARE(login->panelText(0), QStringLiteral("门店编码"));
            QCOMPARE(login->panelText(1), QStringLiteral("1001"));
            QCOMPARE(login->panelText(2), QStringLiteral("门店名称"));
            QCOMPARE(login->panelText(3), QStringLiteral("示例超市"));
            QCOMPARE(login->windowTitle(), QStringLiteral("VarnelPOS收银管理系统  "));
        }
        QVERIFY(QFile::exists(TillDatabase::path(folder())));
        // The carried file must not be left in the folder after start-up.
        QVERIFY(!QFile::exists(m_dir->filePath("QMV.DAT")));
        QCOMPARE(scalar("SELECT posid FROM posid").toString(), QStringLiteral("001"));
        QCOMPARE(scalar("SELECT count(*) FROM fkfs").toInt(), 2);
        // Both carried cashiers have an empty password, which the log-in tests with code 001
        // depend on.
        QCOMPARE(scalar("SELECT count(*) FROM skyda WHERE skypass = ''").toInt(), 2);
        // This sale and the new store name mark the file: a second start that made the database
        // again would lose both.
        exec("INSERT INTO spxs_m (xsid, posid) VALUES ('80011000000', '001')");
        exec("UPDATE mdda SET name = '我的店'");
        closeTillDatabase();

        auto again = start();
        QVERIFY(again);
        QCOMPARE(again->panelText(3), QStringLiteral("我的店"));
        QCOMPARE(scalar("SELECT count(*) FROM spxs_m").toInt(), 1);
    }

    // A file that is not a till database is never replaced: the start ends with the connection message.
    void tillDatabase_unusableFileKept()
    {
        {
            // The inner scope closes the file, so its content is on disk before start-up reads it.
            QFile f(TillDatabase::path(folder()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database, but maybe someone's sales");
        }
        // Passes when FormCreate returns false, since start(false) counts that as the expected
        // outcome.
        QVERIFY(start(false));
        QCOMPARE(m_messages->texts(), QStringList{"连接数据库失败,请检查数据库是否启动\n或配置文件Link.ini是否正确."});
        QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
        QFile f(TillDatabase::path(folder()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a database, but maybe someone's sales"));
    }

    // No store record warns, no till id is an error; the start goes on in both cases.
    void startup_missingStoreAndTillId()
    {
        // This start only creates the database, so that the two records can be deleted from it.
        QVERIFY(start());
        exec("DELETE FROM mdda");
        exec("DELETE FROM posid");
        closeTillDatabase();
        m_messages->clear();
        auto login = start();
        QVERIFY(login);
        // The order is fixed: store first, then till id. Both carry the same caption, and only the
        // icon tells the warning from the error.
        QCOMPARE(m_messages->messages().size(), 2);
        const platform::MessageRequest store = m_messages->messages().at(0);
        QCOMPARE(store.text, QStringLiteral("没有本地的门店档案，进入后请先进行初始设置！"));
        QCOMPARE(store.caption, QStringLiteral("错误"));
        QCOMPARE(store.icon, platform::MsgIcon::Warning);
        const platform::MessageRequest till = m_messages->messages().at(1);
        QCOMPARE(till.text, QStringLiteral("没有注册POS机的ID号，进入后请先进行初始设置！"));
        QCOMPARE(till.caption, QStringLiteral("错误"));
        QCOMPARE(till.icon, platform::MsgIcon::Error);
        QCOMPARE(login->panelText(1), QString());
        QCOMPARE(login->panelText(3), QString());
    }

    // The cashier log-in: code, then password; the sale screen gets store, cashier, till and mode.
    void logIn_paths_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        // An empty message stands for a log-in that must succeed.
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << "001"
                                        << ""
                                        << "";
        // The look-up ignores case: "c01" finds the cashier stored as "C01".
        QTest::newRow("code in lower case") << "c01"
                                            << "secret"
                                            << "";
        QTest::newRow("hashed password") << "C01"
                                         << "secret"
                                         << "";
        // Unlike the code, the password is case-sensitive: "Secret" does not match "secret".
        QTest::newRow("wrong password") << "C01"
                                        << "Secret"
                                        << "密码错误！";
        QTest::newRow("empty field, password set") << "C01"
                                                   << ""
                                                   << "密码错误！";
        // A cashier without a password gets in with an empty field only; typed text is refused.
        QTest::newRow("text where none is set") << "001"
                                                << "x"
                                                << "密码错误！";
        QTest::newRow("unknown cashier") << "999"
                                         << ""
                                         << "没有此收银员的档案！";
    }
    void logIn_paths()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto login = start();
        QVERIFY(login);
        // Only the hash is stored, so a successful log-in shows that the typed text is checked
        // against it.
        exec("INSERT INTO skyda (skyid, skyname, skypass) VALUES ('C01', '张三', ?)", {PasswordHash::make("secret")});
        login->show();
        QTest::keyClicks(login->Edit3, code);
        QTest::keyClick(login->Edit3, Qt::Key_Return);
        // This row is decided at the code field: Return there runs the look-up, which fails, so no
        // password is typed.
        if (message == QStringLiteral("没有此收银员的档案！")) {
            QCOMPARE(m_messages->texts(), QStringList{message});
            QCOMPARE(login->Label1->text(), QString());
            return;
        }
        QVERIFY(m_messages->messages().isEmpty());
        // The label showing a name is the sign that the look-up found a cashier.
        QVERIFY(!login->Label1->text().isEmpty());
        QTest::keyClicks(login->Edit4, password);
        QTest::keyClick(login->Edit4, Qt::Key_Return);
        if (!message.isEmpty()) {
            QCOMPARE(m_messages->texts(), QStringList{message});
            QCOMPARE(m_messages->last().icon, platform::MsgIcon::Error);
            QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
            // The refusal came before loggedIn was sent, so no sale screen was created.
            QVERIFY(!m_main);
            return;
        }
        QVERIFY(m_messages->messages().isEmpty());
        TMain *main = m_main;
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QVERIFY(!login->isVisible());
        QCOMPARE(main->panelText(1), QStringLiteral("1001"));
        // The sale screen gets the code as stored, not as typed: "c01" must arrive as "C01", while
        // "001" has no letters to change.
        QCOMPARE(main->panelText(3), code.toUpper() == "C01" ? QStringLiteral("C01") : code);
        QCOMPARE(main->panelText(6), QStringLiteral("001"));
        QCOMPARE(main->panelText(9), QStringLiteral("普通"));

        // The shift change brings the log-in window back with an empty code field.
        main->N12Click();
        // Signal and slot run directly within N12Click, so both windows have already changed
        // places when it returns.
        QVERIFY(login->isVisible());
        QVERIFY(!main->isVisible());
        QCOMPARE(login->Edit3->text(), QString());
    }

    // Enter in the password field before a cashier was found, a code changed after the look-up,
    // and the Up arrow back to the code field.
    void logIn_noCashierFound()
    {
        auto login = start();
        QVERIFY(login);
        login->show();
        // With no cashier looked up, an empty password gets the same message as a wrong one.
        QTest::keyClick(login->Edit4, Qt::Key_Return);
        QCOMPARE(m_messages->texts(), QStringList{"密码错误！"});

        m_messages->clear();
        QTest::keyClicks(login->Edit3, "001");
        QTest::keyClick(login->Edit3, Qt::Key_Return);
        QCOMPARE(login->Label1->text(), QStringLiteral("收银员一"));
        QTest::keyClick(login->Edit3, Qt::Key_Backspace);  // no longer the cashier looked up
        QCOMPARE(login->Label1->text(), QString());
        // Cashier 001 has no password and this field is empty, so Enter would succeed if the
        // earlier look-up still counted.
        QTest::keyClick(login->Edit4, Qt::Key_Return);
        QCOMPARE(m_messages->texts(), QStringList{"密码错误！"});
        QVERIFY(!m_main);

        // hasFocus is true only in the active window, so the window is activated and waited for
        // before the focus checks.
        QApplication::setActiveWindow(login.get());
        QVERIFY(QTest::qWaitForWindowActive(login.get()));
        login->Edit4->setFocus();
        QVERIFY(login->Edit4->hasFocus());
        QTest::keyClick(login->Edit4, Qt::Key_Up);
        QVERIFY(login->Edit3->hasFocus());

        // The password shows as "*"; the window stands in the middle of the screen.
        QTest::keyClicks(login->Edit4, "ab");
        QCOMPARE(login->Edit4->displayText(), QStringLiteral("**"));
        const QPoint middle = login->screen()->availableGeometry().center();
        // The distance is the horizontal plus the vertical offset, so 3 pixels across and 5 down
        // would just pass.
        QVERIFY((login->geometry().center() - middle).manhattanLength() <= 8);  // frame margins aside
    }

    // The till database's triggers: cost of a sold line, shift totals of payments.
    void tillDatabase_triggers()
    {
        QVERIFY(start());
        // The cost jhj is left out of both inserts. The trigger fills in 0.9 for the known article
        // and leaves NULL for the unknown one.
        exec("INSERT INTO spxs_s (xsid, spcode, dj, sl, je) VALUES ('S1', '100001', 1.5, 1, 1.5)");
        exec("INSERT INTO spxs_s (xsid, spcode, dj, sl, je) VALUES ('S1', 'NOSUCH', 1, 1, 1)");
        QCOMPARE(scalar("SELECT jhj FROM spxs_s WHERE spcode = '100001'").toString(), QStringLiteral("0.9"));
        QVERIFY(scalar("SELECT jhj FROM spxs_s WHERE spcode = 'NOSUCH'").isNull());
        // Neither column was given in the inserts, so date and flag must have been filled in by
        // the database. The whole condition yields 1 when both hold.
        QCOMPARE(scalar("SELECT xsrq IS NOT NULL AND sfcx = '否' FROM spxs_s LIMIT 1").toInt(), 1);

        exec("INSERT INTO syfk (xsid, fkfsid, fkje) VALUES ('NOHEAD', '001', 5)");  // no sale head yet
        exec("INSERT INTO spxs_m (xsid, skyid) VALUES ('S1', '001')");
        exec("INSERT INTO syfk (xsid, fkfsid, fkje) VALUES ('S1', '001', 0)");  // nothing paid
        exec(
            "INSERT INTO syfk (xsid, fkfsid, fkje) VALUES ('S1', '001', 10.5), ('S1', '001', 2), "
            "('S1', '002', 3.25)");
        // Five payments went in, but the one without a sale head and the one of 0 leave no row, so
        // three remain.
        QCOMPARE(scalar("SELECT count(*) FROM sybjb").toInt(), 3);
        QSqlQuery q(pos());
        // The view adds up per payment kind: 10.5 and 2 give 12.5 for kind 001, and 3.25 stands
        // alone for 002. The ordering puts 001 first.
        QVERIFY(q.exec("SELECT skyid, skyname, fkfsid, fkname, fkje FROM sybjb_v ORDER BY fkfsid"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("收银员一"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("现金"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("12.5"));
        QVERIFY(q.next());
        QCOMPARE(q.value(4).toString(), QStringLiteral("3.25"));
        // Whole values are kept whatever width a column declares.
        exec("UPDATE xsid SET xsid = '80011000123'");
        exec("INSERT INTO spxs_g (spcode, gdh) VALUES ('123456789012345', 1)");
        QCOMPARE(scalar("SELECT xsid FROM xsid").toString(), QStringLiteral("80011000123"));
        QCOMPARE(scalar("SELECT spcode FROM spxs_g").toString(), QStringLiteral("123456789012345"));
    }
};

// The class is declared in this source file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
