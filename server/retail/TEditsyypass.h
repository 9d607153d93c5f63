#pragma once

#include <QDialog>
#include <optional>

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

// The cashier password window (form name "Editsyypass"): Enter in the cashier
// code shows the cashier, Enter in the old password checks it against the
// stored hash and enables 确定, which stores the hash of the new password.
class TEditsyypass : public QDialog
{
    Q_OBJECT

public:
    explicit TEditsyypass(AppContext &context, QWidget *parent = nullptr);

    // The longest password the editors take.
    static constexpr int MaxPasswordLength = 20;

    void Edit1Change();
    void Edit1KeyDown();  // Enter
    void Edit2KeyDown();  // Enter
    void Edit3KeyDown();  // Enter
    void Edit4KeyDown();  // Enter
    void BitBtn1Click();  // 确定
    void BitBtn2Click();  // 关闭

private:
    bool readCashier(const QString &code, bool *found);
    bool changePassword();
    // Whether the old password typed is the cashier's; none after a database error.
    std::optional<bool> oldPasswordMatches(const QString &code);
    // The old password accepted: 确定 enabled, the new password next.
    void takeOld(const QString &code);
    void refuseOld();

    AppContext &m_context;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLabel *Label5;  // the cashier's name
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    // The cashier and stored password that the old-password step accepted.
    QString m_checkedCode;
    QString m_checkedOld;
};
