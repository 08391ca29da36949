/*
 * Checks where the program keeps its INI file when an ordinary user starts it. A copy installed
 * under a root-owned prefix writes under the user's configuration folder: HOME/.config, or
 * XDG_CONFIG_HOME when that is absolute. An administrator's file beside it only gives first
 * defaults. Copies in other folders write beside themselves. A read-only folder of the user's own
 * gets a report before the main window. initTestCase installs once into m_prefix, init gives each
 * test a fresh home owned by the other user, and cleanup stops the program, removes any
 * administrator's file and drops that home.
 */
#include "platform/profile/inifile.h"
#include "support/filebytes.h"
#include "support/installtree.h"
#include "support/otheruser.h"
#include "support/programfacts.h"
#include "support/programwindows.h"
#include "support/startedprogram.h"
#include "support/xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

constexpr int Patience = ProgramWindows::Patience;

bool setMode(const QString &path, mode_t mode)
{
    // chmod returns 0 on success; the path is encoded with the filesystem's encoding.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

QString stored(const QString &file, const QByteArray &section, const QByteArray &key)
{
    // "<absent>" comes back when the section or key is missing, so a test can tell a missing key
    // from an empty value.
    return QString::fromLatin1(IniFile(file).readString(section, key, "<absent>"));
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a stray dot file also fails the comparisons;
    // "." and ".." are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

} // namespace

// The program installed in a prefix that root owns, as a system install puts it, and
// started by an ordinary user: its settings go to the user's configuration folder. Other
// copies keep the file beside themselves.
class TestInstalledCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installedCopyKeepsAPerUserFile_data();
    void installedCopyKeepsAPerUserFile();
    void administratorsFileIsReadUntilTheUserHasOne();
    void otherCopiesKeepTheFileBesideThemselves_data();
    void otherCopiesKeepTheFileBesideThemselves();
    void readOnlyFolderOfTheUsersOwnIsReported();

private:
    QString installedProgram() const
    {
        return m_prefix.filePath(QStringLiteral("usr/bin/morphocalcule"));
    }
    QString besideInstalled() const { return installedProgram() + QStringLiteral(".INI"); }
    QString userFile(const QString &configHome = QString()) const;
    // Starts the program as the other user, at home in the test's home folder.
    bool startAsUser(const QString &program, const QString &configHome = QString());
    // Starts, closes with "&Oui" and checks the orderly end.
    bool runAndClose(const QString &program, const QString &configHome = QString());

    // Lives for the whole test case: the install tree is built once, in initTestCase.
    QTemporaryDir m_prefix;
    // Made anew in init, so each test starts from a home with no .config folder.
    std::unique_ptr<QTemporaryDir> m_home;
    StartedProgram m_program;
};

void TestInstalledCopy::initTestCase()
{
    if (!OtherUser::available())
        QSKIP("needs root and a user \"nobody\" to start the program as another user");
    QVERIFY(m_prefix.isValid());
    // mkdtemp makes the folder 0700; the other user needs to traverse it to reach the installed
    // program.
    QVERIFY(setMode(m_prefix.path(), 0755));
    QVERIFY(InstallTree::into(m_prefix.filePath(QStringLiteral("usr"))));
    QVERIFY(QFileInfo(installedProgram()).isExecutable());
}

void TestInstalledCopy::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QVERIFY(setMode(m_home->path(), 0755));
    // The home is opened to 0755, then handed to the other user, who must be able to create
    // .config in it.
    QVERIFY(OtherUser::own(m_home->path()));
}

void TestInstalledCopy::cleanup()
{
    m_program.stop();
    // Without this, a leftover administrator's file would give the defaults of the next test's
    // user.
    QFile::remove(besideInstalled());
    m_home.reset();
}

QString TestInstalledCopy::userFile(const QString &configHome) const
{
    // An empty or relative configHome falls back to ~/.config. For example, "relative/config"
    // gives HOME/.config/morphocalcule/morphocalcule.INI, as the program does when it ignores a
    // relative XDG_CONFIG_HOME.
    const QString home =
        configHome.startsWith(u'/') ? configHome : m_home->filePath(QStringLiteral(".config"));
    return home + QStringLiteral("/morphocalcule/morphocalcule.INI");
}

bool TestInstalledCopy::startAsUser(const QString &program, const QString &configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home->path());
    // Removed first, so a value from the runner's own environment never reaches the program; it is
    // set again only when a case gives one.
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (!configHome.isEmpty())
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // The program's standard error goes to the test's log, where its reports can be read.
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    OtherUser::start(m_program, program, environment);
    return m_program.waitForStarted();
}

bool TestInstalledCopy::runAndClose(const QString &program, const QString &configHome)
{
    if (!startAsUser(program, configHome))
        return false;
    // The main window maps only once a report before it has been answered: none is.
    const X11Probe::Window main = ProgramWindows::waitForMain();
    // A zero id means no main window came; the && chain then stops without trying to close
    // anything.
    return main.id && ProgramWindows::confirmClose(main) && m_program.endsWithCodeZero();
}

void TestInstalledCopy::installedCopyKeepsAPerUserFile_data()
{
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME, unset when empty
    QTest::newRow("~/.config by default") << QString();
    QTest::newRow("a relative XDG_CONFIG_HOME is ignored") << "relative/config";
    QTest::newRow("XDG_CONFIG_HOME") << "/XDG"; // under the home folder, made below
}

void TestInstalledCopy::installedCopyKeepsAPerUserFile()
{
    QFETCH(QString, configHome);
    if (configHome == u"/XDG")
        configHome = m_home->filePath(QStringLiteral("xdg/config"));
    const QString file = userFile(configHome);

    QVERIFY(runAndClose(installedProgram(), configHome));
    QCOMPARE(stored(file, "Morphocalcule", "version"), QStringLiteral("1.1"));
    QCOMPARE(stored(file, "Informations", "status"), QStringLiteral("1"));
    QVERIFY(stored(file, "Position", "x") != QStringLiteral("<absent>"));
    QVERIFY(stored(file, "Position", "y") != QStringLiteral("<absent>"));
    // The installed program's folder holds only the program: nothing was written beside it.
    QCOMPARE(entries(QFileInfo(installedProgram()).path()), QStringList{"morphocalcule"});

    // The user's own, private folder.
    const QFileInfo folder(QFileInfo(file).path());
    QCOMPARE(folder.ownerId(), QFileInfo(m_home->path()).ownerId());
    // With the owner bits masked out, what is left is the group and other bits; all of them must
    // be zero, so the mode is at most 0700.
    QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
             QFile::Permissions());
    QCOMPARE(QFileInfo(file).ownerId(), folder.ownerId());
    // The folder holds the INI file and nothing else.
    QCOMPARE(entries(folder.filePath()), QStringList{"morphocalcule.INI"});
}

// An administrator's file beside the installed program gives the defaults of a user who
// has no file yet; the user's own file then decides, and the shared one is never written.
void TestInstalledCopy::administratorsFileIsReadUntilTheUserHasOne()
{
    const QByteArray defaults = "; pour tous\n[Informations]\nstatus=0\n\n[Position]\nx=7\nw=1\n";
    QVERIFY(FileBytes::write(besideInstalled(), defaults));
    // Readable by the other user, never writable, so any write to it would fail.
    QVERIFY(setMode(besideInstalled(), 0644));

    QVERIFY(startAsUser(installedProgram()));
    const X11Probe::Window main = ProgramWindows::waitForMain();
    QVERIFY(main.id);
    // Read while the program still runs: a byte copy of the defaults with the version section
    // added at the end.
    QCOMPARE(FileBytes::read(userFile()), defaults + "\n[Morphocalcule]\nversion=1.1\n");
    QVERIFY(ProgramWindows::confirmClose(main));
    QVERIFY(m_program.endsWithCodeZero());
    QCOMPARE(stored(userFile(), "Informations", "status"), QStringLiteral("0"));
    // Once closed, the user's file is written anew: w, which was in the defaults, is gone.
    QCOMPARE(stored(userFile(), "Position", "w"), QStringLiteral("<absent>"));
    QCOMPARE(FileBytes::read(besideInstalled()), defaults);

    const QByteArray changed = "[Informations]\nstatus=1\n";
    // Still root's, 0644: a changed shared file must not override a user who already has a file.
    QVERIFY(FileBytes::write(besideInstalled(), changed));
    QVERIFY(runAndClose(installedProgram()));
    // The user's own file decides, so status stays 0 despite the shared file's 1.
    QCOMPARE(stored(userFile(), "Informations", "status"), QStringLiteral("0"));
    QCOMPARE(FileBytes::read(besideInstalled()), changed);
}

void TestInstalledCopy::otherCopiesKeepTheFileBesideThemselves_data()
{
    QTest::addColumn<bool>("usersOwn"); // the folder belongs to the user, else to root
    QTest::addColumn<int>("mode");
    QTest::newRow("a folder of the user's own") << true << 0755;
    QTest::newRow("root's folder open to all") << false << 0777;
}

void TestInstalledCopy::otherCopiesKeepTheFileBesideThemselves()
{
    QFETCH(bool, usersOwn);
    QFETCH(int, mode);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("morphocalcule"));
    QVERIFY(QFile::copy(installedProgram(), program));
    QVERIFY(setMode(folder.path(), mode_t(mode)));
    // With usersOwn false, the folder stays root's and only its 0777 mode lets the user write
    // there.
    QVERIFY(!usersOwn || OtherUser::own(folder.path()));

    QVERIFY(runAndClose(program));
    QVERIFY(stored(program + QStringLiteral(".INI"), "Position", "x") !=
            QStringLiteral("<absent>"));
    // No settings folder was made in the home.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral(".config"))));
}

void TestInstalledCopy::readOnlyFolderOfTheUsersOwnIsReported()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("morphocalcule"));
    QVERIFY(QFile::copy(installedProgram(), program));
    QVERIFY(OtherUser::own(folder.path()));
    // The mode is set after the ownership change, so the user owns the folder yet cannot write in
    // it.
    QVERIFY(setMode(folder.path(), 0555));

    QVERIFY(startAsUser(program));
    // "Ne peut écrire dans" before the main window, which then shows.
    const quint32 report = ProgramWindows::waitFor(QStringLiteral("Morphocalcule"));
    QVERIFY(report);
    // While the report is up, the main window is not mapped yet.
    QVERIFY(!X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name).value(0).mapped);
    QVERIFY(XDoTool::pressKeys(report, QStringLiteral("Return")));
    QVERIFY(ProgramWindows::waitForMain().id);
    // No INI file appeared beside the program.
    QCOMPARE(entries(folder.path()), QStringList{"morphocalcule"});
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral(".config"))));
    QVERIFY(m_program.endsOnSignal(SIGTERM));
}

QTEST_MAIN(TestInstalledCopy)
#include "tst_installedcopy.moc"
