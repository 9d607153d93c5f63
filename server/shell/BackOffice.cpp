#include "BackOffice.h"

#include <QApplication>

#include "TMainForm.h"
#include "Tlogin.h"
#include "common/Tztgl.h"

BackOffice::BackOffice()
{
    m_mainForm = std::make_unique<TMainForm>(m_context);
    m_login = std::make_unique<Tlogin>(m_context);
    m_ztgl = std::make_unique<Tztgl>(Tztgl::Variant::Server);
    m_login->setAccountSetWindow(m_ztgl.get());

    QObject::connect(m_ztgl.get(), &Tztgl::chooseRequested, m_login.get(), [this] { m_login->exec(); });
    QObject::connect(m_mainForm.get(), &TMainForm::changeOperatorRequested, m_login.get(), [this] { m_login->exec(); });
    QObject::connect(m_login.get(), &Tlogin::loggedIn, m_mainForm.get(), [this](const QString &bz) { loggedIn(bz); });
    QObject::connect(m_mainForm.get(), &TMainForm::programEnds, qApp, &QCoreApplication::quit);
}

BackOffice::~BackOffice()
{
    // Function windows work on the main connection: they go first.
    for (QWidget *w : TMainForm::functionWindows())
        delete w;
    m_ztgl.reset();
    m_login.reset();
    m_mainForm.reset();
}

void BackOffice::start()
{
    // The log-in dialog and the account-set window come and go while the main
    // window is hidden or shown; none of them closing is the end of the program.
    // It ends by the main window's exit question or the account-set window's
    // 退出系统 (Tztgl ends the program itself).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_ztgl->show();
}

void BackOffice::loggedIn(const QString &bz)
{
    m_ztgl->hide();
    m_mainForm->setWindowTitle(QStringLiteral("『Varnel超市进销存管理』 账套:") + bz);
    if (!m_mainForm->isVisible())
        m_mainForm->showMaximized();
}
