#pragma once

#include <QChar>
#include <QString>

// The POSIX locale of the environment, which the application object installs at
// start-up (setlocale(LC_ALL, "")). Read afresh on every call, so that a widget that
// re-reads it on QEvent::LocaleChange follows a change of the process locale.
namespace SystemLocale {

// The locale's radix character, or '.' when it gives none.
QChar decimalSeparator();

// The time items the clock is written with (strftime conversions and designators).
QString timeFormat();
QString twelveHourTimeFormat();
QString amDesignator();
QString pmDesignator();

} // namespace SystemLocale
