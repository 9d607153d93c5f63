/*
 * Assembles the retail query windows out of report frames, each driven by a ReportKind that names
 * the source, grouping, order and columns. Two windows hold a pair of tab pages; DaySlotsFrame
 * replaces the frame's own buttons with a single date and passes its condition to runSummary
 * itself. Txsdcx and Tsyyjkcx look up their kinds by name and dereference the result at once, so
 * findRetailReport must know both names. They then adjust child widgets found by object name, and
 * a name that isn't found is skipped.
 */
#include "RetailQueries.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/DateEdit.h"
#include "server/common/AppContext.h"
#include "server/common/ReportRows.h"
#include "server/retail/MemberPoints.h"
#include "server/retail/RetailReports.h"

using namespace Qt::Literals::StringLiterals;
using platform::FooterKind;
using platform::GridColumn;
using server::FilterPattern;
using server::ReportButtons;
using server::ReportKind;
using namespace server::reportrows;

namespace {

// The four figures of both time-slot tabs after their first column.
QList<GridColumn> slotFigures(const GridColumn &first)
{
    // The field names must match the aliases in SlotSelect. The footer adds up the sale counts but
    // averages kdj, because a sum of averages would have no meaning.
    return {first, num("xsje", "销售金额", true), num("zkje", "折扣金额", true),
            col("kdl", "客单量", 70).withFormat(u"0"_s).withFooter(FooterKind::Sum),
            num("kdj", "客单价").withFooter(FooterKind::Average)};
}

// Each group yields one row of figures: two sales of 30 and 50 give xsje 80, kdl 2 and kdj 40.
// Callers put the grouping column in front and name the same column in groupBy.
const QString SlotSelect = u"sum(xsje) AS xsje, sum(zkje) AS zkje, count(*) AS kdl, avg(xsje) AS kdj"_s;

// Places a frame as a tab page: the window keeps the form name.
void asPage(QWidget *frame, const QString &name)
{
    frame->setObjectName(name);
    // Plain widget flags take away any top-level window state, so the frame can sit inside the tab
    // widget.
    frame->setWindowFlags(Qt::Widget);
}

}  // namespace

// --- Thyxfcx

ReportKind Thyxfcx::purchasesKind()
{
    ReportKind k;
    k.className = u"Thyxfcx"_s;
    k.filters = {{u"会员："_s, {u"hyid"_s, u"hyname"_s}, FilterPattern::Prefix}};
    k.periodColumn = u"xsrq"_s;
    k.summary.from = u"hyxf_v"_s;
    // Sorting by member, date and then sale number keeps the lines of one sale next to each other.
    k.summary.sort = by({"hyid", "xsrq", "xsid"});
    k.summary.snapshot = true;  // the view joins every member sale's lines: read it once
    k.summary.columns = {col("hyid", "会员卡号", 100),
                         col("hyname", "会员名称", 100),
                         col("xsid", "销售单号", 110),
                         day("xsrq", "销售日期"),
                         col("code", "商品编码", 100),
                         col("name", "商品名称", 140),
                         col("barcode", "条码", 110),
                         col("dj", "会员价").withFormat(kMoney),
                         col("sl", "数量").withFormat(kMoney),
                         num("je", "会员价金额", true),
                         col("lsj", "零售价").withFormat(kMoney),
                         num("lsje", "零售金额", true),
                         num("lshyc", "会员价销售差", true),
                         col("jhj", "进货价").withFormat(kMoney),
                         num("jhje", "进价金额", true),
                         num("hyjxc", "会员价进销差", true)};
    k.summary.printTitle = u"会员销费情况表"_s;
    k.summary.layout = u"hyxfcx"_s;
    k.buttons = ReportButtons::QueryPrint;
    return k;
}

Thyxfcx::Thyxfcx(AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"hyxfcx"_s);
    setWindowTitle(u"会员消费查询"_s);
    setWindowFlags(Qt::Window);
    // Both pages are created without a parent; addTab below reparents them, and from then on they
    // are destroyed with the tab widget.
    m_purchases = new server::ReportFrame(purchasesKind(), context);
    asPage(m_purchases, u"TabSheet1"_s);
    m_points = new retail::MemberPoints(context);
    m_points->setObjectName(u"TabSheet2"_s);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->addTab(m_purchases, u"消费明细"_s);
    PageControl1->addTab(m_points, u"积分情况"_s);
    // The window opens on the points page although the purchases page comes first.
    PageControl1->setCurrentIndex(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    resize(960, 600);
}

// --- DaySlotsFrame

namespace retail {

ReportKind DaySlotsFrame::kind()
{
    ReportKind k;
    // The class name is that of the enclosing window, the same one daysKind uses. No period column
    // is set, because queryClick supplies the date condition itself.
    k.className = u"Tsdxscx"_s;
    k.summary.select = u"xssd, "_s + SlotSelect;
    k.summary.from = u"spxs_m"_s;
    k.summary.groupBy = u"xssd"_s;
    k.summary.sort = {{u"xssd"_s}};
    k.summary.columns = slotFigures(col("xssd", "销售时段"));
    k.summary.printTitle = u"日时段销售明细表"_s;
    // The frame's own buttons are left out; the constructor adds a query and a print button beside
    // the date.
    k.buttons = ReportButtons::None;
    return k;
}

DaySlotsFrame::DaySlotsFrame(AppContext &context, QWidget *parent) : ReportFrame(kind(), context, parent)
{
    DateTimePicker1 = new platform::DateEdit(this);
    DateTimePicker1->setObjectName(u"DateTimePicker1"_s);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(u"yyyy-MM-dd"_s);
    // Starts on the last day of the working period held by the context, not on today's date.
    DateTimePicker1->setDate(context.workDateTo().date());
    auto *query = new QPushButton(u"查询"_s, this);
    query->setObjectName(u"Button1"_s);
    query->setDefault(true);
    auto *print = new QPushButton(u"打印"_s, this);
    print->setObjectName(u"Button2"_s);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"日期："_s, this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(query);
    bar->addWidget(print);
    bar->addStretch();
    // The bar goes in at index 0, above what the frame has already laid out. The unchecked cast
    // relies on the base constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertLayout(0, bar);
    connect(query, &QPushButton::clicked, this, &DaySlotsFrame::queryClick);
    // Printing reuses the base frame's slot, so only the query step differs from an ordinary
    // report.
    connect(print, &QPushButton::clicked, this, &ReportFrame::Button2Click);
}

// The sale date equals the day's midnight: sales stored with another time of day do not count.
void DaySlotsFrame::queryClick()
{
    // The condition and the bound value must share the name day. Picking 2024-03-05 binds
    // 2024-03-05 00:00:00, and the rows found are then grouped by xssd.
    runSummary({u"xsrq = :day"_s}, {{u"day"_s, QDateTime(DateTimePicker1->date(), QTime(0, 0))}});
}

}  // namespace retail

// --- Tsdxscx

ReportKind Tsdxscx::daysKind()
{
    ReportKind k;
    k.className = u"Tsdxscx"_s;
    // With a period column set, this page covers a range of dates, while the slots page covers a
    // single day.
    k.periodColumn = u"xsrq"_s;
    k.summary.select = u"xsrq, "_s + SlotSelect;
    k.summary.from = u"spxs_m"_s;
    // Grouping by xsrq instead of xssd turns the same four figures into one row for each sale
    // date.
    k.summary.groupBy = u"xsrq"_s;
    k.summary.sort = {{u"xsrq"_s}};
    k.summary.snapshot = true;  // groups every sale of the period: read once
    k.summary.columns = slotFigures(day("xsrq", "销售日期"));
    k.summary.printTitle = u"日时段销售汇总表"_s;
    k.buttons = ReportButtons::QueryPrint;
    return k;
}

Tsdxscx::Tsdxscx(AppContext &context, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sdxscx"_s);
    setWindowTitle(u"时段销售查询"_s);
    setWindowFlags(Qt::Window);
    // As in Thyxfcx, the pages get their owner from addTab. The current page isn't set here, so
    // the window opens on the first one, the slots of a single day.
    m_slots = new retail::DaySlotsFrame(context);
    asPage(m_slots, u"TabSheet1"_s);
    m_days = new server::ReportFrame(daysKind(), context);
    asPage(m_days, u"TabSheet2"_s);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->addTab(m_slots, u"日明细"_s);
    PageControl1->addTab(m_days, u"日汇总"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    resize(800, 560);
}

// --- Txsdcx

Txsdcx::Txsdcx(AppContext &context, QWidget *parent)
    : ReportFrame(*retail::findRetailReport(u"Txsdcx"_s), context, parent)
{
    // The sale list prints and exports nothing.
    if (auto *print = findChild<QPushButton *>(u"Button2"_s))
        print->hide();
}

// --- Tsyyjkcx

Tsyyjkcx::Tsyyjkcx(AppContext &context, QWidget *parent)
    : ReportFrame(*retail::findRetailReport(u"Tsyyjkcx"_s), context, parent)
{
    // The label belongs to the base frame and exists once its constructor has run, so it can be
    // renamed here.
    if (auto *label = findChild<QLabel *>(u"LabelPeriod"_s))
        label->setText(u"日期："_s);
    // Today is read once, so both ends of the period agree even around midnight. On 31 March the
    // period runs from 1 March 00:00:00 to 31 March 23:59:59, which is 31 calendar days with today
    // included.
    const QDate today = QDate::currentDate();
    setPeriod(QDateTime(today.addDays(-30), QTime(0, 0)), QDateTime(today, QTime(23, 59, 59)));
}
