/*
 * Reads the height field's text by gathering every mantissa digit into one long double integer,
 * counting the digits after the separator, reading a decimal exponent, then scaling once by a
 * power of ten built by squaring. Any text that is not wholly consumed, or whose value does not
 * fit a double, gives nothing. Writing a value hands it, widened to long double, to FixedPointText
 * for two decimals.
 */
#include "core/decimaltext.h"

#include "core/fixedpointtext.h"

#include <cmath>
#include <limits>

namespace {

// The exponent loop stops taking digits once the value reaches 500, so "1e4999" is read whole
// while the last digit of "1e5000" is left over.
constexpr int ExponentLimit = 500;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Powers of ten by squaring: every partial product up to 10^27 is exact in 64 bits.
long double powerOfTen(long long n)
{
    // No standard long double holds 10^100000, so the squaring loop is skipped.
    if (n > 100000)
        return std::numeric_limits<long double>::infinity();
    long double result = 1.0L;
    long double square = 10.0L;
    // Each set bit of n multiplies in the current square: n = 5 (binary 101) gives 10 × 10^4 =
    // 10^5.
    while (n > 0) {
        if (n & 1)
            result *= square;
        square *= square;
        n >>= 1;
    }
    return result;
}

} // namespace

std::optional<double> DecimalText::parse(QStringView text, QChar separator)
{
    const qsizetype end = text.size();
    qsizetype pos = 0;
    while (pos < end && text[pos] == u' ')
        ++pos;

    bool negative = false;
    if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    // The separator is skipped in the sum: "12,5" gives 125 with one decimal.
    long double accumulator = 0.0L;
    bool sawMantissa = false;
    long long decimals = 0;
    while (pos < end && isDigit(text[pos])) {
        accumulator = accumulator * 10.0L + (text[pos].unicode() - u'0');
        sawMantissa = true;
        ++pos;
    }
    // A separator alone counts as a mantissa, so "," and "-," read as zero.
    if (pos < end && text[pos] == separator) {
        sawMantissa = true;
        ++pos;
        while (pos < end && isDigit(text[pos])) {
            accumulator = accumulator * 10.0L + (text[pos].unicode() - u'0');
            ++decimals;
            ++pos;
        }
    }
    // Blanks or a sign with no digit and no separator are refused.
    if (!sawMantissa)
        return std::nullopt;

    long long exponent = 0;
    if (pos < end && (text[pos] == u'E' || text[pos] == u'e')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < end && (text[pos] == u'+' || text[pos] == u'-')) {
            negativeExponent = text[pos] == u'-';
            ++pos;
        }
        // "1e" and "1e+" are refused: an exponent needs a digit.
        if (pos == end || !isDigit(text[pos]))
            return std::nullopt;
        // A digit left over once the limit is reached makes the text refused below.
        while (pos < end && isDigit(text[pos]) && exponent < ExponentLimit) {
            exponent = exponent * 10 + (text[pos].unicode() - u'0');
            ++pos;
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    while (pos < end && text[pos] == u' ')
        ++pos;
    if (pos != end)
        return std::nullopt;

    // Zero stays zero whatever the exponent: 10^e itself may overflow, and 0 × ∞ is no number.
    const long long scale = exponent - decimals;
    // "1,25e1" gives 125, two decimals, exponent 1, so scale −1 and 125 / 10 = 12.5. A negative
    // scale divides by 10^n, since 10^−n has no exact binary form.
    long double number = accumulator == 0.0L ? 0.0L
                         : scale >= 0        ? accumulator * powerOfTen(scale)
                                             : accumulator / powerOfTen(-scale);
    if (negative)
        number = -number;
    // Narrowing may overflow to infinity, which is then refused.
    const double result = static_cast<double>(number);
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

QString DecimalText::format(double value, QChar separator)
{
    return FixedPointText::twoDecimals(static_cast<long double>(value), separator);
}
