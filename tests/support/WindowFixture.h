#pragma once

#include <QString>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "AccountSetFixture.h"
#include "MessageRecorder.h"
#include "server/common/AppContext.h"

namespace platform {
class DataGrid;
}

namespace testsupport {

// The ground of a back-office window test: a fresh account set listed in a
// master database of its own, an AppContext whose main connection is inside it
// with an operator logged in (SYSTEM, who holds every right, unless told
// otherwise), message boxes answered by a strict recorder (announce each with
// messages().expect(...)), and every window closed and freed at the end.
// Window kinds come from MenuCommands::setWindowFactory, as in the program.
class WindowFixture
{
public:
    explicit WindowFixture(const QString &operatorCode = QStringLiteral("SYSTEM"));
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    AppContext &context() { return m_context; }
    AccountSetFixture &set() { return m_set; }
    MessageRecorder &messages() { return m_messages; }

    // Runs a menu command (such as "N20") as the operator would, rights test
    // included, and returns its window as `Window`: null, and a failed test,
    // when no window of that class is open afterwards.
    template <class Window = QWidget>
    Window *open(const QString &item)
    {
        auto *window = qobject_cast<Window *>(m_context.runCommand(item));
        if (!window)
            QTest::qFail(qPrintable(QStringLiteral("command %1 opened no window of its kind").arg(item)), __FILE__,
                         __LINE__);
        return window;
    }

    // Closes every top-level window and frees those that free themselves.
    static void closeAll();

private:
    AccountSetFixture m_set;
    AppContext m_context;
    MessageRecorder m_messages{MessageRecorder::Mode::Strict};
};

// A small window kind of the tests' own, counting its live instances.
class ProbeWindow : public QWidget
{
    Q_OBJECT

public:
    ProbeWindow();
    ~ProbeWindow() override;
    static int alive();
};

// The values of `field` in a grid's rows as texts, in row order.
QStringList column(const platform::DataGrid *grid, const QString &field);
// The footer of a grid's column, by its field.
QString footerOf(const platform::DataGrid *grid, const QString &field);

}  // namespace testsupport
