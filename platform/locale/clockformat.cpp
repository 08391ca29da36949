#include "platform/locale/clockformat.h"

#include "platform/locale/systemlocale.h"

namespace {

// POSIX's own meaning of %r, for a locale that leaves T_FMT_AMPM empty.
constexpr QStringView PosixTwelveHourFormat = u"%I:%M:%S %p";

struct Expansion
{
    QString format;
    bool twelveHourShorthand = false;
};

// Writes out the conversions that stand for others (%T, %R, %r), so that the hour
// conversion and what follows it can be read off the format.
Expansion expand(QStringView format, QStringView twelveHourFormat)
{
    if (twelveHourFormat.isEmpty() || twelveHourFormat.contains(u"%r"))
        twelveHourFormat = PosixTwelveHourFormat;
    Expansion result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 == format.size()) {
            result.format += format[i];
            continue;
        }
        const QChar conversion = format[++i];
        if (conversion == u'T') {
            result.format += u"%H:%M:%S";
        } else if (conversion == u'R') {
            result.format += u"%H:%M";
        } else if (conversion == u'r') {
            result.format += twelveHourFormat;
            result.twelveHourShorthand = true;
        } else {
            result.format += u'%';
            result.format += conversion;
        }
    }
    return result;
}

struct Conversion
{
    qsizetype start = 0; // the '%'
    qsizetype end = 0;   // just after the conversion letter
    QChar flag;
    QChar letter;
};

// The next strftime conversion from `from` on, with glibc's padding flags, a field
// width and the E/O modifiers read past.
std::optional<Conversion> nextConversion(QStringView format, qsizetype from)
{
    const qsizetype start = format.indexOf(u'%', from);
    if (start < 0)
        return std::nullopt;
    Conversion conversion;
    conversion.start = start;
    qsizetype at = start + 1;
    while (at < format.size() && QStringView(u"_-0^#").contains(format[at]))
        conversion.flag = format[at++];
    while (at < format.size() && format[at].isDigit())
        ++at;
    while (at < format.size() && (format[at] == u'E' || format[at] == u'O'))
        ++at;
    if (at == format.size())
        return std::nullopt;
    conversion.letter = format[at];
    conversion.end = at + 1;
    return conversion;
}

// The one character between hours and minutes when the same stands between minutes and
// seconds and it is no letter: the hour word of a locale (ideographs are letters too)
// would otherwise stand between every field.
QChar separatorAfter(QStringView format, const Conversion &hour)
{
    constexpr QChar Fallback = u':';
    const auto minute = nextConversion(format, hour.end);
    if (!minute || minute->letter != u'M')
        return Fallback;
    const auto second = nextConversion(format, minute->end);
    if (!second || second->letter != u'S')
        return Fallback;
    const QStringView first = format.sliced(hour.end, minute->start - hour.end);
    const QStringView next = format.sliced(minute->end, second->start - minute->end);
    if (first.size() != 1 || first != next || first.front().isLetter())
        return Fallback;
    return first.front();
}

// Hours, minutes and seconds only, 0 to 59; written by hand, as it runs every second.
void appendTwoDigits(QString &text, int value)
{
    text += QChar(char16_t(u'0' + value / 10));
    text += QChar(char16_t(u'0' + value % 10));
}

} // namespace

ClockFormat::ClockFormat(const Items &items)
    : m_am(items.am.value_or(QStringLiteral("am"))), m_pm(items.pm.value_or(QStringLiteral("pm")))
{
    if (!items.timeFormat)
        return;
    const Expansion expansion =
        expand(*items.timeFormat, items.twelveHourFormat.value_or(QString()));
    const QStringView format = expansion.format;
    for (auto hour = nextConversion(format, 0); hour; hour = nextConversion(format, hour->end)) {
        if (!QStringView(u"HIkl").contains(hour->letter))
            continue;
        m_leadingZero = hour->letter == u'H' || hour->letter == u'I';
        if (hour->flag == u'-' || hour->flag == u'_')
            m_leadingZero = false;
        else if (hour->flag == u'0')
            m_leadingZero = true;
        m_separator = separatorAfter(format, *hour);
        m_twelveHours =
            hour->letter == u'I' || hour->letter == u'l' || expansion.twelveHourShorthand;
        return;
    }
}

ClockFormat ClockFormat::fromSystemLocale()
{
    return ClockFormat(Items{SystemLocale::timeFormat(), SystemLocale::twelveHourTimeFormat(),
                             SystemLocale::amDesignator(), SystemLocale::pmDesignator()});
}

QString ClockFormat::format(const QTime &time) const
{
    const int hour = time.hour();
    const int shownHour = m_twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    QString text;
    text.reserve(9 + qMax(m_am.size(), m_pm.size()));
    if (m_leadingZero || shownHour >= 10)
        appendTwoDigits(text, shownHour);
    else
        text += QChar(char16_t(u'0' + shownHour));
    text += m_separator;
    appendTwoDigits(text, time.minute());
    text += m_separator;
    appendTwoDigits(text, time.second());
    if (m_twelveHours)
        text += u' ' + (hour < 12 ? m_am : m_pm);
    return text;
}
