/*
 * Runs the document query windows: one form class whose tables, columns, optional filters and tabs
 * come from a DocumentQueryKind row found by class name. The first query button turns the filters
 * into a parameterised statement over the kind's head view and lists the documents found on the
 * first tab. Changing tabs takes the code of the focused document and reads its lines, and for
 * settlement kinds its settlements, into the other tabs; a summary tab has its own period, goods
 * box and button instead. Printing starts from the same focused code. Each read goes through
 * reopen, which swaps a grid's dataset only after the new one has opened.
 */
#include "DocumentQueryForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AppContext.h"
#include "MenuCommands.h"
#include "ReportTemplateForm.h"
#include "platform/Assert.h"
#include "platform/Dataset.h"
#include "platform/DateEdit.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"

namespace server {

using platform::DataGrid;
using platform::Dataset;
using platform::MessageBox;

namespace {

// The operator's text as a LIKE pattern: "%" and "_" typed stay wildcards, and
// no character escapes another (ESCAPE '').
QString like(const QString &column) { return column + QStringLiteral(" LIKE :%1 ESCAPE ''"); }

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *edit = new platform::DateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Builds a list that is for looking only: no cell opens an editor and no row can be appended. The
// layout path is set only when the kind gives one.
DataGrid *grid(const QString &name, const QList<platform::GridColumn> &columns, const QString &layout, QWidget *parent)
{
    auto *g = new DataGrid(parent);
    g->setObjectName(name);
    g->setColumns(columns);
    g->setFooterVisible(true);
    g->setAppendAllowed(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!layout.isEmpty())
        g->setLayoutPath(layout);
    return g;
}

// The class name has to be one that findDocumentQueryKind knows: the assertion checks the pointer
// before it is dereferenced. The constructor calls this in its initialiser list, so the kind is
// settled before any widget is built from it.
const DocumentQueryKind &kindOf(const QString &className)
{
    const DocumentQueryKind *kind = findDocumentQueryKind(className);
    SHOP_ASSERT(kind);
    return *kind;
}

}  // namespace

DocumentQueryForm::DocumentQueryForm(const QString &className, AppContext &context, QWidget *parent)
    : QWidget(parent), m_kind(kindOf(className)), m_context(context)
{
    // Title and object name come from the command-table row of the window class; a class without
    // such a row leaves both unset.
    if (const MenuCommand *command = MenuCommands::findByClass(m_kind.className)) {
        setWindowTitle(command->windowCaption);
        setObjectName(command->formName);
    }
    resize(900, 560);

    auto *filters = new QGridLayout;
    // Each filter takes two cells, label then editor, and moves this counter on, so a kind lacking
    // an optional filter leaves no gap: the goods box starts at column 4 without a second party
    // and at column 6 with one.
    int column = 0;
    auto addFilter = [&](const QString &label, QWidget *editor) {
        filters->addWidget(new QLabel(label, this), 0, column++);
        filters->addWidget(editor, 0, column++);
    };
    m_edit1 = lineEdit(QStringLiteral("Edit1"), this);
    addFilter(QStringLiteral("单  号："), m_edit1);
    m_edit2 = lineEdit(QStringLiteral("Edit2"), this);
    addFilter(m_kind.partyLabel, m_edit2);
    if (!m_kind.party2Column.isEmpty()) {
        m_edit3 = lineEdit(QStringLiteral("Edit3"), this);
        addFilter(m_kind.party2Label, m_edit3);
    }
    if (m_kind.goodsFilter) {
        // The goods box takes the next free editor name: "Edit4" when the second party already
        // holds "Edit3", otherwise "Edit3" itself.
        m_goods = lineEdit(m_edit3 ? QStringLiteral("Edit4") : QStringLiteral("Edit3"), this);
        addFilter(QStringLiteral("商品编码："), m_goods);
    }
    auto *period = new QHBoxLayout;
    m_date1 = datePicker(QStringLiteral("DateTimePicker1"), this);
    m_date2 = datePicker(QStringLiteral("DateTimePicker2"), this);
    period->addWidget(new QLabel(QStringLiteral("时间段："), this));
    period->addWidget(m_date1);
    period->addWidget(new QLabel(QStringLiteral("至"), this));
    period->addWidget(m_date2);
    m_button1 = new QPushButton(QStringLiteral("查询"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setDefault(true);
    m_print = new QPushButton(QStringLiteral("打印"), this);
    m_print->setObjectName(QStringLiteral("BitBtn1"));
    period->addWidget(m_button1);
    period->addWidget(m_print);
    period->addStretch();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_grid1 = grid(QStringLiteral("dxDBGrid1"), m_kind.headColumns, m_kind.headLayout, this);
    m_grid2 = grid(QStringLiteral("dxDBGrid2"), m_kind.lineColumns, m_kind.detailLayout, this);
    m_pages->addTab(m_grid1, QStringLiteral("概要"));
    m_pages->addTab(m_grid2, QStringLiteral("明细"));
    if (m_kind.third != QueryThirdTab::None) {
        m_grid3 = grid(QStringLiteral("dxDBGrid3"), m_kind.thirdColumns, m_kind.detailLayout, this);
        if (m_kind.third == QueryThirdTab::Summary) {
            auto *page = new QWidget(this);
            auto *bar = new QHBoxLayout;
            // These controls are children of the page, not of the window, because keyPressEvent
            // recognises the summary tab by asking whether the focus lies inside the parent of
            // m_button2.
            m_date3 = datePicker(QStringLiteral("DateTimePicker3"), page);
            m_date4 = datePicker(QStringLiteral("DateTimePicker4"), page);
            m_edit5 = lineEdit(QStringLiteral("Edit5"), page);
            m_button2 = new QPushButton(QStringLiteral("查询"), page);
            m_button2->setObjectName(QStringLiteral("Button2"));
            bar->addWidget(new QLabel(QStringLiteral("时间段："), page));
            bar->addWidget(m_date3);
            bar->addWidget(new QLabel(QStringLiteral("至"), page));
            bar->addWidget(m_date4);
            bar->addWidget(new QLabel(QStringLiteral("商品编码："), page));
            bar->addWidget(m_edit5);
            bar->addWidget(m_button2);
            bar->addStretch();
            auto *box = new QVBoxLayout(page);
            box->addLayout(bar);
            box->addWidget(m_grid3);
            m_pages->addTab(page, m_kind.thirdCaption);
            connect(m_button2, &QPushButton::clicked, this, &DocumentQueryForm::Button2Click);
        } else {
            m_pages->addTab(m_grid3, m_kind.thirdCaption);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(period);
    layout->addWidget(m_pages, 1);

    connect(m_button1, &QPushButton::clicked, this, &DocumentQueryForm::Button1Click);
    connect(m_print, &QPushButton::clicked, this, &DocumentQueryForm::BitBtn1Click);
    // Connected only after the tabs are added: QTabWidget emits currentChanged when its first tab
    // goes in, which would otherwise run the detail logic during construction.
    connect(m_pages, &QTabWidget::currentChanged, this, &DocumentQueryForm::PageControl1Change);

    // Has to come last, since it fills the date pickers and may load the first grid, all of which
    // are created above.
    FormCreate();
}

// The lambda holds its own copy of the class name, so it can be called long after this function
// has returned. Each call creates a new window without a parent.
WindowFactory DocumentQueryForm::factory(const QString &className)
{
    return [className](AppContext &context) -> QWidget * { return new DocumentQueryForm(className, context); };
}

void DocumentQueryForm::registerAll()
{
    // The key is the class name without its first letter, in lower case: "Tkcgzdcx" is registered
    // as "kcgzdcx".
    for (const DocumentQueryKind &kind : documentQueryKinds())
        MenuCommands::setWindowFactory(kind.className.mid(1).toLower(), factory(kind.className));
}

// Sets the pickers to the working period of the context; the second pair exists only with a
// summary tab, and both of its pickers are created together, so testing m_date3 covers m_date4.
void DocumentQueryForm::FormCreate()
{
    m_date1->setDate(m_context.workDateFrom().date());
    m_date2->setDate(m_context.workDateTo().date());
    if (m_date3) {
        m_date3->setDate(m_context.workDateFrom().date());
        m_date4->setDate(m_context.workDateTo().date());
    }
    // Kinds that open at once list the whole head view here, without the period shown in the
    // pickers; the filters first apply when the query button is used.
    if (!m_kind.openAtOnce)
        return;
    QSqlError error;
    if (!reopen(m_grid1, QStringLiteral("SELECT * FROM %1").arg(m_kind.headView), {},
                {{QStringLiteral("kdrq")}, {QStringLiteral("code")}}, &error))
        MessageBox::databaseError(this, error);
}

// Reads `statement` into a new read-only dataset shown by `grid`; the grid keeps
// what it showed when the statement fails.
bool DocumentQueryForm::reopen(DataGrid *grid, const QString &statement, const QVariantMap &values,
                               const QList<platform::SortKey> &sort, QSqlError *error, bool snapshot)
{
    // The form is the parent, so a dataset still shown when the window goes is freed with it. Sort
    // order and snapshot mode are set before open, which does the reading.
    Dataset *dataset = Dataset::query(m_context.db(), statement, values, this);
    dataset->setSort(sort);
    dataset->setSnapshot(snapshot);
    if (!dataset->open()) {
        *error = dataset->lastError();
        delete dataset;
        return false;
    }
    // The grid is given the new dataset before the old one is deleted, so it never points at a
    // freed one. On the first read there may be no old dataset, and deleting null does nothing.
    Dataset *old = grid->dataset();
    grid->setDataset(dataset);
    delete old;
    return true;
}

void DocumentQueryForm::Button1Click()
{
    QVariantMap values;
    // The list is never empty, because the two period conditions are added unconditionally; the
    // WHERE below therefore always has something after it.
    const QStringList where = headConditions(&values);
    const QString statement =
        QStringLiteral("SELECT h.* FROM %1 h WHERE %2").arg(m_kind.headView, where.join(QStringLiteral(" AND ")));
    // With the goods condition every read of the documents searches their lines:
    // the documents found are read once, for the count and every page.
    QSqlError error;
    if (!reopen(m_grid1, statement, values, {{QStringLiteral("kdrq")}, {QStringLiteral("code")}}, &error,
                m_kind.goodsFilter))
        MessageBox::databaseError(this, error);
}

// Returns the conditions and puts the value of each placeholder into the map in the same step, so
// that the statement and its bindings stay matched. A new condition has to add both.
QStringList DocumentQueryForm::headConditions(QVariantMap *values) const
{
    // An empty editor matches every row, NULLs included, so it adds no condition;
    // the goods condition stays (a document needs a line to be listed).
    QStringList where;
    // For the number box with "A%" this adds "h.code LIKE :code ESCAPE ''" and binds :code to
    // "A%". No wildcard is appended, so plain "A" finds only the value A. The null test covers
    // editors that were not created.
    const auto match = [&](const QString &column, const QString &name, QLineEdit *edit) {
        if (!edit || edit->text().isEmpty())
            return;
        where << like(QStringLiteral("h.") + column).arg(name);
        values->insert(name, edit->text());
    };
    match(QStringLiteral("code"), QStringLiteral("code"), m_edit1);
    match(m_kind.partyColumn, QStringLiteral("party"), m_edit2);
    if (!m_kind.party2Column.isEmpty())
        match(m_kind.party2Column, QStringLiteral("party2"), m_edit3);
    // EXISTS keeps one row per document however many of its lines match, where a join would repeat
    // it. Here a "%" is appended, so typing "12" finds goods codes beginning with 12.
    if (m_kind.goodsFilter) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE l.code = h.code AND %2)")
                     .arg(m_kind.lineView, like(QStringLiteral("l.spcode")).arg(QStringLiteral("goods")));
        values->insert(QStringLiteral("goods"), m_goods->text() + u'%');
    }
    // Whole days: from the first day's start up to the day after the last.
    where << QStringLiteral("h.kdrq >= :d1") << QStringLiteral("h.kdrq < :d2");
    // With the 1st and the 3rd picked, the bounds are the 1st at 00:00 and the 4th at 00:00, so a
    // document of the 3rd at 23:59 is still found. A first day after the last finds nothing.
    values->insert(QStringLiteral("d1"), QDateTime(m_date1->date(), QTime(0, 0)));
    values->insert(QStringLiteral("d2"), QDateTime(m_date2->date().addDays(1), QTime(0, 0)));
    return where;
}

// An empty result stands for every case without a usable row: no dataset yet, one that is closed
// or empty, or no current row. Tab changes and printing both rely on this.
QString DocumentQueryForm::focusedCode() const
{
    const Dataset *heads = m_grid1->dataset();
    if (!heads || !heads->isActive() || heads->isEmpty() || heads->currentRow() < 0)
        return {};
    return heads->text(QStringLiteral("code"));
}

// Runs for each tab change by the user, also back to the first tab. Without a focused document it
// returns to the list, unless the kind allows the detail read without that test.
void DocumentQueryForm::PageControl1Change()
{
    if (m_switching)
        return;
    const QString code = focusedCode();
    if (code.isEmpty() && !m_kind.detailWithoutTest) {
        backToHeads();
        return;
    }
    showDetail(code);
}

// setCurrentIndex emits currentChanged before it returns, so the flag is raised around it and
// PageControl1Change leaves at once for this change.
void DocumentQueryForm::backToHeads()
{
    if (m_pages->currentIndex() != 0) {
        m_switching = true;
        m_pages->setCurrentIndex(0);
        m_switching = false;
    }
}

// The settlements are read only after the lines were read successfully, so the error reported
// belongs to the read that failed first.
void DocumentQueryForm::showDetail(const QString &code)
{
    QSqlError error;
    bool ok = reopen(m_grid2, QStringLiteral("SELECT * FROM %1 WHERE code = :code").arg(m_kind.lineView),
                     {{QStringLiteral("code"), code}}, {{QStringLiteral("id")}}, &error);
    // Settlement rows refer to the document through cgdh; their own code only orders them.
    if (ok && m_kind.third == QueryThirdTab::Settlements)
        ok = reopen(m_grid3, QStringLiteral("SELECT * FROM %1 WHERE cgdh = :code").arg(m_kind.thirdView),
                    {{QStringLiteral("code"), code}}, {{QStringLiteral("code")}}, &error);
    // Only the settlement queries report a failed detail read; the others keep
    // what the tabs showed.
    if (!ok && m_kind.detailErrorsShown)
        MessageBox::databaseError(this, error);
}

// Works from the summary tab's own pickers and goods box, whatever document is focused. The test
// comes first because those controls are created only for the summary kind.
void DocumentQueryForm::Button2Click()
{
    if (m_kind.third != QueryThirdTab::Summary)
        return;
    const QString statement = QStringLiteral("SELECT * FROM %1 WHERE kdrq >= :d1 AND kdrq < :d2 AND %2")
                                  .arg(m_kind.thirdView, like(QStringLiteral("spcode")).arg(QStringLiteral("goods")));
    // The same half-open period as in headConditions, and the same prefix match on the goods code:
    // an empty box binds "%", which matches each row whose spcode is not NULL.
    const QVariantMap values = {{QStringLiteral("d1"), QDateTime(m_date3->date(), QTime(0, 0))},
                                {QStringLiteral("d2"), QDateTime(m_date4->date().addDays(1), QTime(0, 0))},
                                {QStringLiteral("goods"), m_edit5->text() + u'%'}};
    QSqlError error;
    if (!reopen(m_grid3, statement, values, {{QStringLiteral("kdrq")}, {QStringLiteral("spcode")}}, &error))
        MessageBox::databaseError(this, error);
}

void DocumentQueryForm::BitBtn1Click()
{
    // Without a focused document there is nothing to print.
    const QString code = focusedCode();
    if (code.isEmpty())
        return;
    // The form lives on the stack for the length of exec. Both queries must be accepted first: if
    // the header query fails, the lines query is not tried and the form does not open.
    ReportTemplateForm form(m_kind.printClass, {m_context.db(), m_context.operatorCode()}, this);
    if (!form.setHeaderQuery(
            QStringLiteral("SELECT %1 FROM %2 WHERE code = :code").arg(m_kind.printHeadColumns, m_kind.headView), code)
        || !form.setLinesQuery(QStringLiteral("SELECT * FROM %1 WHERE code = :code ORDER BY id").arg(m_kind.lineView),
                               code))
        return;
    form.exec();
}

// 查询 is the window's default button: the Enter a field leaves to the window
// (an editor, a period picker) runs it; in the summary tab, that tab's 查询.
// Buttons take their own Enter, the grids theirs.
void DocumentQueryForm::keyPressEvent(QKeyEvent *event)
{
    if (!platform::isPlainEnter(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted here so that the key does not travel on to a parent widget after it has started a
    // query.
    event->accept();
    const QWidget *focus = QApplication::focusWidget();
    if (m_button2 && focus && m_button2->parentWidget()->isAncestorOf(focus))
        Button2Click();
    else
        Button1Click();
}

void DocumentQueryForm::closeEvent(QCloseEvent *event)
{
    // FormClose: the window is freed by its opener's WA_DeleteOnClose.
    event->accept();
}

}  // namespace server
