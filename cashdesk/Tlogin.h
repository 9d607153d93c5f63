#pragma once

#include <QString>
#include <QWidget>

#include "Sale.h"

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

    bool readStore();

    QString m_folder;
    QList<QLabel *> m_panels;
    bool m_cashierFound = false;
    QString m_cashierId;
    QString m_cashierPassword;  // the stored hash, for the password test and the lock dialog
};
