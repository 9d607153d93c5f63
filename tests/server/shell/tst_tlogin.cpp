// Start-up and log-in of the back office, driven through the account-set window
// and the log-in dialog as an operator would: choosing a set, the operator code
// and password rules, the registry values, the main window after a log-in, a set
// that cannot be entered, and 换操作员 with 取消 or another operator.
#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "AccountSetFixture.h"
#include "DialogDriver.h"
#include "MessageRecorder.h"
#include "WindowFixture.h"
#include "common/Connection.h"
#include "common/Tztgl.h"
#include "platform/Registry.h"
#include "server/common/AppContext.h"
#include "server/common/MenuCommands.h"
#include "server/shell/BackOffice.h"
#include "server/shell/TMainForm.h"
#include "server/shell/Tlogin.h"

using testsupport::AccountSetFixture;
using testsupport::DialogDriver;
using testsupport::MessageRecorder;
using testsupport::ModalWindow;
using testsupport::ProbeWindow;

namespace {
const QString CannotEnter = QStringLiteral("连接数据服务器失败,请检查服务器名是否正确或服务器是否已启动.");
const QString WrongOperator = QStringLiteral("输入的操作员编码或密码不正确.");

QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }

QString registryValue(const QString &name)
{
    platform::Registry reg(platform::Registry::Root::LocalMachine);
    return reg.openKey(QStringLiteral("\\Software\\server"), false) ? reg.readString(name) : QStringLiteral("<no key>");
}

// Types the operator and the password into the open log-in dialog, with Enter
// after each (Enter in the password logs in).
void typeAndEnter(ModalWindow &dialog, const QString &code, const QString &password)
{
    dialog.type(QStringLiteral("ComboBox1"), code);
    QTest::keyClick(dialog.find(QStringLiteral("ComboBox1")), Qt::Key_Return);
    dialog.type(QStringLiteral("Edit2"), password);
    QTest::keyClick(dialog.find(QStringLiteral("Edit2")), Qt::Key_Return);
}

// Chooses the current set (选择账套) and logs in; true when the dialog came up.
bool chooseAndLogIn(BackOffice &office, const QString &code, const QString &password)
{
    DialogDriver driver;
    driver.then([&](ModalWindow &dialog) { typeAndEnter(dialog, code, password); });
    QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
    return driver.finished();
}

QString mainScalar(AppContext &context, const QString &sql)
{
    QSqlQuery q(context.db());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<failed>");
}
}  // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(MenuCommands::setWindowFactory(QStringLiteral("cgrkd"), [](AppContext &) { return new ProbeWindow; }));
    }

    // Start: only the account-set window is shown; the main window waits hidden.
    void start_showsAccountSetWindowOnly()
    {
        AccountSetFixture set;
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QVERIFY(office.ztgl().isVisible());
        QCOMPARE(office.ztgl().windowTitle(), QStringLiteral("【选择账套】"));
        QVERIFY(!office.mainForm().isVisible());
        QVERIFY(!office.login().isVisible());
        QCOMPARE(office.login().objectName(), QStringLiteral("login"));
        QCOMPARE(office.login().windowTitle(), QStringLiteral("【系统登录】"));
        QVERIFY(!office.context().isConnected());
        QVERIFY(messages.messages().isEmpty());
    }

    // A code typed in lower case is shown and compared in upper case (the seeded
    // SYSTEM with its empty password on a new set); the log-in
    // records the choice, sets the operator and the caption and shows the main window
    // on a connection of the back office's login with the time-outs.
    void logIn_lowerCaseCode()
    {
        AccountSetFixture set(QStringLiteral("甲公司"));
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QString typed;
        bool focusInPassword = false;
        bool loginEnabled = false;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            focusInPassword = dialog.widget()->focusWidget() == dialog.find(QStringLiteral("Edit2"));
            loginEnabled = dialog.find(QStringLiteral("BitBtn2"))->isEnabled();
            testsupport::typeText(dialog.find(QStringLiteral("ComboBox1")), QStringLiteral("system"));
            typed = dialog.find<QLineEdit>(QStringLiteral("ComboBox1"))->text();
            dialog.click(QStringLiteral("登录"));
        });
        QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QVERIFY(driver.finished());
        QVERIFY(focusInPassword);
        QVERIFY(loginEnabled);
        QCOMPARE(typed, QStringLiteral("SYSTEM"));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));

        QVERIFY(office.mainForm().isVisible());
        QVERIFY(!office.ztgl().isVisible());
        QVERIFY(!office.login().isVisible());
        QCOMPARE(office.mainForm().findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("SYSTEM"));
        QCOMPARE(office.context().operatorCode(), QStringLiteral("SYSTEM"));
        QCOMPARE(office.mainForm().windowTitle(), QStringLiteral("『Varnel超市进销存管理』 账套:甲公司"));
        QCOMPARE(registryValue(QStringLiteral("server")), QStringLiteral("."));
        QCOMPARE(registryValue(QStringLiteral("dfdb")), set.dbname());
        QCOMPARE(registryValue(QStringLiteral("czy")), QStringLiteral("SYSTEM"));

        AppContext &context = office.context();
        QCOMPARE(context.db().connectionName(), QStringLiteral("ADOConnection1"));
        QCOMPARE(mainScalar(context, QStringLiteral("SELECT current_database()")), set.dbname());
        QCOMPARE(mainScalar(context, QStringLiteral("SELECT current_user")), QStringLiteral("shop_user"));
        QCOMPARE(mainScalar(context, QStringLiteral("SELECT rolcreatedb FROM pg_roles WHERE rolname = current_user")),
                 QStringLiteral("false"));
        QCOMPARE(mainScalar(context, QStringLiteral("SHOW statement_timeout")), QStringLiteral("15s"));
        QVERIFY(context.db().connectOptions().contains(QStringLiteral("connect_timeout=5")));
    }

    // More than 6 characters: the first 6, trimmed, are the code; czy keeps the whole
    // text and is offered at the next log-in.
    void logIn_codeLongerThanSix()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("ABCDEF"), QStringLiteral("k1"));
        set.addOperator(QStringLiteral("AB"), QStringLiteral("k2"));
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QVERIFY(chooseAndLogIn(office, QStringLiteral("abcdefgh"), QStringLiteral("k1")));
        QCOMPARE(office.context().operatorCode(), QStringLiteral("ABCDEF"));
        QCOMPARE(registryValue(QStringLiteral("czy")), QStringLiteral("ABCDEFGH"));

        // "AB    x": the first six are "AB" and blanks, trimmed to "AB".
        QString offered;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            offered = dialog.find<QLineEdit>(QStringLiteral("ComboBox1"))->text();
            typeAndEnter(dialog, QStringLiteral("AB    x"), QStringLiteral("k2"));
        });
        office.mainForm().findChild<QAction *>(QStringLiteral("N8"))->trigger();
        QVERIFY(driver.finished());
        QCOMPARE(offered, QStringLiteral("ABCDEFGH"));
        QCOMPARE(office.context().operatorCode(), QStringLiteral("AB"));
        QCOMPARE(registryValue(QStringLiteral("czy")), QStringLiteral("AB    X"));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));
    }

    // Codes compare without regard to case, in CZYDA and in the rights: an operator
    // stored as "c9" logs in as C9 and has the rights stored under "c9".
    void logIn_storedCodeInLowerCase()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("c9"), QStringLiteral("p"), {QStringLiteral("采购收货")});
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QVERIFY(chooseAndLogIn(office, QStringLiteral("c9"), QStringLiteral("p")));
        QCOMPARE(office.context().operatorCode(), QStringLiteral("C9"));
        office.mainForm().commandAction(QStringLiteral("N32"))->trigger();
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));
        for (QWidget *w : TMainForm::functionWindows())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Wrong code or password: the message, the focus in the operator field, the dialog
    // open for another try. A password is compared as typed, blanks included.
    void logIn_wrongThenRight()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("B1"), QStringLiteral(" pw "));
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QStringList stillOpen;
        bool focusInOperator = false;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            for (const QString &pw : {QStringLiteral("pw"), QStringLiteral(" pw"), QStringLiteral("pw ")}) {
                typeAndEnter(dialog, QStringLiteral("b1"), pw);
                if (dialog.widget()->isVisible())
                    stillOpen << pw;
            }
            focusInOperator = dialog.widget()->focusWidget() == dialog.find(QStringLiteral("ComboBox1"));
            typeAndEnter(dialog, QStringLiteral("B2"), QStringLiteral(" pw "));
            typeAndEnter(dialog, QStringLiteral("b1"), QStringLiteral(" pw "));
        });
        QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QVERIFY(driver.finished());
        QCOMPARE(stillOpen.size(), 3);
        QVERIFY(focusInOperator);
        QCOMPARE(messages.texts(), QStringList(4, WrongOperator));
        QCOMPARE(messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QCOMPARE(office.context().operatorCode(), QStringLiteral("B1"));
        QVERIFY(office.mainForm().isVisible());
    }

    // An empty list: 选择账套 shows the message, disables 登录 and leaves no dialog open.
    void choose_emptyList()
    {
        testsupport::MasterDatabase master;
        MessageRecorder messages;
        BackOffice office;
        office.start();
        DialogDriver noDialog;
        QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{CannotEnter});
        QCOMPARE(messages.last().caption, QStringLiteral("错误"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QVERIFY(!button(&office.login(), "BitBtn2")->isEnabled());
        QVERIFY(office.ztgl().isVisible());
        QVERIFY(!office.mainForm().isVisible());
    }

    // A listed set whose database is gone cannot be entered; then Enter on a valid set
    // opens the dialog with 登录 enabled again.
    void choose_failedSetThenValidSet()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QStringLiteral("x"));
        QVERIFY(set.master().exec(QStringLiteral("INSERT INTO Server_db VALUES ('AAA_gone', '已删除', now(), '1')")));
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QCOMPARE(office.ztgl().currentDbname(), QStringLiteral("AAA_gone"));
        DialogDriver driver;
        QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{CannotEnter});
        QVERIFY(!office.context().isConnected());

        auto *grid = office.ztgl().findChild<QTableView *>(QStringLiteral("DBGrid1"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QCOMPARE(office.ztgl().currentDbname(), set.dbname());
        bool enabled = false;
        driver.then([&](ModalWindow &dialog) {
            enabled = dialog.find(QStringLiteral("BitBtn2"))->isEnabled();
            typeAndEnter(dialog, QStringLiteral("a1"), QStringLiteral("x"));
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(driver.finished());
        QVERIFY(enabled);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(office.context().operatorCode(), QStringLiteral("A1"));
        QCOMPARE(office.context().databaseName(), set.dbname());
    }

    // 换操作员 closes every function window first; 取消 keeps the previous operator on a
    // connection to the same set; another log-in replaces the operator.
    void changeOperator_cancelThenOther()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QStringLiteral("x"), {QStringLiteral("采购收货")});
        set.addOperator(QStringLiteral("B2"), QStringLiteral("y"));
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QVERIFY(chooseAndLogIn(office, QStringLiteral("A1"), QStringLiteral("x")));
        TMainForm &form = office.mainForm();
        form.commandAction(QStringLiteral("N32"))->trigger();
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));

        bool windowsOpen = true;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            windowsOpen = !TMainForm::functionWindows().isEmpty();
            dialog.click(QStringLiteral("取消"));
        });
        form.findChild<QAction *>(QStringLiteral("N8"))->trigger();
        QVERIFY(driver.finished());
        QVERIFY(!windowsOpen);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("A1"));
        QVERIFY(office.context().isConnected());
        QCOMPARE(mainScalar(office.context(), QStringLiteral("SELECT current_database()")), set.dbname());
        QVERIFY(form.isVisible());
        QVERIFY(!office.ztgl().isVisible());
        QVERIFY(!AppContext::existForm(QStringLiteral("cgrkd")));

        driver.then([](ModalWindow &dialog) { typeAndEnter(dialog, QStringLiteral("b2"), QStringLiteral("y")); });
        form.findChild<QAction *>(QStringLiteral("N8"))->trigger();
        QVERIFY(driver.finished());
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("B2"));
        QCOMPARE(registryValue(QStringLiteral("czy")), QStringLiteral("B2"));
        // B2 has no rights: the receipt is refused.
        form.commandAction(QStringLiteral("N32"))->trigger();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("您无权执行该功能。")});
    }

    // 换操作员 when the set can no longer be entered: the message, no dialog, and the
    // previous operator keeps working on the connection he had.
    void changeOperator_setUnreachableKeepsConnection()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QStringLiteral("x"), {QStringLiteral("采购收货")});
        MessageRecorder messages;
        BackOffice office;
        office.start();
        QVERIFY(chooseAndLogIn(office, QStringLiteral("A1"), QStringLiteral("x")));
        set.exec(QStringLiteral("REVOKE CONNECT ON DATABASE \"%1\" FROM PUBLIC").arg(set.dbname()));

        DialogDriver noDialog;
        office.mainForm().findChild<QAction *>(QStringLiteral("N8"))->trigger();
        QCOMPARE(messages.texts(), QStringList{CannotEnter});
        QCOMPARE(office.context().operatorCode(), QStringLiteral("A1"));
        QCOMPARE(mainScalar(office.context(), QStringLiteral("SELECT current_database()")), set.dbname());
        office.mainForm().commandAction(QStringLiteral("N32"))->trigger();
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));
        QCOMPARE(messages.messages().size(), 1);
        for (QWidget *w : TMainForm::functionWindows())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The log-in writes dfdb: the next start preselects that set and offers the operator.
    void start_remembersLastSet()
    {
        AccountSetFixture set;
        const QString second = set.addSet(set.dbname() + QStringLiteral("_2"), QStringLiteral("乙公司"));
        set.addOperator(QStringLiteral("C3"), QStringLiteral("z"), {}, second);
        MessageRecorder messages;
        {
            BackOffice office;
            office.start();
            QCOMPARE(office.ztgl().currentDbname(), set.dbname());
            auto *grid = office.ztgl().findChild<QTableView *>(QStringLiteral("DBGrid1"));
            grid->setCurrentIndex(grid->model()->index(1, 0));
            QVERIFY(chooseAndLogIn(office, QStringLiteral("c3"), QStringLiteral("z")));
            QCOMPARE(office.mainForm().windowTitle(), QStringLiteral("『Varnel超市进销存管理』 账套:乙公司"));
        }
        BackOffice again;
        again.start();
        QCOMPARE(again.ztgl().currentDbname(), second);
        QString offered;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            offered = dialog.find<QLineEdit>(QStringLiteral("ComboBox1"))->text();
            typeAndEnter(dialog, offered, QStringLiteral("z"));
        });
        QTest::mouseClick(button(&again.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QVERIFY(driver.finished());
        QCOMPARE(offered, QStringLiteral("C3"));
        QCOMPARE(again.context().databaseName(), second);
        QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join(u'|')));
    }

    // The password shows as "*" whatever the style's own mask character is.
    void password_maskedWithStars()
    {
        AccountSetFixture set;
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        BackOffice office;
        office.start();
        QString shown;
        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            dialog.type(QStringLiteral("Edit2"), QStringLiteral("a b口"));
            shown = dialog.find<QLineEdit>(QStringLiteral("Edit2"))->displayText();
            dialog.click(QStringLiteral("取消"));
        });
        QTest::mouseClick(button(&office.ztgl(), "SpeedButton1"), Qt::LeftButton);
        QVERIFY(driver.finished());
        QCOMPARE(shown, QStringLiteral("****"));
    }

    // 换操作员 in the running program: after 取消 or a log-in the program goes on
    // with the main window shown. The log-in dialog closing while the account-set
    // window is hidden is not the last window closing: no exit question, no end.
    void changeOperator_programKeepsRunning_data()
    {
        QTest::addColumn<bool>("logIn");
        QTest::newRow("取消") << false;
        QTest::newRow("登录") << true;
    }
    void changeOperator_programKeepsRunning()
    {
        QFETCH(bool, logIn);
        AccountSetFixture set;
        set.addOperator(QStringLiteral("B2"), QStringLiteral("y"));
        MessageRecorder messages(MessageRecorder::Mode::Strict);
        BackOffice office;
        office.start();
        QVERIFY(chooseAndLogIn(office, QStringLiteral("system"), QString()));

        DialogDriver driver;
        driver.then([&](ModalWindow &dialog) {
            if (logIn)
                typeAndEnter(dialog, QStringLiteral("b2"), QStringLiteral("y"));
            else
                dialog.click(QStringLiteral("取消"));
        });
        // The program's own event loop, as after start-up: 换操作员, then a
        // moment for whatever the dialog's closing sets off, then the test ends it.
        const int stillRunning = 42;
        QTimer::singleShot(0, &office.mainForm(), [&] {
            office.mainForm().findChild<QAction *>(QStringLiteral("N8"))->trigger();
            QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(stillRunning); });
        });
        QCOMPARE(QCoreApplication::exec(), stillRunning);
        QVERIFY(driver.finished());
        QVERIFY(office.mainForm().isVisible());
        QCOMPARE(office.context().operatorCode(), logIn ? QStringLiteral("B2") : QStringLiteral("SYSTEM"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_tlogin.moc"
