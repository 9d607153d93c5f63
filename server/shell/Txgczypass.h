#pragma once

#include <QDialog>

class AppContext;
class QLineEdit;
class QPushButton;

// The password window (form name "xgczypass"): the operator logged in changes
// his own password. The old password is checked against the stored hash and
// the new hash is written only over the hash that was checked.
class Txgczypass : public QDialog
{
    Q_OBJECT

public:
    explicit Txgczypass(AppContext &context, QWidget *parent = nullptr);

    // The longest password the window accepts.
    static constexpr int MaxPasswordLength = 20;

    void FormCreate();
    void BitBtn1Click();  // 确定
    void BitBtn2Click();  // 关闭

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool changePassword();

    AppContext &m_context;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
