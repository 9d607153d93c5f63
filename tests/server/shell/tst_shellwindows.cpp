// The shell's windows as the menu opens them: each command reaches its window
// kind through the program's own registrations, and the rights test holds.
#include <QScreen>
#include <QtTest>

#include "WindowFixture.h"
#include "server/common/AppContext.h"
#include "server/shell/ShellWindows.h"

using testsupport::WindowFixture;

namespace {
const QString NoRight = QStringLiteral("您无权执行该功能。");
const QString Operator = QStringLiteral("B1");
}  // namespace

class TestShellWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerShellWindows(); }

    void openByCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("rightsName");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("caption");
        QTest::newRow("operators") << "N2"
                                   << "操作员档案"
                                   << "Tczydawh"
                                   << "czydawh"
                                   << "操作员档案权限维护";
        QTest::newRow("own password") << "N7" << QString() << "Txgczypass"
                                      << "xgczypass"
                                      << "更改操作员密码";
        QTest::newRow("SQL window") << "N130"
                                    << "查询分析器"
                                    << "Tquery"
                                    << "query"
                                    << "查询分析器";
        QTest::newRow("carry-over") << "N137"
                                    << "数据转结"
                                    << "Tsjzj"
                                    << "sjzj"
                                    << "数据转结";
    }
    // Protects: each command opens its own window kind, centred on the screen,
    // for an operator holding its right, and for one without it shows the
    // refusal and opens nothing (the password window needs no right).
    void openByCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, rightsName);
        QFETCH(QString, windowClass);
        QFETCH(QString, formName);
        QFETCH(QString, caption);
        for (const bool granted : {true, false}) {
            WindowFixture fixture(Operator);
            fixture.set().addOperator(Operator, QString(),
                                      granted && !rightsName.isEmpty() ? QStringList{rightsName} : QStringList{});
            if (!granted && !rightsName.isEmpty()) {
                fixture.messages().expect(NoRight);
                QCOMPARE(fixture.context().runCommand(item), nullptr);
                QVERIFY(fixture.messages().allShown());
                QVERIFY(!AppContext::existForm(formName));
                continue;
            }
            QWidget *window = fixture.open(item);
            QVERIFY(window);
            QCOMPARE(QString::fromLatin1(window->metaObject()->className()), windowClass);
            QCOMPARE(window->objectName(), formName);
            QCOMPARE(window->windowTitle(), caption);
            QVERIFY(window->isVisible());
            // At the centre of the screen, not over the main window's menu at the top left.
            const QRect area = window->screen()->availableGeometry();
            const QPoint off = window->frameGeometry().center() - area.center();
            QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                     qPrintable(QStringLiteral("off the centre by %1, %2").arg(off.x()).arg(off.y())));
            // The same command again brings the open window forward.
            QCOMPARE(fixture.context().runCommand(item), window);
        }
    }
};

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
