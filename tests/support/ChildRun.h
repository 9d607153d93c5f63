#pragma once

#include <QString>

// Runs one test function of the current test program again in a child process,
// for checks that end the process under test (failed asserts): the parent sees
// how the child ended and what it logged.
namespace testsupport {

struct ChildRun
{
    bool crashed = false;  // ended by a signal (a failed assert aborts)
    int exitCode = 0;
    QString log;  // standard error and output
};

// Whether this process is such a child: the test function then does the work
// that is expected to stop it.
bool isChildRun();

// Runs `testFunction` (with its data row `dataTag`, if any) of this program in a
// child process, under the same environment.
ChildRun runInChild(const QString &testFunction, const QString &dataTag = QString());

}  // namespace testsupport
