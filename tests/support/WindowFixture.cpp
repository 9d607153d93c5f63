#include "WindowFixture.h"

#include <QApplication>

namespace testsupport {

namespace {
int s_probes = 0;
}

WindowFixture::WindowFixture(const QString &operatorCode) { m_set.logIn(m_context, operatorCode); }

WindowFixture::~WindowFixture() { closeAll(); }

void WindowFixture::closeAll()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ProbeWindow::ProbeWindow() { ++s_probes; }
ProbeWindow::~ProbeWindow() { --s_probes; }
int ProbeWindow::alive() { return s_probes; }

}  // namespace testsupport
