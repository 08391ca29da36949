/*
 * Checks IdealWeight::resultText against the shared table of worked values. It also checks how
 * SixByteReal rounds a long double to 40 mantissa bits. The rounding rows approach half an ulp at
 * 1.0 from both sides, cover ties of both signs and a carry into the next power of two, and
 * include a value small enough to become zero. Overflow is provoked through SixByteReal directly
 * and through resultText, and the error's French message is checked.
 */
#include "core/error.h"
#include "core/idealweight.h"
#include "core/sixbytereal.h"
#include "support/workedvalues.h"

#include <QTest>
#include <cmath>

class TestIdealWeight : public QObject
{
    Q_OBJECT

private slots:
    void resultText_data();
    void resultText();
    void sixByteRounding_data();
    void sixByteRounding();
    void overflowLimit();
    void hugeWeightsAreWrittenExactly();
};

void TestIdealWeight::resultText_data()
{
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("man");
    QTest::addColumn<QString>("expected");

    for (const WorkedValue &row : WorkedValues) {
        // Each row is named after the typed height and the sex; a reason is added after a comma
        // only when its first character is not zero.
        QTest::addRow("%s %s%s%s", row.typed, row.man ? "man" : "woman", *row.why ? ", " : "",
                      row.why)
            << row.height() << row.man << QString::fromLatin1(row.result);
    }
}

void TestIdealWeight::resultText()
{
    QFETCH(double, height);
    QFETCH(bool, man);
    QFETCH(QString, expected);
    QCOMPARE(IdealWeight::resultText(height, man ? Sex::Man : Sex::Woman), expected);
}

void TestIdealWeight::sixByteRounding_data()
{
    QTest::addColumn<long double>("input");
    QTest::addColumn<long double>("expected");

    const long double one = 1.0L;
    const long double ulp40 = std::ldexp(one, -39); // one unit in the 40th bit at 1.0
    QTest::newRow("exact value kept") << 57.5L << 57.5L;
    QTest::newRow("below half an ulp down") << one + ulp40 * 0.49L << one;
    QTest::newRow("tie away from zero") << one + ulp40 / 2 << one + ulp40;
    QTest::newRow("negative tie away from zero") << -(one + ulp40 / 2) << -(one + ulp40);
    QTest::newRow("above half an ulp up") << one + ulp40 * 0.51L << one + ulp40;
    // 2 − ulp/4 is within a quarter ulp of 2, so it rounds up to exactly 2 and the exponent goes
    // up by one.
    QTest::newRow("carry into the next binade")
        << std::ldexp(one, 1) - ulp40 / 4 << std::ldexp(one, 1);
    QTest::newRow("below 2^-128 becomes 0") << std::ldexp(one, -129) << 0.0L;
}

void TestIdealWeight::sixByteRounding()
{
    QFETCH(long double, input);
    QFETCH(long double, expected);
    QCOMPARE(double(SixByteReal::fromLongDouble(input).value()), double(expected));
    // The double comparison gives readable output on failure. The exact long double comparison
    // catches low bits that the conversion to double could hide.
    QVERIFY(SixByteReal::fromLongDouble(input).value() == expected);
}

void TestIdealWeight::overflowLimit()
{
    const long double limit = std::ldexp(1.0L, 127);
    // Just below 2^127 the spacing of 40-bit values is 2^87, so 2^127 − 2^87 is the largest value
    // held. 2^127 − 2^85 lies a quarter step below the limit and rounds up to it.
    const long double largestHeld = limit - std::ldexp(1.0L, 127 - 40);
    QCOMPARE(double(SixByteReal::fromLongDouble(largestHeld).value()), double(largestHeld));
    // Rounds up to 2^127, which cannot be held.
    QVERIFY_THROWS_EXCEPTION(FloatOverflowError,
                             SixByteReal::fromLongDouble(limit - std::ldexp(1.0L, 127 - 42)));
    // 1e39 is above 2^127, about 1.7e38, so even the computed weight overflows.
    QVERIFY_THROWS_EXCEPTION(FloatOverflowError, IdealWeight::resultText(1e39, Sex::Man));
    try {
        IdealWeight::resultText(1e300, Sex::Woman);
        QFAIL("no overflow");
    } catch (const Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Débordement flottant"));
    }
}

void TestIdealWeight::hugeWeightsAreWrittenExactly()
{
    // 2^60 + 2^30 survives the 40-bit rounding and has no fraction.
    const long double weight = std::ldexp(1.0L, 60) + std::ldexp(1.0L, 30);
    QCOMPARE(SixByteReal::fromLongDouble(weight).toText(),
             QStringLiteral("1152921505680588800.00"));
    QCOMPARE(IdealWeight::resultText(4e37, Sex::Woman).right(6), QStringLiteral(".00 Kg"));
}

QTEST_GUILESS_MAIN(TestIdealWeight)
#include "tst_idealweight.moc"
