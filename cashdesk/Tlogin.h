#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "Sale.h"
#include "platform/Sql.h"

class QLabel;
class QLineEdit;
class QStatusBar;

// The log-in window, the till's main window: start-up (settings, till database,
// store and till-id checks) and the cashier log-in that opens the sale screen.
class Tlogin : public QWidget
{
    Q_OBJECT
public:
    // `folder` holds Link.ini and the till database.
    explicit Tlogin(const QString &folder, QWidget *parent = nullptr);

    // Start-up; false (after the message) when the till database cannot be used
    // and the program must end.
    bool FormCreate();

    // Every statement the log-in sends to the till file (a test prepares each one).
    static QStringList statements();

    QLineEdit *Edit3 = nullptr;  // cashier code
    QLineEdit *Edit4 = nullptr;  // password
    QLabel *Label1 = nullptr;    // cashier name
    QStatusBar *StatusBar1 = nullptr;

    QString panelText(int index) const;
    QString storeCode() const { return panelText(1); }
    QString storeName() const { return panelText(3); }

    void Edit3KeyPress();  // Enter in the code field
    void Edit4KeyPress();  // Enter in the password field
    // Shown again by the shift change: code field cleared and focused.
    void showForLogIn();

signals:
    // A cashier logged in: the sale screen takes over.
    void loggedIn(const SaleScreenStart &start);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPanel(int index, const QString &text);
    void forgetCashier();
    void logIn();

    // Start-up: shows the connection failure; false.
    bool connectionFailed();
    // Start-up: the till database alias, then the till database opened (made when missing).
    bool openTillDatabase();
    // Start-up: the store record read into the status bar; a warning when there is none.
    bool checkStore();
    // Start-up: the fields cleared when the till has its id, a message when it has none.
    bool checkTillId();
    // The code typed names no cashier: the message, and the code field for another try.
    void refuseCashier();
    // The cashier found: kept for the password check, named, and the password field next.
    void takeCashier(const platform::sql::Query &q);

    bool readStore();

    QString m_folder;
    QList<QLabel *> m_panels;
    bool m_cashierFound = false;
    QString m_cashierId;
    QString m_cashierPassword;  // the stored hash, for the password test and the lock dialog
};
