#pragma once

#include <QDialog>

#include "Sale.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The checkout: the amount due, a tender per payment method, the change, and
// settling the sale. Made at each checkout.
class Tsyjk : public QDialog
{
    Q_OBJECT
public:
    explicit Tsyjk(Sale *sale, QWidget *parent = nullptr);
    // Rebuilds the payment rows and works out the amounts; false on a database error.
    bool prepare();

    QLabel *ysje = nullptr;           // 应收
    QLabel *ssje = nullptr;           // 已收
    QLabel *qkje = nullptr;           // 欠款
    QLabel *zbje = nullptr;           // 找补
    QLabel *zkje = nullptr;           // 折扣
    QTableWidget *DBGrid1 = nullptr;  // payment methods
    QLineEdit *DBEdit1 = nullptr;     // amount of the current payment row
    QPushButton *BitBtn1 = nullptr;   // 结账
    QWidget *Panel1 = nullptr;        // shown while printing
    QLabel *Label8 = nullptr;         // change on the printing panel

    int currentRow() const;
    void setCurrentRow(int row);
    void Table1AfterPost();  // Enter in the amount field
    void BitBtn1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The amounts and the tenders after an entry; the focus on 结账 when it was accepted.
    void showTenderTaken(bool accepted);
    void showTotals(const Sale::Totals &totals);
    void showTenders();

    Sale *m_sale;
    QList<Tender> m_tenders;
};
