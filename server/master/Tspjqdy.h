#pragma once

#include <QSqlError>
#include <QVariantMap>
#include <QWidget>

#include "platform/report/ReportData.h"

class AppContext;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Dataset;
class DataGrid;
}  // namespace platform

// The shelf price-tag list SPJQ_T, shared by every workstation of the account
// set: goods added by code or barcode (or from the goods query), printed
// through the goods print window, one tag per row.
class Tspjqdy : public QWidget
{
    Q_OBJECT
public:
    explicit Tspjqdy(AppContext &context, QWidget *parent = nullptr);

    platform::Dataset *table() const { return m_table; }
    platform::DataGrid *grid() const { return m_grid; }

    // One tag row per goods row (fields of SPDA by name), in order, all in one
    // transaction: a failure adds none and shows its error.
    bool appendGoods(const QList<QVariantMap> &goods);

    void Edit1KeyDown();  // Enter: looks the code or barcode up
    void Button1Click();  // 增加
    void Button2Click();  // 打印
    void Button3Click();  // 删除
    void Button4Click();  // 清空

private:
    void reopen();
    // The goods whose code or barcode is `text` into the found list.
    bool readGoods(const QString &text, QSqlError *error);
    // The tag rows as the grid lists them, for the print template.
    platform::report::DataTable tagRows() const;
    bool deleteIds(const QList<qlonglong> &ids);

    AppContext &m_context;
    QLineEdit *m_code;
    QLabel *m_name;
    QPushButton *m_add;
    platform::Dataset *m_table;
    platform::DataGrid *m_grid;
    QList<QVariantMap> m_found;  // the goods the last look-up found
};
