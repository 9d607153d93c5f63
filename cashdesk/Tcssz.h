#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace platform {
class Dataset;
class NavigatorBar;
}  // namespace platform

// Initial settings of a till: its id, its next sale number (from the sales of
// this till in the account set) and its store record (from the account set).
class Tcssz : public QDialog
{
    Q_OBJECT
public:
    explicit Tcssz(const QString &folder, QWidget *parent = nullptr);
    ~Tcssz() override;

    // Connects to the account set named in Link.ini and opens the till tables;
    // false after the message (the window stays open).
    bool FormActivate();
    void BitBtn1Click();  // next sale number
    void BitBtn2Click();  // store record
    bool changed() const { return m_changed; }

    QLineEdit *DBEdit1 = nullptr;  // posid
    QLineEdit *DBEdit2 = nullptr;  // xsid
    QLineEdit *DBEdit3 = nullptr;  // mdda.code
    QLineEdit *DBEdit4 = nullptr;  // mdda.name
    platform::NavigatorBar *wwDBNavigator1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The account-set alias (made when missing), the account set and the till tables opened.
    bool openTables(QString *refusal);
    // Whether the account set was reached; the connection message when not.
    bool checkConnected();
    // The number after the till's last sale in the account set; a message and none when it cannot be had.
    std::optional<QString> nextSaleNumber();
    // The till's next sale number written; a message when it cannot be.
    bool writeSaleNumber(const QString &next);
    QString m_folder;
    platform::Dataset *m_posid = nullptr;
    platform::Dataset *m_xsid = nullptr;
    platform::Dataset *m_mdda = nullptr;
    bool m_connected = false;
    bool m_changed = false;
};
