/*
 * Writes sign × significand × 2^exponent with two decimals using 128-bit integers, so the rounding
 * works on the exact binary value. A non-negative exponent just shifts the significand into the
 * integer part. Otherwise the bits are split at the binary point, the fraction is multiplied by
 * 100, and the result rounds up when the remainder reaches half of 2^shift. The long double
 * overload splits its value with frexp and calls the integer form.
 */
#include "core/fixedpointtext.h"

#include <bit>
#include <cmath>

namespace {

__extension__ typedef unsigned __int128 u128;

QString decimalDigits(u128 value)
{
    // Digits fill the buffer from its end; 2^128 has 39 digits, so 48 is enough.
    char buffer[48];
    int pos = sizeof buffer;
    do {
        buffer[--pos] = char('0' + int(value % 10));
        value /= 10;
    } while (value != 0);
    return QString::fromLatin1(buffer + pos, int(sizeof buffer) - pos);
}

} // namespace

QString FixedPointText::twoDecimals(bool negative, std::uint64_t significand, int exponent,
                                    QChar point)
{
    u128 integerPart = 0;
    unsigned hundredths = 0;
    if (exponent >= 0) {
        // For example, a 64-bit significand with exponent 64 would need 128 bits, so it takes the
        // long double path.
        if (int(std::bit_width(significand)) + exponent > 127) {
            // Beyond 128 bits only huge integers remain: no fraction, so no rounding.
            const long double value = std::ldexp(static_cast<long double>(significand), exponent);
            return (negative ? QStringLiteral("-") : QString()) +
                   QString::number(double(value), 'f', 0) + point + QStringLiteral("00");
        }
        integerPart = u128(significand) << exponent;
    } else {
        const int shift = -exponent;
        // From a shift of 64 on, the whole significand is fraction; this also avoids shifting a
        // 64-bit value by 64 or more.
        const u128 fraction =
            shift >= 64 ? u128(significand) : u128(significand & ((std::uint64_t(1) << shift) - 1));
        integerPart = shift >= 64 ? 0 : (significand >> shift);
        // fraction < 2^64, so fraction × 100 < 2^71: far below half of 2^shift once shift > 72.
        if (shift <= 72) {
            const u128 scaled = fraction * 100;
            u128 quotient = scaled >> shift;
            const u128 remainder = scaled - (quotient << shift);
            // 0.125 is significand 1, exponent −3: 100 >> 3 is 12, remainder 4 equals half of 8,
            // so it rounds to "0.13".
            if (remainder >= (u128(1) << (shift - 1)))
                ++quotient;
            hundredths = unsigned(quotient);
        }
        // A fraction such as 0.996 rounds to 100 hundredths and carries: "1.00".
        if (hundredths == 100) {
            hundredths = 0;
            ++integerPart;
        }
    }
    QString text = negative ? QStringLiteral("-") : QString();
    text += decimalDigits(integerPart);
    text += point;
    text += QChar(u'0' + hundredths / 10);
    text += QChar(u'0' + hundredths % 10);
    return text;
}

QString FixedPointText::twoDecimals(long double value, QChar point)
{
    // Zero, −0, infinities and NaN are all written as "0.00".
    if (value == 0 || !std::isfinite(value))
        return twoDecimals(false, 0, 0, point);
    int exponent = 0;
    const long double mantissa = std::frexp(std::fabs(value), &exponent);
    // The mantissa lies in [0.5, 1), so scaling by 2^64 fits 64 bits; exponent − 64 restores the
    // magnitude.
    const auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    return twoDecimals(std::signbit(value), significand, exponent - 64, point);
}
