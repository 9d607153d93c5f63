#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "MenuCommands.h"
#include "platform/DataGrid.h"
#include "platform/GridPrintExport.h"

class AppContext;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlError;
class QTabWidget;
class QTreeView;
class ParentKeyTreeModel;

namespace server {

// How the text of a filter editor becomes a LIKE pattern. An empty editor
// matches every row (NULLs included) and adds no condition at all.
enum class FilterPattern {
    AsTyped,  // the text itself: "%" and "_" typed act as wildcards, else an exact match
    Prefix,   // the text followed by "%"
    Suffix,   // "%" followed by the text
};

// One filter editor (Edit1, Edit2, … in the order of the rows): its label and
// the columns it is matched against; with two columns (goods code or barcode,
// card number or name) a row matches when either column does.
struct ReportFilter
{
    QString label;        // "商品名称："
    QStringList columns;  // {"spname"} or {"spcode", "barcode"}
    FilterPattern pattern = FilterPattern::AsTyped;
};

// One grid of a report window: the statement it shows and how it looks.
// The statement is SELECT <select> FROM <from> WHERE <condition> AND <the
// window's conditions> [GROUP BY <groupBy>], sorted by `sort`.
struct ReportQuery
{
    QString select = QStringLiteral("*");
    // The view; or a statement that groups lines itself, holding kPeriodMark
    // where the period's condition goes (before its grouping, so the lines
    // outside the period are never grouped).
    QString from;
    // The same rows as `from`, read when no condition but the period applies: a
    // view that gives its first page in date order without grouping every line,
    // but where a filter would not reach the lines before grouping ("" : none).
    QString fromUnfiltered;
    // The same rows as `from` in `sort`, read for the first page only when no
    // condition but the period and the tree's first node applies: a statement
    // that reaches its first rows in that order without grouping every line,
    // where `from` is the faster for the count, the footers and the later
    // pages ("" : none). It may hold kPeriodMark as `from` does.
    QString firstPage;
    QString condition;  // a fixed condition without values ("" : none)
    QString groupBy;
    QList<platform::SortKey> sort;
    QList<platform::GridColumn> columns;
    QString printTitle;  // the print-out's title and the preview's caption ("" : no title)
    QString layout;      // layout name below \Software\server ("" : none kept)
    QString tabCaption;  // in a tabbed window
    // The rows are read once per 查询 and kept for paging, sorting and the
    // footers (for statements that group: reading them again costs as much).
    bool snapshot = false;
    // Columns that tell the rows apart (none: every column). The rows are
    // ordered by the sort and then by these alone, a far cheaper sort of a
    // large snapshot; name only columns that give the same order as all.
    QStringList keys;
};

// Where a grouping source takes the period (see ReportQuery::from).
inline const QString kPeriodMark = QStringLiteral("{period}");

// A button that replaces the summary statement by the view's rows meeting
// `condition`, plus at most one editor matched as a prefix (the stock warnings
// "超上限", "低下限", "负库存"; the orders' "已到期", "全部"). The condition may
// use :workDateTo, bound to the end of the working period.
struct ReportStatementButton
{
    QString objectName;
    QString caption;
    QString condition;      // "" : every row
    int prefixEditor = -1;  // index into filters, or -1
    QString prefixColumn;
};

// Which buttons the window shows.
enum class ReportButtons {
    Standard,    // Button1 "查询" (default), Button2 "打印", Button3 "Excel"
    QueryPrint,  // Button1 "查询", Button2 "打印"
    StockList,   // BitBtn5 "查询" (default), BitBtn3 "打印", BitBtn4 "退出" (Esc), BitBtn1 "Excel"
    ExcelOnly,   // Button3 "Excel"
    None,
};

// A popup menu of exports.
enum class ReportPopup {
    None,
    Outputs,      // the window's popup "输出": Excel格式, Text格式, Html格式, each with its message
    SilentExcel,  // the grid's popup "导出Excel": no message after the file is written
};

enum class ReportTree { None, Category, Region };

// One report window: one row per class. Caption, form name and rights name
// come from the menu command that opens the class.
struct ReportKind
{
    QString className;  // "Tkcda"
    QList<ReportFilter> filters;
    QString periodColumn;  // "kdrq"; "" : no period
    ReportTree tree = ReportTree::None;
    QString treeColumn;  // the summary's column holding the category or region name
    ReportQuery summary;
    // The detail tab ("" from : none): its rows are those whose `detailColumn`
    // equals the focused summary row's `summaryKey` (its first column when
    // empty), in the period, plus the carried filters (indexes into filters).
    ReportQuery detail;
    QString detailColumn;
    QString summaryKey;
    QList<int> carriedFilters;
    bool detailFollowsFocus = false;  // the detail is read again as the summary's focus moves
    bool openAtOnce = false;          // the summary is read when the window opens
    ReportButtons buttons = ReportButtons::Standard;
    QList<ReportStatementButton> statementButtons;
    ReportPopup popup = ReportPopup::None;
    bool exportSummaryOnly = false;  // Excel exports the summary whatever tab is shown
};

// The rows the frame's own table holds (windows of several folders).
const QList<ReportKind> &reportKinds();
const ReportKind *findReportKind(const QString &className);

// The report window frame: a panel of filter editors and a period, a summary
// grid with footers over one report view, optionally a detail tab on the
// focused summary row and a category or region tree narrowing the summary to
// a subtree; 查询, 打印 (maximised preview captioned with the print title, the
// footer row printed) and exports of the shown grid. It only reads.
class ReportFrame : public QWidget
{
    Q_OBJECT

public:
    ReportFrame(const ReportKind &kind, AppContext &context, QWidget *parent = nullptr);
    // A row of reportKinds().
    ReportFrame(const QString &className, AppContext &context, QWidget *parent = nullptr);

    // The factory of a window of the table (or of a row given whole), for
    // MenuCommands::setWindowFactory.
    static WindowFactory factory(const QString &className);
    static WindowFactory factory(const ReportKind &kind);
    // Registers the window of one row under its form name (the class without
    // its "T", lower case); false when no command opens it.
    static bool registerKind(const QString &className);

    const ReportKind &kind() const { return m_kind; }
    platform::DataGrid *summaryGrid() const { return m_grid1; }
    platform::DataGrid *detailGrid() const { return m_grid2; }
    QTabWidget *pages() const { return m_pages; }
    QTreeView *tree() const { return m_tree; }
    QLineEdit *filterEditor(int index) const { return m_edits.value(index); }
    QMenu *popupMenu() const { return m_popup; }
    // The grid that 打印 and the exports work on.
    platform::DataGrid *shownGrid() const;

    // The period (both bounds included); the pickers show the days, the
    // times of day are kept.
    QDateTime periodFrom() const;
    QDateTime periodTo() const;
    void setPeriod(const QDateTime &from, const QDateTime &to);

    void FormCreate();
    void Button1Click();  // 查询
    void Button2Click();  // 打印
    void Button3Click();  // Excel
    void BitBtn5Click() { Button1Click(); }
    void BitBtn3Click() { Button2Click(); }
    void BitBtn4Click();  // 退出
    void Excel1Click();
    void Text1Click();
    void Html1Click();
    void PageControl1Change();
    void dxDBTreeList1Click(const QModelIndex &index);
    // Chooses the subtree below the node `key` for the next 查询.
    void SELECTLB(int key);
    // Runs one of the statement buttons (by its index in the row).
    void runStatementButton(int index);

    // The statement and values the summary grid was last read with.
    QString lastStatement() const { return m_lastStatement; }
    QVariantMap lastValues() const { return m_lastValues; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Reads the summary with `conditions` (joined by AND) and their values; the
    // grid keeps what it showed when the statement fails (the error box says why).
    bool runSummary(const QStringList &conditions, const QVariantMap &values);
    void exportShown(platform::GridPrintExport::Format format, bool announce);

private:
    // A period picker, or a widget inside one.
    bool isPeriodField(const QWidget *widget) const;
    // The tree read and opened whole, its first top-level node chosen.
    void loadTree();
    // Before the first query the grids show their column headers over no rows.
    void showEmptyGrids();
    // The conditions of 查询: the filled-in filters, the period, the chosen tree node.
    QStringList queryConditions(QVariantMap *values) const;
    void build();
    QString focusedKey() const;
    QString periodCondition() const;
    // No condition narrows the rows beyond the period and the tree's first node.
    bool unnarrowed(const QStringList &conditions) const;
    void readDetail(bool returnWhenEmpty);
    void addFilter(const ReportFilter &filter, int index, QStringList &where, QVariantMap &values) const;
    bool reopen(platform::DataGrid *grid, const ReportQuery &query, const QStringList &conditions,
                const QVariantMap &values, QSqlError *error);

    ReportKind m_kind;
    AppContext &m_context;
    QList<QLineEdit *> m_edits;
    QDateEdit *m_date1 = nullptr;
    QDateEdit *m_date2 = nullptr;
    QTime m_time1;
    QTime m_time2;
    QTabWidget *m_pages = nullptr;
    platform::DataGrid *m_grid1 = nullptr;
    platform::DataGrid *m_grid2 = nullptr;
    QTreeView *m_tree = nullptr;
    ParentKeyTreeModel *m_treeModel = nullptr;
    int m_rootKey = -1;  // the tree's first node
    QMenu *m_popup = nullptr;
    QPushButton *m_queryButton = nullptr;
    QString m_lastStatement;
    QVariantMap m_lastValues;
    int m_treeKey = -1;  // the chosen node; -1 : none
    bool m_switching = false;
};

}  // namespace server
