/*
 * Tests the settings store. It checks the pure rules first: the settings path derived from an
 * executable path, and reading integers and yes/no values. Then it loads and saves the program's
 * own file, which sits beside this test's executable. It also checks the error message raised when
 * writing fails. Every test starts and ends with that program file removed, and gets a fresh
 * temporary directory for files made per row. Files are written and read back as raw bytes through
 * FileBytes, so the exact layout of a saved file can be compared.
 */
#include "core/error.h"
#include "settings/settings.h"
#include "support/filebytes.h"
#include "support/programfacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program's settings file is the one beside this test's executable.
void removeProgramFile()
{
    // The path may be left as a file or as a directory (failedWriteRaisesWithTheFullPath makes it
    // one), so both removals are tried; the one that does not apply does nothing.
    const QString path = Settings::path();
    QFile::remove(path);
    QDir(path).removeRecursively();
}

// Runs the action and returns the message of any Error it throws. When nothing is thrown, a
// placeholder is returned, so a QCOMPARE fails with a readable value. Exceptions of other types
// are not caught here.
QString raisedMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathRule_data();
    void pathRule();
    void programFileIsBesideTheExecutable();
    void integerRule_data();
    void integerRule();
    void yesNoRule_data();
    void yesNoRule();

    void firstLoadCreatesTheFileWithTheVersionOnly();
    void loadReadsSwitchAndPosition();
    void saveWritesThreeSections();
    void saveRewritesPositionAndKeepsEverythingElse();
    void failedWriteRaisesWithTheFullPath();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Removing the file before each test lets firstLoadCreatesTheFileWithTheVersionOnly see a real
    // first load.
    removeProgramFile();
}

void TestSettings::cleanup()
{
    removeProgramFile();
    m_dir.reset();
}

void TestSettings::pathRule_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("settings");
    // The rows show the rule: whatever follows the last dot of the final name is replaced by
    // "INI", or ".INI" is appended when there is no dot. Dots in folder names do not count, and
    // both backslash and slash separate folders.
    QTest::newRow("extension") << "C:\\APPS\\CALC.EXE"
                               << "C:\\APPS\\CALC.INI";
    QTest::newRow("no extension") << "C:\\APPS\\CALC"
                                  << "C:\\APPS\\CALC.INI";
    QTest::newRow("dot in a folder name") << "C:\\MY.APPS\\CALC"
                                          << "C:\\MY.APPS\\CALC.INI";
    QTest::newRow("two dots") << "C:\\APPS\\CALC.V2.EXE"
                              << "C:\\APPS\\CALC.V2.INI";
    QTest::newRow("final dot") << "C:\\APPS\\CALC."
                               << "C:\\APPS\\CALC.INI";
    QTest::newRow("drive only") << "C:CALC"
                                << "C:CALC.INI";
    QTest::newRow("bare name") << "CALC"
                               << "CALC.INI";
    QTest::newRow("POSIX, dot in a folder name") << "/opt/my.apps/calc"
                                                 << "/opt/my.apps/calc.INI";
    QTest::newRow("POSIX, no extension") << "/usr/bin/morphocalcule"
                                         << "/usr/bin/morphocalcule.INI";
    QTest::newRow("POSIX, extension") << "/opt/calc.bin"
                                      << "/opt/calc.INI";
    QTest::newRow("POSIX, relative") << "./a.b/c"
                                     << "./a.b/c.INI";
    QTest::newRow("POSIX, final dot") << "/opt/calc."
                                      << "/opt/calc.INI";
    // A leading dot in the final name is treated as the start of the extension, so the whole name
    // before "INI" is lost.
    QTest::newRow("POSIX, hidden name") << "/home/u/.calc"
                                        << "/home/u/.INI";
    QTest::newRow("POSIX, accented folder") << "/opt/été.v2/calcul"
                                            << "/opt/été.v2/calcul.INI";
}

void TestSettings::pathRule()
{
    QFETCH(QString, executable);
    QFETCH(QString, settings);
    QCOMPARE(Settings::pathFor(executable), settings);
}

void TestSettings::programFileIsBesideTheExecutable()
{
    // The file is named after this test's executable, tst_settings, in the executable's folder.
    QCOMPARE(Settings::path(), QCoreApplication::applicationDirPath() + "/tst_settings.INI");
}

void TestSettings::integerRule_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("value");

    const auto readable = [](const char *text, int value) {
        QTest::addRow("\"%s\"", text) << QByteArray(text) << true << value;
    };
    const auto unreadable = [](const char *text) {
        QTest::addRow("\"%s\" unreadable", text) << QByteArray(text) << false << 0;
    };
    // Decimal values must fit in 32 bits. Leading zeros, a single + or - sign and leading spaces
    // are accepted.
    readable("0", 0);
    readable("1", 1);
    readable("5", 5);
    readable("7", 7);
    readable("-1", -1);
    readable("+5", 5);
    readable("00012", 12);
    readable("2147483647", 2147483647);
    readable("-2147483648", -2147483647 - 1);
    readable("000000000002147483647", 2147483647);
    readable("  42", 42);
    // Hexadecimal after "$" allows up to 8 significant digits. The 32-bit value is taken as two's
    // complement, so $80000000 gives -2147483648 and $FFFFFFFF gives -1, while leading zeros do
    // not count toward the limit.
    readable("$A", 10);
    readable("$a", 10);
    readable("$0", 0);
    readable("$abcDEF", 0xABCDEF);
    readable("$7FFFFFFF", 2147483647);
    readable("$80000000", -2147483647 - 1);
    readable("$FFFFFFFF", -1);
    readable("$000000001", 1);
    readable(" $10", 16);
    // "0x" or "0X" reads hexadecimal by the same 32-bit rule; unlike "$", it is rejected after
    // leading spaces.
    readable("0x10", 16);
    readable("0X1f", 31);
    readable("0x0", 0);
    readable("0xFFFFFFFF", -1);
    // Trailing blanks, tabs, fractions, exponents, signs before hexadecimal, out-of-range values
    // and any other leftover character all make the text unreadable.
    unreadable("");
    unreadable(" ");
    unreadable("abc");
    unreadable("12px");
    unreadable("42 ");
    unreadable("4 2");
    unreadable("1.5");
    unreadable("1e3");
    unreadable("\t5");
    unreadable("+");
    unreadable("-");
    unreadable("+-1");
    // A value just past the 32-bit range is rejected, not clamped.
    unreadable("2147483648");
    unreadable("+2147483648");
    unreadable("-2147483649");
    unreadable("99999999999999999999");
    unreadable("$");
    unreadable("$100000000");
    unreadable("$G");
    unreadable("$1 ");
    unreadable("-$10");
    unreadable("+$10");
    unreadable("$-1");
    unreadable("0x");
    unreadable("0X");
    unreadable("-0x10");
    unreadable(" 0x10");
    unreadable("0x-1");
    unreadable("0x 1");
    unreadable("0x100000000");
    unreadable("0x$1");
    unreadable("0b1");
}

void TestSettings::integerRule()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(int, value);
    // An unreadable text gives an empty optional, never a partial value.
    const std::optional<qint32> parsed = Settings::parseInteger(text);
    QCOMPARE(parsed.has_value(), readable);
    if (readable)
        QCOMPARE(*parsed, value);

    // Through the file (quoted, so that blanks stay), an unreadable text gives the
    // caller's default.
    const QString path = m_dir->filePath("rule.ini");
    // Writes the text in double quotes so that leading and trailing blanks survive the file
    // reading. -77 is a default that no readable row uses, so it shows when the default was taken.
    QVERIFY(FileBytes::write(path, "[Position]\nx=\"" + text + "\"\n"));
    QCOMPARE(Settings(path).readInteger("Position", "x", -77), readable ? value : -77);
}

void TestSettings::yesNoRule_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    const auto row = [](const char *name, const char *status, bool defaultValue, bool expected) {
        QTest::newRow(name) << QByteArray("[Informations]\nstatus=") + status + "\n"
                            << defaultValue << expected;
    };
    // The rows show that any readable non-zero integer is yes and zero is no. Quotes are removed,
    // and unreadable or empty values give the default.
    row("0 is no", "0", true, false);
    row("1 is yes", "1", false, true);
    row("5 is yes", "5", false, true);
    row("7 is yes", "7", false, true);
    row("-1 is yes", "-1", false, true);
    row("$A is yes", "$A", false, true);
    row("0x10 is yes", "0x10", false, true);
    row("0X1f is yes", "0X1f", false, true);
    row("0x0 is no", "0x0", true, false);
    row("$0 is no", "$0", true, false);
    row("quoted 0 is no", "\"0\"", true, false);
    row("unreadable gives the default yes", "abc", true, true);
    row("unreadable gives the default no", "abc", false, false);
    row("empty gives the default", "", true, true);
    // Section and key names are matched without regard to case.
    QTest::newRow("other case") << QByteArray("[INFORMATIONS]\nSTATUS=0\n") << true << false;
    QTest::newRow("missing key gives the default")
        << QByteArray("[Informations]\n") << true << true;
    QTest::newRow("missing section gives the default") << QByteArray("") << false << false;
}

void TestSettings::yesNoRule()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    const QString path = m_dir->filePath("rule.ini");
    QVERIFY(FileBytes::write(path, file));
    QCOMPARE(Settings(path).readBool("Informations", "status", defaultValue), expected);
}

void TestSettings::firstLoadCreatesTheFileWithTheVersionOnly()
{
    // With no file present, load writes only the version section and returns informations as true
    // and the position (0, 0).
    const Settings::Stored stored = Settings::load();
    QCOMPARE(FileBytes::read(Settings::path()), QByteArray(ProgramFacts::VersionSection));
    QVERIFY(stored.informations);
    QCOMPARE(stored.position, QPoint(0, 0));
}

void TestSettings::loadReadsSwitchAndPosition()
{
    // Uses mixed case, a single-quoted 0 and $FFFFFFFF, which reads as -1 for x. The existing
    // bytes are kept, and a blank line and the version section are appended after them.
    const QByteArray before = "[INFORMATIONS]\nStatus='0'\n[position]\nY=-20\nX=$FFFFFFFF\n";
    QVERIFY(FileBytes::write(Settings::path(), before));
    const Settings::Stored stored = Settings::load();
    QVERIFY(!stored.informations);
    QCOMPARE(stored.position, QPoint(-1, -20));
    QCOMPARE(FileBytes::read(Settings::path()), before + "\n" + ProgramFacts::VersionSection);
}

void TestSettings::saveWritesThreeSections()
{
    Settings::load();
    Settings::save({false, QPoint(-5, 300)});
    // Save writes the version, then Informations, then Position, with a blank line between
    // sections and x before y.
    QCOMPARE(FileBytes::read(Settings::path()), QByteArray("[Morphocalcule]\nversion=1.1\n"
                                                           "\n[Informations]\nstatus=0\n"
                                                           "\n[Position]\nx=-5\ny=300\n"));
    // The extreme 32-bit values are written back in plain decimal.
    Settings::save({true, QPoint(2147483647, -2147483647 - 1)});
    QCOMPARE(FileBytes::read(Settings::path()),
             QByteArray("[Morphocalcule]\nversion=1.1\n"
                        "\n[Informations]\nstatus=1\n"
                        "\n[Position]\nx=2147483647\ny=-2147483648\n"));
}

void TestSettings::saveRewritesPositionAndKeepsEverythingElse()
{
    // Starts from a file with a comment, extra keys, another section and raw single bytes such as
    // \xE9, which must all come back unchanged.
    QVERIFY(FileBytes::write(Settings::path(), "; réglages\n"
                                               "[Morphocalcule]\nversion=1.0\nauteur=\xE9quipe\n"
                                               "\n[Position]\ny=7\nw=300\nx=5\n"
                                               "\n[Informations]\nstatus=0\nbulles=oui\n"
                                               "\n[Autre]\ncl\xE9=\"valeur\"\n"));
    Settings::save({true, QPoint(10, 20)});
    // The version value becomes 1.1 in place, status is replaced in place, and Position is moved
    // to the end holding only x and y, so its w key is gone.
    QCOMPARE(FileBytes::read(Settings::path()),
             QByteArray("; réglages\n"
                        "[Morphocalcule]\nversion=1.1\nauteur=\xE9quipe\n"
                        "\n[Informations]\nstatus=1\nbulles=oui\n"
                        "\n[Autre]\ncl\xE9=\"valeur\"\n"
                        "\n[Position]\nx=10\ny=20\n"));
}

void TestSettings::failedWriteRaisesWithTheFullPath()
{
    // Turning the program's settings path into a directory makes every write to it fail.
    QVERIFY(QDir().mkpath(Settings::path()));
    const QString expected = QStringLiteral("Ne peut écrire dans %1").arg(Settings::path());
    // The message carries the absolute path, not only the file name.
    QVERIFY(Settings::path().startsWith(u'/'));
    // Load and save both raise the same message when the write fails.
    QCOMPARE(raisedMessage([] { Settings::load(); }), expected);
    QCOMPARE(raisedMessage([] { Settings::save({true, QPoint()}); }), expected);

    // A separate store on a path that is also a directory: each writing method raises with that
    // store's own file name.
    Settings settings(m_dir->filePath("folder.ini"));
    QVERIFY(QDir().mkdir(settings.fileName()));
    const QString message = QStringLiteral("Ne peut écrire dans %1").arg(settings.fileName());
    QCOMPARE(raisedMessage([&] { settings.writeInteger("A", "x", 1); }), message);
    QCOMPARE(raisedMessage([&] { settings.writeBool("A", "x", true); }), message);
    QCOMPARE(raisedMessage([&] { settings.eraseSection("A"); }), message);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
