#include "BackOffice.h"

#include "TMainForm.h"
#include "Tlogin.h"
#include "common/Tztgl.h"

BackOffice::BackOffice()
{
    m_mainForm = std::make_unique<TMainForm>(m_context);
    m_login = std::make_unique<Tlogin>(m_context, *m_mainForm);
    m_ztgl = std::make_unique<Tztgl>(Tztgl::Variant::Server);
    m_login->setAccountSetWindow(m_ztgl.get());

    QObject::connect(m_ztgl.get(), &Tztgl::chooseRequested, m_login.get(), [this] { m_login->exec(); });
    QObject::connect(m_mainForm.get(), &TMainForm::changeOperatorRequested, m_login.get(), [this] { m_login->exec(); });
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

void BackOffice::start() { m_ztgl->show(); }
