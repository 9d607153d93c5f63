#pragma once

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <memory>
#include <vector>

class QTableView;

namespace platform {

// What a screen reader sees of a data grid: a table of cells with a header
// row (and a header column, hidden in the grids), laid out and answering as
// Qt's own table interface does, so the view's focus and selection events
// name the same children.
//
// Qt's table keeps its cell interfaces by their position and walks every one
// of them at each row insert or removal; after a reader has read a large grid
// (the goods list: 33,000 cells) that walk costs tens of milliseconds a row.
// Here the cells of a row share one anchor, a persistent index of the row's
// first cell, and the cache is a list of rows: an insert or a removal shifts
// that list (a removed row's cells are dropped), whatever the number of cells
// read. A held cell follows its row through its anchor, and is invalid once
// its row is gone; it never shows another row's value.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(QTableView *view);
    ~GridAccessible() override;

    // Makes every DataGrid answer through this interface (once per process).
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // The number of rows whose cells are kept (for tests of the cache).
    int keptRows() const;

private:
    // A whole row (Horizontal) or column selected or cleared.
    bool selectLine(Qt::Orientation orientation, int line, bool select);
    // The cells of one row read so far, by column (the row header first when
    // the view has one); 0 where none was read.
    struct Row
    {
        std::shared_ptr<const QPersistentModelIndex> anchor;
        std::vector<QAccessible::Id> ids;
    };

    QTableView *view() const;
    int headerColumns() const;
    int headerRows() const;
    int logicalIndex(int row, int column) const;
    // Forgets every cell when the model or its columns changed, and puts the
    // kept rows back in their places when rows came or went unseen.
    void follow() const;
    Row &rowAt(int row) const;
    void place() const;
    void dropRow(Row &row) const;
    void dropAll() const;

    mutable std::vector<std::unique_ptr<Row>> m_rows;  // by row
    mutable std::vector<QAccessible::Id> m_columnHeaders;
    mutable QAccessible::Id m_corner = 0;
    mutable QPointer<const QAbstractItemModel> m_model;
    mutable int m_modelRows = 0;
    mutable int m_modelColumns = 0;
};

}  // namespace platform
