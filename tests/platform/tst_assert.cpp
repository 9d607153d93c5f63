/*
 * Starts its own executable as a child with --trip, so that a fatal check ends the child and not
 * the test run. main() plays both parts: with --trip it fails a check on purpose and, if it
 * survives, logs a line and returns 0; otherwise it runs the tests. The parent tells the outcomes
 * apart by the child's stderr and exit status.
 */
#include <QProcess>
#include <QtTest>

#include "platform/Assert.h"

// Programmer-error checks stay on in every build: logged in the field, fatal
// when SHOPSYS_FATAL_ASSERTS is set (as the test runs set it).
class TestAssert : public QObject
{
    Q_OBJECT

private slots:
    void failedCheck_data()
    {
        QTest::addColumn<QString>("fatal");
        QTest::addColumn<bool>("ends");
        QTest::newRow("under test") << "1" << true;
        QTest::newRow("in the field") << "" << false;
        QTest::newRow("switched off") << "0" << false;
    }
    void failedCheck()
    {
        QFETCH(QString, fatal);
        QFETCH(bool, ends);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SHOPSYS_FATAL_ASSERTS"), fatal);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--trip")});
        QVERIFY(child.waitForFinished(30000));
        const QString log = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(log.contains(u"check failed: tripped on purpose (1 + 1 == 3)"), qPrintable(log));
        QCOMPARE(child.exitStatus() == QProcess::CrashExit, ends);
        if (!ends) {
            QCOMPARE(child.exitCode(), 0);
            QVERIFY2(log.contains(u"went on"), qPrintable(log));
        }
    }
};

int main(int argc, char **argv)
{
    // Handled before QtTest sees the arguments: --trip is no option of its own, and the child must
    // not run the tests again.
    if (argc > 1 && qstrcmp(argv[1], "--trip") == 0) {
        SHOP_ASSERT_X(1 + 1 == 3, "tripped on purpose");
        qInfo("went on");
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestAssert test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_assert.moc"
