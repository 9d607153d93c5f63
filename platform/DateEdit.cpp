#include "DateEdit.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "MessageBox.h"

namespace platform {

namespace {
std::function<QDate()> &workingDateSource()
{
    static std::function<QDate()> source;
    return source;
}
}  // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(QDate(1900, 1, 1));
    // Typed text is read when the editor is left, not key by key.
    setKeyboardTracking(false);
    // The platform's own calendar (opened by its arrow on some styles) also
    // opens an empty editor at the working date, without changing the date.
    auto *calendar = new QCalendarWidget(this);
    setCalendarWidget(calendar);
    calendar->installEventFilter(this);
}

QDate DateEdit::openingDay() const
{
    return !isNull() ? date() : m_workingDate.isValid() ? m_workingDate : workingDate();
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == calendarWidget() && isNull()) {
        const QSignalBlocker blocker(calendarWidget());
        calendarWidget()->setSelectedDate(openingDay());
    }
    return QDateEdit::eventFilter(watched, event);
}

std::optional<QDate> DateEdit::parse(const QString &text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-/.]\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = digitsOnly.match(t);
    if (!m.hasMatch())
        m = separated.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

void DateEdit::setWorkingDateSource(std::function<QDate()> source) { workingDateSource() = std::move(source); }

QDate DateEdit::workingDate()
{
    const QDate day = workingDateSource() ? workingDateSource()() : QDate();
    return day.isValid() ? day : QDate::currentDate();
}

void DateEdit::setNullable(bool on)
{
    m_nullable = on;
    // The lowest date stands for no date and shows blank.
    setSpecialValueText(on ? QStringLiteral(" ") : QString());
}

bool DateEdit::commitTyped()
{
    if (!m_typing)
        return true;
    m_typing = false;
    const QString typed = lineEdit()->text().trimmed();
    if (typed.isEmpty()) {
        // An emptied editor holds no date; one that must hold a date keeps it.
        if (m_nullable)
            setDate(minimumDate());
        showValue();
        return true;
    }
    const std::optional<QDate> day = parse(typed);
    const QDate lowest = m_nullable ? minimumDate().addDays(1) : minimumDate();
    if (!day || *day < lowest || *day > maximumDate()) {
        showValue();
        refuseText(QStringLiteral("%1“%2”不是有效的日期,请输入年月日,如20261110或2026-11-10.").arg(m_label, typed));
        return false;
    }
    setDate(*day);
    showValue();
    return true;
}

void DateEdit::refuseText(const QString &message) { MessageBox::warning(this, message); }

void DateEdit::showValue()
{
    QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(isNull() ? specialValueText() : textFromDateTime(dateTime()));
}

void DateEdit::beginTyping()
{
    m_typing = true;
    if (isNull() || m_replaceAll) {
        QSignalBlocker blocker(lineEdit());
        lineEdit()->clear();
    }
    m_replaceAll = false;
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_F4 && mods == Qt::NoModifier) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    QLineEdit *line = lineEdit();
    const QString text = event->text();
    const bool printable = (mods & ~Qt::ShiftModifier) == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint();
    const bool erase = mods == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
    if (printable || erase) {
        if (!m_typing)
            beginTyping();
        // The text is edited here, past the spin box's sections, which would drop separators.
        QSignalBlocker blocker(line);
        QString t = line->text();
        int pos = line->cursorPosition();
        if (line->hasSelectedText()) {
            pos = line->selectionStart();
            t.remove(pos, line->selectedText().size());
        } else if (key == Qt::Key_Backspace && pos > 0) {
            t.remove(--pos, 1);
        } else if (key == Qt::Key_Delete && pos < t.size()) {
            t.remove(pos, 1);
        }
        if (printable) {
            t.insert(pos, text);
            pos += int(text.size());
        }
        line->setText(t);
        line->setCursorPosition(pos);
        event->accept();
        return;
    }
    if (m_typing) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End: {
            QSignalBlocker blocker(line);
            const bool mark = mods & Qt::ShiftModifier;
            if (key == Qt::Key_Left)
                line->cursorBackward(mark);
            else if (key == Qt::Key_Right)
                line->cursorForward(mark);
            else if (key == Qt::Key_Home)
                line->home(mark);
            else
                line->end(mark);
            event->accept();
            return;
        }
        case Qt::Key_Escape:
            m_typing = false;
            showValue();
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: break;
        default:
            // Enter, the arrows up and down and the rest act on the typed date.
            if (!commitTyped()) {
                event->accept();
                return;
            }
        }
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        focusNextPrevChild(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    // Entered by the keyboard, the first key typed replaces the whole date.
    m_replaceAll = event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason;
    if (m_replaceAll) {
        QSignalBlocker blocker(lineEdit());
        lineEdit()->selectAll();
    }
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // The calendar takes the focus while it is open; what was typed was read before.
    if (event->reason() != Qt::PopupFocusReason)
        commitTyped();
    QDateEdit::focusOutEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    m_replaceAll = false;
    // The calendar's arrow, placed as the style draws it.
    QStyleOptionComboBox arrow;
    arrow.initFrom(this);
    arrow.editable = true;
    arrow.frame = true;
    arrow.subControls = QStyle::SC_All;
    const QRect arrowRect = style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, this);
    if (calendarPopup() && event->button() == Qt::LeftButton
        && (arrowRect.contains(event->position().toPoint())
            || !lineEdit()->geometry().contains(event->position().toPoint()))) {
        event->accept();
        showCalendar();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    // Tab moves to the next field, not to the next part of the date.
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled() || !commitTyped())
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(QStringLiteral("calendarPopup"));
        m_popup->setFrameShape(QFrame::Box);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        auto *layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_calendar);
        // Enter or a double click on a day, or a single click, picks it.
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::calendarChosen);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::calendarChosen);
    }
    const QDate lowest = m_nullable ? minimumDate().addDays(1) : minimumDate();
    m_calendar->setDateRange(lowest, maximumDate());
    const QDate day = openingDay();
    m_calendar->setSelectedDate(day);
    m_calendar->setCurrentPage(day.year(), day.month());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::calendarChosen(QDate day)
{
    m_popup->hide();
    if (day.isValid())
        setDate(day);
    showValue();
    setFocus(Qt::PopupFocusReason);
}

}  // namespace platform
