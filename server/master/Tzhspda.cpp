/*
 * Edits the component list of one combined goods item and offers the picker that feeds it.
 * Inserts, deletes and quantity updates go straight to the table zhspda; afterwards reopen() reads
 * the view zhspda_v into a new dataset and hands it to the grid. The picker calls addComponent()
 * on the recipe window for each choice, so the list behind it grows while the picker stays open.
 * The quantity field is not bound to the dataset: showQuantity() fills it and keeps the text in
 * m_shown, and dxDBEdit1Exit() stores only a text that differs from that.
 */
#include "Tzhspda.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Modal.h"
#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"

using platform::DataGrid;
using platform::Dataset;

using platform::GridColumn;
using platform::MessageBox;

namespace {
QPushButton *button(QWidget *parent, QLayout *layout, const char *name, const char *caption)
{
    // The parent is passed separately because a layout owns no widgets and may not be attached to
    // the window yet. Captions hold Chinese text and need UTF-8; object names are plain ASCII.
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}
}  // namespace

Tzhspda::Tzhspda(const QSqlDatabase &db, const QString &code, QWidget *parent) : QDialog(parent), m_db(db), m_code(code)
{
    setObjectName(QStringLiteral("zhspda"));
    setWindowTitle(QStringLiteral("组合货品档案"));
    resize(560, 400);

    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    m_grid->setColumns({GridColumn("spcode", "货品代码", 100).readOnlyColumn(),
                        GridColumn("name", "货品名称", 220).readOnlyColumn(),
                        GridColumn("sl", "数量", 80).withFormat("0.000").readOnlyColumn(),
                        GridColumn("code", "code").hidden(), GridColumn("id", "id").hidden()});
    // Nothing is edited in the cells. The quantity of the focused line goes through the field
    // under the grid, so typedQuantity() is the one place that judges it.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    m_grid->setMultiSelect(true);
    layout->addWidget(m_grid);

    auto *bottom = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("数量："), this);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("dxDBEdit1"));
    m_quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(m_quantity);
    bottom->addWidget(label);
    bottom->addWidget(m_quantity);
    bottom->addStretch();
    QPushButton *add = button(this, bottom, "BitBtn1", "增加&A");
    QPushButton *remove = button(this, bottom, "BitBtn2", "删除&D");
    QPushButton *exit = button(this, bottom, "BitBtn3", "退出");
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter elsewhere in the
    // window could press 增加.
    for (QPushButton *b : {add, remove, exit})
        b->setAutoDefault(false);
    layout->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, &Tzhspda::BitBtn1Click);
    connect(remove, &QPushButton::clicked, this, &Tzhspda::BitBtn2Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_quantity, &QLineEdit::editingFinished, this, &Tzhspda::dxDBEdit1Exit);
    m_quantity->installEventFilter(this);
    reopen();
}

void Tzhspda::reopen()
{
    // Taken before the dataset is replaced. After deleting row 2 of rows 0 to 4, the focus returns
    // to row 2, which is now the line that followed the deleted one.
    const int row = m_table ? m_table->currentRow() : 0;
    Dataset *table = Dataset::query(m_db,
                                    QStringLiteral("SELECT spcode, name, sl, code, id FROM zhspda_v "
                                                   "WHERE code = :code ORDER BY id"),
                                    {{QStringLiteral("code"), m_code}}, this);
    table->setObjectName(QStringLiteral("ADOTable1"));
    // The new dataset must open before the old one is given up, so a failed read leaves the grid
    // and m_table as they were.
    if (!table->open()) {
        MessageBox::databaseError(this, table->lastError());
        delete table;
        return;
    }
    // Deletion is deferred because the grid still shows the old dataset until setDataset() below.
    if (m_table)
        m_table->deleteLater();
    m_table = table;
    m_grid->setDataset(m_table);
    if (row > 0)
        m_table->moveTo(row);
    // Connected after moveTo(), so placing the focus does not trigger showQuantity(); the direct
    // call below fills the field once, also when the list is empty and no row becomes current.
    connect(m_table, &Dataset::currentChanged, this, &Tzhspda::showQuantity);
    showQuantity();
}

void Tzhspda::showQuantity()
{
    // Without a line the field is empty and read-only, since there is no row a typed quantity
    // could go to. With one, a stored 2.5 shows as 2.500, and m_shown holds exactly that text.
    const bool any = m_table && !m_table->isEmpty();
    m_shown = any ? Decimal::fromVariant(m_table->value(QStringLiteral("sl"))).toString(3) : QString();
    m_quantity->setText(m_shown);
    m_quantity->setReadOnly(!any);
}

bool Tzhspda::addComponent(const QString &spcode)
{
    platform::sql::Query q(m_db, QStringLiteral("INSERT INTO zhspda (code, spcode, sl) VALUES (:code, :spcode, :sl)"));
    q.bind(QStringLiteral("code"), m_code);
    q.bind(QStringLiteral("spcode"), spcode);
    q.bind(QStringLiteral("sl"), 1);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    reopen();
    // The list is ordered by id, so the line just inserted is expected at the end; focusing it
    // lets its quantity of 1 be changed next.
    m_table->last();
    return true;
}

void Tzhspda::BitBtn1Click()
{
    Txzzhsp picker(m_db, this);
    master::runModal(picker);
    // addComponent() has already reread the list after each choice; this last read also picks up
    // changes made elsewhere while the picker was open.
    reopen();
}

void Tzhspda::BitBtn2Click()
{
    if (!m_table || m_table->isEmpty())
        return;
    if (deleteParts(chosenIds()))
        reopen();
}

QList<qlonglong> Tzhspda::chosenIds() const
{
    // The selected lines, or the focused one when none is selected.
    QList<int> rows = m_grid->selectedRows();
    // Needs an open, non-empty dataset, which BitBtn2Click() checks first; otherwise there is no
    // current row to fall back on.
    if (rows.isEmpty())
        rows = {m_table->currentRow()};
    // The id column is hidden in the grid but must stay in the SELECT: deletes and updates find
    // their line by it.
    const int id = m_table->fieldIndex(QStringLiteral("id"));
    QList<qlonglong> ids;
    for (int row : rows)
        ids.append(m_table->valueAt(row, id).toLongLong());
    return ids;
}

bool Tzhspda::deleteParts(const QList<qlonglong> &ids)
{
    platform::sql::Transaction transaction(m_db);
    if (!transaction.isActive()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    for (qlonglong i : ids) {
        platform::sql::Query q(m_db, QStringLiteral("DELETE FROM zhspda WHERE id = :id"));
        q.bind(QStringLiteral("id"), i);
        if (!q.exec()) {
            // Rolled back before the message, so the transaction and its locks do not stay open
            // while the user reads it. Lines already deleted in this loop come back.
            transaction.rollback();
            MessageBox::databaseError(this, q.error());
            return false;
        }
    }
    if (!transaction.commit()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    return true;
}

void Tzhspda::dxDBEdit1Exit()
{
    // Reached on leaving the field and on Enter. The comparison is on text: 2 typed over 2.000
    // counts as a change and is stored again, while an untouched field writes nothing.
    if (!m_table || m_table->isEmpty() || m_quantity->text() == m_shown)
        return;
    const std::optional<Decimal> sl = typedQuantity();
    if (!sl) {
        // The old text goes back before the message because the message box takes the focus, which
        // can bring editingFinished and this method again; with equal texts that second call ends
        // at once.
        m_quantity->setText(m_shown);
        MessageBox::warning(this, QStringLiteral("数量必须是大于零的数字."));
        return;
    }
    // Rereading turns a typed 2.5 into 2.500 in both the field and m_shown, so the focus change
    // that follows Enter finds nothing left to store.
    if (storeQuantity(*sl))
        reopen();
}

void Tzhspda::reject()
{
    // Must come before the window closes: the field loses its focus then, and only a text equal to
    // m_shown keeps dxDBEdit1Exit() from storing it.
    m_quantity->setText(m_shown);
    QDialog::reject();
}

std::optional<Decimal> Tzhspda::typedQuantity() const
{
    // A quantity above zero (three places): none or less would make an
    // assembly add stock instead of taking it.
    const std::optional<Decimal> typed = Decimal::parse(m_quantity->text().trimmed());
    // Rounded before the test against zero, so 0.0004 becomes 0.000 and is refused instead of
    // being stored as nothing.
    const std::optional<Decimal> sl = typed ? std::optional<Decimal>(typed->rounded(3)) : std::nullopt;
    if (!sl || *sl <= Decimal())
        return std::nullopt;
    return sl;
}

bool Tzhspda::storeQuantity(const Decimal &sl)
{
    platform::sql::Query q(m_db, QStringLiteral("UPDATE zhspda SET sl = :sl WHERE id = :id"));
    q.bind(QStringLiteral("sl"), sl.toVariant());
    // The id comes from the current row, so the focus must still be on the line the quantity was
    // typed for.
    q.bind(QStringLiteral("id"), m_table->value(QStringLiteral("id")));
    if (!q.exec()) {
        m_quantity->setText(m_shown);
        MessageBox::databaseError(this, q.error());
        return false;
    }
    return true;
}

bool Tzhspda::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_quantity && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dxDBEdit1Exit();
            m_grid->setFocus();
            // Consumed here, so the field does not handle Enter a second time and the dialog does
            // not look for a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Txzzhsp

Txzzhsp::Txzzhsp(const QSqlDatabase &db, Tzhspda *recipe) : QDialog(recipe), m_recipe(recipe)
{
    setObjectName(QStringLiteral("xzzhsp"));
    setWindowTitle(QStringLiteral("选择商品"));
    resize(760, 440);
    auto *layout = new QVBoxLayout(this);
    m_table = Dataset::query(db,
                             QStringLiteral("SELECT code, name, lb, jldw, barcode, lsj, hyj, pfj, cxj, czsp FROM spda "
                                            "WHERE zhsp = 0 AND sybz = 1"),
                             {}, this);
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    // The SELECT has no ORDER BY; the order by code is set on the dataset, before it is opened.
    m_table->setSort(QStringLiteral("code"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("dxDBGrid1"));
    auto money = [](const char *f, const char *l) { return GridColumn(f, l, 70).withFormat("0.00").readOnlyColumn(); };
    m_grid->setColumns(
        {GridColumn("code", "货品编码", 90).readOnlyColumn(), GridColumn("name", "货品名称", 180).readOnlyColumn(),
         GridColumn("lb", "类别", 80).readOnlyColumn(), GridColumn("jldw", "单位", 50).readOnlyColumn(),
         GridColumn("barcode", "条码", 110).readOnlyColumn(), money("lsj", "零售价"), money("hyj", "会员价"),
         money("pfj", "批发价"), money("cxj", "促销价"), GridColumn("czsp", "称重", 40).asFlag().readOnlyColumn()});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAppendAllowed(false);
    m_grid->setDataset(m_table);
    if (!m_table->open())
        MessageBox::databaseError(this, m_table->lastError());
    layout->addWidget(m_grid);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *choose = button(this, bottom, "BitBtn1", "选择&S");
    QPushButton *exit = button(this, bottom, "BitBtn2", "退出");
    layout->addLayout(bottom);
    connect(choose, &QPushButton::clicked, this, &Txzzhsp::BitBtn1Click);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &Txzzhsp::BitBtn1Click);
}

void Txzzhsp::BitBtn1Click()
{
    // Also covers a failed open in the constructor, which leaves the picker on screen without
    // rows.
    if (m_table->isEmpty())
        return;
    m_recipe->addComponent(m_table->text(QStringLiteral("code")));
}

void Txzzhsp::showEvent(QShowEvent *event)
{
    // The base class comes first because QDialog may centre the window when it is shown; the move
    // afterwards then has the last word.
    QDialog::showEvent(event);
    move(1, 1);  // beside the recipe window
}
