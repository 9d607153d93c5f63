// The Chinese locale every program sets at start, whatever the process locale
// is (C.UTF-8 on a fresh system gave English calendars, buttons and numbers).
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

#include "platform/Translations.h"

class TestLocale : public QObject
{
    Q_OBJECT

private slots:
    void chineseWhateverTheProcessLocale()
    {
        // As a process started under C.UTF-8 finds it.
        QLocale::setDefault(QLocale::c());
        platform::useChineseLocale(*QCoreApplication::instance());

        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1,234.50"));
        QCOMPARE(QLocale().toDate(QStringLiteral("2026-03-05"), QStringLiteral("yyyy-MM-dd")), QDate(2026, 3, 5));

        // Widgets made afterwards: a date picker's calendar names days and months in Chinese.
        QDateEdit picker;
        picker.setCalendarPopup(true);
        QCOMPARE(picker.locale().language(), QLocale::Chinese);
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().standaloneMonthName(3), QStringLiteral("三月"));
        QCOMPARE(calendar.locale().dayName(1), QStringLiteral("星期一"));

        // Qt's standard buttons speak Chinese.
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(u'&'), QStringLiteral("是(Y)"));
    }
};

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
