/*
 * Runs one list window for whichever archive the given class name selects: a read-only grid over
 * the archive's table, with deleting, editing, printing and exporting around it. The constructor
 * copies the kind, binds a single Dataset to the grid and opens it, and the editor and the delete
 * question then work on that Dataset's current row. Editing hands the same Dataset to a modal
 * ArchiveEditDialog, while deleting closes and reopens it afterwards. Signals from the Dataset
 * lead back to Table1AfterScroll, which keeps the delete button in step with whether there is a
 * row.
 */
#include "ArchiveListForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "ArchiveEditDialog.h"
#include "Modal.h"
#include "platform/Assert.h"
#include "platform/MessageBox.h"
#include "server/common/AppContext.h"
#include "server/common/ReportTemplateForm.h"

using platform::MessageBox;

namespace {
const master::ArchiveListKind &kindOf(const QString &className)
{
    // The class name must be one that findArchiveListKind knows: the pointer is dereferenced right
    // after the assertion, and the constructor calls this from its initialiser list, before it has
    // made a child widget.
    const master::ArchiveListKind *kind = master::findArchiveListKind(className);
    SHOP_ASSERT(kind);
    return *kind;
}

QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}
}  // namespace

ArchiveListForm::ArchiveListForm(const QString &className, AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_kind(kindOf(className))
{
    setObjectName(m_kind.formName());
    setWindowTitle(m_kind.caption);
    // Closing destroys the window, so it has to be created with new, and a plain pointer kept to
    // it elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 520);

    // The kind may write the table in capitals (KHDA); the lower-case name used here is also the
    // one locateCode queries.
    m_table = new platform::Dataset(context.db(), m_kind.table.toLower(), this);
    m_table->setObjectName(QStringLiteral("Table1"));
    for (const master::ListLookup &l : m_kind.lookups)
        m_table->addLookupField(l.name, l.table, l.keyField, l.resultField, l.localField);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_header = new QLabel(m_kind.caption, this);
    m_header->setObjectName(QStringLiteral("Label1"));
    QFont f = m_header->font();
    f.setPointSize(16);
    f.setBold(true);
    m_header->setFont(f);
    top->addWidget(m_header);
    top->addStretch();
    m_delete = button(this, top, "BitBtn3", "删除&D");
    m_edit = button(this, top, "BitBtn1", "编辑&E");
    m_print = button(this, top, "BitBtn4", "打印&P");
    m_exit = button(this, top, "BitBtn2", "退出&X");
    layout->addLayout(top);

    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid2"));
    // The loop changes a copy, so m_kind keeps the columns as the kind defines them.
    QList<platform::GridColumn> columns = m_kind.columns;
    for (platform::GridColumn &c : columns)
        c.readOnly = true;  // records change through their editor only
    m_grid->setColumns(columns);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    m_grid->setMultiSelect(m_kind.multiSelect);
    layout->addWidget(m_grid);

    // Needs m_grid for the context menu, and fills m_toggles, which the tick loop at the end of
    // the constructor reads.
    buildMenu();

    connect(m_delete, &QPushButton::clicked, this, &ArchiveListForm::BitBtn3Click);
    connect(m_edit, &QPushButton::clicked, this, &ArchiveListForm::BitBtn1Click);
    connect(m_print, &QPushButton::clicked, this, &ArchiveListForm::BitBtn4Click);
    connect(m_exit, &QPushButton::clicked, this, &ArchiveListForm::BitBtn2Click);
    // The clicked index is dropped: the editor works on the Dataset's current row, just as it does
    // for the button.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ArchiveListForm::BitBtn1Click);
    connect(m_grid, &platform::DataGrid::deleteRequested, this, &ArchiveListForm::BitBtn3Click);
    connect(m_table, &platform::Dataset::currentChanged, this, &ArchiveListForm::Table1AfterScroll);
    connect(m_table, &platform::Dataset::rowsWritten, this, &ArchiveListForm::Table1AfterScroll);
    connect(m_table, &platform::Dataset::stateChanged, this, &ArchiveListForm::Table1AfterScroll);

    // The grid's columns exist once the table is open; the stored layout then
    // brings the columns as the user left them and its sort.
    m_grid->setDataset(m_table);
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    m_grid->setLayoutPath(m_kind.layoutPath);
    // The ticks follow the columns as the stored layout left them.
    for (const master::ArchiveToggle &t : m_kind.toggles)
        m_toggles.value(t.item)->setChecked(m_grid->isColumnVisible(t.fields.first()));
    // Gives the delete button its first state even when opening failed.
    Table1AfterScroll();
}

ArchiveListForm::~ArchiveListForm() = default;

void ArchiveListForm::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](QMenu *menu, const QString &name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        return a;
    };
    QMenu *out = m_menu->addMenu(QStringLiteral("输出"));
    out->menuAction()->setObjectName(QStringLiteral("N1"));
    connect(add(out, "Excel1", "Excel格式"), &QAction::triggered, this, &ArchiveListForm::Excel1Click);
    connect(add(out, "Text1", "Text格式"), &QAction::triggered, this, &ArchiveListForm::Text1Click);
    connect(add(out, "Html1", "Html格式"), &QAction::triggered, this, &ArchiveListForm::Html1Click);
    connect(add(out, m_kind.previewItem, "打印预览"), &QAction::triggered, this, &ArchiveListForm::previewClick);
    if (!m_kind.toggles.isEmpty()) {
        QMenu *show = m_menu->addMenu(QStringLiteral("显示"));
        show->menuAction()->setObjectName(QStringLiteral("N3"));
        for (const master::ArchiveToggle &t : m_kind.toggles) {
            QAction *a = add(show, t.item, t.caption);
            a->setCheckable(true);
            // Only a first value: the constructor sets the tick again from the visibility of the
            // toggle's first field. It uses setChecked, which does not emit triggered, so
            // toggleClick does not run then.
            a->setChecked(true);
            m_toggles.insert(t.item, a);
            // The lambda outlives the loop, so it holds its own copy of the name.
            const QString item = t.item;
            connect(a, &QAction::triggered, this, [this, item] { toggleClick(item); });
        }
    }
    if (m_kind.groupItems) {
        // The grid shows no group rows; the items stay for the user's habit.
        add(m_menu, "N24", "全部展开");
        add(m_menu, "N25", "全部缩小");
    }
    // A scroll area reports the position in viewport coordinates, so it is mapped through the
    // viewport and not through the grid itself.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
}

platform::GridPrintOptions ArchiveListForm::printOptions() const
{
    platform::GridPrintOptions options;
    options.title = m_kind.printTitle;
    if (!m_kind.headerLeft)
        options.headerLeft.clear();
    return options;
}

// Asks the database for the stored spelling of the code, then looks for exactly that spelling
// among the loaded rows. If the database ignores case, "a01" yields "A01" and the row is found
// although the two strings differ. False also covers a failed query, already reported by then, and
// a code that the table has but the Dataset's rows lack.
bool ArchiveListForm::locateCode(const QString &code)
{
    // The database compares the code (case and trailing blanks as its keys do).
    platform::sql::Query q(m_context.db(), QStringLiteral("SELECT code FROM %1 WHERE code = :code")
                                               .arg(platform::sql::quoteIdentifier(m_kind.table.toLower())));
    q.bind(QStringLiteral("code"), code);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    if (!q.next())
        return false;
    const QString stored = q.value(0).toString();
    const int field = m_table->fieldIndex(QStringLiteral("code"));
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->valueAt(row, field).toString() == stored)
            return m_table->moveTo(row);
    return false;
}

void ArchiveListForm::BitBtn1Click()
{
    // A further request while the editor is open, for instance through editCurrent, is ignored.
    if (m_editor)
        return;
    master::ArchiveEditDialog dialog(m_kind.editor, m_table, m_context.db(), this);
    m_editor = &dialog;
    master::runModal(dialog);
    // editor() hands out the address of this stack object, so the pointer is cleared before the
    // dialog goes out of scope.
    m_editor = nullptr;
    Table1AfterScroll();
}

void ArchiveListForm::BitBtn3Click() { deleteCurrent(); }

void ArchiveListForm::deleteCurrent()
{
    // The grid's deleteRequested gets here without the button, so the button's disabled state is
    // not enough and emptiness is tested again.
    if (m_table->isEmpty())
        return;
    // The first two fields of the table serve as code and name, so their order matters. For the
    // archive word 客户档案 and code 001 the question begins 真的要删除客户档案吗?  代号:001.
    const QSqlRecord fields = m_table->fields();
    const QString code = m_table->text(fields.fieldName(0));
    const QString name = m_table->text(fields.fieldName(1));
    if (!MessageBox::question(this,
                              QStringLiteral("真的要删除%1吗?  代号:%2 名称:%3").arg(m_kind.archiveWord, code, name)))
        return;
    // lastError is read before reopen puts the Dataset to work again.
    if (!m_table->remove()) {
        if (platform::sql::classify(m_table->lastError()) == platform::sql::ErrorKind::InUse)
            MessageBox::warning(this, QStringLiteral("某些档案正在使用中,不能删除."));
        else
            MessageBox::databaseError(this, m_table->lastError());
    }
    // Runs after a refused deletion as well, so the grid is reread from the database either way.
    reopen();
}

// Closes and opens the same Dataset object, so the grid's binding and the signal connections stay
// in place.
void ArchiveListForm::reopen()
{
    m_table->close();
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    Table1AfterScroll();
}

void ArchiveListForm::BitBtn4Click()
{
    if (m_kind.printTemplate)
        printStaff();
    else
        previewClick();
}

void ArchiveListForm::printStaff()
{
    // The staff rows in the grid's order and filter, every field by its name.
    platform::report::DataTable rows;
    const QSqlRecord fields = m_table->fields();
    // Columns and row values are filled in the same field order, because a value is tied to its
    // column by position.
    for (int i = 0; i < fields.count(); ++i)
        rows.addColumn(fields.fieldName(i));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < fields.count(); ++i)
            values.append(m_table->valueAt(row, i));
        rows.rows.append(values);
    }
    ReportTemplateForm form(QStringLiteral("Tdyryda"), PrintContext{m_context.db(), m_context.operatorCode()}, this);
    form.setMasterTable(rows);
    master::runModal(form);
}

// Goes through closeEvent, so leaving by the button stores the layout too.
void ArchiveListForm::BitBtn2Click() { close(); }

void ArchiveListForm::Excel1Click() { exportAs(platform::GridPrintExport::Format::Excel); }
void ArchiveListForm::Text1Click() { exportAs(platform::GridPrintExport::Format::Text); }
void ArchiveListForm::Html1Click() { exportAs(platform::GridPrintExport::Format::Html); }

void ArchiveListForm::exportAs(platform::GridPrintExport::Format format)
{
    platform::GridPrintExport::exportRows(m_grid, format, printOptions(), this);
}

void ArchiveListForm::previewClick() { platform::GridPrintExport::preview(m_grid, printOptions(), this); }

// Qt flips the tick before it emits triggered, so isChecked is already the wanted state. Every
// field of the toggle takes that state, whatever its visibility was before.
void ArchiveListForm::toggleClick(const QString &item)
{
    QAction *a = m_toggles.value(item);
    if (!a)
        return;
    for (const master::ArchiveToggle &t : m_kind.toggles)
        if (t.item == item)
            for (const QString &field : t.fields)
                m_grid->setColumnVisible(field, a->isChecked());
}

void ArchiveListForm::Table1AfterScroll() { m_delete->setEnabled(m_table->isActive() && !m_table->isEmpty()); }

void ArchiveListForm::closeEvent(QCloseEvent *event)
{
    // Stored while the grid still exists, since the window is deleted once the close is accepted.
    m_grid->saveLayout();
    QWidget::closeEvent(event);
}
