#pragma once

#include <QDialog>
#include <memory>

class AppContext;
class Tztgl;

namespace Ui {
class Tlogin;
}

// The log-in dialog (form name "login"): enters the account set chosen in the
// account-set window through the main connection, checks the operator's code
// and password, records the choice in the machine settings, sets the operator
// of the context and signals loggedIn(). Opened modally by 选择账套 and by
// 换操作员; what follows a log-in (the main window shown) is the owner's.
class Tlogin : public QDialog
{
    Q_OBJECT

public:
    explicit Tlogin(AppContext &context, QWidget *parent = nullptr);
    ~Tlogin() override;

    // The account-set window whose current row is the chosen set.
    void setAccountSetWindow(Tztgl *ztgl) { m_ztgl = ztgl; }

    // Opens the dialog modally after its activation; when the chosen set
    // cannot be entered the message is shown and the dialog does not stay open.
    int exec() override;

    // OperatorCode: the first 6 characters of the operator field, trimmed.
    QString operatorCode() const;

    bool FormActivate();
    void SpeedButton1Click();  // 登录
    void SpeedButton2Click();  // 取消

signals:
    // An operator logged in to the set whose description is `bz`: the context
    // holds the operator and its connection is inside that set.
    void loggedIn(const QString &bz);

private:
    // The chosen account set entered and of this program's version; a message when not.
    bool reachAccountSet();
    // The password cleared and focused, the last operator's code proposed.
    void prepareEntry();
    bool enterAccountSet();
    bool checkOperator(const QString &code, const QString &password);

    std::unique_ptr<Ui::Tlogin> ui;
    AppContext &m_context;
    Tztgl *m_ztgl = nullptr;
    QString m_dbname;
    QString m_bz;
};
