/*
 * Builds and runs a report window from a ReportKind description: filter editors, period, tree,
 * buttons, a summary grid and an optional detail grid. The constructor first creates the widgets,
 * then sets the period, loads the tree and runs the first query or shows empty grids. A query
 * collects conditions and bound values from the widgets, and reopen() turns them into a statement
 * and swaps the grid's dataset. The detail is read for the focused summary row, on a tab change or
 * as the focus moves. Optional widgets stay null when the kind lacks them, and later code tests
 * those pointers rather than the kind.
 */
#include "ReportFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "AppContext.h"
#include "ParentKeyTreeModel.h"
#include "SubtreeFilter.h"
#include "platform/Assert.h"
#include "platform/Dataset.h"
#include "platform/DateEdit.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"

namespace server {

using platform::DataGrid;
using platform::Dataset;
using platform::GridPrintExport;
using platform::MessageBox;

namespace {

// The layout name of a query is appended directly, so the closing backslash must stay.
const QString kLayoutRoot = QStringLiteral("\\Software\\server\\");

const ReportKind &kindOf(const QString &className)
{
    // An unknown class name trips the assertion; where execution goes on after it, an empty kind
    // is used instead. That kind is static because a reference to it leaves the function.
    const ReportKind *kind = findReportKind(className);
    SHOP_ASSERT(kind);
    static const ReportKind none;
    return kind ? *kind : none;
}

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *edit = new platform::DateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    // The picker shows the date alone; the time of day that belongs to it is kept in m_time1 or
    // m_time2.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Makes a read-only grid: no row can be appended and no edit trigger opens an editor. A query
// without a layout name gets no layout path.
DataGrid *grid(const QString &name, const ReportQuery &query, QWidget *parent)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(name);
    g->setColumns(query.columns);
    g->setFooterVisible(true);
    g->setAppendAllowed(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!query.layout.isEmpty())
        g->setLayoutPath(kLayoutRoot + query.layout);
    return g;
}

// The footer items of a grid's columns, so the dataset counts them with its rows.
QList<QPair<QString, platform::Aggregate>> footerItems(const QList<platform::GridColumn> &columns)
{
    // A column whose footer is none of the three kinds below adds no item, so the dataset is not
    // asked to total it.
    QList<QPair<QString, platform::Aggregate>> items;
    for (const platform::GridColumn &c : columns) {
        if (c.footer == platform::FooterKind::Sum)
            items.append({c.field, platform::Aggregate::Sum});
        else if (c.footer == platform::FooterKind::Average)
            items.append({c.field, platform::Aggregate::Average});
        else if (c.footer == platform::FooterKind::Count)
            items.append({c.field, platform::Aggregate::Count});
    }
    return items;
}

// The text "12" becomes "12", "12%" or "%12". Nothing in it is escaped, so a % or _ the user types
// still works as a wildcard, with AsTyped as well as with the other patterns.
QString patternOf(const QString &text, FilterPattern pattern)
{
    switch (pattern) {
    case FilterPattern::AsTyped: return text;
    case FilterPattern::Prefix: return text + u'%';
    case FilterPattern::Suffix: return u'%' + text;
    }
    return text;
}

}  // namespace

ReportFrame::ReportFrame(const ReportKind &kind, AppContext &context, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_context(context)
{
    // build() must come first: FormCreate() fills the pickers, tree and grids it creates, and may
    // already run a query.
    build();
    FormCreate();
}

ReportFrame::ReportFrame(const QString &className, AppContext &context, QWidget *parent)
    : ReportFrame(kindOf(className), context, parent)
{}

WindowFactory ReportFrame::factory(const QString &className)
{
    // The name is captured by value because the factory is called long after this function has
    // returned.
    return [className](AppContext &context) -> QWidget * { return new ReportFrame(className, context); };
}

WindowFactory ReportFrame::factory(const ReportKind &kind)
{
    // The closure keeps its own copy of the kind, so the argument may go away once the factory is
    // made.
    return [kind](AppContext &context) -> QWidget * { return new ReportFrame(kind, context); };
}

bool ReportFrame::registerKind(const QString &className)
{
    // The window is registered under its class name without the first letter and in lower case:
    // "TAbc" becomes "abc".
    return MenuCommands::setWindowFactory(className.mid(1).toLower(), factory(className));
}

void ReportFrame::build()
{
    // Title and object name come from the first menu command that opens this class, compared
    // without regard to case. With no such command both stay unset.
    for (const MenuCommand &command : MenuCommands::all())
        if (command.windowClass.compare(m_kind.className, Qt::CaseInsensitive) == 0) {
            setWindowTitle(command.windowCaption);
            setObjectName(command.formName);
            break;
        }
    resize(960, 600);

    // The filter panel: editors, then the period and the buttons, above the rows.
    auto *layout = new QVBoxLayout(this);
    if (!m_kind.filters.isEmpty()) {
        auto *filters = new QGridLayout;
        layout->addLayout(filters);
        // Each filter takes two grid columns, label and editor: filter 0 uses columns 0 and 1,
        // filter 2 uses 4 and 5. m_edits is filled in the order of m_kind.filters, and addFilter
        // relies on both having the same index, although the object names count from 1.
        for (int i = 0; i < m_kind.filters.size(); ++i) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
            filters->addWidget(new QLabel(m_kind.filters.at(i).label, this), 0, 2 * i);
            filters->addWidget(edit, 0, 2 * i + 1);
            m_edits.append(edit);
        }
    }
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    // The two pickers are created together or not at all, which is why later code tests m_date1
    // alone before using both.
    if (!m_kind.periodColumn.isEmpty()) {
        m_date1 = datePicker(QStringLiteral("DateTimePicker1"), this);
        m_date2 = datePicker(QStringLiteral("DateTimePicker2"), this);
        auto *label = new QLabel(QStringLiteral("时间段："), this);
        label->setObjectName(QStringLiteral("LabelPeriod"));
        bar->addWidget(label);
        bar->addWidget(m_date1);
        bar->addWidget(new QLabel(QStringLiteral("至"), this));
        bar->addWidget(m_date2);
    }

    QPushButton *print = nullptr;
    QPushButton *excel = nullptr;
    QPushButton *exit = nullptr;
    // Only creates the buttons; a pointer left null means the kind has no such button. Placing
    // them is left to the code below, so their order on the bar does not depend on the order of
    // creation.
    switch (m_kind.buttons) {
    case ReportButtons::Standard:
    case ReportButtons::QueryPrint:
        m_queryButton = button(QStringLiteral("Button1"), QStringLiteral("查询"), this);
        print = button(QStringLiteral("Button2"), QStringLiteral("打印"), this);
        if (m_kind.buttons == ReportButtons::Standard)
            excel = button(QStringLiteral("Button3"), QStringLiteral("Excel"), this);
        break;
    case ReportButtons::StockList:
        m_queryButton = button(QStringLiteral("BitBtn5"), QStringLiteral("查询"), this);
        print = button(QStringLiteral("BitBtn3"), QStringLiteral("打印"), this);
        exit = button(QStringLiteral("BitBtn4"), QStringLiteral("退出"), this);
        excel = button(QStringLiteral("BitBtn1"), QStringLiteral("Excel"), this);
        break;
    case ReportButtons::ExcelOnly: excel = button(QStringLiteral("Button3"), QStringLiteral("Excel"), this); break;
    case ReportButtons::None: break;
    }
    if (m_queryButton) {
        m_queryButton->setDefault(true);
        bar->addWidget(m_queryButton);
        connect(m_queryButton, &QPushButton::clicked, this, &ReportFrame::Button1Click);
    }
    // The lambda captures the index, not the loop's row reference, and runStatementButton looks
    // the row up again on each click.
    for (int i = 0; i < m_kind.statementButtons.size(); ++i) {
        const ReportStatementButton &row = m_kind.statementButtons.at(i);
        QPushButton *b = button(row.objectName, row.caption, this);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { runStatementButton(i); });
    }
    if (print) {
        bar->addWidget(print);
        connect(print, &QPushButton::clicked, this, &ReportFrame::Button2Click);
    }
    if (exit) {
        bar->addWidget(exit);
        connect(exit, &QPushButton::clicked, this, &ReportFrame::BitBtn4Click);
    }
    if (excel) {
        bar->addWidget(excel);
        connect(excel, &QPushButton::clicked, this, &ReportFrame::Button3Click);
    }
    bar->addStretch();

    // Enter in an editor selects its text and runs 查询 (the default button).
    for (QLineEdit *edit : std::as_const(m_edits))
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            edit->selectAll();
            // In a window without a query button, Enter just selects the text.
            if (m_queryButton)
                Button1Click();
        });

    m_grid1 = grid(QStringLiteral("dxDBGrid1"), m_kind.summary, this);
    // data is the widget that finally fills the window. It starts as the summary grid and is
    // replaced by the tabs and then by the splitter, each wrapping the one before.
    QWidget *data = m_grid1;
    // m_grid2 and m_pages exist together, and only when the detail has a source.
    if (!m_kind.detail.from.isEmpty()) {
        m_grid2 = grid(QStringLiteral("dxDBGrid2"), m_kind.detail, this);
        m_pages = new QTabWidget(this);
        m_pages->setObjectName(QStringLiteral("PageControl1"));
        m_pages->addTab(m_grid1, m_kind.summary.tabCaption);
        m_pages->addTab(m_grid2, m_kind.detail.tabCaption);
        // Connected after both tabs are added, because adding the first tab already changes the
        // current index and would call the handler while the window is still being built.
        connect(m_pages, &QTabWidget::currentChanged, this, &ReportFrame::PageControl1Change);
        data = m_pages;
    }
    // The data pane gets the stretch, so widening the window widens the rows and not the tree. The
    // starting sizes, 200 and 760, add up to the window's width of 960.
    if (m_kind.tree != ReportTree::None) {
        const bool category = m_kind.tree == ReportTree::Category;
        m_treeModel = new ParentKeyTreeModel(
            category
                ? ParentKeyTreeModel::Table{QStringLiteral("lbda"), QStringLiteral("lbid"), QStringLiteral("lbname"),
                                            QStringLiteral("sjlbid"), QStringLiteral("类别名称")}
                : ParentKeyTreeModel::Table{QStringLiteral("dqda"), QStringLiteral("dqid"), QStringLiteral("dqname"),
                                            QStringLiteral("sjdqid"), QStringLiteral("地区名称")},
            this);
        m_tree = new QTreeView(this);
        m_tree->setObjectName(QStringLiteral("dxDBTreeList1"));
        m_tree->setModel(m_treeModel);
        m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(m_tree, &QTreeView::clicked, this, &ReportFrame::dxDBTreeList1Click);
        auto *split = new QSplitter(this);
        split->addWidget(m_tree);
        split->addWidget(data);
        split->setStretchFactor(1, 1);
        split->setSizes({200, 760});
        data = split;
    }

    // With Outputs the menu opens from the frame itself and offers three formats; with SilentExcel
    // it belongs to the summary grid and offers Excel alone.
    if (m_kind.popup == ReportPopup::Outputs) {
        m_popup = new QMenu(QStringLiteral("输出"), this);
        m_popup->setObjectName(QStringLiteral("PopupMenu1"));
        const auto add = [this](const QString &name, const QString &text, void (ReportFrame::*handler)()) {
            QAction *a = m_popup->addAction(text);
            a->setObjectName(name);
            connect(a, &QAction::triggered, this, handler);
        };
        add(QStringLiteral("Excel1"), QStringLiteral("Excel格式"), &ReportFrame::Excel1Click);
        add(QStringLiteral("Text1"), QStringLiteral("Text格式"), &ReportFrame::Text1Click);
        add(QStringLiteral("Html1"), QStringLiteral("Html格式"), &ReportFrame::Html1Click);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { m_popup->popup(mapToGlobal(pos)); });
    } else if (m_kind.popup == ReportPopup::SilentExcel) {
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("PopupMenu1"));
        QAction *a = m_popup->addAction(QStringLiteral("导出Excel"));
        a->setObjectName(QStringLiteral("Excel1"));
        connect(a, &QAction::triggered, this, &ReportFrame::Excel1Click);
        // A scroll area reports the click position in viewport coordinates, so the handler maps it
        // through the grid's viewport; mapping through the grid would shift the menu by the height
        // of the column headers.
        m_grid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { m_popup->popup(m_grid1->viewport()->mapToGlobal(pos)); });
    }

    layout->addWidget(data, 1);
}

void ReportFrame::FormCreate()
{
    // Period and tree are set before the first query, because queryConditions() reads both. With
    // openAtOnce that query runs right here, and the empty grids are skipped.
    if (m_date1) {
        setPeriod(m_context.workDateFrom(), m_context.workDateTo());
    }
    if (m_tree)
        loadTree();
    if (m_kind.openAtOnce) {
        Button1Click();
        return;
    }
    showEmptyGrids();
}

void ReportFrame::loadTree()
{
    // A failed load is reported and the window still opens; if the model then has no rows, no node
    // is chosen and m_rootKey is left as it was.
    QSqlError error;
    if (!m_treeModel->load(m_context.db(), &error))
        MessageBox::databaseError(this, error);
    m_tree->expandAll();
    // The first node shown at the top level is chosen.
    const QModelIndex first = m_treeModel->index(0, 0);
    // The first node's key is kept as m_rootKey, which unnarrowed() later compares with the chosen
    // key. setCurrentIndex() does not emit clicked, so the click handler is called by hand to set
    // m_treeKey.
    if (first.isValid()) {
        if (ParentKeyTreeModel::hasKey(first))
            m_rootKey = ParentKeyTreeModel::keyOf(first);
        m_tree->setCurrentIndex(first);
        dxDBTreeList1Click(first);
    }
}

void ReportFrame::showEmptyGrids()
{
    // Before the first query the grids show their column headers over no rows
    // (no query has run: the last statement stays empty).
    QSqlError error;
    reopen(m_grid1, m_kind.summary, {QStringLiteral("false")}, {}, &error);
    // reopen() has just recorded the statement of the summary grid, so the record is cleared after
    // it and not before.
    m_lastStatement.clear();
    m_lastValues.clear();
    if (m_grid2 && !m_kind.detail.from.isEmpty())
        reopen(m_grid2, m_kind.detail, {QStringLiteral("false")}, {}, &error);
}

// Joins the picked date with the time last given to setPeriod(). After a period starting 1 May
// 08:00, picking 3 May gives 3 May 08:00. Without a picker the result is an invalid QDateTime.
QDateTime ReportFrame::periodFrom() const { return m_date1 ? QDateTime(m_date1->date(), m_time1) : QDateTime(); }

QDateTime ReportFrame::periodTo() const { return m_date2 ? QDateTime(m_date2->date(), m_time2) : QDateTime(); }

void ReportFrame::setPeriod(const QDateTime &from, const QDateTime &to)
{
    // A window without a period ignores the call.
    if (!m_date1)
        return;
    m_date1->setDate(from.date());
    m_time1 = from.time();
    m_date2->setDate(to.date());
    m_time2 = to.time();
}

// Adds one condition and one bound value for an editor that holds text; an empty editor, or an
// index with no editor, adds nothing. Editor 1 with "12", pattern Prefix and columns a and b gives
// "(a LIKE :f1 ESCAPE '' OR b LIKE :f1 ESCAPE '')" with f1 bound to "12%". The brackets keep the
// OR together when the conditions are joined with AND. Blanks are not trimmed, so a single space
// counts as text.
void ReportFrame::addFilter(const ReportFilter &filter, int index, QStringList &where, QVariantMap &values) const
{
    const QString text = m_edits.value(index) ? m_edits.at(index)->text() : QString();
    if (text.isEmpty())
        return;
    const QString name = QStringLiteral("f%1").arg(index);
    QStringList any;
    for (const QString &column : filter.columns)
        any << QStringLiteral("%1 LIKE :%2 ESCAPE ''").arg(column, name);
    where << (any.size() == 1 ? any.constFirst() : u'(' + any.join(QStringLiteral(" OR ")) + u')');
    values.insert(name, patternOf(text, filter.pattern));
}

QString ReportFrame::periodCondition() const
{
    // Both ends are included. unnarrowed() and reopen() recognise the period by comparing this
    // exact text, so a period condition must be made here and not written out elsewhere.
    return QStringLiteral("%1 >= :d1 AND %1 <= :d2").arg(m_kind.periodColumn);
}

static SubtreeFilter subtreeOf(ReportTree tree)
{
    // Any value other than Category gives the region tree, None included, so callers first check
    // that m_tree exists.
    return SubtreeFilter(tree == ReportTree::Category ? SubtreeFilter::Tree::Category : SubtreeFilter::Tree::Region);
}

// Tells whether the conditions leave out nothing but what the period leaves out. The tree
// condition counts as no narrowing only while the first top node is chosen; its text is the same
// for every node, as the key travels in the bound values, so the keys have to be compared. An
// empty list is true; the "false" of the empty grids and the key condition of a detail are not.
bool ReportFrame::unnarrowed(const QStringList &conditions) const
{
    const QString tree = m_tree && m_treeKey >= 0 && m_treeKey == m_rootKey
                             ? subtreeOf(m_kind.tree).condition(m_kind.treeColumn)
                             : QString();
    return std::all_of(conditions.cbegin(), conditions.cend(),
                       [&](const QString &c) { return c == periodCondition() || (!tree.isEmpty() && c == tree); });
}

// Builds the statement, opens a new dataset and puts it in the grid. On failure it fills error,
// which must not be null, returns false and leaves the grid with its old dataset.
bool ReportFrame::reopen(DataGrid *grid, const ReportQuery &query, const QStringList &conditions,
                         const QVariantMap &values, QSqlError *error)
{
    // Used for the main statement and for the first page, so it works on its own copy of the
    // conditions. With select "a", from "t", own condition "x = 1" and one condition "b = :key" it
    // gives "SELECT a FROM t WHERE (x = 1) AND b = :key". The brackets protect an OR inside the
    // query's own condition.
    const auto statementOf = [&](QString from) {
        QStringList where = conditions;
        // A source that groups the lines itself takes the period inside, before
        // its grouping; without a period it groups every line.
        if (from.contains(kPeriodMark)) {
            // The period is taken out of the outer WHERE when it moves inside the source, where
            // the grouped result may no longer have the period column.
            const bool period = where.removeOne(periodCondition());
            from.replace(kPeriodMark, period ? u'(' + periodCondition() + u')' : QStringLiteral("true"));
        }
        QString statement = QStringLiteral("SELECT %1 FROM %2").arg(query.select, from);
        if (!query.condition.isEmpty())
            where.prepend(u'(' + query.condition + u')');
        if (!where.isEmpty())
            statement += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (!query.groupBy.isEmpty())
            statement += QStringLiteral(" GROUP BY ") + query.groupBy;
        return statement;
    };
    // An unnarrowed query may read from another source, fromUnfiltered, and may have a statement
    // of its own for the first page. Either is used only if the kind supplies it; the conditions
    // are applied to it just the same.
    const bool whole = unnarrowed(conditions);
    const QString statement = statementOf(whole && !query.fromUnfiltered.isEmpty() ? query.fromUnfiltered : query.from);
    // Only the summary is recorded, and before it is opened, so a statement that fails is recorded
    // too.
    if (grid == m_grid1) {
        m_lastStatement = statement;
        m_lastValues = values;
    }
    Dataset *dataset = Dataset::query(m_context.db(), statement, values, this);
    dataset->setSort(query.sort);
    if (whole && !query.firstPage.isEmpty())
        dataset->setFirstPage(statementOf(query.firstPage));
    dataset->setSummary(footerItems(query.columns));
    dataset->setSnapshot(query.snapshot);
    dataset->setKeyFields(query.keys);
    // A large result shows its first page at once; its count and footers follow.
    dataset->setCountInBackground(true);
    // The new dataset is opened before the grid is touched, so a failing statement leaves the
    // earlier rows on screen.
    if (!dataset->open()) {
        *error = dataset->lastError();
        delete dataset;
        return false;
    }
    // The grid is given the new dataset before the old one is deleted, so it never holds a deleted
    // one. Deleting the old one also ends the connections made to it.
    Dataset *old = grid->dataset();
    grid->setDataset(dataset);
    delete old;
    // A count that fails after the rows show says so, as a failed 查询 does.
    connect(dataset, &Dataset::rowsCounted, this, [this](const QSqlError &error) {
        if (error.isValid())
            MessageBox::databaseError(this, error);
    });
    return true;
}

bool ReportFrame::runSummary(const QStringList &conditions, const QVariantMap &values)
{
    QSqlError error;
    if (!reopen(m_grid1, m_kind.summary, conditions, values, &error)) {
        MessageBox::databaseError(this, error);
        return false;
    }
    // Each successful run brings a new dataset, so the focus signal is connected again every time;
    // the earlier connection went with the earlier dataset. The detail is then read once directly,
    // for the row that is current now.
    if (m_kind.detailFollowsFocus) {
        connect(m_grid1->dataset(), &Dataset::currentChanged, this, [this] { readDetail(false); });
        readDetail(false);
    }
    return true;
}

void ReportFrame::Button1Click()
{
    QVariantMap values;
    const QStringList where = queryConditions(&values);
    runSummary(where, values);
}

// Collects what the widgets hold at this moment: filters as f0, f1 and so on, the period as d1 and
// d2, then the tree. The values must go with the returned conditions, because these contain only
// the placeholders.
QStringList ReportFrame::queryConditions(QVariantMap *values) const
{
    QStringList where;
    for (int i = 0; i < m_kind.filters.size(); ++i)
        addFilter(m_kind.filters.at(i), i, where, *values);
    if (m_date1) {
        where << periodCondition();
        values->insert(QStringLiteral("d1"), periodFrom());
        values->insert(QStringLiteral("d2"), periodTo());
    }
    // A negative m_treeKey adds no tree condition, so the rows are not limited to a subtree.
    if (m_tree && m_treeKey >= 0) {
        const SubtreeFilter subtree = subtreeOf(m_kind.tree);
        where << subtree.condition(m_kind.treeColumn);
        values->insert(subtree.values(m_treeKey));
    }
    return where;
}

// Runs the button's own condition in place of the usual ones: period, tree and the other editors
// are left out. The work date is bound only if the condition names it. With prefixEditor 0, the
// text of the first editor is matched against prefixColumn and not against that filter's own
// columns; a negative prefixEditor uses no editor.
void ReportFrame::runStatementButton(int index)
{
    const ReportStatementButton &row = m_kind.statementButtons.at(index);
    QStringList where;
    QVariantMap values;
    if (!row.condition.isEmpty()) {
        where << row.condition;
        if (row.condition.contains(QStringLiteral(":workDateTo")))
            values.insert(QStringLiteral("workDateTo"), m_context.workDateTo());
    }
    if (row.prefixEditor >= 0)
        addFilter({QString(), {row.prefixColumn}, FilterPattern::Prefix}, row.prefixEditor, where, values);
    runSummary(where, values);
}

DataGrid *ReportFrame::shownGrid() const
{
    // Page 0 is the summary, as build() adds it first. Without tabs there is only the summary
    // grid.
    if (m_pages && m_pages->currentIndex() != 0)
        return m_grid2;
    return m_grid1;
}

// Print-outs and exports take every row and the footers: a count still
// running is waited for (one that fails has said so and leaves the footers empty).
static void completeCount(DataGrid *grid)
{
    if (grid->dataset())
        grid->dataset()->waitForCount();
}

void ReportFrame::Button2Click()
{
    DataGrid *g = shownGrid();
    // Must come before the preview, which asks for the footer texts through the callback below.
    completeCount(g);
    const ReportQuery &query = g == m_grid1 ? m_kind.summary : m_kind.detail;
    platform::GridPrintOptions options;
    options.title = query.printTitle;
    options.footer = [g](int column) { return g->footerText(column); };
    GridPrintExport::preview(g, options, this);
}

void ReportFrame::exportShown(GridPrintExport::Format format, bool announce)
{
    // Some kinds export the summary even while the detail tab is in front. The title is then
    // chosen by the grid taken, not by the tab shown.
    DataGrid *g = m_kind.exportSummaryOnly ? m_grid1 : shownGrid();
    completeCount(g);
    const ReportQuery &query = g == m_grid1 ? m_kind.summary : m_kind.detail;
    platform::GridPrintOptions options;
    options.title = query.printTitle;
    options.footer = [g](int column) { return g->footerText(column); };
    options.announce = announce;
    GridPrintExport::exportRows(g, format, options, this);
}

void ReportFrame::Button3Click() { exportShown(GridPrintExport::Format::Excel, true); }

void ReportFrame::Excel1Click()
{
    // The same handler serves both popups; only the SilentExcel one exports without an
    // announcement.
    exportShown(GridPrintExport::Format::Excel, m_kind.popup != ReportPopup::SilentExcel);
}

void ReportFrame::Text1Click() { exportShown(GridPrintExport::Format::Text, true); }

void ReportFrame::Html1Click() { exportShown(GridPrintExport::Format::Html, true); }

void ReportFrame::BitBtn4Click() { close(); }

// Returns the key of the current summary row as text, or an empty string when there is no open
// dataset, no row or no current row. If the kind names no summaryKey, the field of the first
// column is used.
QString ReportFrame::focusedKey() const
{
    const Dataset *rows = m_grid1->dataset();
    if (!rows || !rows->isActive() || rows->isEmpty() || rows->currentRow() < 0)
        return {};
    QString field = m_kind.summaryKey;
    if (field.isEmpty() && !m_kind.summary.columns.isEmpty())
        field = m_kind.summary.columns.constFirst().field;
    return rows->text(field);
}

// Reads the detail rows for the focused summary row. returnWhenEmpty is true for a tab change,
// where having no key sends the user back to the summary, and false when the read follows the
// focus or a new summary.
void ReportFrame::readDetail(bool returnWhenEmpty)
{
    if (!m_grid2)
        return;
    const QString key = focusedKey();
    if (key.isEmpty()) {
        if (returnWhenEmpty && m_pages->currentIndex() != 0) {
            // setCurrentIndex() emits currentChanged, which would lead straight back here through
            // PageControl1Change(); the flag stops that.
            m_switching = true;
            m_pages->setCurrentIndex(0);
            m_switching = false;
        }
        // When the detail follows the focus, rows of an earlier key must not stay beside a summary
        // without a current row. The grid lets go of the dataset before it is deleted.
        if (m_kind.detailFollowsFocus && m_grid2->dataset()) {
            Dataset *old = m_grid2->dataset();
            m_grid2->setDataset(nullptr);
            delete old;
        }
        return;
    }
    QStringList where{QStringLiteral("%1 = :key").arg(m_kind.detailColumn)};
    QVariantMap values{{QStringLiteral("key"), key}};
    // Period and carried filters are read from the widgets now, so a change made after the summary
    // was queried already affects the detail.
    if (m_date1) {
        where << periodCondition();
        values.insert(QStringLiteral("d1"), periodFrom());
        values.insert(QStringLiteral("d2"), periodTo());
    }
    // carriedFilters holds indexes into m_kind.filters, so the same index picks both the filter
    // and its editor.
    for (int index : m_kind.carriedFilters)
        addFilter(m_kind.filters.value(index), index, where, values);
    // An error of the detail is swallowed: the tabs keep what they showed.
    QSqlError error;
    reopen(m_grid2, m_kind.detail, where, values, &error);
}

void ReportFrame::PageControl1Change()
{
    if (m_switching)
        return;
    // Runs for a change in either direction, so going back to the summary reads the detail again
    // too.
    readDetail(true);
}

void ReportFrame::dxDBTreeList1Click(const QModelIndex &index)
{
    // A click on a node without a key leaves the earlier choice in force.
    if (index.isValid() && ParentKeyTreeModel::hasKey(index))
        SELECTLB(ParentKeyTreeModel::keyOf(index));
}

// Only stores the key and runs no query; the choice takes effect the next time queryConditions()
// is called.
void ReportFrame::SELECTLB(int key) { m_treeKey = key; }

void ReportFrame::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window only for StockList, the one button set with an exit button;
    // elsewhere the key goes on to QWidget.
    if (m_kind.buttons == ReportButtons::StockList && event->key() == Qt::Key_Escape) {
        BitBtn4Click();
        return;
    }
    // 查询 is the default button: the Enter a period picker leaves to the
    // window runs it too (the editors run it themselves).
    if (m_queryButton && platform::isPlainEnter(event) && isPeriodField(QApplication::focusWidget())) {
        event->accept();
        Button1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ReportFrame::isPeriodField(const QWidget *widget) const
{
    // The focus may sit on a child of the picker, such as its line edit, so descendants count as
    // well. A window without pickers has two null entries, which are skipped, and the answer is
    // false.
    for (const QWidget *field : {static_cast<const QWidget *>(m_date1), static_cast<const QWidget *>(m_date2)})
        if (widget && field && (field == widget || field->isAncestorOf(widget)))
            return true;
    return false;
}

void ReportFrame::closeEvent(QCloseEvent *event)
{
    // FormClose: the window is freed by its opener's WA_DeleteOnClose.
    event->accept();
}

}  // namespace server
