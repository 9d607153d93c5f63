#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "platform/NavigatorBar.h"

class AppContext;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace platform {
class Dataset;
class DataGrid;
}  // namespace platform

// The operator window (form name "czydawh"): operators of CZYDA in a grid
// with their navigator, and the rights of the current operator on a second
// tab. The password column is never read into the window; 清除密码 writes the
// hash of the empty password. The built-in operator SYSTEM can be neither
// changed nor deleted, and keeps the right to this window.
class Tczydawh : public QWidget
{
    Q_OBJECT

public:
    explicit Tczydawh(AppContext &context, QWidget *parent = nullptr);
    ~Tczydawh() override;

    // Every rights name an operator can be given, in the order of the list.
    static const QStringList &rightsNames();
    static QString systemOperator() { return QStringLiteral("SYSTEM"); }

    platform::Dataset *Table1() const { return m_table; }

    void wwDBNavigator1ButtonClick();  // 删除&D
    void N1Click();                    // 清除密码
    void PageControl1Change(int index);
    void BitBtn1Click();  // 全选
    void BitBtn2Click();  // 清除
    void BitBtn5Click();  // 保存
    void FilterClick();   // 查询&Q

    // Table1BeforeEdit: false (and nothing said) for the SYSTEM row.
    bool Table1BeforeEdit() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isSystemCode(const QString &code);
    // The 查询 dialog: the text the codes or names must hold; none when cancelled.
    std::optional<QString> askFilterText();
    // The window's own checks of a row before it is stored (Table1BeforePost).
    bool checkRow();
    bool onNavigator(platform::NavigatorBar::Button button);
    // Saves a pending row; a refused save shows Table1PostError's message.
    bool postRow();
    void Table1PostError(const QSqlError &error);
    bool isSystemRow() const;
    void loadRights();
    bool saveRights();
    void applyFilter();

    AppContext &m_context;
    platform::Dataset *m_table;
    QTabWidget *PageControl1;
    platform::DataGrid *dxDBGrid1;
    platform::NavigatorBar *wwDBNavigator1;
    QToolButton *wwDBNavigator1Button;
    QToolButton *m_filterButton;
    QListWidget *CheckListBox1;
    QLabel *Label2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn5;
    QString m_filterText;
    QString m_rightsCode;  // the operator whose rights the second tab shows
    QString m_rightsName;
};
