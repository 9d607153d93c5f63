/*
 * Starts the running test program again with a single test function as its argument and collects
 * how it ended. The child inherits the environment plus one marker variable, by which isChildRun
 * tells it from the parent, so the function does not start children without end.
 */
#include "ChildRun.h"

#include <QCoreApplication>
#include <QProcess>

namespace testsupport {

namespace {
constexpr char kChildVariable[] = "SHOPSYS_TEST_CHILD_RUN";
}

bool isChildRun() { return qEnvironmentVariableIsSet(kChildVariable); }

ChildRun runInChild(const QString &testFunction, const QString &dataTag)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // QtTest reads a data row after a colon: "parse" with row "empty" becomes "parse:empty".
    const QString name = dataTag.isEmpty() ? testFunction : testFunction + u':' + dataTag;
    child.start(QCoreApplication::applicationFilePath(), {name});
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.log = QStringLiteral("the child did not end in time");
        return run;
    }
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    run.log = QString::fromLocal8Bit(child.readAll());
    return run;
}

}  // namespace testsupport
