#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <typeinfo>
#include <vector>

#include "Dataset.h"

namespace platform {

class GridProxy;
class GridFooter;

// What a column's footer cell shows.
enum class FooterKind { None, Sum, Average, Count, Text };

// Whether a column's display format shows dates ("yyyy-MM-dd"), or a flag's
// words for a value other than 0 and for 0 ("√/", "yes/no").
bool isDateFormat(const QString &format);
bool isFlagFormat(const QString &format);

// One column of a DataGrid, bound to a field by name. Rows of columns read as
// GridColumn("je", "金额", 90).withFormat("0.00").withFooter(FooterKind::Sum).
struct GridColumn
{
    GridColumn() = default;
    GridColumn(const QString &field, const QString &label, int width = 80) : field(field), label(label), width(width) {}
    GridColumn &withFormat(const QString &f) { return format = f, *this; }
    GridColumn &hidden() { return visible = false, *this; }
    GridColumn &readOnlyColumn() { return readOnly = true, *this; }
    GridColumn &aligned(Qt::Alignment a) { return alignment = a, *this; }
    GridColumn &withFooter(FooterKind kind) { return footer = kind, *this; }
    GridColumn &withFooterText(const QString &text) { return footer = FooterKind::Text, footerText = text, *this; }
    GridColumn &withEditButton() { return editButton = true, *this; }
    GridColumn &wholeDigits(int n) { return digits = n, *this; }
    // A 0/1 flag shown as a tick: "√" for 1, nothing for 0.
    GridColumn &asFlag() { return format = QStringLiteral("√/"), alignment = Qt::AlignCenter, *this; }

    QString field;
    QString label;  // header text; the field name when empty
    int width = 80;
    // Display format: "0.00" (two places), "#,##0.00" (grouped), "0" for
    // numbers; "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" for dates; "yes/no" words
    // for a flag ("√/": a tick for 1). Empty: as stored.
    QString format;
    bool visible = true;
    bool readOnly = false;
    Qt::Alignment alignment = {};  // empty: numbers right, everything else left
    FooterKind footer = FooterKind::None;
    QString footerText;  // the text of a Text footer ("合计")
    // A "…" button in the current cell of the column, read-only or not: a
    // click on it is reported through DataGrid::editButtonClicked.
    bool editButton = false;
    // Never narrower than this many digits (an 11-digit document number shows
    // whole, whatever width a stored layout gives); 0: no floor.
    int digits = 0;
};

// The one data grid of the programs: a table view over a Dataset (editable, or
// read-only over a query) with columns described by field; sorting by header
// (Shift or Ctrl adds a column to the sort), a filter per column, multi-row
// selection and a footer row of sums, averages, counts or texts computed by
// the database over the filtered rows. Rows are read in pages as the grid
// scrolls; sorting and filtering re-read them in the database's order.
//
// Keys: Enter and Tab go to the next cell (and on to the next row); Down on
// the last row and Insert add a row where appending is allowed; Escape cancels
// the row's change; Ctrl+Delete asks the owner through deleteRequested, so the
// window keeps its own rules for deleting. Cell edits go through the dataset's
// edit/post/cancel: the row is stored when the grid leaves it. A key typed
// right after a click in a cell goes into that cell, even before the wait for
// a double-click is over; in a grid that takes typing, a key the current cell
// cannot take goes nowhere (no type-ahead search moves to another row).
//
// The layout (column order, widths, visibility, sort) is kept under the grid's
// path in the user settings, per field name, so grids sharing a path share
// the widths and visibility of the columns they have in common. The order is
// kept per column list (a signature of the fields): a grid whose columns
// differ from those of the grid that stored the layout keeps its own order.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;
    using QTableView::edit;  // opening a cell by hand; the triggers' overload is below

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    // The model column of a field (-1 when none) and the field of a model column.
    int columnOf(const QString &field) const;
    QString fieldOf(int column) const;
    // The description of a model column, or null for a field without one.
    const GridColumn *columnAt(int column) const;

    // Makes a described column read-only or writable again (a window's rule
    // that changes with its state).
    void setColumnReadOnly(const QString &field, bool readOnly);
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;

    // Sorts by the keys (first key first) and reads the rows again.
    bool setSortKeys(const QList<SortKey> &keys);
    QList<SortKey> sortKeys() const { return m_sort; }
    // Keeps the rows whose `field` matches `text` (see Dataset::setColumnFilter)
    // and reads them again; empty text removes the filter.
    bool setColumnFilter(const QString &field, const QString &text);

    // Whether Down on the last row and Insert add rows (also needs an editable dataset).
    void setAppendAllowed(bool allowed) { m_appendAllowed = allowed; }
    bool canAppend() const;
    bool appendRow();
    bool insertRow();
    // A pick list in a dialog: Enter (no cell editor open) is not the grid's
    // move to the next cell but goes on to the window, whose default button
    // takes the focused row.
    void setEnterChoosesRow(bool on) { m_enterChoosesRow = on; }
    void setMultiSelect(bool multi);
    QList<int> selectedRows() const;

    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    void setFooterColor(const QColor &color);
    QColor footerColor() const { return m_footerColor; }
    // The footer text of a model column as shown ("" when it has none).
    QString footerText(int column) const;
    // The exact value behind a computed footer (a Decimal; invalid for none or a text).
    QVariant footerValue(int column) const;
    // Computes the footer again (one statement over the filtered rows).
    void refreshFooter();
    // Shows the footer from the dataset's summary (computed with the rows).
    void showFooter();
    QWidget *footer() const;

    // Stores what the open cell editor holds and closes it, as leaving the cell
    // would (a window calls it before posting from a button that takes no
    // focus); false when the value was refused.
    bool commitEditor();
    // A window that words its own refusals of a row being stored gets them
    // here instead of the default error box.
    void setPostErrorHandler(std::function<void(const QSqlError &)> handler)
    {
        m_postErrorHandler = std::move(handler);
    }

    // Where the edit button of a cell sits (empty when its column has none).
    QRect editButtonRect(const QModelIndex &index) const;

    // The text of a value as the column shows it.
    QString displayText(int column, const QVariant &value) const;

    // The user-settings key of the layout ("\Software\server\khdawh"); setting
    // it restores the stored layout.
    void setLayoutPath(const QString &path);
    QString layoutPath() const { return m_layoutPath; }
    bool saveLayout() const;
    bool restoreLayout();
    // Identifies the column list (its fields in their described order).
    QString columnSignature() const;

signals:
    // Ctrl+Delete on a row: the owner decides whether and how it is deleted.
    void deleteRequested(int row);
    // The edit button of a cell was clicked (the cell is current by then).
    void editButtonClicked(int row, const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &search) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridProxy;
    friend class GridFooter;
    friend class GridDelegate;

    void headerClicked(int section);
    void headerMenu(const QPoint &pos);
    void followDataset(int row);
    QJsonObject captureLayout() const;
    int leastWidth(const GridColumn &column) const;
    // Widens the columns whose footer text does not fit them.
    void widenToFooter();
    void applyLayout(const QJsonObject &layout, bool withSort);
    void applyColumns();
    QModelIndex nextCell(const QModelIndex &from, bool forward);
    int firstVisibleColumn() const;
    QList<QPair<QString, Aggregate>> footerItems() const;
    void reportRefusedValue(int column);
    // How a model column shows its values, worked out once per column list and
    // structure: displayText runs for every cell shown, printed or exported.
    struct ColumnShow;
    const ColumnShow &columnShow(int column) const;

    QList<GridColumn> m_columns;
    QHash<QString, int> m_byField;            // lower-case field → index in m_columns
    mutable std::vector<ColumnShow> m_shows;  // by model column; empty until asked
    QPointer<Dataset> m_dataset;
    GridProxy *m_proxy;
    GridFooter *m_footerWidget;
    QList<SortKey> m_sort;
    QHash<int, QString> m_footerValues;  // model column → text
    QHash<QString, int> m_widths;        // last width of hidden columns, by lower-case field
    QString m_layoutPath;
    QJsonObject m_layoutBeforeReset;
    QString m_columnBeforeReset;          // the field of the current cell when the rows were last read again
    QHash<int, Decimal> m_footerNumbers;  // model column → exact value of a computed footer
    QColor m_footerColor;
    std::function<void(const QSqlError &)> m_postErrorHandler;
    bool m_footerVisible = false;
    bool m_appendAllowed = true;
    bool m_enterChoosesRow = false;
    bool m_syncing = false;
    // The dataset has just inserted a row: the grid opens it in its first column.
    bool m_newRow = false;
    bool m_inGeometry = false;
    bool m_refusalPending = false;
    Qt::KeyboardModifiers m_clickModifiers;  // of the last press on the header
    // The class of the window the grid was shown in: while that window is being
    // destroyed, its base destructors see it as their own class.
    const std::type_info *m_windowClass = nullptr;
    // A click on the current row opens the clicked cell once no double-click
    // follows; a key typed before then opens it at once.
    QBasicTimer m_clickEdit;
    QPersistentModelIndex m_clickedCell;
    bool m_doubleClicked = false;
};

}  // namespace platform
