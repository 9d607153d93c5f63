#include <QTemporaryDir>
#include <QtTest>

#include "ExportedFiles.h"
#include "platform/report/XlsxWriter.h"

using platform::report::XlsxWriter;

// The sheet writer on its own: what a reader gets back from a file long enough
// to be deflated in many pieces, texts that XML must escape or cannot hold,
// exact decimals and dates, and a file that cannot be written.
class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sheet.xlsx"));
        XlsxWriter sheet;
        const int money = sheet.style(QStringLiteral("0.00"));
        const int day = sheet.style(QStringLiteral("yyyy-mm-dd"), true);
        sheet.setColumnWidth(0, 12);
        QString error;
        QVERIFY2(sheet.open(file, &error), qPrintable(error));
        // Some 6 MB of XML: the sheet goes through the deflater in many buffers.
        constexpr int kRows = 40000;
        for (int r = 1; r <= kRows; ++r) {
            sheet.nextRow();
            sheet.text(0, QStringLiteral("货品%1").arg(r));
            sheet.decimal(1, Decimal::fromRaw(-r * 12345LL), money);
        }
        sheet.nextRow();
        const QString hard = QStringLiteral(" <a & \"b\"> ") + QChar(0x1) + QStringLiteral("\t𠀀") + QChar(0xd800)
                             + QStringLiteral("末 ");
        sheet.text(0, hard);
        sheet.dateTime(1, QDateTime(QDate(2026, 3, 2), QTime(10, 30)), day);
        sheet.number(2, 0.1);
        sheet.decimal(27, Decimal::fromRaw(5), 0);  // column AB
        QVERIFY2(sheet.close(&error), qPrintable(error));

        const QHash<QString, testsupport::SheetCell> cells = testsupport::readSheet(file);
        QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("货品1"));
        QCOMPARE(cells.value(QStringLiteral("A1")).type, QStringLiteral("inlineStr"));
        QCOMPARE(cells.value(QStringLiteral("B1")).value, QStringLiteral("-1.2345"));
        QCOMPARE(cells.value(QStringLiteral("B1")).numberFormat, QStringLiteral("0.00"));
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(kRows)).value, QStringLiteral("货品%1").arg(kRows));
        QCOMPARE(cells.value(QStringLiteral("B%1").arg(kRows)).value, QStringLiteral("-49380"));
        const int last = kRows + 1;
        // Spaces kept, markup escaped, the control character left out, the lone half of a pair replaced.
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(last)).value,
                 QStringLiteral(" <a & \"b\"> \t𠀀") + QChar(0xfffd) + QStringLiteral("末 "));
        QCOMPARE(cells.value(QStringLiteral("B%1").arg(last)).value.toDouble(), 46083 + 10.5 / 24);
        QCOMPARE(cells.value(QStringLiteral("B%1").arg(last)).numberFormat, QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(cells.value(QStringLiteral("C%1").arg(last)).value, QStringLiteral("0.1"));
        QCOMPARE(cells.value(QStringLiteral("AB%1").arg(last)).value, QStringLiteral("0.0005"));
        QCOMPARE(cells.size(), 2 * kRows + 4);
    }

    // A folder that does not exist: a message naming the file, and no file.
    void unwritableFolder()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("no/such/sheet.xlsx"));
        XlsxWriter sheet;
        QString error;
        QVERIFY(!sheet.open(file, &error));
        QVERIFY2(error.contains(file), qPrintable(error));
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)

#include "tst_xlsxwriter.moc"
