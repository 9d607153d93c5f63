// The back office refuses an account set of another schema version when it is
// chosen, before anyone logs in: the message names the program to run, the
// log-in dialog does not open and the set is left as it was.
#include <QPushButton>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "common/SchemaVersion.h"
#include "common/Tztgl.h"
#include "server/shell/BackOffice.h"
#include "server/shell/TMainForm.h"
#include "server/shell/Tlogin.h"

using testsupport::AccountSetFixture;
using testsupport::DialogDriver;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;

// Checks which account sets the back office lets through to log-in. Each test builds its own
// database with AccountSetFixture, starts a BackOffice, and clicks SpeedButton1 in the chooser
// window with a DialogDriver step already queued. Whether that step was used tells if a dialog
// opened, and MessageRecorder holds what was said. The refusal test runs once per data row,
// altering the set before the office starts; the other test leaves the set alone.
class TestLoginVersion : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs SQL that spoils the version table with a fragment the message must contain.
    // With an expected version of 7, "older" stores 6 and "newer" stores 8, the nearest values on
    // either side.
    void choose_otherVersionRefused_data()
    {
        const int current = schema::ExpectedVersion;
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("older") << QStringLiteral("UPDATE schema_version SET version = %1").arg(current - 1)
                               << QStringLiteral("请先运行账套管理程序 bookadmin");
        QTest::newRow("before versions") << QStringLiteral("DROP TABLE schema_version")
                                         << QStringLiteral("数据库版本是 0，本程序需要版本 %1").arg(current);
        QTest::newRow("newer") << QStringLiteral("UPDATE schema_version SET version = %1").arg(current + 1)
                               << QStringLiteral("比本程序的版本 %1 新").arg(current);
        QTest::newRow("no row") << QStringLiteral("DELETE FROM schema_version") << QStringLiteral("没有版本行");
        // Both rows hold the expected version, so only their number can cause the refusal.
        QTest::newRow("two rows") << QStringLiteral(
                                         "DROP INDEX schema_version_one_row; "
                                         "INSERT INTO schema_version VALUES (%1)")
                                         .arg(current)
                                  << QStringLiteral("有多个版本行");
        // The column has to become text first, or the update to 'x1' would fail.
        QTest::newRow("not a number") << QStringLiteral(
            "ALTER TABLE schema_version ALTER version TYPE text; "
            "UPDATE schema_version SET version = 'x1'")
                                      << QStringLiteral("版本“x1”不是数字");
    }
    void choose_otherVersionRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, said);
        AccountSetFixture set;
        QVERIFY(set.exec(change));
        // What the version table holds (or that there is none), to see that nothing changed.
        const bool dropped = change.startsWith(QStringLiteral("DROP TABLE"));
        // Two rows at version 7 read "7,7", and an empty table gives NULL, hence an empty string.
        // A dropped table cannot be selected from, so to_regclass asks whether it is still absent.
        const auto state = [&] {
            return set
                .scalar(dropped ? QStringLiteral("SELECT to_regclass('schema_version') IS NULL")
                                : QStringLiteral("SELECT string_agg(version::text, ',') FROM schema_version"))
                .toString();
        };
        // Read after the change but before the office starts, so a later difference comes from the
        // office.
        const QString before = state();
        MessageRecorder messages;
        BackOffice office;
        office.start();
        DialogDriver driver;
        // Queued before the click, because a modal dialog would hold up the click until something
        // closes it.
        driver.then([act = [](QWidget *dialog) { dialog->close(); }](ModalWindow &m) { act(m.widget()); });
        QTest::mouseClick(office.ztgl().findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        // The step is still waiting, so no dialog came up.
        QVERIFY(!driver.finished());
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.last().text.contains(said) && messages.last().text.contains(set.dbname()),
                 qPrintable(messages.last().text));
        QCOMPARE(messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QVERIFY(!office.mainForm().isVisible());
        QVERIFY(office.ztgl().isVisible());
        QCOMPARE(state(), before);
    }

    // A set at the programs' version opens the log-in dialog as always.
    void choose_currentVersionOpensLogIn()
    {
        AccountSetFixture set;
        MessageRecorder messages;
        BackOffice office;
        office.start();
        DialogDriver driver;
        driver.then([act = [](QWidget *dialog) { dialog->close(); }](ModalWindow &m) { act(m.widget()); });
        QTest::mouseClick(office.ztgl().findChild<QPushButton *>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        // The step ran, so a dialog did open.
        QVERIFY(driver.finished());
        QCOMPARE(messages.texts(), QStringList());
    }
};

QTEST_MAIN(TestLoginVersion)
#include "tst_tlogin_version.moc"
