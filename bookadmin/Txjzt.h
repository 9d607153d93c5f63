#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class Tztgl;

// The new-account-set dialog (form name "xjzt"): name, description and the
// choice of the demonstration data; 确定 creates the set on the account-set
// window's server and closes the dialog.
class Txjzt : public QDialog
{
    Q_OBJECT

public:
    explicit Txjzt(Tztgl *ztgl);

public slots:
    void BitBtn4Click();  // 确定

private:
    void createAccountSet();

    Tztgl *m_ztgl;
    QLineEdit *N = nullptr;
    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};
