/*
 * Tests CrashSafeSave::replace, which rewrites a file through a callback that is handed a
 * descriptor and returns whether it wrote everything. Each test function gets its own empty
 * temporary folder, writes the starting state with FileBytes, calls replace and then checks both
 * the bytes and the folder's listing, so a leftover temporary fails the test as surely as wrong
 * contents. The cases cover new, longer, shorter and empty contents, failed callbacks, stale
 * hidden temporaries, chains of symbolic links, permission bits, read-only files and folders, and
 * missing parent folders. The same binary also serves as the child process for the killed-saver
 * test: main runs the endless saving loop instead of the tests whenever ChildVariable is set.
 */
#include "platform/profile/crashsafesave.h"
#include "support/filebytes.h"
#include "support/killedsaves.h"
#include "support/writeprotection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// When this variable is set, main runs saveForever on the file it names; the same name is handed
// to KilledSaves::check.
constexpr char ChildVariable[] = "MORPHO_CRASHSAFESAVE_SAVER";
// Each child save writes 1 MiB, which the callback sends in four 256 KiB pieces.
constexpr int LoopContentsSize = 1 << 20;

// Stored in the test data as an int, since the data column is declared as int.
enum Kind { RegularFile, Link, Folder };

// Writes the contents in a few pieces, as the settings editor does, and tells whether
// the descriptor was a fresh empty file.
CrashSafeSave::Produce writing(const QByteArray &contents, bool *fresh = nullptr)
{
    // The contents are captured by value, but fresh is a raw pointer, so the caller's bool must
    // outlive the call to replace.
    return [contents, fresh](int fd) {
        struct stat info;
        // A fresh descriptor has size 0 and offset 0; if either were not zero, old bytes could
        // survive, as in "shorter contents".
        if (fresh)
            *fresh = ::fstat(fd, &info) == 0 && info.st_size == 0 && ::lseek(fd, 0, SEEK_CUR) == 0;
        // For 700 KiB the loop writes 256, 256 and 188 KiB, so the "several pieces" row needs
        // three writes.
        for (qsizetype done = 0; done < contents.size(); done += 256 * 1024) {
            const QByteArray piece = contents.mid(done, 256 * 1024);
            // A short write counts as a failure; nothing is retried.
            if (::write(fd, piece.constData(), size_t(piece.size())) != piece.size())
                return false;
        }
        return true;
    };
}

// Writes the start of the contents, then fails.
bool failingHalfway(int fd)
{
    // Six bytes, "[A]\nx=", are left behind, and replace must not let them reach the target.
    [[maybe_unused]] const ssize_t written = ::write(fd, "[A]\nx=", 6);
    return false;
}

// The child: saves large contents again and again, telling each save on its output.
int saveForever(const QString &fileName)
{
    // The fill runs a to z and then wraps to a, so consecutive saves always differ; the loop only
    // ends when a save fails, returning 1.
    for (char fill = 'a';; fill = fill == 'z' ? 'a' : char(fill + 1)) {
        if (!CrashSafeSave::replace(fileName, writing(QByteArray(LoopContentsSize, fill))))
            return 1;
        std::printf("%c\n", fill);
        std::fflush(stdout);
    }
}

} // namespace

class TestCrashSafeSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacesTheContents_data();
    void replacesTheContents();
    void failedProduceKeepsTheOldContents_data();
    void failedProduceKeepsTheOldContents();
    void staleTemporariesOfThisFileAreRemoved_data();
    void staleTemporariesOfThisFileAreRemoved();
    void symbolicLinksKeepPointingAtTheFile();
    void permissionBitsAreKept_data();
    void permissionBitsAreKept();
    void protectedFileIsNeverReplaced();
    void readOnlyFolderIsWrittenInPlace();
    void missingFolders_data();
    void missingFolders();
    void killedSaverLeavesTheOldContentsOrTheNew();

private:
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return m_dir->filePath(name);
    }
    // Hidden entries are listed too, so a leftover ".test.ini.*" temporary shows up in every
    // comparison of the listing.
    QStringList entries(const QString &folder = QString()) const
    {
        return QDir(folder.isEmpty() ? m_dir->path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Recreated by init before each test function, so every data row starts from an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCrashSafeSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCrashSafeSave::cleanup()
{
    m_dir.reset();
}

void TestCrashSafeSave::replacesTheContents_data()
{
    // The same marker is what FileBytes::read is compared against for an absent file in
    // failedProduceKeepsTheOldContents.
    QTest::addColumn<QByteArray>("before"); // "<missing>" for no file
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray("<missing>") << QByteArray("[A]\nx=1\n");
    QTest::newRow("longer contents") << QByteArray("[A]\n") << QByteArray("[A]\nx=1\ny=2\n");
    QTest::newRow("shorter contents") << QByteArray("[A]\nx=1\ny=2\n") << QByteArray("[A]\n");
    QTest::newRow("empty contents") << QByteArray("[A]\nx=1\n") << QByteArray();
    QTest::newRow("several pieces") << QByteArray("[A]\n") << QByteArray(700 * 1024, 'v');
}

void TestCrashSafeSave::replacesTheContents()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (before != "<missing>")
        QVERIFY(FileBytes::write(path(), before));
    bool fresh = false;
    QVERIFY(CrashSafeSave::replace(path(), writing(after, &fresh)));
    QVERIFY(fresh);
    QCOMPARE(FileBytes::read(path()), after);
    QCOMPARE(entries(), QStringList{"test.ini"});
}

void TestCrashSafeSave::failedProduceKeepsTheOldContents_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("existing file") << true << false;
    QTest::newRow("missing file") << false << false;
    QTest::newRow("existing file in a read-only folder") << true << true;
}

void TestCrashSafeSave::failedProduceKeepsTheOldContents()
{
    QFETCH(bool, existing);
    QFETCH(bool, readOnlyFolder);
    // A subfolder keeps the listing limited to what replace touches, and it lets the folder itself
    // be made read-only.
    QVERIFY(QDir().mkdir(path("folder")));
    const QString file = path("folder/test.ini");
    const QByteArray old = "[A]\nx=1\ny=2\n";
    if (existing)
        QVERIFY(FileBytes::write(file, old));
    // Taken before replace, so any temporary that is left behind changes the listing.
    const QStringList before = entries("folder");
    std::optional<WriteProtection> protection;
    if (readOnlyFolder) {
        protection.emplace(path("folder"));
        // Some file systems or users cannot be denied writes, so the row is skipped rather than
        // failed.
        if (!protection->isProtected())
            QSKIP("this file system cannot make a folder read-only here");
    }

    QVERIFY(!CrashSafeSave::replace(file, failingHalfway));
    QCOMPARE(FileBytes::read(file), existing ? old : QByteArray("<missing>"));
    QCOMPARE(entries("folder"), before);
}

void TestCrashSafeSave::staleTemporariesOfThisFileAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("removed");
    // Each row gives an entry name and its kind, plus whether the next save must delete it.
    const auto row = [](const char *name, const char *entry, Kind kind, bool removed) {
        QTest::newRow(name) << QString::fromLatin1(entry) << int(kind) << removed;
    };
    row("a temporary of this file", ".test.ini.k3x9a", RegularFile, true);
    // Seven lower-case suffix characters are still taken as a temporary; the next row, with eight,
    // is left alone.
    row("the longest suffix", ".test.ini.1z141z3", RegularFile, true);
    row("a suffix too long", ".test.ini.1z141z3a", RegularFile, false);
    row("upper-case suffix", ".test.ini.K3X9A", RegularFile, false);
    row("no suffix", ".test.ini.", RegularFile, false);
    row("a temporary of another file", ".other.ini.k3x9a", RegularFile, false);
    row("not hidden", "test.ini.k3x9a", RegularFile, false);
    row("a link of that name", ".test.ini.k3x9a", Link, false);
    row("a folder of that name", ".test.ini.k3x9a", Folder, false);
}

// What an interrupted save left is cleared up by the next one, and nothing else is.
void TestCrashSafeSave::staleTemporariesOfThisFileAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, removed);
    QVERIFY(FileBytes::write(path("kept"), "kept"));
    if (kind == RegularFile)
        QVERIFY(FileBytes::write(path(name), "[A]\nx=half"));
    else if (kind == Link)
        QVERIFY(QFile::link(path("kept"), path(name)));
    else
        QVERIFY(QDir().mkdir(path(name)));

    QVERIFY(CrashSafeSave::replace(path(), writing("[A]\nx=1\n")));
    // isSymLink is checked as well, so a link that survived is still seen as present even if
    // exists does not report it.
    QCOMPARE(QFileInfo::exists(path(name)) || QFileInfo(path(name)).isSymLink(), !removed);
    QCOMPARE(FileBytes::read(path("kept")), QByteArray("kept"));
    QCOMPARE(FileBytes::read(path()), QByteArray("[A]\nx=1\n"));
}

void TestCrashSafeSave::symbolicLinksKeepPointingAtTheFile()
{
    QVERIFY(QDir().mkdir(path("real")));
    QVERIFY(FileBytes::write(path("real/settings.ini"), "old"));
    // The link targets are relative, so they resolve from the links' folder; replace has to follow
    // two hops to reach the real file.
    QVERIFY(QFile::link(QStringLiteral("real/settings.ini"), path("first.ini")));
    QVERIFY(QFile::link(QStringLiteral("first.ini"), path("second.ini")));
    QVERIFY(CrashSafeSave::replace(path("second.ini"), writing("new")));
    QVERIFY(QFileInfo(path("first.ini")).isSymLink());
    QVERIFY(QFileInfo(path("second.ini")).isSymLink());
    QCOMPARE(FileBytes::read(path("real/settings.ini")), QByteArray("new"));
    // The temporary belongs beside the real file, and none may remain there.
    QCOMPARE(entries("real"), QStringList{"settings.ini"});
}

void TestCrashSafeSave::permissionBitsAreKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("executable") << 0755;
}

void TestCrashSafeSave::permissionBitsAreKept()
{
    QFETCH(int, mode);
    QVERIFY(FileBytes::write(path(), "old"));
    // chmod sets the mode exactly, unaffected by the umask that applied when the file was created.
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)) == 0);
    QVERIFY(CrashSafeSave::replace(path(), writing("new")));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path()).constData(), &info) == 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    QCOMPARE(info.st_mode & 07777, mode_t(mode));
}

void TestCrashSafeSave::protectedFileIsNeverReplaced()
{
    QVERIFY(FileBytes::write(path(), "old"));
    const WriteProtection protection(path());
    if (!protection.isProtected())
        QSKIP("this file system cannot make a file read-only here");
    bool produced = false;
    // The callback records whether it ran; replace must refuse before producing anything.
    QVERIFY(!CrashSafeSave::replace(path(), [&](int) { return produced = true; }));
    QVERIFY(!produced);
    QCOMPARE(FileBytes::read(path()), QByteArray("old"));
    QCOMPARE(entries(), QStringList{"test.ini"});
}

// No file may be made in the folder, but its file may be written: the new contents,
// made in full first, go over the old ones.
void TestCrashSafeSave::readOnlyFolderIsWrittenInPlace()
{
    QVERIFY(QDir().mkdir(path("folder")));
    const QString file = path("folder/test.ini");
    QVERIFY(FileBytes::write(file, "[A]\nx=1\n"));
    const WriteProtection protection(path("folder"));
    if (!protection.isProtected())
        QSKIP("this file system cannot make a folder read-only here");

    const QByteArray longer(300 * 1024, 'l');
    QVERIFY(CrashSafeSave::replace(file, writing(longer)));
    QCOMPARE(FileBytes::read(file), longer);
    QVERIFY(CrashSafeSave::replace(file, writing("[A]\n")));
    QCOMPARE(FileBytes::read(file), QByteArray("[A]\n"));
    QCOMPARE(entries("folder"), QStringList{"test.ini"});

    // A missing file cannot be written in place, and no new entry can be made in the folder, so
    // this save must fail.
    QVERIFY(!CrashSafeSave::replace(path("folder/new.ini"), writing("[A]\n")));
    QCOMPARE(entries("folder"), QStringList{"test.ini"});
}

void TestCrashSafeSave::missingFolders_data()
{
    QTest::addColumn<bool>("makeFolders");
    QTest::newRow("folders must exist") << false;
    QTest::newRow("folders made private") << true;
}

void TestCrashSafeSave::missingFolders()
{
    QFETCH(bool, makeFolders);
    // Three levels are missing: home, .config and programme.
    const QString file = path("home/.config/programme/test.ini");
    const bool saved = CrashSafeSave::replace(file, writing("[A]\n"),
                                              makeFolders ? CrashSafeSave::Folders::MakePrivate
                                                          : CrashSafeSave::Folders::Existing);
    QCOMPARE(saved, makeFolders);
    if (!makeFolders) {
        QCOMPARE(entries(), QStringList());
        return;
    }
    QCOMPARE(FileBytes::read(file), QByteArray("[A]\n"));
    for (const QString &folder : {QStringLiteral("home"), QStringLiteral("home/.config"),
                                  QStringLiteral("home/.config/programme")}) {
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(path(folder)).constData(), &info) == 0);
        // Every folder that replace creates must be private, whatever the umask allows.
        QCOMPARE(info.st_mode & 07777, mode_t(0700));
    }
}

void TestCrashSafeSave::killedSaverLeavesTheOldContentsOrTheNew()
{
    QList<QByteArray> valid;
    for (char fill = 'a'; fill <= 'z'; ++fill)
        valid.append(QByteArray(LoopContentsSize, fill));

    // Only the 26 one-letter fills count as valid contents, so any mix or partial write is caught.
    KilledSaves::check(ChildVariable, path(), 30, 3, valid);
    // Stops after a failure so the extra save cannot tidy up the evidence.
    if (QTest::currentTestFailed())
        return;
    // This save also clears the temporaries that the killed children left, so afterwards only the
    // target remains.
    QVERIFY(CrashSafeSave::replace(path(), writing("fin")));
    QCOMPARE(entries(), QStringList{"test.ini"});
}

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication exists, so the child never enters the test framework.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return saveForever(qEnvironmentVariable(ChildVariable));
    QCoreApplication app(argc, argv);
    TestCrashSafeSave test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafesave.moc"
