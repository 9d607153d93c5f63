#pragma once

#include <QList>
#include <QMainWindow>

class QLabel;

// What the sale screen receives at a cashier's log-in.
struct SaleScreenStart
{
    QString storeCode;
    QString storeName;
    QString cashierId;
    QString cashierPassword;  // the stored hash, for the lock dialog
    QString tillId;
};

// Hands the till over to the sale screen after a log-in: creates it the first
// time, passes the log-in values and shows it.
void openSaleScreen(const SaleScreenStart &start);

// The sale screen. For now it carries its status bar and the system menu
// (shift change, printer settings, initial settings, exit); selling comes later.
class TMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);

    void start(const SaleScreenStart &values);
    QString panelText(int index) const;
    const SaleScreenStart &session() const { return m_session; }

    void N12Click();  // 交 接 班: shift change
    void N22Click();  // 打印设置
    void N24Click();  // 初始设置
    void N2Click();   // 退出系统

private:
    void setPanel(int index, const QString &text);

    QList<QLabel *> m_panels;
    SaleScreenStart m_session;
};
