#pragma once

#include <QList>
#include <QWidget>

#include "platform/Decimal.h"

class AppContext;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The cashier's hand-in (form name "syjk"): the cashier's unsettled till
// payments summed per payment method, the amounts handed in typed per method,
// and the save that records the hand-in and removes exactly the payments that
// were summed. The work rows live in the window; the save is one transaction.
class Tsyjk : public QWidget
{
    Q_OBJECT

public:
    explicit Tsyjk(AppContext &context, QWidget *parent = nullptr);

    // Columns of the grid.
    enum Column { Fkfs, Ysje, Ssje, Ce, ColumnCount };

    void FormCreate();
    void Edit1KeyDown();  // Enter
    void Edit1Exit();
    void DBGridEh1KeyDown();  // Enter
    void Button1Click();      // 保存&S

    // The cashier whose payments the rows hold (empty when none is loaded).
    QString loadedCashier() const { return m_loadedCode; }
    // Method rows (the "合计" row left out).
    int methodRows() const;
    QTableView *grid() const { return DBGridEh1; }
    // Reads the cashier's unsettled payments afresh; false when there are none.
    bool loadCashier(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool save();
    void clearRows();
    void recompute();
    Decimal amount(int row, int column) const;

    AppContext &m_context;
    QLineEdit *Edit1;
    QLineEdit *Edit2;  // 当前日期
    QTableView *DBGridEh1;
    QStandardItemModel *m_rows;
    QPushButton *Button1;
    QString m_loadedCode;
    QList<int> m_paymentIds;  // the syfk rows the sums were read from
    bool m_recomputing = false;
};
