#pragma once

#include <QList>
#include <QObject>

#include "bookadmin/SchemaUpgrade.h"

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

    // Upgrades, through the administrator login, every listed account set that is
    // older than the programs, one at a time, showing the step being run. A failed
    // step leaves its set at its old version and the others go on; afterwards one
    // message names each set that could not be upgraded, and why.
    void upgradeAccountSets(const QList<schema::Step> &steps = schema::carriedSteps());

    void newAccountSet();     // Tztgl::SpeedButton2Click
    void deleteAccountSet();  // Tztgl::BitBtn3Click

private:
    Tztgl *m_window;
};
