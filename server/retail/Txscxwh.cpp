/*
 * Adds and deletes timed promotion prices. Leaving the goods field looks its text up in spda,
 * fills in the name and prices, and enables the store button; storing inserts into xscx_t under
 * the code found, m_foundCode, not the typed text. The list is read from xscx_v and reopened after
 * each insert or delete. An existing promotion is not edited here: it is deleted and entered
 * again.
 */
#include "Txscxwh.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/DataGrid.h"
#include "platform/Dataset.h"
#include "platform/DateEdit.h"
#include "platform/DecimalEdit.h"
#include "platform/GridBands.h"
#include "platform/GridPrintExport.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::GridColumn;
using platform::MessageBox;
using platform::MsgIcon;
namespace sql = platform::sql;

namespace {
// Label1 shows this caption whenever no goods item is found, and the item's name otherwise.
const QString GoodsNameCaption = u"商品名称"_s;
}

Txscxwh::Txscxwh(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setObjectName(u"xscxwh"_s);
    setWindowTitle(u"商品促销维护"_s);
    setWindowFlags(Qt::Window);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setMaxLength(50);
    // The lookup hangs on FocusOut, so it runs however the field is left.
    Edit1->installEventFilter(this);
    Label1 = new QLabel(GoodsNameCaption, this);
    Label1->setObjectName(u"Label1"_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Edit2->setReadOnly(true);
    // Keeps the read-only original price out of the way when tabbing from the code to the
    // promotion price.
    Edit2->setFocusPolicy(Qt::NoFocus);
    RxCalcEdit1 = new platform::CalcEdit(this);
    RxCalcEdit1->setObjectName(u"RxCalcEdit1"_s);
    RxCalcEdit1->setNonNegative(true);
    DateTimePicker1 = new platform::DateEdit(this);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker2 = new platform::DateEdit(this);
    DateTimePicker2->setObjectName(u"DateTimePicker2"_s);
    // These display formats match the texts storePromotion() writes, but are set separately:
    // changing one does not change the other.
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setCalendarPopup(true);
    }
    DateTimePicker3 = new QTimeEdit(this);
    DateTimePicker3->setObjectName(u"DateTimePicker3"_s);
    DateTimePicker4 = new QTimeEdit(this);
    DateTimePicker4->setObjectName(u"DateTimePicker4"_s);
    for (QTimeEdit *t : {DateTimePicker3, DateTimePicker4})
        t->setDisplayFormat(u"HH:mm:ss"_s);
    Button1 = new QPushButton(u"确定"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(u"删除"_s, this);
    Button2->setObjectName(u"Button2"_s);
    BitBtn4 = new QPushButton(u"打印&P"_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    for (QPushButton *b : {Button1, Button2, BitBtn4})
        b->setAutoDefault(false);

    // Serves reading only; inserts and deletes run as statements of their own on xscx_t. It is
    // first opened by reopen() from FormCreate().
    m_list = platform::Dataset::query(context.db(), u"SELECT * FROM xscx_v"_s, {}, this);
    // Button1Click() relies on this order when it goes to the last row after storing.
    m_list->setSort(u"id"_s);
    dxDBGrid1 = new platform::DataGrid(this);
    dxDBGrid1->setObjectName(u"dxDBGrid1"_s);
    // The captions 开始 and 结束 each occur twice; the bands above the header tell the dates from the
    // times.
    dxDBGrid1->setColumns({
        GridColumn(u"spcode"_s, u"商品编码"_s, 90),
        GridColumn(u"name"_s, u"商品名称"_s, 150),
        GridColumn(u"jldw"_s, u"单位"_s, 45),
        GridColumn(u"barcode"_s, u"条形码"_s, 110),
        GridColumn(u"lsj"_s, u"原价"_s, 70).withFormat(u"0.00"_s),
        GridColumn(u"cxj"_s, u"促销价"_s, 70).withFormat(u"0.00"_s),
        GridColumn(u"rq_s"_s, u"开始"_s, 85),
        GridColumn(u"rq_e"_s, u"结束"_s, 85),
        GridColumn(u"time_s"_s, u"开始"_s, 70),
        GridColumn(u"time_e"_s, u"结束"_s, 70),
        GridColumn(u"id"_s, u"id"_s).hidden(),
    });
    dxDBGrid1->setDataset(m_list);
    dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The bands name their columns by field, so a renamed or added grid column has to be followed
    // here.
    auto *bands = new platform::GridBandHeader(dxDBGrid1,
                                               {{u"促销商品"_s, {u"spcode"_s, u"name"_s, u"jldw"_s, u"barcode"_s}},
                                                {u"商品价格"_s, {u"lsj"_s, u"cxj"_s}},
                                                {u"促销日期"_s, {u"rq_s"_s, u"rq_e"_s}},
                                                {u"促销时间"_s, {u"time_s"_s, u"time_e"_s}}},
                                               this);
    bands->setObjectName(u"bands"_s);

    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(u"商品编码："_s, this), 0, 0);
    entry->addWidget(Edit1, 0, 1);
    entry->addWidget(Label1, 0, 2, 1, 3);
    entry->addWidget(new QLabel(u"原价："_s, this), 1, 0);
    entry->addWidget(Edit2, 1, 1);
    entry->addWidget(new QLabel(u"促销价："_s, this), 1, 2);
    entry->addWidget(RxCalcEdit1, 1, 3);
    entry->addWidget(new QLabel(u"促销时间："_s, this), 2, 0);
    entry->addWidget(DateTimePicker1, 2, 1);
    entry->addWidget(new QLabel(u"…"_s, this), 2, 2, Qt::AlignCenter);
    entry->addWidget(DateTimePicker2, 2, 3);
    entry->addWidget(DateTimePicker3, 3, 1);
    entry->addWidget(new QLabel(u"…"_s, this), 3, 2, Qt::AlignCenter);
    entry->addWidget(DateTimePicker4, 3, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(BitBtn4);
    auto *gridBox = new QVBoxLayout;
    // Without spacing the bands sit directly on the grid's header.
    gridBox->setSpacing(0);
    gridBox->addWidget(bands);
    gridBox->addWidget(dxDBGrid1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    layout->addLayout(gridBox, 1);
    resize(860, 520);

    connect(Edit1, &QLineEdit::returnPressed, this, &Txscxwh::Edit1KeyDown);
    connect(RxCalcEdit1, &QLineEdit::returnPressed, this, &Txscxwh::RxCalcEdit1KeyDown);
    connect(Button1, &QPushButton::clicked, this, &Txscxwh::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Txscxwh::Button2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Txscxwh::BitBtn4Click);

    // Comes last because it sets the finished widgets and opens the list.
    FormCreate();
}

// The period starts as today alone, from 07:01:01 to 23:59:59. clearGoods() leaves it untouched,
// so several goods can be entered one after another for the same period.
void Txscxwh::FormCreate()
{
    Button1->setEnabled(false);
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setDate(QDate::currentDate());
    DateTimePicker3->setTime(QTime(7, 1, 1));
    DateTimePicker4->setTime(QTime(23, 59, 59));
    reopen();
}

bool Txscxwh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut)
        Edit1Exit();
    return QWidget::eventFilter(watched, event);
}

// No lookup is called here, since the focus change raises FocusOut and Edit1Exit() does it;
// calling it here too would query twice.
void Txscxwh::Edit1KeyDown() { RxCalcEdit1->setFocus(); }

// An empty field is left without a message, so the user can go on to the list or close the window.
// Button1Click() refuses an empty code itself.
void Txscxwh::Edit1Exit()
{
    if (Edit1->text().trimmed().isEmpty())
        return;
    findGoods();
}

// Resolves Edit1 to a goods item: its code first, else a barcode. A goods code
// wins over another goods item's equal barcode.
bool Txscxwh::findGoods()
{
    const QString typed = Edit1->text().trimmed();
    sql::Query q(m_context.db(),
                 u"SELECT name, lsj, code, cxj FROM spda WHERE code = :code OR barcode = :barcode "
                 "ORDER BY (code = :first) DESC, code LIMIT 1"_s);
    // The typed text is tried as both code and barcode. If 1001 is one item's code and another's
    // barcode, the comparison with :first is true for the former and sorts it on top, where LIMIT
    // 1 takes it. Among barcode matches alone the lowest code wins.
    q.bind(u"code"_s, typed).bind(u"barcode"_s, typed).bind(u"first"_s, typed);
    // A failed query says nothing about the goods, so the previous result stays as it was; only a
    // lookup without a match resets it.
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    // The typed text is kept for correction while the name, the price and the found code are
    // dropped, so nothing can be stored for the earlier item.
    if (!q.next()) {
        m_foundCode.clear();
        MessageBox::show(this, {u"没有此商品."_s, u"错误"_s, MsgIcon::Error, QMessageBox::Ok});
        Label1->setText(GoodsNameCaption);
        Edit2->clear();
        Button1->setEnabled(false);
        Edit1->setFocus();
        return false;
    }
    m_foundCode = q.text(u"code"_s);
    Label1->setText(q.text(u"name"_s));
    Edit2->setText(q.decimal(u"lsj"_s).toString(2));
    // Puts the goods code in place of a typed barcode, so that Button1Click() sees the text equal
    // to m_foundCode and does not look it up again.
    Edit1->setText(m_foundCode);
    // Offers the goods item's own cxj as a starting value to type over.
    RxCalcEdit1->setValue(q.decimal(u"cxj"_s));
    Button1->setEnabled(true);
    return true;
}

// Enter only moves on to the button; storing takes a further key press or click.
void Txscxwh::RxCalcEdit1KeyDown() { Button1->setFocus(); }

void Txscxwh::Button1Click()
{
    // The enabled state is tested too because this method is public and can be called without a
    // click; a disabled button means no goods item has been found.
    if (Edit1->text().trimmed().isEmpty() || !Button1->isEnabled())
        return;
    // A code typed over the found one is looked up before it is stored.
    if (Edit1->text().trimmed() != m_foundCode && !findGoods())
        return;
    if (!storePromotion())
        return;
    // The promotion is stored by now. If only the reload fails, reopen() reports it and the entry
    // is still cleared, so the same promotion is not stored a second time by pressing again.
    if (reopen())
        m_list->last();
    clearGoods();
}

// Dates and times are bound as zero-padded text with the largest unit first, so comparing them as
// text gives their order in time: "2024-09-30" sorts before "2024-10-01", which "2024-9-30" would
// not.
bool Txscxwh::storePromotion()
{
    sql::Query q(m_context.db(),
                 u"INSERT INTO xscx_t (spcode, cxj, rq_s, rq_e, time_s, time_e) "
                 "VALUES (:spcode, :cxj, :rq_s, :rq_e, :time_s, :time_e)"_s);
    q.bind(u"spcode"_s, m_foundCode)
        .bind(u"cxj"_s, RxCalcEdit1->value())
        .bind(u"rq_s"_s, DateTimePicker1->date().toString(u"yyyy-MM-dd"_s))
        .bind(u"rq_e"_s, DateTimePicker2->date().toString(u"yyyy-MM-dd"_s))
        .bind(u"time_s"_s, DateTimePicker3->time().toString(u"HH:mm:ss"_s))
        .bind(u"time_e"_s, DateTimePicker4->time().toString(u"HH:mm:ss"_s));
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    return true;
}

// Disables the button and drops m_foundCode together, so storing needs a new lookup. The focus
// returns to the code for the next item.
void Txscxwh::clearGoods()
{
    Button1->setEnabled(false);
    Edit1->clear();
    Edit2->clear();
    RxCalcEdit1->clear();
    Label1->setText(GoodsNameCaption);
    m_foundCode.clear();
    Edit1->setFocus();
}

void Txscxwh::Button2Click()
{
    if (m_list->isEmpty())
        return;
    // Read before the question, so the record deleted is the one that was current when the user
    // pressed the button.
    const QVariant id = m_list->value(u"id"_s);
    if (!MessageBox::question(this, u"是否删除当前记录？"_s, u"提示"_s))
        return;
    sql::Query q(m_context.db(), u"DELETE FROM xscx_t WHERE id = :id"_s);
    q.bind(u"id"_s, id);
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return;
    }
    // Taken before reopen() closes the list. Deleting the last of five rows, row 4, leaves four,
    // and the smaller of 4 and 3 selects the new last row; elsewhere the row that moved up is
    // selected.
    const int row = m_list->currentRow();
    if (reopen())
        m_list->moveTo(qMin(row, m_list->rowCount() - 1));
}

// The preview is built from the grid itself, not from a query of its own.
void Txscxwh::BitBtn4Click()
{
    platform::GridPrintOptions options;
    options.title = printTitle();
    platform::GridPrintExport::preview(dxDBGrid1, options, this);
}

// Closing first makes open() run the query again and pick up the changes. Failure is reported
// here, so callers only have to refrain from moving in the list when this returns false.
bool Txscxwh::reopen()
{
    m_list->close();
    if (!m_list->open()) {
        MessageBox::databaseError(this, m_list->lastError());
        return false;
    }
    return true;
}
