#pragma once

#include <QList>
#include <QMainWindow>

#include "Sale.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class SaleGrid;
class Tpass;
class Tzklx;
class Tqxzk;
class Tsrzk;
class Thyk;
class Txtsd;
class ReceiptPrinter;

// The sale screen: goods entered by code, barcode or weighed barcode, priced by
// the sale mode, added to the sale in progress and printed line by line; its
// keys and menus reach discounts, members, held sales, lock, checkout and the
// shift report.
class TMain : public QMainWindow
{
    Q_OBJECT
public:
    // `folder` holds the settings files and the till database; `printer` is the
    // receipt printer of the whole run.
    TMain(const QString &folder, ReceiptPrinter *printer, QWidget *parent = nullptr);

    // Takes over after a log-in: the session's values, the lines of a sale in progress.
    void start(const SaleScreenStart &values);
    QString panelText(int index) const;
    const SaleScreenStart &session() const { return m_sale->session(); }
    Sale *sale() const { return m_sale; }

    QLineEdit *Edit1 = nullptr;        // code
    QLineEdit *Edit2 = nullptr;        // name
    QLineEdit *Edit3 = nullptr;        // price
    QLineEdit *Edit4 = nullptr;        // unit
    QLineEdit *RxCalcEdit1 = nullptr;  // quantity
    QCheckBox *CheckBox1 = nullptr;    // header flag
    QLabel *hyyh = nullptr;            // member saving
    QLabel *Label10 = nullptr;         // change of the last sale
    SaleGrid *DBGridEh1 = nullptr;

    // Dialogs created with the screen.
    Tpass *pass = nullptr;
    Tzklx *zklx = nullptr;
    Tqxzk *qxzk = nullptr;
    Tsrzk *srzk = nullptr;
    Thyk *hyk = nullptr;
    Txtsd *xtsd = nullptr;

    // Menu items.
    void N13Click();  // 数据传送
    void N12Click();  // 交 接 班
    void N22Click();  // 打印设置
    void N24Click();  // 初始设置
    void N26Click();  // 打印班结
    void N2Click();   // 退出系统
    void N16Click();  // 单品打折
    void N17Click();  // 整单打折
    void N18Click();  // 取消单品折扣
    void N20Click();  // 取消整单折扣
    void N7Click();   // 退货
    void N8Click();   // 挂单
    void N9Click();   // 恢复挂单
    void N21Click();  // 会员
    void N27Click();  // 系统锁定
    void N28Click();  // 重新开单
    void N10Click();  // 开钱箱
    void N11Click();  // 删除
    void N14Click();  // 取消交易
    void N15Click();  // 结款交易

    void Edit1KeyDown(int key);
    // The choice of a line's or the whole sale's discount to cancel (F4), or to give (F3, F5).
    void chooseDiscountCancel();
    void chooseDiscount();
    void RxCalcEdit1KeyDown(int key);
    void pringbt();  // the receipt header

    // Supervisor pass code check through Tpass.
    bool supervisorCheck();
    // The line the grid's cursor is on, if any.
    std::optional<qint64> currentLineId() const;

signals:
    // The cashier hands over: the log-in window shows again.
    void shiftChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUp();
    // Shows what a look-up found; false when it found nothing (the caller clears
    // what its field needs).
    bool showLookUp(Sale::LookUpResult result, const SaleGoods &goods);
    void addLineFromQuantity(bool checkoutAfter);
    void discountRun(bool wholeSale);
    void cancelDiscountRun(bool wholeSale);
    void clearFields();
    void refreshState();
    void reloadLines(std::optional<qint64> keep = std::nullopt);
    void setPanel(int index, const QString &text);

    QString m_folder;
    ReceiptPrinter *m_printer = nullptr;
    Sale *m_sale = nullptr;
    SaleGoods m_goods;  // the goods of the last look-up
    QList<QLabel *> m_panels;
};
