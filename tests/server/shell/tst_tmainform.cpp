// The main window: working period, menus and panels built from the command
// table, the rights test at every command, one window per kind, close all,
// the exit question, the background picture and the clock.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "AccountSetFixture.h"
#include "MessageRecorder.h"
#include "WindowFixture.h"
#include "server/common/AppContext.h"
#include "server/common/MenuCommands.h"
#include "server/shell/FrameArea.h"
#include "server/shell/TMainForm.h"

using testsupport::AccountSetFixture;
using testsupport::MessageRecorder;
using testsupport::ProbeWindow;

namespace {
const QString NoRight = QStringLiteral("您无权执行该功能。");

void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Window kinds of the tests' own on a few commands; every other command has no window here.
        for (const char *form : {"cgrkd", "cgdd", "cgddcxmx", "xgczypass", "Editsyypass"})
            QVERIFY(MenuCommands::setWindowFactory(QString::fromLatin1(form),
                                                   [](AppContext &) { return new ProbeWindow; }));
    }

    void cleanup()
    {
        for (QWidget *w : TMainForm::functionWindows())
            w->close();
        processDeletes();
        QCOMPARE(ProbeWindow::alive(), 0);
    }

    // WorkDateFrom starts today - 30 days at 00:00:00, WorkDateTo today at 23:59:59;
    // choosing another day in a picker keeps that time of day.
    void workingPeriod_timesOfDay()
    {
        AppContext context;
        TMainForm form(context);
        const QDate today = QDate::currentDate();
        QCOMPARE(context.workDateFrom(), QDateTime(today.addDays(-30), QTime(0, 0, 0)));
        QCOMPARE(context.workDateTo(), QDateTime(today, QTime(23, 59, 59)));
        auto *from = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"));
        auto *to = form.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
        QCOMPARE(from->date(), today.addDays(-30));
        QCOMPARE(to->date(), today);

        QSignalSpy changed(&context, &AppContext::workingPeriodChanged);
        to->setDate(QDate(2026, 3, 5));
        QCOMPARE(context.workDateTo(), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
        from->setDate(QDate(2026, 3, 1));
        QCOMPARE(context.workDateFrom(), QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)));
        QCOMPARE(changed.count(), 2);
        // Nothing ties the two ends together: a start after the end is kept as chosen.
        from->setDate(QDate(2026, 4, 1));
        QCOMPARE(context.workDateFrom(), QDateTime(QDate(2026, 4, 1), QTime(0, 0, 0)));
    }

    // The table: 95 commands with unique items and form names, every control place numbered 1..n.
    void commandTable_consistent()
    {
        const auto &commands = MenuCommands::all();
        QCOMPARE(int(commands.size()), 95);
        QSet<QString> items, forms;
        QMap<QString, QList<int>> places;
        int withoutRight = 0;
        for (const MenuCommand &c : commands) {
            QVERIFY2(!items.contains(c.item), qPrintable(c.item));
            QVERIFY2(!forms.contains(c.formName.toUpper()), qPrintable(c.formName));
            items << c.item;
            forms << c.formName.toUpper();
            withoutRight += c.rightsName.isEmpty();
            QVERIFY(c.windowClass.startsWith(u'T'));
            for (const CommandControl &control : c.controls) {
                const QString place = control.kind == CommandControl::Kind::ToolButton
                                          ? QStringLiteral("tool")
                                          : QStringLiteral("%1/%2").arg(int(control.panel)).arg(int(control.kind));
                places[place] << control.position;
            }
        }
        QCOMPARE(withoutRight, 1);
        QVERIFY(MenuCommands::find(QStringLiteral("N7"))->rightsName.isEmpty());
        QCOMPARE(MenuCommands::find(QStringLiteral("N5"))->rightsName, QStringLiteral("货品类别档案"));
        for (auto it = places.begin(); it != places.end(); ++it) {
            std::sort(it->begin(), it->end());
            for (int i = 0; i < it->size(); ++i)
                QVERIFY2(it->at(i) == i + 1, qPrintable(it.key()));
        }
        QCOMPARE(places.value(QStringLiteral("tool")).size(), 7);
    }

    // Every rights name a command tests is one of the rights a new account set gives SYSTEM.
    void commandTable_rightsNamesAmongSeedRights()
    {
        AccountSetFixture set;
        QStringList seeded;
        AppContext context;
        set.logIn(context, QStringLiteral("SYSTEM"));
        QSqlQuery rights(context.db());
        QVERIFY(rights.exec(QStringLiteral("SELECT menuname FROM menu WHERE czyid = 'SYSTEM'")));
        while (rights.next())
            seeded << rights.value(0).toString();
        QCOMPARE(seeded.size(), 98);
        for (const MenuCommand &c : MenuCommands::all()) {
            if (!c.rightsName.isEmpty())
                QVERIFY2(seeded.contains(c.rightsName), qPrintable(c.item + u' ' + c.rightsName));
        }
    }

    // Menu bar, system menu and every command's place in the menus, as the table says.
    void menu_builtFromTable()
    {
        AppContext context;
        TMainForm form(context);
        QCOMPARE(form.windowTitle(), QStringLiteral("Varnel超市后台管理系统"));
        QStringList titles;
        for (QAction *top : form.menuBar()->actions())
            titles << top->text();
        QCOMPARE(titles, (QStringList{"系统功能", "基础档案", "商品管理", "采购管理", "批发管理", "库存管理",
                                      "应收应付", "零售管理", "单据查询", "职员管理", "供应商-客户-会员"}));
        QStringList system;
        for (QAction *a : form.menuBar()->actions().first()->menu()->actions())
            system << a->objectName();
        QCOMPARE(system, (QStringList{"N8", "N137", "N50", "N131", "N3", "N6"}));
        QStringList windowMenu;
        for (QAction *a : form.findChild<QMenu *>(QStringLiteral("N50"))->actions())
            windowMenu << a->text();
        QCOMPARE(windowMenu, (QStringList{"平铺", "层叠", "全部关闭", "排例图标", "上一窗口", "下一窗口"}));

        for (const MenuCommand &c : MenuCommands::all()) {
            QAction *a = form.commandAction(c.item);
            QVERIFY2(a, qPrintable(c.item));
            QCOMPARE(a->text(), c.caption());
            // Walk up the menus: the captions give the path.
            QStringList path{a->text()};
            QMenu *menu = qobject_cast<QMenu *>(a->parent());
            for (QObject *p = menu; p; p = p->parent()) {
                if (auto *m = qobject_cast<QMenu *>(p); m && m->menuAction())
                    path.prepend(m->title());
                if (qobject_cast<QMenuBar *>(p))
                    break;
            }
            QVERIFY2(a->associatedObjects().size() >= 1, qPrintable(c.item));
            QVERIFY2(path.join(QStringLiteral(" > ")) == c.path, qPrintable(path.join(" > ") + " / " + c.path));
        }
    }

    // A command (and every control of it) is disabled until its window kind exists.
    void commands_disabledWithoutWindow()
    {
        AppContext context;
        TMainForm form(context);
        QVERIFY(form.commandAction(QStringLiteral("N32"))->isEnabled());
        QVERIFY(form.findChild<QToolButton *>(QStringLiteral("tool_N32"))->isEnabled());
        QVERIFY(form.findChild<QToolButton *>(QStringLiteral("cggl_button2"))->isEnabled());
        QVERIFY(!form.commandAction(QStringLiteral("N33"))->isEnabled());
        QVERIFY(!form.findChild<QToolButton *>(QStringLiteral("cggl_button3"))->isEnabled());
        QVERIFY(!form.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->isEnabled());
        QVERIFY(!form.findChild<QLabel *>(QStringLiteral("cggl_link1"))->isEnabled());
        QVERIFY(form.findChild<QToolButton *>(QStringLiteral("SpeedButton12"))->isEnabled());
    }

    // The tool bar is 70 pixels high as laid out in the shown window, not only as asked for.
    void toolBar_seventyPixelsHigh()
    {
        AppContext context;
        TMainForm form(context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *bar = form.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        QCOMPARE(bar->height(), 70);
        QCOMPARE(bar->geometry().top(), form.menuBar()->geometry().bottom() + 1);
    }

    // Each left-column button shows its panel and hides the other six; 库存管理 at start.
    void panels_oneShownAtATime()
    {
        AppContext context;
        TMainForm form(context);
        form.show();
        const QStringList panels{"jcda", "cggl", "pfgl", "kcgl", "lsgl", "kcpd", "khyg"};
        const QStringList buttons{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn2", "BitBtn7", "BitBtn8"};
        const auto shown = [&] {
            QStringList visible;
            for (const QString &p : panels) {
                if (form.findChild<QWidget *>(p)->isVisible())
                    visible << p;
            }
            return visible;
        };
        QCOMPARE(shown(), QStringList{"kcgl"});
        for (int i = 0; i < buttons.size(); ++i) {
            QTest::mouseClick(form.findChild<QPushButton *>(buttons[i]), Qt::LeftButton);
            QCOMPARE(shown(), QStringList{panels[i]});
        }
    }

    // Without a menu row for the right, the menu item, the tool bar button and the
    // panel button are each refused; with it, the window opens.
    void command_refusedWithoutRight_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("menu") << QString();
        QTest::newRow("tool bar") << QStringLiteral("tool_N32");
        QTest::newRow("panel button") << QStringLiteral("cggl_button2");
    }
    void command_refusedWithoutRight()
    {
        QFETCH(QString, control);
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(), {QStringLiteral("采购订单")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("BitBtn4")), Qt::LeftButton);
        const auto use = [&] {
            if (control.isEmpty())
                form.commandAction(QStringLiteral("N32"))->trigger();
            else
                QTest::mouseClick(form.findChild<QToolButton *>(control), Qt::LeftButton);
        };
        MessageRecorder messages;
        use();
        use();
        QCOMPARE(messages.texts(), (QStringList{NoRight, NoRight}));
        QCOMPARE(messages.last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Warning);
        QVERIFY(!AppContext::existForm(QStringLiteral("cgrkd")));

        set.grant(QStringLiteral("A1"), QStringLiteral("采购收货"));
        messages.clear();
        use();
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));
    }

    // The right is read at every command: revoked while the window is open, the next
    // command is refused and leaves the window as it is; granted again, it comes forward.
    // A second command never makes a second window; after closing, a new one is made.
    void command_rightReadEveryTime_oneWindowPerKind()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(), {QStringLiteral("采购收货")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        MessageRecorder messages;
        QAction *receipt = form.commandAction(QStringLiteral("N32"));

        receipt->trigger();
        QPointer<QWidget> first = AppContext::findForm(QStringLiteral("cgrkd"));
        QVERIFY(first);
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(first->isWindow());
        receipt->trigger();
        QCOMPARE(ProbeWindow::alive(), 1);
        QCOMPARE(AppContext::findForm(QStringLiteral("cgrkd")), first.data());

        set.revoke(QStringLiteral("A1"), QStringLiteral("采购收货"));
        receipt->trigger();
        QCOMPARE(messages.texts(), QStringList{NoRight});
        QVERIFY(first && first->isVisible());

        set.grant(QStringLiteral("A1"), QStringLiteral("采购收货"));
        receipt->trigger();
        QCOMPARE(ProbeWindow::alive(), 1);

        first->close();
        processDeletes();
        QVERIFY(!first);
        QVERIFY(!AppContext::existForm(QStringLiteral("cgrkd")));
        receipt->trigger();
        QCOMPARE(ProbeWindow::alive(), 1);
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));
        QCOMPARE(messages.messages().size(), 1);
    }

    // Form names compare whole: the open purchase order query (cgddcxmx) is not the
    // purchase order window (cgdd). Letters compare without regard to case.
    void existForm_wholeNamesIgnoringCase()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(),
                        {QStringLiteral("采购订单"), QStringLiteral("采购订单查询"), QStringLiteral("修改收银员密码")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        form.commandAction(QStringLiteral("N114"))->trigger();
        form.commandAction(QStringLiteral("N31"))->trigger();
        QCOMPARE(ProbeWindow::alive(), 2);
        QVERIFY(AppContext::existForm(QStringLiteral("CGDD")));
        QVERIFY(!AppContext::existForm(QStringLiteral("cgd")));

        // Another window reaches a command's window through the context.
        QWidget *window = context.runCommand(QStringLiteral("N67"));
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("Editsyypass"));
        QCOMPARE(AppContext::findForm(QStringLiteral("EDITSYYPASS")), window);
        QCOMPARE(context.runCommand(QStringLiteral("N67")), window);
        QCOMPARE(ProbeWindow::alive(), 3);
    }

    // 修改操作员密码 opens for an operator without any rights row. A window runs a
    // command through the context alone, with no main window in the program.
    void changePassword_needsNoRight()
    {
        testsupport::WindowFixture fixture(QStringLiteral("A2"));
        fixture.messages().expect(NoRight);
        QCOMPARE(fixture.context().runCommand(QStringLiteral("N32")), nullptr);
        QVERIFY(fixture.open<ProbeWindow>(QStringLiteral("N7")));
        QVERIFY(fixture.messages().allShown());
    }

    // A rights query that fails (connection gone) shows the default error box and opens nothing.
    void rightsQueryFails()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(), {QStringLiteral("采购收货")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        context.db().close();
        MessageRecorder messages;
        form.commandAction(QStringLiteral("N32"))->trigger();
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().icon, platform::MsgIcon::Error);
        QVERIFY(messages.last().text != NoRight);
        QCOMPARE(ProbeWindow::alive(), 0);
    }

    // 全部关闭 closes every function window and nothing else; with none open it does nothing.
    void closeAll()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(), {QStringLiteral("采购收货"), QStringLiteral("采购订单")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        form.show();
        QAction *closeAll = form.findChild<QAction *>(QStringLiteral("N85"));
        closeAll->trigger();
        QVERIFY(form.isVisible());
        form.commandAction(QStringLiteral("N32"))->trigger();
        form.commandAction(QStringLiteral("N31"))->trigger();
        QCOMPARE(TMainForm::functionWindows().size(), 2);
        closeAll->trigger();
        processDeletes();
        QCOMPARE(ProbeWindow::alive(), 0);
        QVERIFY(form.isVisible());
    }

    // "是否要退出程序？": No keeps every window open; Yes closes them and ends the program.
    void exitQuestion()
    {
        AccountSetFixture set;
        set.addOperator(QStringLiteral("A1"), QString(), {QStringLiteral("采购收货")});
        AppContext context;
        set.logIn(context, QStringLiteral("A1"));
        TMainForm form(context);
        QSignalSpy ends(&form, &TMainForm::programEnds);
        form.show();
        form.commandAction(QStringLiteral("N32"))->trigger();
        MessageRecorder messages;
        messages.queueAnswer(QMessageBox::No);
        QTest::mouseClick(form.findChild<QToolButton *>(QStringLiteral("SpeedButton12")), Qt::LeftButton);
        QCOMPARE(messages.last().text, QStringLiteral("是否要退出程序？"));
        QCOMPARE(messages.last().caption, QStringLiteral("提示"));
        QCOMPARE(messages.last().icon, platform::MsgIcon::Question);
        QVERIFY(form.isVisible());
        QVERIFY(AppContext::existForm(QStringLiteral("cgrkd")));
        QCOMPARE(ends.count(), 0);

        form.findChild<QAction *>(QStringLiteral("N6"))->trigger();
        QCOMPARE(messages.messages().size(), 2);
        QVERIFY(!form.isVisible());
        QVERIFY(!AppContext::existForm(QStringLiteral("cgrkd")));
        QCOMPARE(ends.count(), 1);
    }

    // The background picture is tiled unscaled from the top left corner; a missing
    // or unreadable file leaves the ordinary background.
    void background_tiles()
    {
        QTemporaryDir dir;
        const QString dot = dir.filePath(QStringLiteral("dot.bmp"));
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(QColor(200, 10, 10));
        QVERIFY(one.save(dot));
        const QString big = dir.filePath(QStringLiteral("big.bmp"));
        QImage large(300, 300, QImage::Format_RGB32);
        large.fill(Qt::blue);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                large.setPixelColor(x, y, QColor(x % 256, y % 256, 77));
        QVERIFY(large.save(big));
        const QString junk = dir.filePath(QStringLiteral("junk.bmp"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        FrameArea area;
        area.resize(120, 70);
        QVERIFY(area.loadPicture(dot));
        QImage shot = area.grab().toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(119, 69), QPoint(60, 35)})
            QCOMPARE(shot.pixelColor(p), QColor(200, 10, 10));

        QVERIFY(area.loadPicture(big));
        shot = area.grab().toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(119, 69), QPoint(37, 5)})
            QCOMPARE(shot.pixelColor(p), large.pixelColor(p));

        QVERIFY(!area.loadPicture(junk));
        QVERIFY(!area.hasPicture());
        QVERIFY(!area.loadPicture(dir.filePath(QStringLiteral("missing.bmp"))));
        QVERIFY(!area.hasPicture());
    }

    // The clock runs from creation, also while the window is hidden.
    void clock_everySecond()
    {
        AppContext context;
        TMainForm form(context);
        auto *clock = form.findChild<QLabel *>(QStringLiteral("Label7"));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("Label4"));
        QTRY_VERIFY_WITH_TIMEOUT(clock->text() != QStringLiteral("当前时间"), 2500);
        QVERIFY2(QRegularExpression(QStringLiteral("^当前时间:\\d\\d:\\d\\d:\\d\\d$")).match(clock->text()).hasMatch(),
                 qPrintable(clock->text()));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_tmainform.moc"
