#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include "Sale.h"

class QTableView;
class QStandardItemModel;

// The lines of the sale in progress as a table model, in `id` order.
class SaleLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const QList<SaleLine> &lines);
    const QList<SaleLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The footer of a column: "合计" under the code, sums under quantity, amount and discount.
    QString footer(int column) const;

private:
    QList<SaleLine> m_lines;
};

// The lines grid of the sale screen with its footer-sum row; not focusable.
class SaleGrid : public QWidget
{
    Q_OBJECT
public:
    explicit SaleGrid(QWidget *parent = nullptr);

    void setLines(const QList<SaleLine> &lines, std::optional<qint64> current);
    SaleLinesModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    int currentRow() const;
    void setCurrentRow(int row);
    std::optional<qint64> currentId() const;
    QString footerText(int column) const;
    // Keys passed on from the code field (Up, Down, PgUp, PgDn).
    void passKey(int key);

private:
    void updateFooter();

    SaleLinesModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QTableView *m_footer = nullptr;
    QStandardItemModel *m_footerModel = nullptr;
};
