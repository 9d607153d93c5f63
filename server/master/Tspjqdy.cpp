/*
 * Collects price tags in the table spjq_t and prints them through a report template. Enter on a
 * code or barcode reads the matching goods into m_found, and the add button copies them from there
 * into the table, so the look-up has to come first. The grid works on the table through a dataset,
 * while adding and deleting go past it in statements of their own; the dataset is then closed and
 * opened to show the result. A row still being edited is posted before adding or printing, and
 * cancelled before deleting.
 */
#include "Tspjqdy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "Modal.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"
#include "server/common/ReportTemplateForm.h"

using platform::GridColumn;
using platform::MessageBox;

namespace {
// The tag's fields and the goods fields they copy.
const QList<std::pair<const char *, const char *>> kTagFields = {
    {"spcode", "code"}, {"spname", "name"}, {"bzgg", "bzgg"},       {"jldw", "jldw"}, {"lsj", "lsj"},
    {"hyj", "hyj"},     {"pfj", "pfj"},     {"barcode", "barcode"}, {"cxj", "cxj"},   {"cd", "cd"}};

QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}
}  // namespace

Tspjqdy::Tspjqdy(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("spjqdy"));
    setWindowTitle(QStringLiteral("商品价签打印"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 480);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("商品编码："), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(m_code);
    m_name = new QLabel(QStringLiteral("商品名称"), this);  // until the first look-up
    m_name->setObjectName(QStringLiteral("Label2"));
    m_name->setMinimumWidth(200);
    top->addWidget(label);
    top->addWidget(m_code);
    top->addWidget(m_name);
    top->addStretch();
    m_add = button(this, top, "Button1", "增加");
    QPushButton *print = button(this, top, "Button2", "打印");
    QPushButton *remove = button(this, top, "Button3", "删除");
    QPushButton *clear = button(this, top, "Button4", "清空");
    layout->addLayout(top);

    m_table = new platform::Dataset(context.db(), QStringLiteral("spjq_t"), this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_table->setSort(QStringLiteral("id"));
    m_grid = new platform::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    auto money = [](const char *f, const char *l) { return GridColumn(f, l, 70).withFormat("0.00"); };
    // Only the promotion price and the origin can be corrected before printing.
    m_grid->setColumns(
        {GridColumn("spcode", "商品编码", 90).readOnlyColumn(), GridColumn("spname", "商品名称", 180).readOnlyColumn(),
         GridColumn("bzgg", "包装规格", 60).readOnlyColumn(), GridColumn("jldw", "单位", 50).readOnlyColumn(),
         money("lsj", "零售价").readOnlyColumn(), money("hyj", "会员价").readOnlyColumn(), money("cxj", "促销价"),
         money("pfj", "批发价").readOnlyColumn(), GridColumn("barcode", "条形码", 110).readOnlyColumn(),
         GridColumn("cd", "产地", 80), GridColumn("id", "id").hidden()});
    // New rows come through appendGoods, which copies them from the goods records; an empty row
    // typed into the grid would have no goods behind it.
    m_grid->setAppendAllowed(false);
    m_grid->setMultiSelect(true);
    m_grid->setDataset(m_table);
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    layout->addWidget(m_grid, 1);

    connect(m_code, &QLineEdit::returnPressed, this, &Tspjqdy::Edit1KeyDown);
    connect(m_add, &QPushButton::clicked, this, &Tspjqdy::Button1Click);
    connect(print, &QPushButton::clicked, this, &Tspjqdy::Button2Click);
    connect(remove, &QPushButton::clicked, this, &Tspjqdy::Button3Click);
    connect(clear, &QPushButton::clicked, this, &Tspjqdy::Button4Click);
    // A delete asked for in the grid takes the same path as the button.
    connect(m_grid, &platform::DataGrid::deleteRequested, this, &Tspjqdy::Button3Click);
}

void Tspjqdy::Edit1KeyDown()
{
    QSqlError error;
    if (!readGoods(m_code->text(), &error)) {
        m_name->clear();
        MessageBox::databaseError(this, error);
        return;
    }
    // An empty name tells the user that nothing was found. With several matches the label shows
    // the first by code, but the add button appends every one of them.
    m_name->setText(m_found.isEmpty() ? QString() : m_found.first().value(QStringLiteral("name")).toString());
    m_add->setFocus();
}

// Replaces m_found with the goods matching `text`; on failure it returns false and fills `error`,
// leaving the message to the caller. Goods whose code and barcode both match come once, as a
// single query tests both.
bool Tspjqdy::readGoods(const QString &text, QSqlError *error)
{
    // The goods whose code is the text, and the goods whose (non-empty) barcode is.
    platform::sql::Query q(m_context.db(), QStringLiteral("SELECT * FROM spda WHERE code = :code "
                                                          "OR (barcode = :barcode AND barcode <> '') ORDER BY code"));
    q.bind(QStringLiteral("code"), text);
    q.bind(QStringLiteral("barcode"), text);
    // Emptied before the query runs, so after a failure the add button cannot append goods from an
    // earlier look-up.
    m_found.clear();
    if (!q.exec()) {
        *error = q.error();
        return false;
    }
    // The column names become the keys of each map, which is how appendGoods later finds a field
    // by its name in kTagFields.
    const QSqlRecord fields = q.raw().record();
    while (q.next()) {
        QVariantMap goods;
        for (int i = 0; i < fields.count(); ++i)
            goods.insert(fields.fieldName(i), q.value(i));
        m_found.append(goods);
    }
    return true;
}

// Stores the goods as tags, all or none. An empty list counts as success and leaves the table and
// the grid alone.
bool Tspjqdy::appendGoods(const QList<QVariantMap> &goods)
{
    if (goods.isEmpty())
        return true;
    QSqlDatabase db = m_context.db();
    // A price or origin still being corrected is posted first, since the reopening at the end
    // would otherwise close the dataset on it.
    if (m_table->isEditing() && !m_table->post()) {
        MessageBox::databaseError(this, m_table->lastError());
        return false;
    }
    QStringList columns, placeholders;
    // Columns and placeholders grow in the same loop and so stay in step: (spcode, spname, ...)
    // against (:spcode, :spname, ...). The id is not among them, so the insert gives it no value.
    for (const auto &[tag, field] : kTagFields) {
        columns << QString::fromLatin1(tag);
        placeholders << u':' + QString::fromLatin1(tag);
    }
    const QString statement = QStringLiteral("INSERT INTO spjq_t (%1) VALUES (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    platform::sql::Transaction transaction(db);
    if (!transaction.isActive()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    for (const QVariantMap &row : goods) {
        platform::sql::Query q(db, statement);
        for (const auto &[tag, field] : kTagFields)
            q.bind(QString::fromLatin1(tag), row.value(QString::fromLatin1(field)));
        if (!q.exec()) {
            // Rolled back before the message, so the transaction is not held open while the box
            // waits for the user.
            transaction.rollback();
            MessageBox::databaseError(this, q.error());
            return false;
        }
    }
    if (!transaction.commit()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    reopen();
    // The list is sorted by id, so this goes to the row with the highest one.
    m_table->last();
    return true;
}

void Tspjqdy::Button1Click()
{
    // The result is not needed: a failure has shown its message, and the focus returns to the code
    // either way. m_found stays filled, so another click appends the same goods again.
    appendGoods(m_found);
    // Back to the code with its text selected: the next scan replaces it.
    m_code->setFocus();
    m_code->selectAll();
}

void Tspjqdy::Button2Click()
{
    // tagRows reads from the dataset, so a correction still open in the grid has to be posted
    // before the tags are collected.
    if (m_table->isEditing() && !m_table->post()) {
        MessageBox::databaseError(this, m_table->lastError());
        return;
    }
    ReportTemplateForm form(QStringLiteral("Tdycxspda"), PrintContext{m_context.db(), m_context.operatorCode()}, this);
    form.setMasterTable(tagRows());
    master::runModal(form);
}

// Takes every row of the list, whatever is selected in the grid. Columns and values are both
// walked by the same field index, which keeps each value under its own name.
platform::report::DataTable Tspjqdy::tagRows() const
{
    // The tags as the grid lists them, by the table's column names.
    platform::report::DataTable rows;
    const QSqlRecord fields = m_table->fields();
    for (int i = 0; i < fields.count(); ++i)
        rows.addColumn(fields.fieldName(i));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QVariantList values;
        for (int i = 0; i < fields.count(); ++i)
            values.append(m_table->valueAt(row, i));
        rows.rows.append(values);
    }
    return rows;
}

// Deletes the tags in one transaction, so an error on one id keeps them all. An id that is already
// gone matches no row and is not an error.
bool Tspjqdy::deleteIds(const QList<qlonglong> &ids)
{
    QSqlDatabase db = m_context.db();
    // The edited row may be among those to go, so its changes are dropped and not posted.
    if (m_table->isEditing())
        m_table->cancel();
    platform::sql::Transaction transaction(db);
    if (!transaction.isActive()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    for (qlonglong id : ids) {
        platform::sql::Query q(db, QStringLiteral("DELETE FROM spjq_t WHERE id = :id"));
        q.bind(QStringLiteral("id"), id);
        if (!q.exec()) {
            transaction.rollback();
            MessageBox::databaseError(this, q.error());
            return false;
        }
    }
    if (!transaction.commit()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    reopen();
    return true;
}

void Tspjqdy::Button3Click()
{
    if (m_table->isEmpty())
        return;
    // Selected rows come first; without a selection the current row is taken.
    QList<int> rows = m_grid->selectedRows();
    if (rows.isEmpty())
        rows = {m_table->currentRow()};
    // Row numbers are turned into ids before anything is deleted, because the numbers apply only
    // to the list as it is now loaded.
    const int id = m_table->fieldIndex(QStringLiteral("id"));
    QList<qlonglong> ids;
    for (int row : rows)
        ids.append(m_table->valueAt(row, id).toLongLong());
    deleteIds(ids);
}

void Tspjqdy::Button4Click()
{
    // Every row of the list, other workstations' too.
    if (m_table->isEditing())
        m_table->cancel();
    // A single statement removes everything or nothing by itself, so no transaction is opened
    // around it.
    platform::sql::Query q(m_context.db(), QStringLiteral("DELETE FROM spjq_t"));
    if (!q.exec())
        MessageBox::databaseError(this, q.error());
    // Reached after a failure too, so the grid shows what the table really holds.
    reopen();
}

// The statements above change the table behind the dataset's back; closing and opening makes it
// read the rows again, including those changed at other workstations.
void Tspjqdy::reopen()
{
    m_table->close();
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
}
