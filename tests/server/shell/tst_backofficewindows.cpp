#include <QAction>
#include <QtTest>

#include "server/common/AppContext.h"
#include "server/common/MenuCommands.h"
#include "server/shell/BackOfficeWindows.h"
#include "server/shell/TMainForm.h"

// The window kinds of the whole back office as the program registers them.
class TestBackOfficeWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerBackOfficeWindows(); }

    // Protects: every command of the table has its window once the program has
    // registered its kinds, so no menu item is left disabled; a kind table
    // whose registration loop misses a row, or a row whose class names no
    // command, shows here.
    void everyCommand_hasItsWindow()
    {
        QStringList missing;
        for (const MenuCommand &c : MenuCommands::all())
            if (!c.available())
                missing << c.item + u' ' + c.windowClass;
        QCOMPARE(missing, QStringList());

        AppContext context;
        TMainForm form(context);
        for (const MenuCommand &c : MenuCommands::all())
            QVERIFY2(form.commandAction(c.item)->isEnabled(), qPrintable(c.item));
    }
};

QTEST_MAIN(TestBackOfficeWindows)
#include "tst_backofficewindows.moc"
