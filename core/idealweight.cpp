/*
 * Computes the weight in long double, then writes it through a six-byte real; for example, a man
 * of 170 gives 70 − 5 = 65.
 */
#include "core/idealweight.h"

#include "core/sixbytereal.h"

long double IdealWeight::compute(double height, Sex sex)
{
    const long double divisor = sex == Sex::Man ? 4.0L : 2.0L;
    const long double t = height;
    return (t - 100.0L) - (t - 150.0L) / divisor;
}

QString IdealWeight::resultText(double height, Sex sex)
{
    return SixByteReal::fromLongDouble(compute(height, sex)).toText() + QStringLiteral(" Kg");
}
