#pragma once

#include <QWidget>

#include "server/common/ReportFrame.h"

class AppContext;
class QDateEdit;
class QTabWidget;

namespace retail {
class MemberPoints;
}

// The members' purchases and points (form name "hyxfcx"): the tab "消费明细"
// is a report frame over hyxf_v, the tab "积分情况" the members' points. The
// window opens on "积分情况".
class Thyxfcx : public QWidget
{
    Q_OBJECT

public:
    explicit Thyxfcx(AppContext &context, QWidget *parent = nullptr);
    static server::ReportKind purchasesKind();

    server::ReportFrame *purchases() const { return m_purchases; }
    retail::MemberPoints *points() const { return m_points; }
    QTabWidget *pages() const { return PageControl1; }

private:
    QTabWidget *PageControl1;
    server::ReportFrame *m_purchases;
    retail::MemberPoints *m_points;
};

namespace retail {

// One day's sales per time slot: a report frame whose period is a single day
// ("日期："), matched exactly against the sale date as a date-time.
class DaySlotsFrame : public server::ReportFrame
{
    Q_OBJECT

public:
    DaySlotsFrame(AppContext &context, QWidget *parent = nullptr);
    static server::ReportKind kind();

    QDateEdit *dayPicker() const { return DateTimePicker1; }
    void queryClick();

private:
    QDateEdit *DateTimePicker1;
};

}  // namespace retail

// Sales per time slot of a day ("日明细") and per day of a period ("日汇总"),
// each tab with its own dates, 查询 and 打印 (form name "sdxscx").
class Tsdxscx : public QWidget
{
    Q_OBJECT

public:
    explicit Tsdxscx(AppContext &context, QWidget *parent = nullptr);
    static server::ReportKind daysKind();

    retail::DaySlotsFrame *daySlots() const { return m_slots; }
    server::ReportFrame *days() const { return m_days; }
    QTabWidget *pages() const { return PageControl1; }

private:
    QTabWidget *PageControl1;
    retail::DaySlotsFrame *m_slots;
    server::ReportFrame *m_days;
};

// The sale list (form name "xsdcx"): 查询 only, no print-out or export.
class Txsdcx : public server::ReportFrame
{
    Q_OBJECT

public:
    explicit Txsdcx(AppContext &context, QWidget *parent = nullptr);
};

// The recorded hand-ins (form name "syyjkcx"); its period defaults to the
// last 30 days and today, whatever the working period.
class Tsyyjkcx : public server::ReportFrame
{
    Q_OBJECT

public:
    explicit Tsyyjkcx(AppContext &context, QWidget *parent = nullptr);
};
