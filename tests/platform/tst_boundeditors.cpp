/*
 * Drives the bound editors against a one-row SQLite table in memory and compares the dataset's
 * value, the stored row and the messages shown. init() builds the table anew for each test
 * function and data row, and cleanup() drops it, so no edit reaches the next test. The usual path
 * is to open a Dataset, bind an editor to a field, call edit(), enter a value and commit it by a
 * call, a key or a change of focus. A MessageRecorder set up beforehand collects the refusals.
 * Many expected values repeat those of row G1, so a change to that row must be carried into the
 * data tables.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "MessageRecorder.h"
#include "platform/BoundEditors.h"
#include "platform/DecimalEdit.h"

using namespace platform;

namespace {
// Marks SQL NULL in the expected columns. Without it a NULL and an empty string would both read as
// "", and the row "text emptied to NULL" could not tell them apart.
const QString kNull = QStringLiteral("<NULL>");

QString shown(const QVariant &v) { return v.isNull() ? kNull : v.toString(); }
}  // namespace

class TestBoundEditors : public QObject
{
    Q_OBJECT

    QSqlDatabase m_db;

    // Reads the column with a query of its own, past the Dataset, to prove that post() reached the
    // table. A column name cannot be a bound value, so it is joined into the statement: pass plain
    // column names only. A missing row gives a text of its own, distinct from NULL.
    QString dbValue(const QString &field)
    {
        QSqlQuery q(m_db);
        q.exec("SELECT " + field + " FROM goods WHERE code = 'G1'");
        return q.next() ? shown(q.value(0)) : QStringLiteral("<no row>");
    }

private slots:
    void init()
    {
        // A named connection is not the default one, so each query and Dataset has to be given
        // m_db. The memory database lives only as long as this connection; a second one would see
        // no tables.
        m_db = QSqlDatabase::addDatabase("QSQLITE", "editors");
        m_db.setDatabaseName(":memory:");
        QVERIFY(m_db.open());
        QSqlQuery q(m_db);
        // Numbers as text, the way exact decimals travel.
        QVERIFY(
            q.exec("CREATE TABLE goods (code text PRIMARY KEY, name text, price text, unit text, "
                   "supplier text, flag integer, made text)"));
        // The starting point of the tests: a refused entry must leave exactly these values, for
        // instance 12.5000 with its four decimals.
        QVERIFY(
            q.exec("INSERT INTO goods VALUES ('G1', '苹果', '12.5000', '个', 'S1', 1, "
                   "'2026-03-01T14:35:20.000')"));
    }
    void cleanup()
    {
        m_db.close();
        // The member's handle has to go before removeDatabase(), which warns that the connection
        // is still in use as long as a copy exists. The queries and datasets of the tests are
        // locals and are gone by now.
        m_db = {};
        QSqlDatabase::removeDatabase("editors");
    }

    // Each editor stores what it can hold, and refuses the rest with a message while
    // the row keeps its value (also after the row is posted).
    void commit_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // the field's value after the commit
        QTest::addColumn<QString>("message");  // part of the refusal; empty: accepted

        QTest::newRow("text within width") << "text"
                                           << "香蕉苹果梨"
                                           << "香蕉苹果梨"
                                           << "";
        // Six characters against the width of 5 given to bind(). The width counts characters, not
        // bytes: the five accepted above take 15 bytes in UTF-8.
        QTest::newRow("text too long") << "text"
                                       << "香蕉苹果梨桃"
                                       << "苹果"
                                       << "名称最多5个字符";
        // The NULL depends on setEmptyIsNull(true) in commit(); compare the pick list below, which
        // refuses an empty text.
        QTest::newRow("text emptied to NULL") << "text"
                                              << "" << kNull << "";
        // The grouping comma is dropped on reading, and the value goes to the field with four
        // decimals: 1,234.5 becomes 1234.5000.
        QTest::newRow("decimal grouped") << "decimal"
                                         << "1,234.5"
                                         << "1234.5000"
                                         << "";
        // Rounding to two places comes before storing with four: 0.125 becomes 0.13 and then
        // 0.1300. Rounding halves to even would give 0.12.
        QTest::newRow("decimal rounded to places") << "decimal"
                                                   << "0.125"
                                                   << "0.1300"
                                                   << "";
        QTest::newRow("decimal not a number") << "decimal"
                                              << "12a"
                                              << "12.5000"
                                              << "“12a”不是有效的数值";
        QTest::newRow("decimal two points") << "decimal"
                                            << "1.2.3"
                                            << "12.5000"
                                            << "不是有效的数值";
        // This number is also above the maximum of 10,000, yet the message expected is not the one
        // for the range: whether a decimal can hold the value is settled first.
        QTest::newRow("decimal too large") << "decimal"
                                           << "99999999999999999"
                                           << "12.5000"
                                           << "太大";
        // The message writes the bound in the editor's display format, so 0 appears as 0.00 and,
        // in the next row, 10000 as 10,000.00.
        QTest::newRow("decimal below minimum") << "decimal"
                                               << "-0.01"
                                               << "12.5000"
                                               << "单价不能小于0.00";
        QTest::newRow("decimal above maximum") << "decimal"
                                               << "10000.01"
                                               << "12.5000"
                                               << "单价不能大于10,000.00";
        // The range includes its ends: 10000 passes, while 10000.01 above is refused.
        QTest::newRow("decimal at maximum") << "decimal"
                                            << "10000"
                                            << "10000.0000"
                                            << "";
        // The calc editor gets neither a label nor a range in commit(), so its message is checked
        // only for the part about the number.
        QTest::newRow("calc not a number") << "calc"
                                           << "abc"
                                           << "12.5000"
                                           << "不是有效的数值";
        QTest::newRow("pick list item") << "pick"
                                        << "盒"
                                        << "盒"
                                        << "";
        // Items are matched without regard to case, but the spelling of the list is stored: kg
        // finds KG.
        QTest::newRow("pick list other case") << "pick"
                                              << "kg"
                                              << "KG"
                                              << "";
        QTest::newRow("pick list unknown") << "pick"
                                           << "箱子"
                                           << "个"
                                           << "单位中没有“箱子”";
        QTest::newRow("pick list emptied") << "pick"
                                           << ""
                                           << "个"
                                           << "单位不能为空";
        // The user types the name and the field receives the code of that row, here S2.
        QTest::newRow("lookup by name") << "lookup"
                                        << "乙供货商"
                                        << "S2"
                                        << "";
        QTest::newRow("lookup unknown") << "lookup"
                                        << "丙供货商"
                                        << "S1"
                                        << "供货商中没有“丙供货商”";
    }
    void commit()
    {
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // Has to exist before the commit, since it is what catches the message a refusal shows.
        testsupport::MessageRecorder messages;
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());

        // All the editors are bound to the one dataset, though each data row types into just one.
        // decimal and calc share the price field.
        DbTextEdit text;
        text.bind(&ds, "name", 5);
        text.setLabel("名称");
        text.setEmptyIsNull(true);
        DbDecimalEdit decimal;
        decimal.bind(&ds, "price");
        decimal.setLabel("单价");
        decimal.setDisplayFormat(",0.00;-,0.00");
        decimal.setRange(Decimal(0), Decimal(10000));
        DbCalcEdit calc;
        calc.bind(&ds, "price");
        DbPickList pick;
        pick.bind(&ds, "unit");
        pick.setLabel("单位");
        pick.setItems(QStringList{"个", "件", "盒", "KG"});
        DbLookupEdit lookup;
        lookup.bind(&ds, "supplier");
        lookup.setLabel("供货商");
        lookup.setRows({"code", "name"}, {"编码", "名称"}, {{"S1", "甲供货商"}, {"S2", "乙供货商"}}, "code", "name");

        // Binding alone fills the editors, before any edit: 12.5000 is shown as 12.50 and the code
        // S1 as its name.
        QCOMPARE(decimal.text(), QStringLiteral("12.50"));
        QCOMPARE(lookup.currentText(), QStringLiteral("甲供货商"));
        // An editor follows the state of its dataset: read-only while browsing, open for typing
        // once edit() has been called.
        QVERIFY(text.isReadOnly());
        QVERIFY(ds.edit());
        QVERIFY(!text.isReadOnly());

        // "decimal" and "calc" both fall through to price.
        const QString field = editor == "text"     ? "name"
                              : editor == "pick"   ? "unit"
                              : editor == "lookup" ? "supplier"
                                                   : "price";
        const QString before = shown(ds.value(field));
        bool ok = false;
        if (editor == "text") {
            text.setText(typed);
            ok = text.commit();
        } else if (editor == "decimal") {
            decimal.setText(typed);
            ok = decimal.commit();
        } else if (editor == "calc") {
            calc.setText(typed);
            ok = calc.commit();
        } else if (editor == "pick") {
            pick.setEditText(typed);
            ok = pick.commit();
        } else {
            lookup.setEditText(typed);
            ok = lookup.commit();
        }
        // Compared before post(), so it is commit() that must have moved the value into the
        // dataset.
        QCOMPARE(shown(ds.value(field)), stored);
        if (message.isEmpty()) {
            QVERIFY(ok);
            QVERIFY2(messages.messages().isEmpty(), qPrintable(messages.texts().join('|')));
        } else {
            QVERIFY(!ok);
            // Exactly one message: a refusal must neither pass in silence nor be reported twice.
            QCOMPARE(messages.messages().size(), 1);
            QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
            QCOMPARE(messages.last().icon, MsgIcon::Warning);
            QCOMPARE(messages.last().caption, QStringLiteral("提示"));
            QCOMPARE(shown(ds.value(field)), before);
        }
        // Posting has to succeed after a refusal too, and must not carry the refused text into the
        // table.
        QVERIFY2(ds.post(), qPrintable(ds.lastError().text()));
        QCOMPARE(dbValue(field), stored);
        // After the post the editor shows the row again: a refused 12a has given way to 12.50.
        QCOMPARE(decimal.text(), platform::formatDecimal(Decimal::fromVariant(ds.value("price")), ",0.00;-,0.00"));
    }

    // Display formats on exact decimals.
    void displayFormat_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped") << "1234567.891"
                                 << ",0.00;-,0.00"
                                 << "1,234,567.89";
        // The part after the semicolon formats negative numbers and brings its own minus, so no
        // second one is put in front.
        QTest::newRow("negative section") << "-1234.5"
                                          << ",0.00;-,0.00"
                                          << "-1,234.50";
        QTest::newRow("brackets for negatives") << "-5"
                                                << ",0.00;(,0.00)"
                                                << "(5.00)";
        // With a single section there is no pattern for negatives, so the minus is added to the
        // result.
        QTest::newRow("one section adds minus") << "-5"
                                                << "#,##0.00"
                                                << "-5.00";
        // A third section applies to zero; an empty quoted literal there makes a zero show as
        // nothing.
        QTest::newRow("zero section") << "0"
                                      << "0.00;-0.00;''"
                                      << "";
        // The sign is settled after rounding: -0.004 becomes 0.00 and loses its minus, while
        // -0.005 in the next row rounds to -0.01 and keeps it.
        QTest::newRow("no negative zero") << "-0.004"
                                          << "0.00"
                                          << "0.00";
        QTest::newRow("half away from zero") << "-0.005"
                                             << "0.00"
                                             << "-0.01";
        // Each # after the point is a digit shown only if needed. 1.5 gets no trailing zero, and
        // the whole number 2 below loses the point as well.
        QTest::newRow("optional decimals") << "1.5"
                                           << "0.##"
                                           << "1.5";
        QTest::newRow("optional decimals whole") << "2"
                                                 << "0.##"
                                                 << "2";
        // With # in front of the point and no 0, a whole part of zero is left out: 0.5 gives .50.
        QTest::newRow("no whole zero") << "0.5"
                                       << "#.00"
                                       << ".50";
        QTest::newRow("literal suffix") << "3"
                                        << "0.00元"
                                        << "3.00元";
        QTest::newRow("quoted literal") << "3"
                                        << "'¥'0.00"
                                        << "¥3.00";
        // An empty format shows the number without trailing zeros: 3.2500 gives 3.25.
        QTest::newRow("no format") << "3.2500"
                                   << ""
                                   << "3.25";
    }
    void displayFormat()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(platform::formatDecimal(Decimal::fromString(value), format), expected);
    }

    // The calculator works on exact decimals and refuses what a decimal cannot hold.
    void calculator_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("display");
        // Each character of "keys" is one key press, with \b as the erase key and C as clear.
        QTest::newRow("product") << "12.5*3="
                                 << "37.5";
        QTest::newRow("chained") << "1+2+3="
                                 << "6";
        // In binary floating point this sum would show as 0.30000000000000004.
        QTest::newRow("exact tenths") << "0.1+0.2="
                                      << "0.3";
        // A quotient is rounded at the fourth decimal: 0.66666... gives 0.6667.
        QTest::newRow("quotient to four places") << "2/3="
                                                 << "0.6667";
        QTest::newRow("minus below zero") << "3-5="
                                          << "-2";
        // An operator pressed right after another takes its place and is not read as a sign: 8, *,
        // -, 2 is 8 - 2 = 6, not -16.
        QTest::newRow("operator replaced") << "8*-2="
                                           << "6";
        QTest::newRow("point first") << "."
                                     << "0.";
        // Typed digits past the fourth decimal are ignored, not rounded in: the result is 1.2345,
        // not 1.2346.
        QTest::newRow("fifth decimal ignored") << "1.23456"
                                               << "1.2345";
        QTest::newRow("erase") << "123\b"
                               << "12";
        QTest::newRow("division by zero") << "5/0="
                                          << "错误";
        // The product, 9,000,000,000,000,000, does not fit a decimal and has to end in the error
        // text, not in a wrong number.
        QTest::newRow("overflow") << "900000000000000*10="
                                  << "错误";
        // A digit after an error starts a new number, so the user need not press C first.
        QTest::newRow("error cleared by digit") << "5/0=7"
                                                << "7";
        QTest::newRow("clear") << "5+5C"
                               << "0";
    }
    void calculator()
    {
        QFETCH(QString, keys);
        QFETCH(QString, display);
        DecimalCalculator calc;
        calc.press(keys);
        QCOMPARE(calc.display(), display);
        // The flag and the text have to agree in both directions: an error is set exactly when the
        // error text is shown.
        QCOMPARE(calc.hasError(), display == QStringLiteral("错误"));
    }

    // The calculator's result goes through the editor's bounds.
    void calcEdit_popupResultChecked()
    {
        testsupport::MessageRecorder messages;
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        DbCalcEdit calc;
        calc.bind(&ds, "price");
        calc.setMaximum(Decimal(100));
        QVERIFY(ds.edit());
        // The calculator opens with the field's value as its first number, so *4 works on 12.5.
        calc.showCalculator();
        for (QChar k : QStringLiteral("*4"))
            calc.popup()->press(k);
        // No = was pressed: accept() finishes the pending 12.5 * 4 itself and hands on 50, which
        // is within the maximum of 100.
        calc.popup()->accept();
        QCOMPARE(Decimal::fromVariant(ds.value("price")), Decimal(50));
        QVERIFY(messages.messages().isEmpty());
        calc.showCalculator();
        QCOMPARE(calc.popup()->calculator().display(), QStringLiteral("50"));
        // 50 * 3 is 150, above the maximum of 100. accept() then gives one message, the field
        // keeps 50 and the editor goes back to showing 50.00.
        calc.popup()->press('*');
        calc.popup()->press('3');
        calc.popup()->accept();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.last().text.contains("不能大于"));
        QCOMPARE(Decimal::fromVariant(ds.value("price")), Decimal(50));
        QCOMPARE(calc.text(), QStringLiteral("50.00"));
    }

    // A new date keeps the field's time of day; a NULL date starts at midnight; text
    // that is no date changes nothing.
    void dateEdit_keepsTimeOfDay()
    {
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        DbDateEdit edit;
        edit.bind(&ds, "made");
        QCOMPARE(edit.date(), QDate(2026, 3, 1));
        QVERIFY(edit.isReadOnly());
        QVERIFY(ds.edit());
        // setDate() writes to the field at once, with no commit() after it. Only the day changes;
        // 14:35:20 comes from the old value.
        edit.setDate(QDate(2026, 3, 5));
        QCOMPARE(ds.value("made").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 35, 20)));
        {
            // Limited to this block, so that it counts only the message for the letters typed
            // here.
            testsupport::MessageRecorder messages;
            QTest::keyClicks(&edit, "xy");
            QVERIFY(!edit.commit());
            QCOMPARE(messages.texts().size(), 1);
        }
        QCOMPARE(ds.value("made").toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(14, 35, 20)));
        QVERIFY(ds.post());
        // The column is text, so the date is parsed back from its ISO form before comparing.
        QCOMPARE(QDateTime::fromString(dbValue("made"), Qt::ISODateWithMs),
                 QDateTime(QDate(2026, 3, 5), QTime(14, 35, 20)));

        QVERIFY(ds.edit());
        // A null that still has the date-time type. It is set on the dataset and not through the
        // editor, and refresh() makes the editor read the field again.
        QVERIFY(ds.setValue("made", QVariant(QMetaType::fromType<QDateTime>())));
        edit.link().refresh();
        QCOMPARE(edit.text().trimmed(), QString());
        edit.setDate(QDate(2026, 4, 1));
        // With no old value there is no time to keep, so the day is stored with 00:00.
        QCOMPARE(ds.value("made").toDateTime(), QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    }

    // A date typed as a clerk types it, with or without separators, is stored when
    // the editor is left; entered by Tab, the first key replaces the date shown. A
    // text that names no day is refused with its message and the row keeps its date.
    void dateEdit_typed_data()
    {
        QTest::addColumn<QString>("before");  // the field's date; empty: NULL
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");

        // Eight digits are read as year, month and day: 20261110 is 2026-11-10. The field was
        // NULL, so the time is midnight.
        QTest::newRow("digits only") << ""
                                     << "20261110"
                                     << "2026-11-10 00:00:00" << false;
        QTest::newRow("dashes") << ""
                                << "2026-11-10"
                                << "2026-11-10 00:00:00" << false;
        QTest::newRow("slashes") << ""
                                 << "2026/11/10"
                                 << "2026-11-10 00:00:00" << false;
        QTest::newRow("dots") << ""
                              << "2026.11.10"
                              << "2026-11-10 00:00:00" << false;
        QTest::newRow("one-digit month and day") << ""
                                                 << "2026-1-5"
                                                 << "2026-01-05 00:00:00" << false;
        QTest::newRow("replaces a date, keeps its time") << "2026-03-01T14:35:20.000"
                                                         << "20261110"
                                                         << "2026-11-10 14:35:20" << false;
        // Well formed, but February has no 30th: the date is refused and not moved on to March.
        QTest::newRow("no such day") << ""
                                     << "20260230" << kNull << true;
        QTest::newRow("month 13") << "2026-03-01T14:35:20.000"
                                  << "2026-13-01"
                                  << "2026-03-01 14:35:20" << true;
        // A year and a month without a day are not completed by a guess.
        QTest::newRow("too few digits") << ""
                                        << "202611" << kNull << true;
        QTest::newRow("letters") << "2026-03-01T14:35:20.000"
                                 << "x1110"
                                 << "2026-03-01 14:35:20" << true;
        // A real day, yet refused because it lies before the earliest date the editor takes.
        QTest::newRow("before the calendar's first day") << ""
                                                         << "18991231" << kNull << true;
    }
    void dateEdit_typed()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        // Has to run before the dataset is opened, which would otherwise hold the old date.
        QSqlQuery(m_db).exec(before.isEmpty() ? "UPDATE goods SET made = NULL"
                                              : "UPDATE goods SET made = '" + before + "'");
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        QVERIFY(ds.edit());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The line edits before and after give Tab a place to come from and to go to. Tab order
        // follows the order of creation, so first, edit and last must be created in this sequence.
        auto *first = new QLineEdit(&window);
        auto *edit = new DbDateEdit(&window);
        edit->bind(&ds, "made");
        edit->setLabel("生产日期");
        auto *last = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(edit);
        layout->addWidget(last);
        window.show();
        // Keyboard focus needs an active window; without the wait the focus checks below could
        // fail by chance.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        testsupport::MessageRecorder messages;
        // Entering by Tab and not by setFocus() on the editor matters: it is what lets the first
        // key replace the date shown.
        QTest::keyClick(first, Qt::Key_Tab);
        QTest::keyClicks(edit, typed);
        // Leaving the editor is what commits here; the test makes no call to commit().
        QTest::keyClick(edit, Qt::Key_Tab);
        // Focus moves on even when the date is refused: the message does not hold the user in the
        // field.
        QCOMPARE(QApplication::focusWidget(), last);
        const QVariant stored = ds.value("made");
        QCOMPARE(stored.isNull() ? kNull : stored.toDateTime().toString("yyyy-MM-dd hh:mm:ss"), after);
        QCOMPARE(messages.texts().size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(messages.last().text.startsWith("生产日期“" + typed + "”不是有效的日期"));
        // The editor shows what the row holds.
        QCOMPARE(edit->text().trimmed(), after == kNull ? QString() : after.left(10));
    }

    // The calendar of an empty date opens at the working date, of a filled one at
    // its date; Enter picks the day chosen with the arrows, Escape changes nothing.
    void dateEdit_picked_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<int>>("keys");  // in the calendar
        QTest::addColumn<QString>("opensAt");  // the month shown
        QTest::addColumn<QString>("after");

        const int enter = Qt::Key_Return;
        // The working date is the one the test supplies, 2026-11-10, so the result does not depend
        // on the day the test runs.
        QTest::newRow("empty: the working date") << "" << QList<int>{enter} << "2026-11"
                                                 << "2026-11-10 00:00:00";
        QTest::newRow("empty: the day after") << "" << QList<int>{Qt::Key_Right, enter} << "2026-11"
                                              << "2026-11-11 00:00:00";
        QTest::newRow("empty: Escape") << "" << QList<int>{Qt::Key_Escape} << "2026-11" << kNull;
        // Down moves one week in the calendar: March 1 becomes March 8, and the time of day is
        // kept.
        QTest::newRow("filled: its own date")
            << "2026-03-01T14:35:20.000" << QList<int>{Qt::Key_Down, enter} << "2026-03"
            << "2026-03-08 14:35:20";
    }
    void dateEdit_picked()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, keys);
        QFETCH(QString, opensAt);
        QFETCH(QString, after);
        QSqlQuery(m_db).exec(before.isEmpty() ? "UPDATE goods SET made = NULL"
                                              : "UPDATE goods SET made = '" + before + "'");
        DateEdit::setWorkingDateSource([] { return QDate(2026, 11, 10); });
        // The source is set for the class and would outlive this test. The guard resets it even
        // when a failed check returns early.
        auto restore = qScopeGuard([] { DateEdit::setWorkingDateSource({}); });
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        QVERIFY(ds.edit());
        DbDateEdit edit;
        edit.bind(&ds, "made");
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        testsupport::MessageRecorder messages;
        QTest::keyClick(&edit, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        auto *calendar = popup->findChild<QCalendarWidget *>("calendar");
        // The calendar gives year and month separately; day 1 only completes a date that can be
        // formatted as yyyy-MM.
        QCOMPARE(QDate(calendar->yearShown(), calendar->monthShown(), 1).toString("yyyy-MM"), opensAt);
        // Keys go to whichever widget inside the popup has the focus, looked up again for each
        // key, with the popup itself as fallback.
        for (int key : keys)
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key(key));
        // Enter and Escape both have to close the calendar; the field's value below tells them
        // apart.
        QVERIFY(!popup->isVisible());
        const QVariant stored = ds.value("made");
        QCOMPARE(stored.isNull() ? kNull : stored.toDateTime().toString("yyyy-MM-dd hh:mm:ss"), after);
        QVERIFY(messages.texts().isEmpty());
    }

    // The button and Ctrl+Enter run the picker; giving up stores nothing.
    void buttonEdit_picker()
    {
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        DbButtonEdit edit;
        edit.bind(&ds, "supplier");
        QVariant answer = QStringLiteral("S9");
        int asked = 0;
        // answer and asked are captured by reference, so a later assignment to answer changes what
        // the next pick returns.
        edit.setPicker([&](DbButtonEdit *) {
            ++asked;
            return answer;
        });
        edit.button()->click();
        QCOMPARE(asked, 0);  // browsing: nothing to change
        QVERIFY(ds.edit());
        edit.button()->click();
        QCOMPARE(asked, 1);
        QCOMPARE(ds.value("supplier").toString(), QStringLiteral("S9"));
        answer = QStringLiteral("S7");
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(asked, 2);
        QCOMPARE(ds.value("supplier").toString(), QStringLiteral("S7"));
        // An invalid variant means the user gave up: the picker is asked a third time, but the
        // field keeps S7.
        answer = QVariant();
        // Enter on the number pad is a key of its own and carries the keypad modifier, which must
        // not stop the shortcut.
        QTest::keyClick(&edit, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(asked, 3);
        QCOMPARE(ds.value("supplier").toString(), QStringLiteral("S7"));
    }

    // The check box stores 0 and 1 and follows the row.
    void checkBox_storesZeroOne()
    {
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        DbCheckBox box;
        box.bind(&ds, "flag");
        QVERIFY(box.isChecked());
        // Where the text editors turn read-only while the dataset browses, the check box is
        // disabled.
        QVERIFY(!box.isEnabled());
        QVERIFY(ds.edit());
        // The click alone writes 0 to the field; no commit() is needed.
        box.click();
        QCOMPARE(ds.value("flag").toInt(), 0);
        QVERIFY(ds.post());
        QCOMPARE(dbValue("flag"), QStringLiteral("0"));
        QVERIFY(ds.edit());
        box.click();
        // The box was just ticked again, but the posted row holds 0: after cancel() it has to fall
        // back to unticked.
        ds.cancel();
        QVERIFY(!box.isChecked());
    }

    // The look-up reads its rows with bound values; a failing statement gets the
    // default error box and leaves the list as it was.
    void lookup_rowsFromStatement()
    {
        testsupport::MessageRecorder messages;
        QSqlQuery q(m_db);
        QVERIFY(q.exec("CREATE TABLE sup (code text, name text)"));
        QVERIFY(q.exec("INSERT INTO sup VALUES ('S1', '甲'), ('S2', '乙'), ('S3', '丙')"));
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        DbLookupEdit lookup;
        lookup.bind(&ds, "supplier");
        // :skip removes S2, which leaves S1 and S3. The editor is already bound, so loading the
        // rows must also turn the code S1 into its name.
        QVERIFY(lookup.setQuery(m_db, "SELECT code, name FROM sup WHERE code <> :skip ORDER BY code", {{"skip", "S2"}},
                                "code", "name"));
        QCOMPARE(lookup.count(), 2);
        QCOMPARE(lookup.currentText(), QStringLiteral("甲"));
        // setQuery() takes no titles, unlike setRows(), so the column names of the statement head
        // the grid.
        QCOMPARE(lookup.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("name"));
        QVERIFY(ds.edit());
        lookup.setEditText("丙");
        QVERIFY(lookup.commit());
        QCOMPARE(ds.value("supplier").toString(), QStringLiteral("S3"));
        QVERIFY(messages.messages().isEmpty());

        QVERIFY(!lookup.setQuery(m_db, "SELECT code, name FROM nosuchtable", {}, "code", "name"));
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        // Still the two rows of the first statement: a failed load must not empty the list.
        QCOMPARE(lookup.count(), 2);
    }

    // Enter moves to the next field instead of pressing the default button; a
    // refused value still gets its message on the way.
    void enterNavigation_movesToNextField()
    {
        testsupport::MessageRecorder messages;
        Dataset ds(m_db, "goods");
        QVERIFY(ds.open());
        QVERIFY(ds.edit());
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *name = new DbTextEdit(&dialog);
        name->bind(&ds, "name", 5);
        auto *price = new DbDecimalEdit(&dialog);
        price->bind(&ds, "price");
        auto *unit = new DbPickList(&dialog);
        // Here the list is filled before bind(), in commit() after it; both orders have to work.
        unit->setItems(QStringList{"个", "盒"});
        unit->bind(&ds, "unit");
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
        // The casts give the list a single element type; from different widget classes it could
        // not be deduced.
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(price), static_cast<QWidget *>(unit),
                           static_cast<QWidget *>(buttons)})
            layout->addWidget(w);
        // With OK as the default button, Enter in a field would normally accept the dialog. This
        // is the behaviour the navigation has to suppress.
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        installEnterNavigation(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());

        name->setText("梨");
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(price->hasFocus());
        QCOMPARE(ds.value("name").toString(), QStringLiteral("梨"));
        // Not a number: one message is shown and price stays 12.5, yet the focus still goes on to
        // unit.
        price->setText("x");
        QTest::keyClick(price, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(unit->hasFocus());
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(Decimal::fromVariant(ds.value("price")), Decimal::fromString(u"12.5"));
        unit->setEditText("盒");
        // The last field before the button: Enter stores the unit but must not accept the dialog.
        QTest::keyClick(unit, Qt::Key_Return);
        QCOMPARE(ds.value("unit").toString(), QStringLiteral("盒"));
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog that was never finished, so together with
        // isVisible() it shows that OK was not triggered.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void enterOnButton_pressesIt_data()
    {
        QTest::addColumn<bool>("entryDialog");
        QTest::addColumn<bool>("toolButton");
        QTest::newRow("push button, plain window") << false << false;
        QTest::newRow("tool button, plain window") << false << true;
        QTest::newRow("push button, entry dialog") << true << false;
        QTest::newRow("tool button, entry dialog") << true << true;
    }
    // Enter on a focused button presses it, in a plain window as in a dialog
    // with Enter navigation, though its auto-default is off; in the dialog
    // Enter on a check box moves on and leaves the box as it was.
    void enterOnButton_pressesIt()
    {
        QFETCH(bool, entryDialog);
        QFETCH(bool, toolButton);
        // Owns the window, and with it the widgets created below as its children, so they need no
        // deletion of their own.
        std::unique_ptr<QWidget> window(entryDialog ? new QDialog : new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        auto *edit = new QLineEdit(window.get());
        auto *check = new QCheckBox(QStringLiteral("业务员"), window.get());
        QAbstractButton *button = nullptr;
        if (toolButton) {
            button = new QToolButton(window.get());
        } else {
            auto *push = new QPushButton(window.get());
            // Push buttons in a dialog are auto-default, and Qt itself would then press them on
            // Enter. Turned off, so that the test does not pass for that reason.
            push->setAutoDefault(false);
            button = push;
        }
        button->setText(QStringLiteral("保存"));
        int pressed = 0;
        connect(button, &QAbstractButton::clicked, button, [&pressed] { ++pressed; });
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(check), static_cast<QWidget *>(button)})
            layout->addWidget(w);
        if (entryDialog)
            installEnterNavigation(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());

        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        // Both ways lead from the edit over the check box to the button: by Enter with the
        // navigation installed, by Tab in a plain window, where Enter does not move the focus.
        if (entryDialog) {
            press(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), check);
            press(Qt::Key_Return);
            QVERIFY(!check->isChecked());
        } else {
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), button);
        // Reaching the button must not press it; only the next Enter counts.
        QCOMPARE(pressed, 0);
        press(Qt::Key_Return);
        QCOMPARE(pressed, 1);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pressed, 2);
    }
};

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestBoundEditors)
#include "tst_boundeditors.moc"
