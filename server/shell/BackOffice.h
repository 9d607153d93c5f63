#pragma once

#include <memory>

#include "server/common/AppContext.h"

class TMainForm;
class Tlogin;
class Tztgl;

// The windows of the back office for the whole run, created in this order: the
// main window (hidden until the first log-in), the log-in dialog and the
// account-set window. start() shows the account-set window; choosing a set there
// (or 换操作员 in the main window) opens the log-in; a log-in hides the
// account-set window for good and shows the main window. The program ends when
// the operator confirms the main window's exit question or closes the
// account-set window before a log-in; no other window closing ends it.
class BackOffice
{
public:
    BackOffice();
    ~BackOffice();

    void start();

    AppContext &context() { return m_context; }
    TMainForm &mainForm() { return *m_mainForm; }
    Tlogin &login() { return *m_login; }
    Tztgl &ztgl() { return *m_ztgl; }

private:
    void loggedIn(const QString &bz);

    AppContext m_context;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<Tlogin> m_login;
    std::unique_ptr<Tztgl> m_ztgl;
};
