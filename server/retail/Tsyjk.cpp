/*
 * Settles a cashier's till takings. Leaving the code editor loads the cashier's unsettled payments
 * and sums them per method into rows above a closing total row. Typed amounts reach recompute()
 * through the model's itemChanged signal, which refreshes the differences and totals. Saving
 * writes one syjkb row per method and deletes the syfk payments by the ids kept at load time, in
 * one transaction. The rows, m_loadedCode and m_paymentIds belong together: clearRows() empties
 * all three and loadCashier() fills them.
 */
#include "Tsyjk.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/DecimalEdit.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
namespace sql = platform::sql;

namespace {

// Both the load and the delete in save() filter on this state, so a payment whose state changes in
// between drops out of the deleted count.
const QString Unsettled = u"未结款"_s;
const QString TotalCaption = u"合计"_s;

// The editor of 实收金额: numbers only, with the calculator.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new platform::CalcEdit(parent);
        edit->setObjectName(u"ssjeEditor"_s);
        return edit;
    }
    // Selecting the whole amount lets the first typed digit replace the initial 0.00 instead of
    // being added to it.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = static_cast<platform::CalcEdit *>(editor);
        edit->setValue(Decimal::fromString(index.data(Qt::EditRole).toString()));
        edit->selectAll();
    }
    // QStandardItem keeps its edit and display values as one, so the text written here is what
    // amount() reads back. A changed value raises itemChanged and with it recompute().
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // An empty amount counts 0.
        model->setData(index, static_cast<platform::CalcEdit *>(editor)->value().toString(2), Qt::EditRole);
    }
};

// Cells are read-only unless asked otherwise. Only the 实收金额 cells of method rows are made
// editable, which is what keeps the grid's edit triggers off the other columns and the total row.
QStandardItem *cell(const QString &text, bool editable = false)
{
    auto *item = new QStandardItem(text);
    item->setEditable(editable);
    return item;
}

}  // namespace

Tsyjk::Tsyjk(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"syjk"_s);
    setWindowTitle(u"收银员结款"_s);
    setWindowFlags(Qt::Window);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setMaxLength(6);
    // Filtering FocusOut catches every way out of the field, Tab and mouse included, not just
    // Enter.
    Edit1->installEventFilter(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setEnabled(false);

    m_rows = new QStandardItemModel(0, ColumnCount, this);
    m_rows->setHorizontalHeaderLabels({u"付款方式"_s, u"应收金额"_s, u"实收金额"_s, u"差额"_s});
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setModel(m_rows);
    // The view does not take ownership of a column delegate, so the grid is given as its parent to
    // delete it.
    auto *amounts = new AmountDelegate(DBGridEh1);
    DBGridEh1->setItemDelegateForColumn(Ssje, amounts);
    // Enter in the amount's editor stores it and goes on, as Enter on the grid does.
    connect(amounts, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // Enter closes the editor with this hint, while Escape and Tab give others and do
                // not advance here. The call is queued so that the view finishes closing the
                // editor before the current cell moves.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    QMetaObject::invokeMethod(this, &Tsyjk::DBGridEh1KeyDown, Qt::QueuedConnection);
            });
    DBGridEh1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setColumnWidth(Fkfs, 120);
    // An open editor receives its own keys, so this filter serves Enter while no cell is being
    // edited; the closeEditor connection above covers the other case.
    DBGridEh1->installEventFilter(this);

    Button1 = new QPushButton(u"保存&S"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setAutoDefault(false);

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(u"收银员编码："_s, this), 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(new QLabel(u"当前日期："_s, this), 0, 2);
    top->addWidget(Edit2, 0, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    connect(Edit1, &QLineEdit::returnPressed, this, &Tsyjk::Edit1KeyDown);
    connect(Button1, &QPushButton::clicked, this, &Tsyjk::Button1Click);
    // The signal also fires for the texts, fonts and alignments the code sets itself.
    // m_recomputing keeps those from starting a recalculation on half-built rows.
    connect(m_rows, &QStandardItemModel::itemChanged, this, [this] { recompute(); });

    FormCreate();
}

void Tsyjk::FormCreate()
{
    Edit2->setText(QDate::currentDate().toString(u"yyyy-MM-dd"_s));
    clearRows();
}

// The FocusOut is only observed and still reaches the editor. Enter on the grid is consumed, main
// key and keypad alike, so the view does not act on it as well.
bool Tsyjk::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut)
        Edit1Exit();
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DBGridEh1KeyDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moving the focus is enough to load the cashier: it raises the FocusOut that leads to
// Edit1Exit().
void Tsyjk::Edit1KeyDown() { DBGridEh1->setFocus(); }

void Tsyjk::Edit1Exit()
{
    // The same cashier keeps the rows and the amounts typed into them.
    const QString code = Edit1->text().trimmed();
    // Case is ignored, so "a01" after "A01" keeps the typed amounts. The second test lets an empty
    // code with nothing loaded fall through to the clearing below.
    if (code.compare(m_loadedCode, Qt::CaseInsensitive) == 0 && !m_loadedCode.isEmpty())
        return;
    if (code.isEmpty()) {
        clearRows();
        return;
    }
    if (!loadCashier(code))
        Edit1->setFocus();
}

// The last row is the total, so three rows mean two methods.
int Tsyjk::methodRows() const { return qMax(0, m_rows->rowCount() - 1); }

// Leaves just the total row. The closing recompute() runs with no method rows and therefore blanks
// the sums.
void Tsyjk::clearRows()
{
    m_recomputing = true;
    m_rows->removeRows(0, m_rows->rowCount());
    m_rows->appendRow({cell(TotalCaption), cell({}), cell({}), cell({})});
    QFont bold = DBGridEh1->font();
    bold.setBold(true);
    for (int c = 0; c < ColumnCount; ++c)
        m_rows->item(0, c)->setFont(bold);
    m_recomputing = false;
    m_loadedCode.clear();
    m_paymentIds.clear();
    recompute();
}

// Clears first, so a failed load leaves nothing of the previous cashier to be saved. False means
// either a database error, already reported, or no unsettled payment. EXISTS takes a payment once
// however many spxs_m rows match its sale; a join would add its amount for each of them.
bool Tsyjk::loadCashier(const QString &code)
{
    clearRows();
    // The cashier's unsettled payments as syjk_v gives them, each once, with their ids.
    sql::Query q(m_context.db(),
                 u"SELECT p.id, f.name, p.fkje FROM syfk p JOIN syfkfs f ON f.code = p.fkfsid "
                 "WHERE p.zt = :zt AND EXISTS (SELECT 1 FROM spxs_m m WHERE m.xsid = p.xsid AND m.skyid = :skyid) "
                 "ORDER BY f.name, p.id"_s);
    q.bind(u"zt"_s, Unsettled).bind(u"skyid"_s, code);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    // Payments of 30.00 and 20.00 under one name become one row of 50.00 with both ids kept. The
    // separate list preserves the database's name order, which QMap's own key order need not
    // match.
    QMap<QString, Decimal> sums;
    QStringList order;
    QList<int> ids;
    while (q.next()) {
        ids.append(q.value(0).toInt());
        const QString name = q.text(u"name"_s);
        if (!sums.contains(name))
            order.append(name);
        sums[name] = sums.value(name) + q.decimal(u"fkje"_s);
    }
    if (ids.isEmpty())
        return false;
    m_recomputing = true;
    // Inserting at i pushes the total row down, so it stays last. Nothing is handed in yet: 50.00
    // due starts with 0.00 received and a difference of -50.00.
    for (int i = 0; i < order.size(); ++i) {
        const Decimal due = sums.value(order.at(i));
        m_rows->insertRow(i, {cell(order.at(i)), cell(due.toString(2)), cell(Decimal().toString(2), true),
                              cell((Decimal() - due).toString(2))});
    }
    for (int r = 0; r < order.size(); ++r)
        for (int c = Ysje; c < ColumnCount; ++c)
            m_rows->item(r, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_recomputing = false;
    // Set only once the rows are complete, since save() takes the cashier and the payments to
    // delete from these two.
    m_loadedCode = code;
    m_paymentIds = ids;
    recompute();
    DBGridEh1->setCurrentIndex(m_rows->index(0, Ssje));
    return true;
}

// Reads the two-decimal text of the cell, so sums and stored amounts equal what the grid shows.
Decimal Tsyjk::amount(int row, int column) const { return Decimal::fromString(m_rows->item(row, column)->text()); }

// 差额 = 实收 − 应收 per row, and the "合计" row's sums.
void Tsyjk::recompute()
{
    // The setText calls below raise itemChanged again; without this guard each changed cell would
    // re-enter the calculation.
    if (m_recomputing)
        return;
    m_recomputing = true;
    Decimal due, paid, difference;
    const int rows = methodRows();
    for (int r = 0; r < rows; ++r) {
        // A shortage is negative: 48.50 received against 50.00 due gives -1.50.
        const Decimal ce = amount(r, Ssje) - amount(r, Ysje);
        m_rows->item(r, Ce)->setText(ce.toString(2));
        due = due + amount(r, Ysje);
        paid = paid + amount(r, Ssje);
        difference = difference + ce;
    }
    const int total = m_rows->rowCount() - 1;
    // Without method rows the total cells stay blank rather than showing 0.00.
    m_rows->item(total, Ysje)->setText(rows ? due.toString(2) : QString());
    m_rows->item(total, Ssje)->setText(rows ? paid.toString(2) : QString());
    m_rows->item(total, Ce)->setText(rows ? difference.toString(2) : QString());
    for (int c = Ysje; c < ColumnCount; ++c)
        m_rows->item(total, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_recomputing = false;
}

// Enter stores the amount and goes on to the next method's amount.
void Tsyjk::DBGridEh1KeyDown()
{
    const QModelIndex current = DBGridEh1->currentIndex();
    // Closing the open editor stores its value (recomputed through itemChanged).
    DBGridEh1->setCurrentIndex(current.sibling(current.row(), Fkfs));
    // With three methods, Enter on row 0 goes to row 1, and on row 2 it stays there because 3 < 3
    // fails. Without a current cell the row is -1, so the first method is chosen.
    const int next = current.row() + 1 < methodRows() ? current.row() + 1 : current.row();
    if (methodRows() > 0)
        DBGridEh1->setCurrentIndex(m_rows->index(qMax(0, next), Ssje));
}

// A failed save leaves rows on screen for another attempt; only a committed one empties the window
// for the next cashier.
void Tsyjk::Button1Click()
{
    if (!MessageBox::question(this, u"是否现在结款？"_s, u"提示"_s))
        return;
    if (methodRows() == 0 || m_loadedCode.isEmpty())
        return;
    if (!save())
        return;
    clearRows();
    Edit1->clear();
    Edit1->setFocus();
}

bool Tsyjk::save()
{
    // What the open editor holds belongs to the hand-in.
    // (moving the current cell commits an open editor).
    const QModelIndex current = DBGridEh1->currentIndex();
    if (current.isValid())
        DBGridEh1->setCurrentIndex(current.sibling(current.row(), Fkfs));
    const QSqlDatabase db = m_context.db();
    // Starts after the open editor is committed and before the first insert, so the syjkb rows and
    // the syfk delete take effect together or not at all.
    sql::Transaction transaction(db);
    // Read once, so all rows of a hand-in carry the same date even across midnight.
    const QDate today = QDate::currentDate();
    // The bound leaves out the total row. The difference is not stored, as it follows from the two
    // amounts.
    for (int r = 0; r < methodRows(); ++r) {
        sql::Query add(db,
                       u"INSERT INTO syjkb (jkrq, syy, fkfs, ysje, ssje) "
                       "VALUES (:jkrq, :syy, :fkfs, :ysje, :ssje)"_s);
        add.bind(u"jkrq"_s, today)
            .bind(u"syy"_s, m_loadedCode)
            .bind(u"fkfs"_s, m_rows->item(r, Fkfs)->text())
            .bind(u"ysje"_s, amount(r, Ysje))
            .bind(u"ssje"_s, amount(r, Ssje));
        if (!add.exec()) {
            MessageBox::databaseError(this, add.error());
            return false;
        }
    }
    QStringList ids;
    for (int id : m_paymentIds)
        ids.append(QString::number(id));
    sql::Query remove(db, u"DELETE FROM syfk WHERE zt = :zt AND id = ANY (CAST(:ids AS integer[]))"_s);
    // The ids travel as one PostgreSQL array literal: 12 and 15 become {12,15}.
    remove.bind(u"zt"_s, Unsettled).bind(u"ids"_s, u'{' + ids.join(u',') + u'}');
    if (!remove.exec()) {
        MessageBox::databaseError(this, remove.error());
        return false;
    }
    // If two payments were summed and only one could be deleted, the recorded sums no longer
    // match. The rollback withdraws the inserts too, and comes before the message so that the
    // transaction does not stay open while the user reads it.
    if (remove.numRowsAffected() != m_paymentIds.size()) {
        // Another workstation handed in some of these payments meanwhile.
        transaction.rollback();
        MessageBox::warning(this, u"该收银员的部分付款已在别处结款,已重新读取,请重新结款."_s, u"提示"_s);
        // The copy is needed: loadCashier() takes its code by reference and clears m_loadedCode
        // first, which would empty the code before the query binds it.
        const QString code = m_loadedCode;
        if (!loadCashier(code))
            Edit1->setFocus();
        // False even after a successful reload, so Button1Click() keeps the fresh rows, whose
        // received amounts are back at 0.00.
        return false;
    }
    if (!transaction.commit()) {
        MessageBox::databaseError(this, transaction.error());
        return false;
    }
    return true;
}
