#pragma once

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

#include "platform/Decimal.h"

class QLineEdit;
class QPushButton;

namespace platform {
class Dataset;
class DataGrid;
}  // namespace platform

// The recipe of one combined goods item: its components and the quantity of
// each per set. Opened by the goods editor for the goods item it shows.
class Tzhspda : public QDialog
{
    Q_OBJECT
public:
    Tzhspda(const QSqlDatabase &db, const QString &code, QWidget *parent = nullptr);

    QString code() const { return m_code; }
    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }

    // Reads the recipe again, keeping the focused line's place.
    void reopen();
    // Adds one line of quantity 1 for `spcode` (the picker's 选择).
    bool addComponent(const QString &spcode);

    void BitBtn1Click();  // 增加
    void BitBtn2Click();  // 删除
    void dxDBEdit1Exit();
    // Escape or closing the window: a quantity typed in 数量 and not yet
    // left is dropped, not stored on the way out.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showQuantity();
    // The ids of the selected lines, or of the focused one when none is selected.
    QList<qlonglong> chosenIds() const;
    // Deletes the lines in one transaction; a message when refused.
    bool deleteParts(const QList<qlonglong> &ids);
    // The quantity typed, to three places; none unless above zero.
    std::optional<Decimal> typedQuantity() const;
    // Stores the focused line's quantity; the shown one back and a message when refused.
    bool storeQuantity(const Decimal &sl);

    QSqlDatabase m_db;
    QString m_code;
    platform::Dataset *m_table = nullptr;
    platform::DataGrid *m_grid;
    QLineEdit *m_quantity;
    QString m_shown;  // the quantity as shown, to tell a change
};

// The goods that can go into a recipe: in use and not combined themselves.
// 选择 (or a double-click) adds the focused goods to the recipe; the picker
// stays open for the next one.
class Txzzhsp : public QDialog
{
    Q_OBJECT
public:
    Txzzhsp(const QSqlDatabase &db, Tzhspda *recipe);

    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }
    void BitBtn1Click();  // 选择

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tzhspda *m_recipe;
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
};
