#pragma once

#include <QDateEdit>
#include <functional>
#include <optional>

class QCalendarWidget;
class QFrame;

namespace platform {

// A date typed as a clerk types it or picked from a calendar. Typed keys edit
// the text as in a line edit (the first key after the editor was entered by
// the keyboard replaces the whole date); the text is read when the editor is
// left or Enter is pressed, with or without separators: 20261110, 2026-11-10,
// 2026/11/10 and 2026.11.10 are one day. A text that is no date the editor
// can hold is refused with a message and the date stays as it was. Tab leaves
// the editor (it does not step through the year, month and day).
//
// A nullable editor shows blank for no date (its lowest date stands for it);
// the calendar of an empty editor opens at the working date.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The day a typed text names; none when it names no day.
    static std::optional<QDate> parse(const QString &text);

    // The day the calendar of an empty editor opens at (the program's working
    // date); today while no source is set. An empty function removes it.
    static void setWorkingDateSource(std::function<QDate()> source);
    static QDate workingDate();
    // This editor's working date, where its window has one of its own.
    void setWorkingDate(QDate day) { m_workingDate = day; }

    void setNullable(bool on);
    bool isNullable() const { return m_nullable; }
    // True when a nullable editor holds no date.
    bool isNull() const { return m_nullable && date() == minimumDate(); }
    // The date, or an invalid one when there is none.
    QDate value() const { return isNull() ? QDate() : date(); }
    void setLabel(const QString &label) { m_label = label; }

    // Reads the text typed since the editor was entered; false after the
    // message when it names no date the editor can hold.
    bool commitTyped();
    bool isTyping() const { return m_typing; }

    void showCalendar();
    QFrame *calendarPopup() const { return m_popup; }

protected:
    // The message of a refused text; the bound editor shows it for its field.
    virtual void refuseText(const QString &message);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QDate openingDay() const;
    void beginTyping();
    void showValue();
    void calendarChosen(QDate day);

    bool m_nullable = false;
    bool m_typing = false;
    bool m_replaceAll = false;  // entered by the keyboard: the first key replaces the date
    QString m_label;
    QDate m_workingDate;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

}  // namespace platform
