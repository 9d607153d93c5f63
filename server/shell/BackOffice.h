#pragma once

#include <memory>

#include "AppContext.h"

class TMainForm;
class Tlogin;
class Tztgl;

// The windows of the back office for the whole run, created in this order: the
// main window (hidden until the first log-in), the log-in dialog and the
// account-set window. start() shows the account-set window; choosing a set there
// (or 换操作员 in the main window) opens the log-in.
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
    AppContext m_context;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<Tlogin> m_login;
    std::unique_ptr<Tztgl> m_ztgl;
};
