/*
 * Lists the stored report templates of one print window's type and prints, previews or designs the
 * chosen one. The caller supplies the document through setHeaderQuery() and setLinesQuery(), or a
 * grid's rows through setMasterTable(), before a button is pressed. A button then loads the
 * template, dataContext() gathers the tables under the names templates use, and prepareReport()
 * joins the two for the printer or the preview. Creating, designing and renaming are open only to
 * the operator SYSTEM, which is tested again in the handlers and not just by disabling buttons.
 * After an edit or a designer run the list is read again and the row is found by its id.
 */
#include "ReportTemplateForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Assert.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"

using namespace platform;
using namespace platform::report;

namespace {

// One action for all forms of the program, empty until set; the handlers test it before calling
// and otherwise open their own preview.
ReportTemplateForm::ReportAction &previewAction()
{
    static ReportTemplateForm::ReportAction action;
    return action;
}

ReportTemplateForm::ReportAction &printAction()
{
    static ReportTemplateForm::ReportAction action;
    return action;
}

// While this is empty, runDesigner() executes the designer as a dialog itself.
ReportTemplateForm::DesignerRunner &designerRunner()
{
    static ReportTemplateForm::DesignerRunner runner;
    return runner;
}

// Should execution go on after the assertion, the first kind stands in so that the form still has
// one; this relies on printKinds() not being empty.
const server::PrintKind &kindOf(const QString &className)
{
    const server::PrintKind *kind = server::findPrintKind(className);
    SHOP_ASSERT_X(kind, "ReportTemplateForm opened for an unknown print window");
    return kind ? *kind : server::printKinds().first();
}

const QString kSystem = QStringLiteral("SYSTEM");
// The name a template gets when it is first stored; SYSTEM can then change it in the grid.
const QString kNewName = QStringLiteral("新建报表");

}  // namespace

// Replaces the action for every form, open ones included; an empty action brings the built-in
// preview back.
void ReportTemplateForm::setPreviewAction(ReportAction action) { previewAction() = std::move(action); }
void ReportTemplateForm::setPrintAction(ReportAction action) { printAction() = std::move(action); }
void ReportTemplateForm::setDesignerRunner(DesignerRunner runner) { designerRunner() = std::move(runner); }

ReportTemplateForm::ReportTemplateForm(const QString &className, const PrintContext &context, QWidget *parent)
    : QDialog(parent), m_kind(kindOf(className)), m_context(context)
{
    setObjectName(m_kind.formName());
    setWindowTitle(QString::fromUtf8(m_kind.caption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // The templates of this window's type; the stored template itself is read
    // only when it is printed or designed.
    m_templates = new Dataset(m_context.db, QStringLiteral("report"), this);
    m_templates->setExcludedFields({QStringLiteral("rpdata")});
    m_templates->setFilter(QStringLiteral("rplx = :rplx"),
                           {{QStringLiteral("rplx"), QString::fromUtf8(m_kind.reportType)}});
    // The filter leaves a single rplx, so in effect the id decides the order.
    m_templates->setSort({{QStringLiteral("rplx"), Qt::DescendingOrder}, {QStringLiteral("id"), Qt::AscendingOrder}});
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    m_grid->setMultiSelect(false);
    m_grid->setAppendAllowed(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Qt makes buttons in a dialog auto-default, so Enter could press one, such as printing,
        // while the user is only working in the grid.
        b->setAutoDefault(false);
        return b;
    };
    m_print = button("BitBtn2", QStringLiteral("打印报表&P"));
    m_preview = button("BitBtn4", QStringLiteral("打印预览&R"));
    m_new = button("BitBtn1", QStringLiteral("新建报表&N"));
    m_design = button("BitBtn3", QStringLiteral("设计报表&E"));
    m_open = button("BitBtn6", QStringLiteral("打开文件&F"));
    m_exit = button("BitBtn5", QStringLiteral("退    出&X"));
    // Both stay disabled until FormCreate() has compared the operator code.
    m_new->setEnabled(false);
    m_design->setEnabled(false);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_print, m_preview, m_new, m_design, m_open, m_exit})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setFixedSize(520, 300);

    connect(m_print, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn2Click);
    connect(m_preview, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn4Click);
    connect(m_new, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn1Click);
    connect(m_design, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn3Click);
    connect(m_open, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn6Click);
    connect(m_exit, &QPushButton::clicked, this, &ReportTemplateForm::BitBtn5Click);
    // Queued: the cell's value is in the row once the editor has let go of it.
    connect(
        m_templates, &Dataset::stateChanged, this,
        [this](Dataset::State state) {
            // Starting an edit schedules its own posting, so a changed cell is stored without a
            // save button. By the time the queued call arrives the edit may be over, which is why
            // postCellEdit() checks the state again.
            if (state == Dataset::State::Edit)
                postCellEdit();
        },
        Qt::QueuedConnection);

    // Has to come last: it uses the grid, the dataset and the buttons created above.
    FormCreate();
}

void ReportTemplateForm::FormCreate()
{
    // Only the built-in operator, spelled exactly so, creates and designs templates.
    m_system = m_context.operatorCode == kSystem;
    m_new->setEnabled(m_system);
    m_design->setEnabled(m_system);
    // Depends on m_system, which decides whether the columns can be edited, so it must follow the
    // comparison above.
    setUpGrid();
    reloadTemplates();
}

void ReportTemplateForm::setUpGrid()
{
    GridColumn type(QStringLiteral("rplx"), QStringLiteral("报表类型"), 140);
    GridColumn name(QStringLiteral("rpname"), QStringLiteral("报表名称"), 200);
    if (!m_system) {
        type.readOnlyColumn();
        name.readOnlyColumn();
    }
    m_grid->setColumns({GridColumn(QStringLiteral("id"), QStringLiteral("id")).hidden(), type, name});
    // For other operators editing is shut twice, by the read-only columns and by having no edit
    // trigger.
    m_grid->setEditTriggers(m_system ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

// Opens the dataset the first time and refreshes it later, then puts the cursor on the row with id
// `selectId`. A negative id, or one no longer in the list, leads to the first row: with ids 4, 7
// and 9, asking for 7 gives row 1 and asking for 8 gives row 0.
void ReportTemplateForm::reloadTemplates(int selectId)
{
    // Makes postCellEdit() return at once if it is reached during the read.
    m_loading = true;
    const bool read = m_templates->isActive() ? m_templates->refresh() : m_templates->open();
    if (!m_grid->dataset())
        m_grid->setDataset(m_templates);
    m_loading = false;
    if (!read) {
        MessageBox::databaseError(this, m_templates->lastError());
        return;
    }
    int selectRow = 0;
    for (int row = 0; selectId >= 0 && row < m_templates->rowCount(); ++row)
        if (m_templates->valueAt(row, m_templates->fieldIndex(QStringLiteral("id"))).toInt() == selectId)
            selectRow = row;
    if (m_templates->rowCount() > 0) {
        m_templates->moveTo(selectRow);
        // The current cell is set in the name column because the id column is hidden.
        m_grid->setCurrentIndex(m_grid->model()->index(selectRow, m_grid->columnOf(QStringLiteral("rpname"))));
    }
}

// Gives -1 when there is no current row: not opened, empty or no cursor. The callers take a
// negative id to mean that nothing is chosen.
int ReportTemplateForm::currentId() const
{
    if (!m_templates->isActive() || m_templates->isEmpty() || m_templates->currentRow() < 0)
        return -1;
    return m_templates->value(QStringLiteral("id")).toInt();
}

// Stores the edited cell at once and reads the list again. It does nothing during a reload or when
// the edit has already ended.
void ReportTemplateForm::postCellEdit()
{
    if (m_loading || !m_templates->isEditing())
        return;
    // An edit begun by another operator is dropped here, whatever the grid allowed.
    if (!m_system) {
        m_templates->cancel();
        return;
    }
    // Noted before the post and the reload, since afterwards the cursor may stand on another row.
    const int id = currentId();
    if (!m_templates->post()) {
        // The server's message; the row shows what is stored.
        const QSqlError error = m_templates->lastError();
        // The error was copied first, because cancel() works on the same dataset and could replace
        // its last error. Cancelling before the box opens means the row is no longer in edit while
        // the user reads the message.
        m_templates->cancel();
        MessageBox::databaseError(this, error);
    }
    // A changed type moves the row out of this window's list.
    reloadTemplates(id);
}

// Binds the document code only if the statement names :code, so statements without a parameter can
// be passed too. `out` is written only on success; on failure the user has already seen the
// message and the caller just passes false on.
bool ReportTemplateForm::runQuery(const QString &statement, const QString &code, const QHash<QString, QString> &labels,
                                  DataTable *out)
{
    sql::Query q(m_context.db, statement);
    if (statement.contains(QLatin1String(":code")))
        q.bind(QStringLiteral("code"), code);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    *out = DataTable::fromQuery(q.raw(), labels);
    return true;
}

// Reads into a local table first, so a failed statement leaves the header of the previous call in
// place.
bool ReportTemplateForm::setHeaderQuery(const QString &statement, const QString &code)
{
    DataTable t;
    if (!runQuery(statement, code, server::headerLabels(), &t))
        return false;
    m_header = t;
    return true;
}

// Works as setHeaderQuery() does, with the labels of the lines. The result should have a column
// spcode, by which each line finds its goods.
bool ReportTemplateForm::setLinesQuery(const QString &statement, const QString &code)
{
    DataTable t;
    if (!runQuery(statement, code, server::lineLabels(), &t))
        return false;
    m_lines = t;
    return true;
}

// Takes rows that the caller already holds; from then on dataContext() uses them in place of the
// staff or price tag table in the database.
void ReportTemplateForm::setMasterTable(const DataTable &table)
{
    // Columns the templates know by their print labels get them, whatever the grid calls them.
    DataTable t = table;
    const QHash<QString, QString> &labels = m_kind.source == server::PrintSource::Staff ? server::staffLabels()
                                                                                        : server::goodsLabels();
    // The labels run parallel to the columns and may be fewer: 3 columns with 1 label get 2 empty
    // ones, so that writing labels[i] below stays within the list.
    while (t.labels.size() < t.columns.size())
        t.labels.append(QString());
    for (int i = 0; i < t.columns.size(); ++i) {
        // Column names are lower-cased for the search, so the label tables need lower-case keys. A
        // column without an entry keeps the label it came with.
        const QString label = labels.value(t.columns.at(i).toLower());
        if (!label.isEmpty())
            t.labels[i] = label;
    }
    m_master = t;
}

// Fetches one side table of the report. A null value is bound as an empty text, so a document
// without, say, a salesman still runs the statement. On failure an empty table comes back and the
// report goes on without that data.
DataTable ReportTemplateForm::lookUp(const QString &statement, const QVariant &value,
                                     const QHash<QString, QString> &labels)
{
    sql::Query q(m_context.db, statement);
    if (statement.contains(QLatin1String(":value")))
        q.bind(QStringLiteral("value"), value.isNull() ? QVariant(QString()) : value);
    if (!q.exec()) {
        // One box per run, however many look-ups the broken connection fails.
        if (!m_lookUpFailed)
            MessageBox::databaseError(this, q.error());
        m_lookUpFailed = true;
        return {};
    }
    return DataTable::fromQuery(q.raw(), labels);
}

// Collects the tables of one run, each under all the names a template may use for it. The same
// name can mean different tables: ADOTable1 is the company record in most branches but the goods
// list for price tags.
DataContext ReportTemplateForm::dataContext()
{
    DataContext data;
    // Must be cleared before the first look-up, or an error in an earlier run would silence the
    // message of this one.
    m_lookUpFailed = false;
    const QStringList companyNames = {QStringLiteral("ADOTable1"), QStringLiteral("企业档案")};
    const QString companySql = QStringLiteral("SELECT * FROM qyda ORDER BY name");

    if (m_kind.source == server::PrintSource::Staff) {
        // Rows handed over by setMasterTable() win; without them the whole staff table is printed
        // in code order.
        DataTable staff = m_master
                              ? *m_master
                              : lookUp(QStringLiteral("SELECT * FROM ryda ORDER BY code"), {}, server::staffLabels());
        data.addTable({QStringLiteral("人员档案表"), QStringLiteral("RMDBDataSet1")}, staff);
        data.addTable(companyNames, lookUp(companySql, {}, server::companyLabels()));
        return data;
    }
    if (m_kind.source == server::PrintSource::PriceTags) {
        // As for staff, rows handed over replace the stored tags. The full goods list is added
        // next to them as a table of its own.
        DataTable tags = m_master
                             ? *m_master
                             : lookUp(QStringLiteral("SELECT * FROM spjq_t ORDER BY id"), {}, server::goodsLabels());
        data.addTable({QStringLiteral("spjqdy.ADOTable1"), QStringLiteral("RMDBDataSet1")}, tags);
        data.addTable({QStringLiteral("ADOTable1"), QStringLiteral("货品资料档案表")},
                      lookUp(QStringLiteral("SELECT * FROM spda ORDER BY name"), {}, server::goodsLabels()));
        return data;
    }

    // A header or lines query that was not run counts as an empty table.
    const DataTable header = m_header.value_or(DataTable());
    const DataTable lines = m_lines.value_or(DataTable());
    // Reads the first header row only, which supplies the keys for the salesman, party and
    // warehouse look-ups below.
    auto headerValue = [&header](const char *column) {
        return header.value(0, header.fieldIndex(QLatin1String(column)));
    };

    QStringList headerNames = {QStringLiteral("ADOQuery1"), QString::fromUtf8(m_kind.headerAlias)};
    QStringList lineNames = {QStringLiteral("ADOQuery2"), QStringLiteral("RMDBDataSet1"),
                             QString::fromUtf8(m_kind.linesAlias)};
    // An alias ending in 字表 is also registered with the ending 子表, so a template finds the lines
    // under either spelling.
    if (QString::fromUtf8(m_kind.linesAlias).endsWith(QStringLiteral("字表")))
        lineNames.append(QString::fromUtf8(m_kind.linesAlias).replace(QStringLiteral("字表"), QStringLiteral("子表")));
    data.addTable(headerNames, header);
    data.addTable(lineNames, lines);
    data.addTable(companyNames, lookUp(companySql, {}, server::companyLabels()));
    // The header's ywy holds a name in some kinds of document and a code in others; the kind says
    // which column of ryda to compare.
    data.addTable(
        {QStringLiteral("ADOTable2"), QStringLiteral("业务员档案")},
        lookUp(m_kind.salesman == server::SalesmanKey::Name ? QStringLiteral("SELECT * FROM ryda WHERE name = :value")
                                                            : QStringLiteral("SELECT * FROM ryda WHERE code = :value"),
               headerValue("ywy"), server::staffLabels()));
    // The party is either a supplier or a customer. That choice fixes the table read and the
    // second name, while ADOTable3 serves for both.
    if (m_kind.party != server::PartyTable::None) {
        const bool supplier = m_kind.party == server::PartyTable::Supplier;
        data.addTable(
            {QStringLiteral("ADOTable3"), supplier ? QStringLiteral("供货商档案") : QStringLiteral("客户档案")},
            lookUp(supplier ? QStringLiteral("SELECT * FROM ghsda WHERE code = :value")
                            : QStringLiteral("SELECT * FROM khda WHERE code = :value"),
                   headerValue(m_kind.partyField), server::partyLabels()));
    }
    if (m_kind.warehouse)
        data.addTable({QStringLiteral("仓库档案表"), QStringLiteral("仓库档案")},
                      lookUp(QStringLiteral("SELECT * FROM ckda WHERE code = :value"), headerValue("ck"),
                             server::warehouseLabels()));
    // The goods of the line being printed, so each line prints its own barcode.
    // All goods of the document are read in one statement, not one per line.
    data.addLinked({QStringLiteral("ADOTable4"), QStringLiteral("货品资料档案")}, QStringLiteral("ADOQuery2"),
                   QStringLiteral("spcode"), goodsOfLines(lines));
    return data;
}

// Reads the goods of all lines with one statement, splits the result into one-row tables by code,
// and returns a function that hands out the table for a given code. The function captures neither
// the form nor the query, so it can be called after this method has returned.
DataContext::Fetch ReportTemplateForm::goodsOfLines(const DataTable &lines) const
{
    // Codes compare as the database compares them: ignoring case and trailing blanks.
    const auto key = [](const QVariant &code) { return code.toString().trimmed().toLower(); };
    QStringList codes;
    const int codeColumn = lines.fieldIndex(QStringLiteral("spcode"));
    for (int row = 0; codeColumn >= 0 && row < lines.rowCount(); ++row) {
        const QString code = lines.value(row, codeColumn).toString().trimmed();
        // Empty codes are left out and repeats are dropped regardless of case: "A01", "a01 " and
        // "B02" give the two codes A01 and B02.
        if (!code.isEmpty() && !codes.contains(code, Qt::CaseInsensitive))
            codes << code;
    }
    DataTable all;
    if (!codes.isEmpty()) {
        sql::Query q(m_context.db, QStringLiteral("SELECT * FROM spda WHERE code = ANY (string_to_array(:codes, "
                                                  "chr(31))::citext[])"));
        // The codes travel as one text parameter joined by control character 31, at which
        // string_to_array splits them again. A comma could occur inside a code and cut it in two.
        // The cast to citext[] makes the comparison ignore case.
        q.bind(QStringLiteral("codes"), codes.join(QChar(31)));
        // No box is shown here; after a failure `all` stays empty and the function returned below
        // finds no goods.
        if (q.exec())
            all = DataTable::fromQuery(q.raw(), server::goodsLabels());
    }
    // Shared ownership keeps the map alive for as long as any copy of the returned function
    // exists, without copying the tables.
    auto byCode = std::make_shared<QHash<QString, DataTable>>();
    const int goodsCode = all.fieldIndex(QStringLiteral("code"));
    for (int row = 0; goodsCode >= 0 && row < all.rowCount(); ++row) {
        DataTable one;
        one.columns = all.columns;
        one.labels = all.labels;
        one.rows.append(all.rows.at(row));
        // Stored under the same trimmed, lower-case key that the lookup uses; both sides must go
        // through `key` or codes would miss each other.
        byCode->insert(key(all.value(row, goodsCode)), one);
    }
    // What an unknown code gets: the columns and labels of the goods but no row, so the fields are
    // still known and merely have no value.
    const DataTable none{all.columns, all.labels, {}};
    return [byCode, none, key](const QVariant &code) { return byCode->value(key(code), none); };
}

// Loads the chosen template from the database at each call, so what was just designed is used.
// Nothing is returned without a selection, or after a database or format error that has been
// shown. If the row has been deleted since the list was read, a blank template results.
std::optional<ReportTemplate> ReportTemplateForm::currentTemplate()
{
    const int id = currentId();
    if (id < 0)
        return std::nullopt;
    sql::Query q(m_context.db, QStringLiteral("SELECT rpdata FROM report WHERE id = :id"));
    q.bind(QStringLiteral("id"), id);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return std::nullopt;
    }
    ReportTemplate t;
    QString error;
    if (q.next() && !ReportTemplate::fromStoredText(q.value(0).toByteArray(), &t, &error)) {
        MessageBox::defaultError(this, error);
        return std::nullopt;
    }
    return t;
}

// Runs the look-ups anew each time, so two prints in a row can differ if the master data changed
// in between.
PreparedReport ReportTemplateForm::prepare(const ReportTemplate &report)
{
    DataContext data = dataContext();
    return prepareReport(report, data);
}

void ReportTemplateForm::BitBtn2Click()
{
    // The template comes first: without one the handler ends before any of the data is queried.
    const auto report = currentTemplate();
    if (!report)
        return;
    const PreparedReport prepared = prepare(*report);
    if (printAction())
        printAction()(prepared, this);
    else
        printWithDialog(prepared, this);
}

void ReportTemplateForm::BitBtn4Click()
{
    const auto report = currentTemplate();
    if (!report)
        return;
    const PreparedReport prepared = prepare(*report);
    if (previewAction()) {
        previewAction()(prepared, this);
        return;
    }
    ReportPreview preview(prepared, this);
    // Stored templates open maximised, whereas openFile() leaves the preview at its own size.
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

// Inserts when *id is negative and otherwise updates that row. The new id is written back through
// the pointer, so the next save with the same variable becomes an update. False tells the designer
// that nothing was stored, after the message has been shown.
bool ReportTemplateForm::storeTemplate(int *id, const ReportTemplate &report)
{
    const QByteArray stored = report.toStoredText();
    if (*id < 0) {
        // RETURNING delivers the new id with the insert itself, so no second query has to find the
        // row.
        sql::Query q(m_context.db, QStringLiteral("INSERT INTO report (rplx, rpname, rpdata) "
                                                  "VALUES (:rplx, :rpname, :rpdata) RETURNING id"));
        q.bind(QStringLiteral("rplx"), QString::fromUtf8(m_kind.reportType))
            .bind(QStringLiteral("rpname"), kNewName)
            .bind(QStringLiteral("rpdata"), QVariant(stored));
        if (!q.exec() || !q.next()) {
            MessageBox::databaseError(this, q.error());
            return false;
        }
        *id = q.value(0).toInt();
        return true;
    }
    sql::Query q(m_context.db, QStringLiteral("UPDATE report SET rpdata = :rpdata WHERE id = :id"));
    q.bind(QStringLiteral("rpdata"), QVariant(stored)).bind(QStringLiteral("id"), *id);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    return true;
}

// Opens the designer on a copy of the id. For a new template it starts at -1; if the first save
// creates row 12, a second save updates row 12 and the final reload selects it. Closing without a
// save leaves -1, and the list returns to its first row.
void ReportTemplateForm::runDesigner(const ReportTemplate &report, int id)
{
    // The designer keeps a pointer to this, so it is declared first and thereby destroyed after
    // the designer.
    DataContext data = dataContext();
    ReportDesigner designer(report, &data, this);
    // A new template is appended at its first save; later saves of the same run update that row.
    designer.setSaveHandler([this, &id](const ReportTemplate &t) { return storeTemplate(&id, t); });
    if (designerRunner())
        designerRunner()(designer);
    else
        designer.exec();
    // The handler refers to the local `id`, so it is removed before this method ends.
    designer.setSaveHandler({});
    reloadTemplates(id);
}

void ReportTemplateForm::BitBtn1Click()
{
    // Tested here as well, because the method can be called without the button.
    if (!m_system)
        return;
    runDesigner(ReportTemplate(), -1);
}

void ReportTemplateForm::BitBtn3Click()
{
    if (!m_system)
        return;
    // Read together with the template and before the designer runs, so that saving goes to the row
    // that was opened. A missing selection needs no test of its own: currentTemplate() then
    // returns nothing.
    const int id = currentId();
    const auto report = currentTemplate();
    if (!report)
        return;
    runDesigner(*report, id);
}

// Previews a template from a file with this window's data. It never enters the report table, so
// the list needs no reload.
void ReportTemplateForm::openFile(const QString &fileName)
{
    ReportTemplate report;
    QString error;
    if (!ReportTemplate::fromFile(fileName, &report, &error)) {
        MessageBox::defaultError(this, error);
        return;
    }
    const PreparedReport prepared = prepare(report);
    if (previewAction()) {
        previewAction()(prepared, this);
        return;
    }
    ReportPreview preview(prepared, this);
    preview.exec();
}

void ReportTemplateForm::BitBtn6Click()
{
    // The dialog starts in the folder "report" beside the executable, independent of the working
    // directory.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("report"));
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), folder,
                                                          QStringLiteral("报表文件(*.json);;所有文件(*)"));
    // An empty name means that the user cancelled.
    if (!fileName.isEmpty())
        openFile(fileName);
}

void ReportTemplateForm::BitBtn5Click() { reject(); }
