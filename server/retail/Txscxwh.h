#pragma once

#include <QWidget>

class AppContext;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
namespace platform {
class CalcEdit;
class Dataset;
class DataGrid;
}  // namespace platform

// The timed promotions of the tills (form name "xscxwh"): a goods item chosen
// by code or barcode, its promotion price, the dates and the times of day.
// Dates are stored as "yyyy-MM-dd" and times as "HH:mm:ss" (24-hour), texts
// the tills compare as they stand.
class Txscxwh : public QWidget
{
    Q_OBJECT

public:
    explicit Txscxwh(AppContext &context, QWidget *parent = nullptr);

    void FormCreate();
    void Edit1KeyDown();  // Enter
    void Edit1Exit();
    void RxCalcEdit1KeyDown();  // Enter
    void Button1Click();        // 确定
    void Button2Click();        // 删除
    void BitBtn4Click();        // 打印&P

    platform::Dataset *list() const { return m_list; }
    platform::DataGrid *grid() const { return dxDBGrid1; }

    static QString printTitle() { return QStringLiteral("促销商品表"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool findGoods();
    // The found goods' promotion price and period stored; a message when refused.
    bool storePromotion();
    void clearGoods();
    bool reopen();

    AppContext &m_context;
    platform::Dataset *m_list;
    platform::DataGrid *dxDBGrid1;
    QLineEdit *Edit1;
    QLabel *Label1;  // the goods name
    QLineEdit *Edit2;
    platform::CalcEdit *RxCalcEdit1;
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    QTimeEdit *DateTimePicker3;
    QTimeEdit *DateTimePicker4;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *BitBtn4;
    QString m_foundCode;  // the goods code Edit1 was last resolved to
};
