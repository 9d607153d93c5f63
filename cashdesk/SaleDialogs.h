#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

#include "Sale.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The small dialogs of the sale screen: supervisor pass code, discount choice
// and value, cancel discount, member card, lock, and the recall of held sales.

// Supervisor pass code: "yes" only when the typed code matches.
class Tpass : public QDialog
{
    Q_OBJECT
public:
    using Checker = std::function<bool(const QString &)>;
    explicit Tpass(Checker checker, QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QString result() const { return m_result; }
    bool granted() const { return m_result == QStringLiteral("yes"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Edit1KeyPress();
    Checker m_checker;
    QString m_result = QStringLiteral("no");
};

// A choice of three buttons: the discount kind, or which discount to cancel.
// exec() gives 1 for the first button, 2 for the second, 0 for "退出".
class ChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    ChoiceDialog(const QString &objectName, const QString &caption, const QString &first, const QString &second,
                 QWidget *parent);
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

class Tzklx : public ChoiceDialog
{
    Q_OBJECT
public:
    explicit Tzklx(QWidget *parent = nullptr);
};

class Tqxzk : public ChoiceDialog
{
    Q_OBJECT
public:
    explicit Tqxzk(QWidget *parent = nullptr);
};

// The discount value: a percentage or an amount.
class Tsrzk : public QDialog
{
    Q_OBJECT
public:
    explicit Tsrzk(QWidget *parent = nullptr);
    QRadioButton *RadioButton1 = nullptr;  // 按百分比
    QRadioButton *RadioButton2 = nullptr;  // 按 金 额
    QLineEdit *RxCalcEdit1 = nullptr;
    Sale::DiscountKind kind() const;
    QString valueText() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Member card check.
class Thyk : public QDialog
{
    Q_OBJECT
public:
    explicit Thyk(const QSqlDatabase &db, QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;  // card
    QLineEdit *Edit2 = nullptr;  // member name
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QString card() const { return m_card; }

    void Edit1KeyPress();
    void BitBtn1Click();

    // Every statement the dialog sends to the till file (a test prepares each one).
    static QStringList statements();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows why the card is refused and sets the card field up for another try.
    void refuseCard(const QString &text);
    // Takes the card when a member holds it and it has not expired.
    void checkCard(const QString &code);

    QSqlDatabase m_db;
    QString m_card;
};

// The lock: closes only on the logged-in cashier's password.
class Txtsd : public QDialog
{
    Q_OBJECT
public:
    explicit Txtsd(QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    // The stored hash of the cashier's password ("" for none).
    void setCashierPassword(const QString &hash) { m_hash = hash; }
    void BitBtn1Click();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool passwordMatches() const;
    QString m_hash;
    bool m_unlocked = false;
};

// Recall of a held sale; made per recall, modeless and on top, freed when closed.
class Thfgd : public QDialog
{
    Q_OBJECT
public:
    explicit Thfgd(Sale *sale, QWidget *parent = nullptr);
    QLineEdit *Edit1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;  // held-sale numbers
    QTableWidget *DBGridEh2 = nullptr;  // lines of the chosen one
    int currentNumber() const;
    void choose();  // Enter: recall the current held sale

signals:
    void recalled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLines();
    Sale *m_sale;
};
