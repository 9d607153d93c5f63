/*
 * Moves documents of the ticked kinds within a range of days from their current tables into
 * archive tables with the suffix "bak". The kinds() table drives both the check boxes and the SQL,
 * since each prefix yields the table names. BitBtn1Click() reads the dates and calls carryOver(),
 * which first looks for clashes in every ticked kind and only then moves them one after another.
 * Each kind moves in a transaction of its own, so kinds already moved stay archived if a later one
 * fails. A step that fails shows its own message and returns false.
 */
#include "Tsjzj.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DateEdit.h"
#include "platform/MessageBox.h"
#include "platform/Sql.h"
#include "server/common/AppContext.h"

using namespace Qt::Literals::StringLiterals;
using platform::MessageBox;
using platform::MsgIcon;
namespace sql = platform::sql;

namespace {
// At most this many clashing numbers are named per kind.
constexpr int ClashesShown = 10;
}  // namespace

// The position in this list ties a kind to its check box in m_boxes and sets the order of the run.
// The prefix is the stem of four tables: "cgdd" gives cgdd001 for the heads, cgdd002 for the
// lines, and cgdd001bak and cgdd002bak for the archive.
const QList<Tsjzj::Kind> &Tsjzj::kinds()
{
    static const QList<Kind> rows = {
        {u"CheckBox1"_s, u"采购订单"_s, u"cgdd"_s},    {u"CheckBox4"_s, u"销售订单"_s, u"xsdd"_s},
        {u"CheckBox2"_s, u"采购收货单"_s, u"cgsh"_s},  {u"CheckBox3"_s, u"采购返厂单"_s, u"cgth"_s},
        {u"CheckBox5"_s, u"销售出货单"_s, u"xsch"_s},  {u"CheckBox6"_s, u"销售退货单"_s, u"xsth"_s},
        {u"CheckBox7"_s, u"仓库对调单"_s, u"ckdd"_s},  {u"CheckBox8"_s, u"直接进仓单"_s, u"sprk"_s},
        {u"CheckBox9"_s, u"货品组装单"_s, u"spzz"_s},  {u"CheckBox10"_s, u"货品拆卸单"_s, u"spcx"_s},
        {u"CheckBox11"_s, u"损溢单"_s, u"syd"_s},      {u"CheckBox12"_s, u"领料单"_s, u"ckll"_s},
        {u"CheckBox13"_s, u"退料单"_s, u"cktl"_s},     {u"CheckBox14"_s, u"采购付款单"_s, u"cgfk"_s},
        {u"CheckBox15"_s, u"销售收款单"_s, u"xssk"_s},
    };
    return rows;
}

Tsjzj::Tsjzj(AppContext &context, QWidget *parent) : QDialog(parent), m_context(context)
{
    setObjectName(u"sjzj"_s);
    setWindowTitle(u"数据转结"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *group = new QGroupBox(u"请选择要转结的数据"_s, this);
    auto *grid = new QGridLayout;
    // Boxes are added in the order of kinds(), which carryOver() relies on when it uses one index
    // for both lists. Three stand in a row: index 4 goes to row 1, column 1, both counted from
    // zero.
    for (int i = 0; i < kinds().size(); ++i) {
        auto *box = new QCheckBox(kinds()[i].caption, group);
        box->setObjectName(kinds()[i].checkBox);
        grid->addWidget(box, i / 3, i % 3);
        m_boxes << box;
    }
    auto dateEdit = [group](const char *name) {
        auto *d = new platform::DateEdit(group);
        d->setObjectName(QString::fromLatin1(name));
        return d;
    };
    // DateTimePicker2 holds the first day of the range and DateTimePicker1 the last.
    DateTimePicker2 = dateEdit("DateTimePicker2");
    DateTimePicker1 = dateEdit("DateTimePicker1");
    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(u"数据日期："_s, group));
    dates->addWidget(DateTimePicker2);
    dates->addWidget(new QLabel(u"至"_s, group));
    dates->addWidget(DateTimePicker1);
    dates->addStretch();
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(grid);
    groupLayout->addLayout(dates);

    m_progress = new QLabel(this);
    m_progress->setObjectName(u"ProgressLabel"_s);
    BitBtn1 = new QPushButton(u"确定"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"取消"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // Without this, 取消 would become the default button when focused, and Enter would press it
    // instead of 确定.
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(420, 230)));

    connect(BitBtn1, &QPushButton::clicked, this, &Tsjzj::BitBtn1Click);
    // Esc closes through the dialog's reject, as 取消 does.
    connect(BitBtn2, &QPushButton::clicked, this, &Tsjzj::BitBtn2Click);

    // Comes last because it sets dates in pickers that must exist by then.
    FormCreate();
}

// Proposes the range from 60 to 30 days ago, so the latest month stays current unless the user
// changes it. On 31 March of a common year that is 30 January to 1 March.
void Tsjzj::FormCreate()
{
    const QDate today = QDate::currentDate();
    DateTimePicker2->setDate(today.addDays(-60));
    DateTimePicker1->setDate(today.addDays(-30));
}

void Tsjzj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is centred over the main window at each showing; without a main window Qt's own
    // placing stands.
    if (QWidget *main = AppContext::findForm(u"MainForm"_s))
        move(main->geometry().center() - rect().center());
}

void Tsjzj::BitBtn1Click()
{
    // A day typed and not yet read (确定 by its Alt key) counts; a text that is no day stops here.
    if (!DateTimePicker2->commitTyped() || !DateTimePicker1->commitTyped())
        return;
    // Both buttons are off during the run and come back on after success and failure alike. Only
    // success is reported here, as carryOver() has already told the user about a failure.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    const bool done = carryOver();
    showProgress({});
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    if (done)
        MessageBox::show(this, {u"数据转结成功."_s, u"提示"_s, MsgIcon::Information, QMessageBox::Ok});
}

void Tsjzj::BitBtn2Click() { close(); }

void Tsjzj::showProgress(const QString &text)
{
    m_progress->setText(text);
    // The run holds the user-interface thread: paint the line now.
    m_progress->repaint();
}

bool Tsjzj::carryOver()
{
    QList<Kind> ticked;
    for (int i = 0; i < kinds().size(); ++i)
        if (m_boxes[i]->isChecked())
            ticked << kinds()[i];

    // A number the archive holds already would join two documents' lines in
    // the views over current and archived documents: refuse before anything moves.
    QStringList clashes;
    // All ticked kinds are searched before the user is told, so one message lists the clashes of
    // every kind. A failed search ends the run at once.
    for (const Kind &kind : std::as_const(ticked)) {
        QStringList numbers;
        if (!findClashes(kind, &numbers))
            return false;
        if (!numbers.isEmpty())
            clashes << u"%1：%2"_s.arg(kind.caption, numbers.join(u"、"_s));
    }
    if (!clashes.isEmpty()) {
        MessageBox::show(this, {u"以下单据的单号在已转结的数据中已经存在，数据转结没有进行：\n"_s + clashes.join(u'\n'),
                                u"提示"_s, MsgIcon::Warning, QMessageBox::Ok});
        return false;
    }

    // `i` counts the kinds already finished: while the third of five is moving, the line shows
    // 2/5.
    for (int i = 0; i < ticked.size(); ++i) {
        emit progress(ticked[i].caption, i, int(ticked.size()));
        showProgress(u"正在转结：%1（已完成 %2/%3）"_s.arg(ticked[i].caption).arg(i).arg(ticked.size()));
        if (!moveKind(ticked[i]))
            return false;
    }
    return true;
}

// False means that the query failed; clashes are reported only through `numbers`, which stays
// empty when there are none. The range has to match the one in moveKind(), or documents would move
// unchecked.
bool Tsjzj::findClashes(const Kind &kind, QStringList *numbers)
{
    const QString heads = kind.prefix + u"001"_s;
    sql::Query q(
        m_context.db(),
        u"SELECT h.code FROM %1 h WHERE h.kdrq >= :rq1 AND h.kdrq < :rq2 "
        "AND EXISTS (SELECT 1 FROM %2 b WHERE b.code = h.code) ORDER BY h.code"_s.arg(heads, heads + u"bak"_s));
    // The upper bound is the day after the last one and is itself excluded. For 1 to 31 March, rq2
    // is 1 April, so a document of 31 March at 18:00 is included.
    q.bind(u"rq1"_s, DateTimePicker2->date()).bind(u"rq2"_s, DateTimePicker1->date().addDays(1));
    if (!q.exec()) {
        MessageBox::databaseError(this, q.error());
        return false;
    }
    int count = 0;
    while (q.next()) {
        // Counting goes on beyond the numbers that are listed: 13 clashes give ten numbers
        // followed by "等13张".
        if (++count <= ClashesShown)
            *numbers << q.text(u"code"_s);
    }
    if (count > ClashesShown)
        *numbers << u"等%1张"_s.arg(count);
    return true;
}

// Archives one kind whole or not at all. The copies use SELECT *, so each bak table must have the
// same columns in the same order as its current table.
bool Tsjzj::moveKind(const Kind &kind)
{
    const QSqlDatabase db = m_context.db();
    // The last day counts whole, whatever the time of day a document carries.
    const QVariantMap range = {{u"rq1"_s, DateTimePicker2->date()}, {u"rq2"_s, DateTimePicker1->date().addDays(1)}};
    const QString head = kind.prefix + u"001"_s;
    const QString line = kind.prefix + u"002"_s;
    const QString heads = u"SELECT code FROM %1 WHERE kdrq >= :rq1 AND kdrq < :rq2"_s.arg(head);
    // The order matters: lines are found through the heads still in the current table, so the
    // heads are deleted last. Deleted earlier, they would leave the subquery empty and the lines
    // behind.
    const QStringList statements = {
        u"INSERT INTO %1bak SELECT * FROM %1 WHERE kdrq >= :rq1 AND kdrq < :rq2"_s.arg(head),
        u"INSERT INTO %1bak SELECT * FROM %1 WHERE code IN (%2)"_s.arg(line, heads),
        u"DELETE FROM %1 WHERE code IN (%2)"_s.arg(line, heads),
        u"DELETE FROM %1 WHERE kdrq >= :rq1 AND kdrq < :rq2"_s.arg(head),
    };
    // A save on another workstation can meet the lock in the other order: the
    // server then rolls this kind back whole to break the deadlock, and it runs again.
    QSqlError error;
    // The lock lasts until the transaction ends, so it is taken inside it and before the first
    // copy. Otherwise a document saved between the copy and the delete could be deleted without
    // having been archived.
    const bool moved = sql::runTransaction(
        db,
        [&](QSqlError *failed) {
            // Writers wait until the kind has moved; readers go on.
            if (!sql::exec(db, u"LOCK TABLE %1, %2 IN SHARE ROW EXCLUSIVE MODE"_s.arg(head, line), {}, failed))
                return false;
            for (const QString &statement : statements) {
                // The first failure leaves the function with false, so the transaction is not
                // committed with only some of its four statements done.
                if (!sql::exec(db, statement, range, failed))
                    return false;
            }
            return true;
        },
        &error);
    if (moved)
        return true;
    MessageBox::databaseError(this, error);
    return false;
}
