/*
 * Checks that ClockFormat turns a QTime into text by a locale's time items: first from items built
 * by hand, then from real system locales. The items helper builds a ClockFormat::Items from C
 * strings, and rules() hands each row's items and time straight to ClockFormat(items).format.
 * generatedLocales() switches the whole process locale through useLocale, which may build a
 * missing locale with localedef, and then reads ClockFormat::fromSystemLocale. cleanup() puts
 * LOCPATH and the locale back after every row, so one row's locale never reaches the next.
 */
#include "platform/locale/clockformat.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <clocale>

// Registered so that a QTest data column can hold the Items value.
Q_DECLARE_METATYPE(ClockFormat::Items)

namespace {

// The parameters come as time format, AM, PM, 12-hour format, but the braces fill Items as time
// format, 12-hour format, AM, PM. The defaults let a row name only the items it changes.
ClockFormat::Items items(const char *timeFormat, const char *am = "AM", const char *pm = "PM",
                         const char *twelveHourFormat = "%I:%M:%S %p")
{
    // A null pointer becomes nullopt, an unreadable item, while "" stays a present but empty
    // string; the "empty designator keeps the space" and "unreadable designators" rows rely on
    // this difference.
    const auto readable = [](const char *item) -> std::optional<QString> {
        return item ? std::optional<QString>(QString::fromUtf8(item)) : std::nullopt;
    };
    return {readable(timeFormat), readable(twelveHourFormat), readable(am), readable(pm)};
}

// Switches the process locale; a locale the system lacks is generated once with
// localedef into a folder of the build tree and read from there through LOCPATH.
bool useLocale(const QByteArray &name)
{
    // Without LOCPATH the first setlocale looks only at the system's own locales, so a locale the
    // system has is used as it is and nothing is built.
    qunsetenv("LOCPATH");
    if (std::setlocale(LC_ALL, name.constData()))
        return true;
    // Generated locales sit in a "locales" folder beside the test binary, so later runs find them
    // without building again.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/locales");
    const QString target = folder + u'/' + QString::fromLatin1(name);
    if (!QFileInfo::exists(target)) {
        // "fr_FR.UTF-8" splits at the dot into the source "fr_FR" for -i and the charset "UTF-8"
        // for -f.
        const qsizetype dot = name.indexOf('.');
        const QString source = QString::fromLatin1(name.left(dot));
        const QString charset = QString::fromLatin1(name.mid(dot + 1));
        // localedef writes into a ".part" folder that is renamed only afterwards, so the target
        // name exists only once a build has been moved into place. A leftover .part folder is
        // removed first. The exit code of localedef is not read, and the rename fails when no
        // folder was left behind.
        const QString building = target + QStringLiteral(".part");
        QDir(building).removeRecursively();
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), source, QStringLiteral("-f"), charset, building});
        if (!QDir().rename(building, target))
            return false;
    }
    // LOCPATH makes the C library look in the generated folder during the second setlocale.
    qputenv("LOCPATH", QFile::encodeName(folder));
    return std::setlocale(LC_ALL, name.constData()) != nullptr;
}

} // namespace

class TestClockFormat : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void rules_data();
    void rules();
    void generatedLocales_data();
    void generatedLocales();
};

// Runs after every row of every test function and returns to LOCPATH unset and C.UTF-8.
void TestClockFormat::cleanup()
{
    qunsetenv("LOCPATH");
    std::setlocale(LC_ALL, "C.UTF-8");
}

void TestClockFormat::rules_data()
{
    QTest::addColumn<ClockFormat::Items>("items");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");

    const QTime evening(21, 5, 7);
    const QTime morning(9, 5, 7);
    const QTime midnight(0, 0, 0);
    const QTime noon(12, 0, 0);

    // Each row gives items, a time and the exact text expected from format().
    QTest::newRow("24 hours, leading zero") << items("%H:%M:%S") << evening << "21:05:07";
    QTest::newRow("24 hours, leading zero, morning") << items("%H:%M:%S") << morning << "09:05:07";
    QTest::newRow("24 hours, no leading zero") << items("%k:%M:%S") << morning << "9:05:07";
    QTest::newRow("24 hours at midnight") << items("%H:%M:%S") << midnight << "00:00:00";
    QTest::newRow("%T") << items("%T") << morning << "09:05:07";
    QTest::newRow("%R still shows the seconds") << items("%R") << morning << "09:05:07";
    QTest::newRow("milliseconds dropped") << items("%T") << QTime(21, 5, 7, 999) << "21:05:07";
    // A separator is kept only when it is one character, neither a letter nor an ideograph, and
    // the same before the minutes and before the seconds, as "." and " " are here. The rows from
    // here on show each case that falls back to a colon.
    QTest::newRow("one-character separator") << items("%H.%M.%S") << morning << "09.05.07";
    QTest::newRow("letter after the hour gives a colon")
        << items("%Hh%Mm%Ss") << morning << "09:05:07";
    QTest::newRow("ideograph after the hour gives a colon")
        << items("%H時%M分%S秒") << morning << "09:05:07";
    QTest::newRow("same ideograph twice gives a colon")
        << items("%H時%M時%S") << morning << "09:05:07";
    QTest::newRow("blank separator") << items("%H %M %S") << morning << "09 05 07";
    QTest::newRow("other separator before the seconds gives a colon")
        << items("%H.%M:%S") << morning << "09:05:07";
    QTest::newRow("no seconds field gives a colon") << items("%H.%M") << morning << "09:05:07";
    QTest::newRow("longer separator gives a colon") << items("%H h %M") << morning << "09:05:07";
    QTest::newRow("no separator gives a colon") << items("%H%M%S") << morning << "09:05:07";
    // The glibc flags decide the padding: "%-H" drops the zero and "%0k" adds it. The O modifier
    // changes nothing, and the digits stay 0 to 9.
    QTest::newRow("glibc no-padding flag") << items("%-H:%M:%S") << morning << "9:05:07";
    QTest::newRow("glibc zero flag") << items("%0k:%M:%S") << morning << "09:05:07";
    QTest::newRow("alternative digits modifier") << items("%OH:%OM:%OS") << morning << "09:05:07";

    // In 12-hour form, hour 0 and hour 12 both show as 12. The designator always follows the time
    // after a space, even when the format puts %p first.
    QTest::newRow("12 hours, evening") << items("%I:%M:%S %p") << evening << "09:05:07 PM";
    QTest::newRow("12 hours, no leading zero") << items("%l:%M:%S %p") << evening << "9:05:07 PM";
    QTest::newRow("12 hours, half past midnight")
        << items("%l:%M:%S %p") << QTime(0, 30, 15) << "12:30:15 AM";
    QTest::newRow("12 hours, midnight") << items("%I:%M:%S %p") << midnight << "12:00:00 AM";
    QTest::newRow("12 hours, noon") << items("%I:%M:%S %p") << noon << "12:00:00 PM";
    QTest::newRow("12 hours, last second of the morning")
        << items("%I:%M:%S %p") << QTime(11, 59, 59) << "11:59:59 AM";
    QTest::newRow("12 hours, 1 pm") << items("%I:%M:%S %p") << QTime(13, 0, 0) << "01:00:00 PM";
    QTest::newRow("designator is not where the format puts it")
        << items("%p %I:%M:%S") << evening << "09:05:07 PM";
    // %r takes the locale's 12-hour format. When that format is empty or uses 24-hour conversions,
    // the result still has the "09:05:07 PM" shape.
    QTest::newRow("%r from the locale's 12-hour format")
        << items("%r", "AM", "PM", "%l.%M.%S %p") << evening << "9.05.07 PM";
    QTest::newRow("%r with 24-hour conversions is still 12 hours")
        << items("%r", "AM", "PM", "%H:%M:%S") << evening << "09:05:07 PM";
    QTest::newRow("%r without a 12-hour format of the locale")
        << items("%r", "AM", "PM", "") << evening << "09:05:07 PM";
    QTest::newRow("empty designator keeps the space")
        << items("%I:%M:%S %p", "", "") << midnight << "12:00:00 ";
    // Unreadable designators give lowercase "am"/"pm". An unreadable time format, or one with no
    // hour field, gives 12 hours with no leading zero and colons: 09:05:07 becomes "9:05:07 AM".
    QTest::newRow("unreadable designators")
        << items("%I:%M:%S %p", nullptr, nullptr) << noon << "12:00:00 pm";
    QTest::newRow("unreadable format: no zero, colon, 12 hours")
        << items(nullptr) << morning << "9:05:07 AM";
    QTest::newRow("format without hours counts as unreadable")
        << items("%M:%S") << evening << "9:05:07 PM";
    QTest::newRow("nothing readable")
        << items(nullptr, nullptr, nullptr, nullptr) << evening << "9:05:07 pm";
}

void TestClockFormat::rules()
{
    QFETCH(ClockFormat::Items, items);
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    QCOMPARE(ClockFormat(items).format(time), shown);
}

void TestClockFormat::generatedLocales_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");

    // Real locales: fi_FI keeps its point, while the hour ideographs or words of ja_JP, zh_CN and
    // ko_KR turn into colons.
    const QTime evening(22, 32, 8);
    const QTime morning(9, 5, 7);
    QTest::newRow("fr_FR evening") << QByteArray("fr_FR.UTF-8") << evening << "22:32:08";
    QTest::newRow("fr_FR morning") << QByteArray("fr_FR.UTF-8") << morning << "09:05:07";
    QTest::newRow("en_US evening") << QByteArray("en_US.UTF-8") << evening << "10:32:08 PM";
    QTest::newRow("en_US midnight")
        << QByteArray("en_US.UTF-8") << QTime(0, 30, 15) << "12:30:15 AM";
    QTest::newRow("en_US noon") << QByteArray("en_US.UTF-8") << QTime(12, 0, 0) << "12:00:00 PM";
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << morning << "09:05:07";
    QTest::newRow("fi_FI keeps its point") << QByteArray("fi_FI.UTF-8") << evening << "22.32.08";
    QTest::newRow("ja_JP hour ideograph") << QByteArray("ja_JP.UTF-8") << evening << "22:32:08";
    QTest::newRow("zh_CN hour ideograph") << QByteArray("zh_CN.UTF-8") << evening << "22:32:08";
    QTest::newRow("ko_KR hour word and blank")
        << QByteArray("ko_KR.UTF-8") << evening << "22:32:08";
    QTest::newRow("C") << QByteArray("C.UTF-8") << morning << "09:05:07";
}

void TestClockFormat::generatedLocales()
{
    QFETCH(QByteArray, locale);
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    // A locale that cannot be made fails the row with a hint about localedef instead of being
    // skipped.
    QVERIFY2(useLocale(locale),
             qPrintable(QStringLiteral("locale %1 could not be made: is localedef there?")
                            .arg(QLatin1String(locale))));
    QCOMPARE(ClockFormat::fromSystemLocale().format(time), shown);
}

QTEST_GUILESS_MAIN(TestClockFormat)
#include "tst_clockformat.moc"
