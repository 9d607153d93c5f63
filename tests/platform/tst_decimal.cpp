#include <QtTest>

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
        QTest::newRow("whole") << "12" << true << qint64(120000);
        QTest::newRow("negative fraction") << "-0.5" << true << qint64(-5000);
        QTest::newRow("grouped") << "1,234.50" << true << qint64(12345000);
        QTest::newRow("fifth decimal rounds up") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth decimal rounds down") << "0.00004" << true << qint64(0);
        QTest::newRow("blanks") << "  7.25 " << true << qint64(72500);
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
        QCOMPARE(d.has_value(), valid);
        if (valid)
            QCOMPARE(d->raw(), raw);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("halfEven");
        QTest::newRow("half up to odd") << "0.25"
                                        << "0.3"
                                        << "0.2";
        QTest::newRow("half to even above") << "0.35"
                                            << "0.4"
                                            << "0.4";
        QTest::newRow("negative half") << "-0.25"
                                       << "-0.3"
                                       << "-0.2";
        QTest::newRow("not a half") << "0.26"
                                    << "0.3"
                                    << "0.3";
        QTest::newRow("below half") << "1.2499"
                                    << "1.2"
                                    << "1.2";
    }
    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, halfEven);
        const Decimal d = Decimal::fromString(value);
        QCOMPARE(d.rounded(1), Decimal::fromString(awayFromZero));
        QCOMPARE(d.roundedHalfEven(1), Decimal::fromString(halfEven));
    }

    void arithmetic_isExact()
    {
        Decimal sum;
        for (int i = 0; i < 10; ++i)
            sum += Decimal::fromString(u"0.1");
        QCOMPARE(sum, Decimal(1));
        // quantity x price x (1 + tax / 100)
        const Decimal amount = Decimal(12) * Decimal::fromString(u"3.35") * (Decimal(1) + Decimal(17) / Decimal(100));
        QCOMPARE(amount.toString(2), QStringLiteral("47.03"));
        QCOMPARE((Decimal(1) / Decimal(3)).toString(4), QStringLiteral("0.3333"));
        QCOMPARE(Decimal(5) / Decimal(), Decimal());
        QCOMPARE(Decimal::fromString(u"-1.5").toString(0), QStringLiteral("-2"));
        QCOMPARE(Decimal::fromString(u"2.50").toPlainString(), QStringLiteral("2.5"));
    }
};

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
