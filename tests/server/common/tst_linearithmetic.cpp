/*
 * Table-driven checks of applyTyped: each row gives a starting line, the field typed into and the
 * typed text. Cells are written as space-separated decimals and parsed to exact values before the
 * call, so no binary floating point enters the comparison. Accepted input must yield a complete
 * set of recalculated values; refused input must yield no values and an exact message.
 */
#include <QtTest>

#include "server/common/LineArithmetic.h"

using namespace server::lines;

// Lets the enum travel through the QVariant-based test tables, so it must precede the addColumn
// and QFETCH uses below.
Q_DECLARE_METATYPE(server::lines::TypedField)

// The line arithmetic on exact decimals: one table of typed cells and the line
// that results, plus the refusals that keep the line unchanged.
class TestLineArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix; renaming one without the other
    // breaks the link.
    void typed_data();
    void typed();
    void refused_data();
    void refused();
};

static Decimal d(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }

void TestLineArithmetic::typed_data()
{
    // je is not listed because typed() starts it at zero; a non-zero je afterwards was therefore
    // calculated.
    QTest::addColumn<QString>("before");  // bzgg js ss sl dj sui
    QTest::addColumn<TypedField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");  // js ss sl je

    QTest::newRow("packages with package size") << "12 0 2 0 0 0" << TypedField::Js << "3"
                                                << "3 2 38 0";
    // With no package size a package counts as one unit here: 3 + 2 = 5.
    QTest::newRow("packages without package") << "0 0 2 0 0 0" << TypedField::Js << "3"
                                              << "3 2 5 0";
    QTest::newRow("loose units") << "12 3 0 36 0 0" << TypedField::Ss << "2"
                                 << "3 2 38 0";
    QTest::newRow("quantity split") << "12 0 0 0 0 0" << TypedField::Sl << "38"
                                    << "3 2 38 0";
    // Only whole packages are split off: 26.5 = 2 × 12 + 2.5, the fraction staying in ss.
    QTest::newRow("fractional quantity split") << "12 0 0 0 0 0" << TypedField::Sl << "26.5"
                                               << "2 2.5 26.5 0";
    QTest::newRow("quantity without package") << "0 0 0 0 0 0" << TypedField::Sl << "7.5"
                                              << "0 7.5 7.5 0";
    QTest::newRow("negative package size is none") << "-3 0 0 0 0 0" << TypedField::Sl << "7"
                                                   << "0 7 7 0";
    // The rate is a percentage on top of the price: 2 × 10 × 1.17 = 23.4.
    QTest::newRow("price with tax") << "0 0 2 2 0 17" << TypedField::Dj << "10"
                                    << "0 2 2 23.4";
    QTest::newRow("tax rate") << "0 0 2 2 10 0" << TypedField::Sui << "17"
                              << "0 2 2 23.4";
    // 0.05 × 0.09 × 1.111 = 0.0049995: rounded once it is 0.00 (a four-place
    // intermediate would make it 0.005 and then 0.01).
    QTest::newRow("rounded once") << "0 0 0.05 0.05 0.09 0" << TypedField::Sui << "11.10"
                                  << "0 0.05 0.05 0";
    // Clearing js leaves sl = 0 × 12 + 2 = 2, and je follows as 2 × 10 = 20.
    QTest::newRow("empty text is zero") << "12 3 2 38 10 0" << TypedField::Js << ""
                                        << "0 2 2 20";
    QTest::newRow("typed value rounded to its column") << "0 0 0 0 1 0" << TypedField::Sl << "0.125"
                                                       << "0 0.13 0.13 0.13";
    // 1 × 0.005 is an exact tie; rounding half to even would give 0.00.
    QTest::newRow("half cent rounds away from zero") << "0 0 1 1 0.005 0" << TypedField::Sui << "0"
                                                     << "0 1 1 0.01";
}

void TestLineArithmetic::typed()
{
    QFETCH(QString, before);
    QFETCH(TypedField, field);
    QFETCH(QString, text);
    QFETCH(QString, after);
    const QStringList b = before.split(u' ');
    LineValues line{d(qPrintable(b[0])), d(qPrintable(b[1])), Decimal(), d(qPrintable(b[3])),
                    d(qPrintable(b[4])), d(qPrintable(b[5])), Decimal()};
    line.ss = d(qPrintable(b[2]));
    const Outcome out = applyTyped(line, field, text);
    // Must come before the dereferences below: on a refusal it ends the test and shows the error.
    QVERIFY2(out.values, qPrintable(out.error));
    const QStringList a = after.split(u' ');
    QCOMPARE(out.values->js, d(qPrintable(a[0])));
    QCOMPARE(out.values->ss, d(qPrintable(a[1])));
    QCOMPARE(out.values->sl, d(qPrintable(a[2])));
    QCOMPARE(out.values->je, d(qPrintable(a[3])));
}

void TestLineArithmetic::refused_data()
{
    QTest::addColumn<TypedField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << TypedField::Sl << "abc"
                                  << "\"abc\"不是有效的数值.";
    QTest::newRow("beyond a decimal") << TypedField::Dj << "99999999999999999999"
                                      << "数值超出范围，不能保存.";
    QTest::newRow("beyond the column") << TypedField::Sl << "100000000000000000"
                                       << "数值超出范围，不能保存.";
    // The quantity is below the one in the previous row; its product with the price set in
    // refused(), 9e14 × 9e8 = 8.1e23, is what goes out of range.
    QTest::newRow("product beyond") << TypedField::Sl << "900000000000000"
                                    << "数值超出范围，不能保存.";
}

void TestLineArithmetic::refused()
{
    QFETCH(TypedField, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    LineValues line{Decimal(12), Decimal(1), Decimal(2), Decimal(14), Decimal(900000000), Decimal(17), Decimal(1)};
    const Outcome out = applyTyped(line, field, text);
    QVERIFY(!out.values);
    QCOMPARE(out.error, message);
}

QTEST_GUILESS_MAIN(TestLineArithmetic)
#include "tst_linearithmetic.moc"
