/*
 * Checks a decimal number type that holds its value as a 64-bit integer counting ten-thousandths,
 * so 12 is stored as 120000. Three of the tests are table driven: a slot ending in _data fills the
 * rows, and Qt Test runs the slot of the same base name once for each row. The other slots build
 * their operands in place. Parsing, variant reading and the checked operations return an optional
 * that stays empty when the value can't be held, and the tests look at that before they read a
 * result.
 */
#include <QtTest>
#include <cmath>

#include "platform/Decimal.h"

// Exact decimals: parsing, rounding both ways, arithmetic without drift.
class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("raw");
        // The raw column counts ten-thousandths: "12" gives 12 x 10000 = 120000, "-0.5" gives
        // -5000.
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("negative fraction") << "-0.5" << true << qint64(-5000);
        QTest::newRow("grouped") << "1,234.50" << true << qint64(12345000);
        // 0.00005 is half a raw unit and goes up to 1; 0.00004 in the next row is 0.4 of a unit
        // and goes down to 0.
        QTest::newRow("fifth decimal rounds up") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth decimal rounds down") << "0.00004" << true << qint64(0);
        QTest::newRow("blanks") << "  7.25 " << true << qint64(72500);
        // In the invalid rows the raw value is only a filler, because parse() compares it for
        // valid rows alone.
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("letters") << "1a" << false << qint64(0);
        QTest::newRow("two points") << "1.2.3" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, raw);
        const auto d = Decimal::parse(text);
        // QCOMPARE leaves the slot on a mismatch, so the optional is dereferenced below only when
        // it holds a value.
        QCOMPARE(d.has_value(), valid);
        if (valid)
            QCOMPARE(d->raw(), raw);
    }

    // Both rounding modes at the places documents and the till use; halves are the cases that differ.
    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("halfEven");
        // 0.25 lies midway between 0.2 and 0.3: away from zero gives 0.3, half-even takes the even
        // last digit 2.
        QTest::newRow("half up to odd") << "0.25" << 1 << "0.3"
                                        << "0.2";
        // Here the lower neighbour ends in the odd digit 3, so both modes arrive at 0.4.
        QTest::newRow("half to even above") << "0.35" << 1 << "0.4"
                                            << "0.4";
        QTest::newRow("negative half") << "-0.25" << 1 << "-0.3"
                                       << "-0.2";
        QTest::newRow("not a half") << "0.26" << 1 << "0.3"
                                    << "0.3";
        // Guards against rounding digit by digit: 1.2499 taken to 1.25 first would then end up as
        // 1.3.
        QTest::newRow("below half") << "1.2499" << 1 << "1.2"
                                    << "1.2";
        QTest::newRow("cents half to even below") << "2.345" << 2 << "2.35"
                                                  << "2.34";
        QTest::newRow("cents half to even above") << "2.355" << 2 << "2.36"
                                                  << "2.36";
        QTest::newRow("negative cents half") << "-2.345" << 2 << "-2.35"
                                             << "-2.34";
        QTest::newRow("whole half even") << "2.5" << 0 << "3"
                                         << "2";
        QTest::newRow("whole half odd") << "3.5" << 0 << "4"
                                        << "4";
        // Four places is the full scale of the type, so there is nothing to drop.
        QTest::newRow("four places unchanged") << "0.0005" << 4 << "0.0005"
                                               << "0.0005";
        QTest::newRow("largest value") << "922337203685477.5807" << 4 << "922337203685477.5807"
                                       << "922337203685477.5807";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, places);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, halfEven);
        const auto d = Decimal::parse(value);
        QVERIFY(d);
        QCOMPARE(d->rounded(places), Decimal::fromString(awayFromZero));
        // The mode argument and roundedHalfEven() must agree; without a mode, rounded() goes away
        // from zero on a half.
        QCOMPARE(d->rounded(places, Decimal::Rounding::HalfEven), Decimal::fromString(halfEven));
        QCOMPARE(d->roundedHalfEven(places), Decimal::fromString(halfEven));
    }

    // Every value a driver can hand over reads exactly: doubles through their
    // shortest text (SQLite REAL, PostgreSQL double precision), numeric text also
    // with an exponent, integers of 64 bits, byte arrays.
    void readVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");  // empty: not readable
        // A null reads as zero, which is different from the unreadable values further down.
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("double whole") << QVariant(100000.0) << "100000";
        QTest::newRow("double tenth") << QVariant(0.1) << "0.1";
        // In binary the sum is 0.30000000000000004; the excess lies far below the fourth place and
        // disappears.
        QTest::newRow("double sum drift") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("double rounds to four") << QVariant(123.45675) << "123.4568";
        QTest::newRow("double negative half") << QVariant(-0.00005) << "-0.0001";
        QTest::newRow("double large") << QVariant(12345678901.5) << "12345678901.5";
        // Too small for the scale but still readable, so it becomes zero and not an empty result.
        QTest::newRow("double tiny") << QVariant(1e-9) << "0";
        QTest::newRow("double beyond range") << QVariant(1e20) << "";
        QTest::newRow("double nan") << QVariant(std::nan("")) << "";
        QTest::newRow("double infinity") << QVariant(HUGE_VAL) << "";
        QTest::newRow("float") << QVariant(2.5f) << "2.5";
        QTest::newRow("int") << QVariant(-42) << "-42";
        QTest::newRow("64-bit integer") << QVariant(qlonglong(20261130001)) << "20261130001";
        // 2^62 fits a 64-bit integer, but no longer once it is scaled by 10000.
        QTest::newRow("integer beyond range") << QVariant(qlonglong(1) << 62) << "";
        QTest::newRow("unsigned beyond range") << QVariant(~qulonglong(0)) << "";
        QTest::newRow("numeric text") << QVariant(QStringLiteral("12.3400")) << "12.34";
        QTest::newRow("real as text") << QVariant(QStringLiteral("100000.0")) << "100000";
        QTest::newRow("exponent text") << QVariant(QStringLiteral("1e+05")) << "100000";
        QTest::newRow("negative exponent text") << QVariant(QStringLiteral("-1.5E-3")) << "-0.0015";
        QTest::newRow("exponent beyond range") << QVariant(QStringLiteral("1e+300")) << "";
        QTest::newRow("byte array") << QVariant(QByteArray("7.25")) << "7.25";
        QTest::newRow("nan text") << QVariant(QStringLiteral("NaN")) << "";
        // Stricter than parse(), which accepts the grouping comma in "1,234.50".
        QTest::newRow("grouped text is no driver value") << QVariant(QStringLiteral("1,5")) << "";
        QTest::newRow("decimal") << QVariant::fromValue(Decimal::fromString(u"3.1416")) << "3.1416";
    }
    void readVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const auto d = Decimal::readVariant(value);
        QCOMPARE(d.has_value(), !expected.isEmpty());
        if (d)
            QCOMPARE(*d, Decimal::fromString(expected));
    }

    // Results beyond the 64-bit scaled range are reported, never wrapped.
    void checked_overflow()
    {
        // One raw unit below the maximum. Adding Decimal(1) means 10000 raw units and fails, while
        // adding a single unit lands exactly on max().
        const Decimal big = Decimal::fromRaw(INT64_MAX - 1);
        QVERIFY(!big.checkedAdd(Decimal(1)));
        QCOMPARE(big.checkedAdd(Decimal::fromRaw(1)).value(), Decimal::max());
        QVERIFY(!Decimal::min().checkedSub(Decimal::fromRaw(1)));
        QVERIFY(!Decimal(1000000000).checkedMul(Decimal(1000000000)));
        // The result 10^12 fits, but the two raw values multiply to 10^10 x 10^10 = 10^20, more
        // than 64 bits hold, so the product needs a wider intermediate.
        QCOMPARE(Decimal(1000000).checkedMul(Decimal(1000000)).value(), Decimal::fromInteger(1000000000000).value());
        QVERIFY(!Decimal::fromInteger(100000000000000).value().checkedDiv(Decimal::fromRaw(1)));
        // A zero divisor gives an empty result here, unlike the plain / operator, which returns
        // zero.
        QVERIFY(!Decimal(1).checkedDiv(Decimal()));
        QCOMPARE(Decimal(2).checkedDiv(Decimal(3), 2).value(), Decimal::fromString(u"0.67"));
        QVERIFY(!Decimal::fromInteger(INT64_MAX / 1000));
        // Text just past the range used to wrap to a negative value.
        QVERIFY(!Decimal::parse(u"922337203685477.5808"));
        // The negative side reaches one raw unit further than the positive one, as a 64-bit
        // integer does.
        QCOMPARE(Decimal::parse(u"-922337203685477.5808").value(), Decimal::min());
        QVERIFY(!Decimal::parse(u"99999999999999999999"));
        QCOMPARE(Decimal::max().toString(2), QStringLiteral("922337203685477.58"));
        // The rounded number -922337203685478 is itself outside the range of the type, so the text
        // can't be made by way of a rounded Decimal.
        QCOMPARE(Decimal::min().toString(0), QStringLiteral("-922337203685478"));
    }

    // quantity x price x (1 + tax / 100) rounded once to cents: rounding each product to
    // four places first gives 15.32 where the exact value is 15.31498...
    void exactProduct_roundsOnce()
    {
        // 18.547 x 0.802 = 14.874694 becomes 14.8747 at four places; times 1.0296 that is
        // 15.31499, kept as 15.3150, which then rounds to 15.32.
        const Decimal quantity = Decimal::fromString(u"18.547");
        const Decimal price = Decimal::fromString(u"0.802");
        const Decimal tax = Decimal::fromString(u"2.96");
        QCOMPARE((quantity * price * (Decimal(1) + tax / Decimal(100))).rounded(2), Decimal::fromString(u"15.32"));
        // The tax factor is entered as 102.96 and divided by 100 at the end, so the only rounding
        // is the final one and 15.31498 gives 15.31.
        const auto exact = ExactProduct(quantity).times(price).times(Decimal(100) + tax).dividedBy(100).rounded(2);
        QCOMPARE(exact.value(), Decimal::fromString(u"15.31"));
        QCOMPARE(ExactProduct(Decimal::fromString(u"0.125"))
                     .times(Decimal(1))
                     .rounded(2, Decimal::Rounding::HalfEven)
                     .value(),
                 Decimal::fromString(u"0.12"));
        QCOMPARE(ExactProduct(Decimal(-1)).dividedBy(Decimal(-3)).rounded(4).value(), Decimal::fromString(u"0.3333"));
        QCOMPARE(ExactProduct(Decimal(1)).dividedBy(Decimal(-8)).rounded(2).value(), Decimal::fromString(u"-0.13"));
        // A zero divisor inside the chain shows up as an empty result from rounded().
        QVERIFY(!ExactProduct(Decimal(1)).dividedBy(Decimal()).rounded(2));
        // Many large factors outgrow the intermediate: reported, not wrapped.
        ExactProduct huge(Decimal::max());
        // The return value of times() is dropped, so it must change the object in place. Five
        // factors near 2^63 make about 2^315.
        for (int i = 0; i < 4; ++i)
            huge.times(Decimal::fromRaw(INT64_MAX - 12345));
        QVERIFY(!huge.isValid());
        QVERIFY(!huge.rounded(2));
        QVERIFY(!ExactProduct(Decimal::max()).times(Decimal(2)).rounded(2));
    }

    void arithmetic_isExact()
    {
        // A default Decimal is zero. Ten additions of 0.1 must give exactly 1, where doubles end
        // at 0.9999999999999999.
        Decimal sum;
        for (int i = 0; i < 10; ++i)
            sum += Decimal::fromString(u"0.1");
        QCOMPARE(sum, Decimal(1));
        // quantity x price x (1 + tax / 100)
        const Decimal amount = Decimal(12) * Decimal::fromString(u"3.35") * (Decimal(1) + Decimal(17) / Decimal(100));
        // 12 x 3.35 = 40.2, and 40.2 x 1.17 = 47.034, shown as 47.03.
        QCOMPARE(amount.toString(2), QStringLiteral("47.03"));
        QCOMPARE((Decimal(1) / Decimal(3)).toString(4), QStringLiteral("0.3333"));
        QCOMPARE(Decimal(5) / Decimal(), Decimal());
        QCOMPARE(Decimal::fromString(u"-1.5").toString(0), QStringLiteral("-2"));
        QCOMPARE(Decimal::fromString(u"2.50").toPlainString(), QStringLiteral("2.5"));
    }
};

// The guiless main creates no GUI application, as nothing here needs a window. The moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
