#include "platform/profile/inifile.h"
#include "support/damagedsettingsfiles.h"
#include "support/filebytes.h"
#include "support/memoryusage.h"
#include "support/otheruser.h"
#include "support/programfacts.h"
#include "support/programtest.h"
#include "support/programwindows.h"
#include "support/x11probe.h"
#include "support/xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = ProgramWindows::Patience;
const QByteArray VersionOnly = DamagedSettingsFiles::VersionSection;

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

// The built program started on a settings file that is damaged, enormous, unreadable or
// not a file at all: each start opens the window, with the defaults or after the error
// message, and a file that was good is never lost.
class TestDamagedSettings : public ProgramTest
{
    Q_OBJECT

private slots:
    void damagedFilesStartWithWhatTheyStillHold_data();
    void damagedFilesStartWithWhatTheyStillHold();
    void enormousFileStartsInBoundedMemory();
    void unusablePlacesAreReportedBeforeTheWindow_data();
    void unusablePlacesAreReportedBeforeTheWindow();
    void symbolicLinksAreWrittenThrough_data();
    void symbolicLinksAreWrittenThrough();
    void goodFileSurvivesAFailingSave();
    void killedSavesLeaveTheFileWholeAndNoDebris();
    void startClearsOnlyLeftoversOfItsOwnFile_data();
    void startClearsOnlyLeftoversOfItsOwnFile();

private:
    QString stored(const QByteArray &section, const QByteArray &key) const;
    QStringList folderEntries() const;
    // Starts the program, as the user "nobody" when asked and this test runs as root,
    // since permissions do not stop root. The folder is then that user's own, with that
    // mode: the program keeps its file beside itself.
    bool start(bool unprivileged = false, mode_t folderMode = 0755);
    X11Probe::Window waitForMainWindow() { return ProgramWindows::waitForMain(); }
    quint32 waitForWindow(const QString &caption, quint32 besides = 0)
    {
        return ProgramWindows::waitFor(caption, besides);
    }
    // The error message before the main window: answered, and the window shows.
    bool answerReportBeforeTheWindow();
    bool confirmClose(const X11Probe::Window &main) { return ProgramWindows::confirmClose(main); }
    bool endWithoutSaving();
};

QString TestDamagedSettings::stored(const QByteArray &section, const QByteArray &key) const
{
    return QString::fromLatin1(IniFile(settingsPath()).readString(section, key, "<absent>"));
}

QStringList TestDamagedSettings::folderEntries() const
{
    return QDir(m_dir->path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool TestDamagedSettings::start(bool unprivileged, mode_t folderMode)
{
    const QString program = installedCopy();
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (unprivileged && ::geteuid() == 0) {
        if (!OtherUser::available() || !OtherUser::own(m_dir->path()) ||
            !setMode(m_dir->path(), folderMode))
            return false;
        OtherUser::start(m_program, program);
    } else {
        m_program.start(program, QStringList());
    }
    return m_program.waitForStarted();
}

bool TestDamagedSettings::answerReportBeforeTheWindow()
{
    // The report carries the program's title; the main window is built but not shown yet.
    const quint32 report = waitForWindow(QStringLiteral("Morphocalcule"));
    if (!report ||
        X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name).value(0).mapped)
        return false;
    return XDoTool::pressKeys(report, QStringLiteral("Return")) && waitForMainWindow().id != 0;
}

bool TestDamagedSettings::endWithoutSaving()
{
    return m_program.endsOnSignal(SIGTERM);
}

void TestDamagedSettings::damagedFilesStartWithWhatTheyStillHold_data()
{
    DamagedSettingsFiles::addRows();
}

void TestDamagedSettings::damagedFilesStartWithWhatTheyStillHold()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, added);
    QVERIFY(FileBytes::write(settingsPath(), contents));
    QVERIFY(start());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    // The load stamped the version after the old bytes, which stay as they were.
    QVERIFY(DamagedSettingsFiles::stampedAfter(FileBytes::read(settingsPath()), contents, added));

    QVERIFY(confirmClose(main));
    QVERIFY(m_program.endsWithCodeZero());
    // The switch is saved as read: off where the file says so, else on, the default. A
    // value that was no number is replaced; otherwise the old bytes stay as they were.
    const bool off = status == "0";
    if (off || status.isEmpty())
        QVERIFY(FileBytes::read(settingsPath()).startsWith(contents));
    QCOMPARE(stored("Morphocalcule", "version"), QStringLiteral("1.1"));
    QCOMPARE(stored("Informations", "status"), off ? u"0"_s : u"1"_s);
    const QSize screen = X11Probe::screenSize();
    QCOMPARE(stored("Position", "x"),
             QString::number((screen.width() - ProgramFacts::MainWindowSize.width()) / 2));
    QCOMPARE(stored("Position", "y"),
             QString::number((screen.height() - ProgramFacts::MainWindowSize.height()) / 2));
}

void TestDamagedSettings::enormousFileStartsInBoundedMemory()
{
    // What a start costs with a small file, to compare with.
    QVERIFY(FileBytes::write(settingsPath(), VersionOnly));
    QVERIFY(start());
    QVERIFY(waitForMainWindow().id);
    const std::optional<qint64> usual = MemoryUsage::peakResident(m_program.processId());
    QVERIFY(endWithoutSaving());

    // 100 MB of zeros, made sparse at once, with a switch at the very end to be found.
    constexpr qint64 Size = qint64(100) << 20;
    const QByteArray end = "\n[Informations]\nstatus=0\n";
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.resize(Size));
        QVERIFY(file.seek(Size));
        QCOMPARE(file.write(end), end.size());
    }
    QVERIFY(start());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    const std::optional<qint64> enormous = MemoryUsage::peakResident(m_program.processId());
    QVERIFY(usual && enormous);
    QVERIFY2(
        *enormous - *usual < 32 << 20,
        qPrintable(QStringLiteral("the start took %1 MB more").arg((*enormous - *usual) >> 20)));

    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), Size + end.size() + 1 + VersionOnly.size());
    QVERIFY(file.seek(Size));
    QCOMPARE(file.readAll(), end + "\n" + VersionOnly);
    QVERIFY(file.seek(Size / 2));
    QCOMPARE(file.read(4096), QByteArray(4096, '\0'));

    // The switch at the end was read: the close saves it as it was.
    QVERIFY(confirmClose(main));
    QVERIFY(m_program.endsWithCodeZero());
    QCOMPARE(stored("Informations", "status"), QStringLiteral("0"));
}

void TestDamagedSettings::unusablePlacesAreReportedBeforeTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("unreadable (mode 000)") << "unreadable";
    QTest::newRow("a pipe in its place") << "pipe";
    QTest::newRow("a link into a missing folder") << "lost link";
    QTest::newRow("a link to itself") << "loop";
}

void TestDamagedSettings::unusablePlacesAreReportedBeforeTheWindow()
{
    QFETCH(QString, kind);
    const QString path = settingsPath();
    const QByteArray good = VersionOnly + "\n[Informations]\nstatus=0\n";
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "unreadable") {
        QVERIFY(FileBytes::write(path, good));
        QVERIFY(setMode(path, 0));
    } else if (kind == "pipe") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (kind == "lost link") {
        QVERIFY(QFile::link(QStringLiteral("nowhere/morphocalcule.INI"), path));
    } else {
        QVERIFY(QFile::link(QStringLiteral("morphocalcule.INI"), path));
    }
    const mode_t before = modeOf(path);
    if (!start(kind == "unreadable"))
        QSKIP("running as root without a user \"nobody\" to be refused the file");

    // "Ne peut écrire dans" the file, then the window with the switch as designed.
    QVERIFY(answerReportBeforeTheWindow());
    // Nothing took the place's place, and nothing was made beside it.
    QCOMPARE(modeOf(path), before);
    QCOMPARE(folderEntries(), (QStringList{"morphocalcule", "morphocalcule.INI"}));
    if (kind == "unreadable") {
        QVERIFY(setMode(path, 0644));
        QCOMPARE(FileBytes::read(path), good);
    }
    QVERIFY(endWithoutSaving());
}

void TestDamagedSettings::symbolicLinksAreWrittenThrough_data()
{
    QTest::addColumn<QByteArray>("target"); // the file the link names, empty when missing
    QTest::addColumn<QString>("status");
    QTest::newRow("link to a good file") << QByteArray("[Informations]\nstatus=0\n") << "0";
    QTest::newRow("dangling link") << QByteArray() << "1";
}

void TestDamagedSettings::symbolicLinksAreWrittenThrough()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, status);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    const QString real = m_dir->filePath(QStringLiteral("shared/settings.ini"));
    if (!target.isEmpty())
        QVERIFY(FileBytes::write(real, target));
    QVERIFY(QFile::link(QStringLiteral("shared/settings.ini"), settingsPath()));

    QVERIFY(start());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    QVERIFY(QFileInfo(settingsPath()).isSymLink());
    QCOMPARE(FileBytes::read(real), target.isEmpty() ? VersionOnly : target + "\n" + VersionOnly);

    QVERIFY(confirmClose(main));
    QVERIFY(m_program.endsWithCodeZero());
    QVERIFY(QFileInfo(settingsPath()).isSymLink());
    QVERIFY(FileBytes::read(real).startsWith(target));
    QCOMPARE(stored("Informations", "status"), status);
    QVERIFY(stored("Position", "x") != QStringLiteral("<absent>"));
}

void TestDamagedSettings::goodFileSurvivesAFailingSave()
{
    const QByteArray good = "; mes réglages\n" + VersionOnly + "\n[Informations]\nstatus=0\n" +
                            "\n[Position]\nx=3\ny=4\n";
    QVERIFY(FileBytes::write(settingsPath(), good));
    // The program's user may write the file, not make new files beside it: a read-only
    // folder of the user's own.
    if (::geteuid() == 0)
        QVERIFY(OtherUser::own(settingsPath()));
    if (!start(true, 0555))
        QSKIP("running as root without a user \"nobody\" to be refused the file");
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    QCOMPARE(FileBytes::read(settingsPath()), good);

    // Then the file is made read-only: the save fails and the window stays.
    QVERIFY(setMode(settingsPath(), 0444));
    QVERIFY(confirmClose(main));
    const quint32 report = waitForWindow(QStringLiteral("Morphocalcule"), main.id);
    QVERIFY(report);
    QVERIFY(XDoTool::pressKeys(report, QStringLiteral("Return")));
    QTRY_VERIFY(XDoTool::shownWindows(QStringLiteral("Morphocalcule")) == QList<quint32>{main.id});
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(FileBytes::read(settingsPath()), good);
    QVERIFY(endWithoutSaving());
    QCOMPARE(FileBytes::read(settingsPath()), good);
}

// A large file makes each save long enough to be cut; the kills land at random moments
// of the close's five writes, whose length the first, uninterrupted close gives.
void TestDamagedSettings::killedSavesLeaveTheFileWholeAndNoDebris()
{
    QByteArray large;
    for (int line = 0; large.size() < (8 << 20); ++line)
        large += "; commentaire " + QByteArray::number(line) + '\n';
    const QByteArray good = large + "[Informations]\nstatus=0\n";
    QVERIFY(FileBytes::write(settingsPath(), good));
    const auto isWhole = [&] {
        const QByteArray now = FileBytes::read(settingsPath());
        return now.startsWith(good) && now.endsWith('\n') &&
               stored("Morphocalcule", "version") == QStringLiteral("1.1") &&
               stored("Informations", "status") == QStringLiteral("0");
    };

    QVERIFY(start());
    X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    QElapsedTimer closing;
    closing.start();
    QVERIFY(confirmClose(main));
    QVERIFY(m_program.waitForFinished(Patience));
    const qint64 saveTime = qMax<qint64>(closing.elapsed(), 50);

    QRandomGenerator generator(1793);
    for (int round = 0; round < 12; ++round) {
        QVERIFY(start());
        main = waitForMainWindow();
        QVERIFY(main.id);
        QVERIFY(confirmClose(main));
        QTest::qWait(int(generator.bounded(saveTime)));
        // The program may have ended already: no pid then, and kill(0) would hit this test.
        if (const qint64 pid = m_program.processId(); pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        QVERIFY(m_program.state() == QProcess::NotRunning || m_program.waitForFinished(Patience));
        QVERIFY2(isWhole(), qPrintable(QStringLiteral("after the kill of round %1").arg(round)));
    }

    QVERIFY(start());
    main = waitForMainWindow();
    QVERIFY(main.id);
    QVERIFY(confirmClose(main));
    QVERIFY(m_program.endsWithCodeZero());
    QVERIFY(isWhole());
    QVERIFY(stored("Position", "x") != QStringLiteral("<absent>"));
    QCOMPARE(folderEntries(), (QStringList{"morphocalcule", "morphocalcule.INI"}));
}

void TestDamagedSettings::startClearsOnlyLeftoversOfItsOwnFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("a leftover of this file") << ".morphocalcule.INI.1z141z3" << true;
    QTest::newRow("another leftover of this file") << ".morphocalcule.INI.0" << true;
    QTest::newRow("another program's leftover") << ".autre.INI.abc" << false;
    QTest::newRow("a name beyond the pattern") << ".morphocalcule.INI.12345678" << false;
    QTest::newRow("upper-case letters") << ".morphocalcule.INI.ABC" << false;
    QTest::newRow("the user's backup") << "morphocalcule.INI.bak" << false;
    QTest::newRow("a folder of the pattern") << ".morphocalcule.INI.d1r" << false;
}

void TestDamagedSettings::startClearsOnlyLeftoversOfItsOwnFile()
{
    QFETCH(QString, name);
    QFETCH(bool, cleared);
    const QString path = m_dir->filePath(name);
    if (name.endsWith(u"d1r"))
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(FileBytes::write(path, "[Informations]\nstatus=0\n"));
    QVERIFY(start());
    QVERIFY(waitForMainWindow().id);
    QCOMPARE(QFileInfo::exists(path), !cleared);
    QCOMPARE(stored("Informations", "status"), QStringLiteral("<absent>"));
    QVERIFY(endWithoutSaving());
}

QTEST_MAIN(TestDamagedSettings)
#include "tst_damagedsettings.moc"
