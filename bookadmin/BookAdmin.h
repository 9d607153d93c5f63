#pragma once

#include <QObject>

class Tztgl;

// bookadmin's commands on the account-set window: 新　建 and 删　除.
class BookAdmin : public QObject
{
    Q_OBJECT

public:
    explicit BookAdmin(Tztgl *window);

    // Starts the local database service through scm when it is stopped; does
    // not wait for it. Failures are ignored: the list then shows the connection message.
    static void checkDatabaseService();

    void newAccountSet();     // Tztgl::SpeedButton2Click
    void deleteAccountSet();  // Tztgl::BitBtn3Click

private:
    Tztgl *m_window;
};
