/*
 * Logs an operator in for a window test, closes leftover windows afterwards, and reads grid
 * contents back as text.
 */
#include "WindowFixture.h"

#include <QApplication>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"

namespace testsupport {

namespace {
int s_probes = 0;
}

WindowFixture::WindowFixture(const QString &operatorCode) { m_set.logIn(m_context, operatorCode); }

// Runs before the members are destroyed, so windows close while the context and message recorder
// still exist.
WindowFixture::~WindowFixture() { closeAll(); }

void WindowFixture::closeAll()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            w->close();
    }
    // Closing a delete-on-close window only posts its deletion; delivering that here lets
    // ProbeWindow::alive() drop before this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ProbeWindow::ProbeWindow() { ++s_probes; }
ProbeWindow::~ProbeWindow() { --s_probes; }
int ProbeWindow::alive() { return s_probes; }

QStringList column(const platform::DataGrid *grid, const QString &field)
{
    QStringList out;
    const platform::Dataset *d = grid ? grid->dataset() : nullptr;
    // A null grid or dataset gives an empty list.
    for (int row = 0; d && row < d->rowCount(); ++row)
        out << d->valueAt(row, d->fieldIndex(field)).toString();
    return out;
}

QString footerOf(const platform::DataGrid *grid, const QString &field)
{
    return grid->footerText(grid->columnOf(field));
}

}  // namespace testsupport
