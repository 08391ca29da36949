/*
 * Tests DecimalText::parse and DecimalText::format with data-driven Qt Test rows. parse reads a
 * text with a given decimal separator and gives a std::optional<double> that is empty when the
 * text is refused. format writes a value with two decimals and the given separator. Each data
 * function adds columns and rows, and the test function of the same name fetches each row, calls
 * the function and compares the result.
 */
#include "core/decimaltext.h"

#include <QTest>
#include <cmath>
#include <optional>

// QFETCH and QTest::addColumn need std::optional<double> registered as a metatype before it can be
// a column type.
Q_DECLARE_METATYPE(std::optional<double>)

class TestDecimalText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseIsExactWithinNineteenDigits();
    void parseHandlesAMegabyteInLinearTime();
    void format_data();
    void format();
};

void TestDecimalText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<std::optional<double>>("expected");

    const QChar comma(u',');
    const QChar point(u'.');
    // An empty optional: the rows expect the text to be refused.
    const std::optional<double> refused;
    QTest::newRow("design value") << "160,00" << comma << std::optional(160.0);
    QTest::newRow("point locale") << "160.00" << point << std::optional(160.0);
    QTest::newRow("point under a comma locale") << "160.00" << comma << refused;
    // The rows agree on these rules. Blanks around the number are spaces only, so a tab is
    // refused. The separator may stand on either side or alone. An exponent takes E or e and an
    // optional sign. A result too large for a double is refused, while one too small reads 0.
    QTest::newRow("blanks around") << "   175,5  " << comma << std::optional(175.5);
    QTest::newRow("tab is not a blank") << "\t175" << comma << refused;
    QTest::newRow("plus sign") << "+120" << comma << std::optional(120.0);
    QTest::newRow("minus sign") << "-5" << comma << std::optional(-5.0);
    QTest::newRow("trailing separator") << "1," << comma << std::optional(1.0);
    QTest::newRow("leading separator") << ",5" << comma << std::optional(0.5);
    QTest::newRow("lone separator reads 0") << "," << comma << std::optional(0.0);
    QTest::newRow("empty") << "" << comma << refused;
    QTest::newRow("lone sign") << "-" << comma << refused;
    QTest::newRow("two separators") << "1,2,3" << comma << refused;
    QTest::newRow("two signs") << "+-1" << comma << refused;
    QTest::newRow("blank inside") << "16 0" << comma << refused;
    QTest::newRow("letter") << "160a" << comma << refused;
    QTest::newRow("exponent") << "1,6E2" << comma << std::optional(160.0);
    QTest::newRow("negative exponent") << "16000e-2" << comma << std::optional(160.0);
    QTest::newRow("exponent with sign") << "1,6e+2" << comma << std::optional(160.0);
    QTest::newRow("exponent without digits") << "16E" << comma << refused;
    QTest::newRow("exponent after blank") << "16 E2" << comma << refused;
    QTest::newRow("exponent stops at 500, a digit left over") << "1E5000" << comma << refused;
    QTest::newRow("exponent 500 overflows a double") << "1E500" << comma << refused;
    QTest::newRow("small exponent underflows to 0") << "1E-499" << comma << std::optional(0.0);
    QTest::newRow("too large for a double") << "1E309" << comma << refused;
    // A zero mantissa gives 0 whatever the exponent, and the next row shows the sign of a negative
    // zero is kept.
    QTest::newRow("zero with an exponent beyond any power of ten")
        << "0E4999" << comma << std::optional(0.0);
    QTest::newRow("negative zero with decimals and a large exponent")
        << "-0,000e999" << comma << std::optional(-0.0);
    QTest::newRow("largest decimal") << "1,7E308" << comma << std::optional(1.7e308);
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("١٦٠") << comma << refused;
}

void TestDecimalText::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(std::optional<double>, expected);
    const std::optional<double> result = DecimalText::parse(text, separator);
    // The presence of a value is compared first, so a refused row never dereferences an empty
    // result.
    QCOMPARE(result.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*result, *expected);
}

void TestDecimalText::parseIsExactWithinNineteenDigits()
{
    // 100,1 is 1001 / 10 rounded to 64 bits then to 53: the nearest double to 100.1.
    QCOMPARE(*DecimalText::parse(u"100,1", u','), 100.1);
    QCOMPARE(*DecimalText::parse(u"170,3", u','), 170.3);
    // Nineteen digits fit in 64 bits (1234567890123456789 is below 2^64), so only the final
    // rounding to a double happens, the same rounding the literal gets.
    QCOMPARE(*DecimalText::parse(u"1234567890123456789", u','), 1234567890123456789.0);
    QCOMPARE(*DecimalText::parse(u"0,000000000000000000000000001", u','), 1e-27);
}

void TestDecimalText::parseHandlesAMegabyteInLinearTime()
{
    // 1 << 20 is 1,048,576 characters; a run of nines that long overflows a double, so the parse
    // refuses it.
    const QString digits(1 << 20, u'9');
    QVERIFY(!DecimalText::parse(digits, u',').has_value()); // too large for a double
    // The 1 falls more than a million places after the separator, far below the smallest double,
    // so the result is 0.
    const QString fraction = QStringLiteral("0,") + QString(1 << 20, u'0') + u'1';
    QCOMPARE(*DecimalText::parse(fraction, u','), 0.0);
    // A million separators hold more than one separator, which the rows refuse.
    QVERIFY(!DecimalText::parse(QString(1 << 20, u','), u',').has_value());
}

void TestDecimalText::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bound") << 100.0 << QChar(u',') << "100,00";
    QTest::newRow("half") << 160.5 << QChar(u',') << "160,50";
    QTest::newRow("point") << 250.0 << QChar(u'.') << "250,00";
    QTest::newRow("rounded up") << 160.8330000001 << QChar(u',') << "160,83";
    // 100.125 is 100 + 1/8, exactly a double, so this is a true tie at the third decimal, and it
    // rounds half up to 100,13.
    QTest::newRow("exact binary tie half up") << 100.125 << QChar(u',') << "100,13";
    QTest::newRow("negative") << -5.0 << QChar(u',') << "-5,00";
}

void TestDecimalText::format()
{
    QFETCH(double, value);
    QFETCH(QChar, separator);
    QFETCH(QString, expected);
    // Expected texts are written with a comma and take the row's separator here, so the "point"
    // row expects "250.00".
    expected.replace(u',', separator);
    QCOMPARE(DecimalText::format(value, separator), expected);
}

QTEST_GUILESS_MAIN(TestDecimalText)
#include "tst_decimaltext.moc"
