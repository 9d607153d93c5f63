#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <QWidget>
#include <optional>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"

class AppContext;
class QLineEdit;
class QPushButton;

namespace platform {
class NavigatorBar;
}

// The departments: a list of names that the staff name.
class Tbmda : public QWidget
{
    Q_OBJECT
public:
    explicit Tbmda(AppContext &context, QWidget *parent = nullptr);
    platform::Dataset *table() const { return m_table; }

    void BitBtn4Click();  // 增加
    void BitBtn1Click();  // 修改
    void BitBtn3Click();  // 删除
    void BitBtn2Click();  // 退出
    void ADOTable1AfterScroll();

private:
    // Stores `name` into the row being appended or edited; a clash is refused.
    void storeName(const QString &name);

    AppContext &m_context;
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_change;
};

// The name of a department; the text is trimmed, and a blank one adds nothing.
class Teditbm : public QDialog
{
    Q_OBJECT
public:
    explicit Teditbm(const QString &name = {}, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    QString name() const;
    // The name given with OK, or nullopt when cancelled or left blank.
    static std::optional<QString> ask(const QString &name, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit;
};

// Picks a department for the staff editor.
class Txzbm : public QDialog
{
    Q_OBJECT
public:
    Txzbm(const QSqlDatabase &db, QWidget *parent = nullptr);
    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }
    // Puts the cursor on the first name that begins with `text`.
    void locate(const QString &text);

    static std::optional<QString> choose(const QSqlDatabase &db, const QString &current, QWidget *parent);

private:
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
};

// The own company: the one row of QYDA, edited in place; typing starts the
// edit (the first save of an empty account set creates the row).
class Tqyda : public QWidget
{
    Q_OBJECT
public:
    explicit Tqyda(AppContext &context, QWidget *parent = nullptr);
    platform::Dataset *table() const { return m_table; }
    platform::NavigatorBar *navigator() const { return m_navigator; }

    void postClick();  // 保存

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    platform::Dataset *m_table;
    platform::NavigatorBar *m_navigator;
};
