/*
 * Tests IniFile by writing known bytes into a fresh temporary folder for each test, then checking
 * what readString, writeString and eraseSection return and which bytes the file holds afterwards.
 * Each _data function fills rows that the test of the same name fetches with QFETCH. The same
 * executable also acts as the child for the killed-save test: main checks ChildVariable first and,
 * when it is set, runs saveForever on the named file instead of the suite. Other tests cover
 * symbolic links, file modes, read-only folders, a per-user copy of a shared file, damaged files,
 * a 100 MB sparse file and a named pipe.
 */
#include "platform/profile/inifile.h"
#include "support/damagedsettingsfiles.h"
#include "support/filebytes.h"
#include "support/killedsaves.h"
#include "support/memoryusage.h"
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

// When this environment variable is set, main treats its value as the file to save into and runs
// saveForever instead of the tests.
constexpr char ChildVariable[] = "MORPHO_INIFILE_SAVER";
constexpr char LoopSection[] = "Boucle";
constexpr char LoopKey[] = "data";
// 1 << 20 is 1,048,576 bytes, so every save rewrites a file of just over a megabyte.
constexpr int LoopValueSize = 1 << 20;

// Gives the exact bytes saveForever leaves after one complete save of fill into a new file. The
// header and key must match LoopSection and LoopKey letter for letter, or no entry of valid would
// ever match.
QByteArray loopContents(char fill)
{
    return QByteArray("[Boucle]\ndata=") + QByteArray(LoopValueSize, fill) + '\n';
}

// The child: saves a large value again and again, telling each save on its output.
int saveForever(const QString &fileName)
{
    IniFile file(fileName);
    // fill runs 'a' to 'z' and then wraps to 'a', so two saves in a row never write the same
    // bytes.
    for (char fill = 'a';; fill = fill == 'z' ? 'a' : char(fill + 1)) {
        // A refused save ends the child with status 1; otherwise the loop only ends when the
        // process is killed.
        if (!file.writeString(LoopSection, LoopKey, QByteArray(LoopValueSize, fill)))
            return 1;
        // Writes one line per finished save and flushes it, so the letter is sent at once and does
        // not sit in the stdio buffer when stdout is a pipe.
        std::printf("%c\n", fill);
        std::fflush(stdout);
    }
}

} // namespace

// QtTest runs init before each private slot and cleanup after it, so every test function starts in
// its own empty temporary folder.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reading_data();
    void reading();
    void longValueIsCutAtTheReadBuffer();
    void missingFileGivesTheDefaultAndIsNotCreated();
    void writing_data();
    void writing();
    void writingCreatesTheFileWithTheSectionAndKey();
    void eightBitBytesAreKept();
    void erasingRemovesEverySectionOfThatName_data();
    void erasingRemovesEverySectionOfThatName();
    void erasingInAMissingFileCreatesNothing();
    void entriesThatWouldBreakTheFileAreRefused_data();
    void entriesThatWouldBreakTheFileAreRefused();
    void writeThroughASymbolicLinkKeepsTheLink();
    void fileModeIsKept();
    void readOnlyFolderFallsBackToWritingInPlace();
    void unwritablePlacesFail();
    void killedSaverNeverLeavesADamagedFile();
    void perUserCopyStartsFromTheSharedFile_data();
    void perUserCopyStartsFromTheSharedFile();
    void perUserCopyIsReadOnceItExists();
    void damagedFiles_data();
    void damagedFiles();
    void enormousFileTakesBoundedMemory();
    void danglingSymbolicLinks();
    void pipeInItsPlaceIsNeitherReadNorWaitedFor();

private:
    // Builds a path inside the current test's folder; the default name test.ini is the file most
    // tests work on.
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return m_dir->filePath(name);
    }

    // Held by pointer so that init can make a new QTemporaryDir for each test and cleanup can
    // destroy it, which removes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::cleanup()
{
    m_dir.reset();
}

void TestIniFile::reading_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // The first four rows share this file: the exact names, the same names in capitals, a missing
    // section and a missing key.
    const QByteArray file = "[Informations]\nstatus=0\n";
    QTest::newRow("exact names") << file << QByteArray("Informations") << QByteArray("status")
                                 << QByteArray("0");
    // Section and key names are matched without regard to ASCII case.
    QTest::newRow("names in other cases")
        << file << QByteArray("INFORMATIONS") << QByteArray("STATUS") << QByteArray("0");
    // "défaut" is returned unchanged whenever no entry matches.
    QTest::newRow("missing section")
        << file << QByteArray("Position") << QByteArray("status") << QByteArray("défaut");
    QTest::newRow("missing key") << file << QByteArray("Informations") << QByteArray("x")
                                 << QByteArray("défaut");
    // A key is looked up only inside the named section. Here x lives in [A], so reading it from
    // [B] gives the default.
    QTest::newRow("key of another section") << QByteArray("[A]\nx=1\n[B]\ny=2\n") << QByteArray("B")
                                            << QByteArray("x") << QByteArray("défaut");
    // Only a matching pair of quotes around the whole value is removed. The blanks inside the
    // quotes are kept.
    QTest::newRow("double quotes") << QByteArray("[S]\nk=\" a b \"\n") << QByteArray("S")
                                   << QByteArray("k") << QByteArray(" a b ");
    QTest::newRow("single quotes")
        << QByteArray("[S]\nk='0'\n") << QByteArray("S") << QByteArray("k") << QByteArray("0");
    // A mismatched pair, or a single quote on its own, is left in the value as written.
    QTest::newRow("unmatched quotes stay")
        << QByteArray("[S]\nk=\"0'\n") << QByteArray("S") << QByteArray("k") << QByteArray("\"0'");
    QTest::newRow("one quote stays")
        << QByteArray("[S]\nk=\"\n") << QByteArray("S") << QByteArray("k") << QByteArray("\"");
    // Spaces and tabs around the header, the section name, the key and the value are trimmed, but
    // the space inside "v w" stays.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ S ]  \n\t k \t=  v w  \n") << QByteArray("S") << QByteArray("k")
        << QByteArray("v w");
    QTest::newRow("empty value") << QByteArray("[S]\nk=\n") << QByteArray("S") << QByteArray("k")
                                 << QByteArray("");
    // The line is split at its first '=', so later '=' signs stay part of the value.
    QTest::newRow("equals sign in the value")
        << QByteArray("[S]\nk=a=b\n") << QByteArray("S") << QByteArray("k") << QByteArray("a=b");
    // Because k and K are the same key when case is ignored, the first one in the section wins.
    QTest::newRow("first of two keys")
        << QByteArray("[S]\nk=1\nK=2\n") << QByteArray("S") << QByteArray("k") << QByteArray("1");
    QTest::newRow("CRLF lines") << QByteArray("[S]\r\nk=1\r\n") << QByteArray("S")
                                << QByteArray("k") << QByteArray("1");
    QTest::newRow("no final line break")
        << QByteArray("[S]\nk=1") << QByteArray("S") << QByteArray("k") << QByteArray("1");
    // The three-byte UTF-8 byte order mark before the first header is skipped, so the header is
    // still recognised.
    QTest::newRow("byte order mark before the first section")
        << QByteArray("\xEF\xBB\xBF[S]\nk=1\n") << QByteArray("S") << QByteArray("k")
        << QByteArray("1");
    // A line starting with ';' is a comment, so it never becomes the key ";k".
    QTest::newRow("comment line is no key")
        << QByteArray("[S]\n;k=1\n") << QByteArray("S") << QByteArray(";k") << QByteArray("défaut");
    // Entries above the first header belong to no section and are not found under [S].
    QTest::newRow("keys before any section belong to none")
        << QByteArray("k=1\n[S]\n") << QByteArray("S") << QByteArray("k") << QByteArray("défaut");
}

void TestIniFile::reading()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QVERIFY(FileBytes::write(path(), contents));
    // A new IniFile reads each row from disk, so nothing carries over from an earlier row.
    QCOMPARE(IniFile(path()).readString(section, key, "défaut"), expected);
}

void TestIniFile::longValueIsCutAtTheReadBuffer()
{
    // The value is 1100 bytes long: 1000 'a' followed by 100 'b'.
    const QByteArray value = QByteArray(1000, 'a') + QByteArray(100, 'b');
    QVERIFY(FileBytes::write(path(), "[S]\nk=" + value + "\n"));
    const QByteArray read = IniFile(path()).readString("S", "k", "");
    // Together with the next line, this needs ReadBufferSize - 1 to be 1023. The result is then
    // the 1000 'a' followed by the first 23 'b'.
    QCOMPARE(read.size(), qsizetype(IniFile::ReadBufferSize - 1));
    QCOMPARE(read, value.left(1023));
    // The default is held in the same buffer.
    QCOMPARE(IniFile(path()).readString("S", "absent", value).size(), qsizetype(1023));
    // Quotes go before the cut, so they cost no room.
    QVERIFY(FileBytes::write(path(), "[S]\nk='" + QByteArray(1023, 'q') + "'\n"));
    // The stored value is 1025 bytes including its quotes, yet all 1023 'q' come back. The quotes
    // are stripped before the cut is applied.
    QCOMPARE(IniFile(path()).readString("S", "k", ""), QByteArray(1023, 'q'));
}

void TestIniFile::missingFileGivesTheDefaultAndIsNotCreated()
{
    QCOMPARE(IniFile(path()).readString("S", "k", "d"), QByteArray("d"));
    // Missing parent folders also give the default.
    QCOMPARE(IniFile(m_dir->filePath("no/such/folder.ini")).readString("S", "k", "d"),
             QByteArray("d"));
    // A folder standing where the file should be is read as if the file were absent.
    QVERIFY(QDir().mkdir(path("folder.ini")));
    QCOMPARE(IniFile(path("folder.ini")).readString("S", "k", "d"), QByteArray("d"));
    // Reading never creates the file.
    QVERIFY(!QFile::exists(path()));
}

void TestIniFile::writing_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    // The section and key are found without regard to case, but the rewritten line keeps the
    // file's own spelling STATUS. The line autre=x is left untouched.
    QTest::newRow("replaces a value, keeping the key's spelling")
        << QByteArray("[Informations]\nSTATUS=0\nautre=x\n") << QByteArray("informations")
        << QByteArray("status") << QByteArray("1")
        << QByteArray("[Informations]\nSTATUS=1\nautre=x\n");
    // The new key goes right after the last entry of [A], before the blank line that separates it
    // from [B].
    QTest::newRow("adds a key after the section's last entry")
        << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << QByteArray("a") << QByteArray("z")
        << QByteArray("3") << QByteArray("[A]\nx=1\nz=3\n\n[B]\ny=2\n");
    // A new section is appended after exactly one blank line.
    QTest::newRow("adds a section at the end after a blank line")
        << QByteArray("[A]\nx=1\n") << QByteArray("B") << QByteArray("y") << QByteArray("2")
        << QByteArray("[A]\nx=1\n\n[B]\ny=2\n");
    // When the file already ends with a blank line, no second one is added.
    QTest::newRow("no second blank line")
        << QByteArray("[A]\nx=1\n\n") << QByteArray("B") << QByteArray("y") << QByteArray("2")
        << QByteArray("[A]\nx=1\n\n[B]\ny=2\n");
    // Comments and lines without '=' are kept byte for byte.
    QTest::newRow("keeps comments and unknown lines")
        << QByteArray("; mes réglages\n[A]\n; x vaut 1\nx=1\nbizarre\n") << QByteArray("A")
        << QByteArray("x") << QByteArray("2")
        << QByteArray("; mes réglages\n[A]\n; x vaut 1\nx=2\nbizarre\n");
    // The added line uses the file's own CRLF line endings.
    QTest::newRow("keeps CRLF lines")
        << QByteArray("[A]\r\nx=1\r\n") << QByteArray("A") << QByteArray("y") << QByteArray("2")
        << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    // The last line gets a line break when it is rewritten.
    QTest::newRow("ends the last line")
        << QByteArray("[A]\nx=1") << QByteArray("A") << QByteArray("x") << QByteArray("2")
        << QByteArray("[A]\nx=2\n");
    // Only the first of two sections with the same name is changed.
    QTest::newRow("writes into the first of two sections")
        << QByteArray("[A]\nx=1\n[A]\nx=2\n") << QByteArray("A") << QByteArray("x")
        << QByteArray("3") << QByteArray("[A]\nx=3\n[A]\nx=2\n");
    // An empty value is written as a key followed by '=' and nothing else.
    QTest::newRow("empty value") << QByteArray("[A]\nx=1\n") << QByteArray("A") << QByteArray("x")
                                 << QByteArray("") << QByteArray("[A]\nx=\n");
}

void TestIniFile::writing()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    QVERIFY(FileBytes::write(path(), before));
    IniFile file(path());
    QVERIFY(file.writeString(section, key, value));
    QCOMPARE(FileBytes::read(path()), after);
    // The same object reads back the new value straight after the write.
    QCOMPARE(file.readString(section, key, "défaut"), value);
}

void TestIniFile::writingCreatesTheFileWithTheSectionAndKey()
{
    IniFile file(path());
    QVERIFY(file.writeString("Morphocalcule", "version", "1.1"));
    QCOMPARE(FileBytes::read(path()), QByteArray("[Morphocalcule]\nversion=1.1\n"));
    // Listing files including hidden ones checks that the write left no other file, such as a
    // temporary, in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});
}

void TestIniFile::eightBitBytesAreKept()
{
    // Latin-1 bytes, invalid UTF-8 and control bytes survive a rewrite untouched.
    const QByteArray other = "[Autre]\nnom=\xE9t\xE9 \xFF\xFE\x01\n\xC3(=\x80\n";
    QVERIFY(FileBytes::write(path(), other));
    IniFile file(path());
    QVERIFY(file.writeString("Section \xC9", "cl\xE9", "valeur \xE0 \xFF"));
    // The existing bytes are kept as they are, and the new section is appended after one blank
    // line.
    QCOMPARE(FileBytes::read(path()), other + "\n[Section \xC9]\ncl\xE9=valeur \xE0 \xFF\n");
    QCOMPARE(file.readString("Autre", "nom", ""), QByteArray("\xE9t\xE9 \xFF\xFE\x01"));
    QCOMPARE(file.readString("Autre", "\xC3(", ""), QByteArray("\x80"));
    // The lower-case "section" and upper-case "CL" still match, because only ASCII letters fold.
    QCOMPARE(file.readString("section \xC9", "CL\xE9", ""), QByteArray("valeur \xE0 \xFF"));
    // Only ASCII letters fold: É and é are different bytes.
    QCOMPARE(file.readString("Section \xE9", "cl\xE9", "d"), QByteArray("d"));
}

void TestIniFile::erasingRemovesEverySectionOfThatName_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // A section ends at the next header, so its trailing blank lines go with it. The blank line
    // before [Position] belongs to [A] and is kept.
    QTest::newRow("last section") << QByteArray("[A]\nx=1\n\n[Position]\nx=1\nw=9\ny=2\n")
                                  << QByteArray("[A]\nx=1\n\n");
    // The blank line after [POSITION] is removed with it, so [A] is directly followed by [B].
    QTest::newRow("middle section, other case")
        << QByteArray("[A]\nx=1\n[POSITION]\nx=1\n\n[B]\ny=2\n")
        << QByteArray("[A]\nx=1\n[B]\ny=2\n");
    // Every section with the name is removed, including a last one spelled in lower case.
    QTest::newRow("two sections of that name")
        << QByteArray("[Position]\nx=1\n[A]\nx=1\n[position]\nw=3\n") << QByteArray("[A]\nx=1\n");
    // With nothing to remove, the file stays the same and eraseSection still returns true.
    QTest::newRow("no such section") << QByteArray("[A]\nx=1\n") << QByteArray("[A]\nx=1\n");
}

void TestIniFile::erasingRemovesEverySectionOfThatName()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(FileBytes::write(path(), before));
    IniFile file(path());
    // Erasing succeeds in every row, including the one where nothing matches.
    QVERIFY(file.eraseSection("Position"));
    QCOMPARE(FileBytes::read(path()), after);
    QCOMPARE(file.readString("Position", "x", "absent"), QByteArray("absent"));
}

void TestIniFile::erasingInAMissingFileCreatesNothing()
{
    // Erasing from a file that does not exist counts as success and creates no file.
    QVERIFY(IniFile(path()).eraseSection("Position"));
    QVERIFY(!QFile::exists(path()));
}

void TestIniFile::entriesThatWouldBreakTheFileAreRefused_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    // Each row holds a name or value that would change the file's structure if written: a line
    // break, a carriage return, ']' in a section, '=' in a key, or a key that is empty once
    // trimmed.
    QTest::newRow("line break in the value")
        << QByteArray("A") << QByteArray("x") << QByteArray("1\n[B]");
    QTest::newRow("carriage return in the key")
        << QByteArray("A") << QByteArray("x\r") << QByteArray("1");
    QTest::newRow("bracket in the section")
        << QByteArray("A]") << QByteArray("x") << QByteArray("1");
    QTest::newRow("equals sign in the key")
        << QByteArray("A") << QByteArray("x=y") << QByteArray("1");
    QTest::newRow("empty key") << QByteArray("A") << QByteArray(" ") << QByteArray("1");
}

void TestIniFile::entriesThatWouldBreakTheFileAreRefused()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QVERIFY(FileBytes::write(path(), "[A]\nx=0\n"));
    // A refused entry makes writeString return false, and the next line checks that the file is
    // unchanged.
    QVERIFY(!IniFile(path()).writeString(section, key, value));
    QCOMPARE(FileBytes::read(path()), QByteArray("[A]\nx=0\n"));
}

// The write goes through the link into the target file, and the link itself is still a link
// afterwards rather than being replaced by a regular file.
void TestIniFile::writeThroughASymbolicLinkKeepsTheLink()
{
    QVERIFY(QDir().mkdir(path("real")));
    const QString real = path("real/settings.ini");
    QVERIFY(FileBytes::write(real, "[A]\nx=1\n"));
    QVERIFY(QFile::link(real, path("link.ini")));
    QVERIFY(IniFile(path("link.ini")).writeString("A", "x", "2"));
    QVERIFY(QFileInfo(path("link.ini")).isSymLink());
    QCOMPARE(FileBytes::read(real), QByteArray("[A]\nx=2\n"));
}

void TestIniFile::fileModeIsKept()
{
    QVERIFY(FileBytes::write(path(), "[A]\nx=1\n"));
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0640) == 0);
    QVERIFY(IniFile(path()).writeString("A", "x", "2"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path()).constData(), &info) == 0);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so the rewritten file must
    // keep exactly mode 0640.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

// A folder without write permission allows no new file beside the old one. Changes must therefore
// be written into the existing file itself.
void TestIniFile::readOnlyFolderFallsBackToWritingInPlace()
{
    QVERIFY(QDir().mkdir(path("folder")));
    const QString existing = path("folder/existing.ini");
    QVERIFY(FileBytes::write(existing, "[A]\nx=1\n[B]\ny=2\n"));
    const WriteProtection protection(path("folder"));
    // The test is skipped when WriteProtection reports that the folder could not be protected.
    if (!protection.isProtected())
        QSKIP("this file system cannot make a folder read-only here");

    QVERIFY(IniFile(existing).writeString("A", "x", "22"));
    QCOMPARE(FileBytes::read(existing), QByteArray("[A]\nx=22\n[B]\ny=2\n"));
    // Shorter contents leave nothing of the old ones behind.
    QVERIFY(IniFile(existing).eraseSection("B"));
    // Erasing [B] shortens the file, and no bytes of the old, longer contents remain at its end.
    QCOMPARE(FileBytes::read(existing), QByteArray("[A]\nx=22\n"));
    // No temporary file is left behind in the protected folder.
    QCOMPARE(QDir(path("folder")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"existing.ini"});

    // A file that is not there cannot be made in that folder.
    QVERIFY(!IniFile(path("folder/new.ini")).writeString("A", "x", "1"));
    QVERIFY(!QFile::exists(path("folder/new.ini")));
}

void TestIniFile::unwritablePlacesFail()
{
    // A folder where the file should be.
    QVERIFY(QDir().mkdir(path("folder.ini")));
    // A folder stands in the file's place, so both writeString and eraseSection fail. The folder
    // is left as it is and no file appears next to it.
    IniFile folder(path("folder.ini"));
    QVERIFY(!folder.writeString("A", "x", "1"));
    QVERIFY(!folder.eraseSection("A"));
    QVERIFY(QFileInfo(path("folder.ini")).isDir());
    // Only files are listed, so folder.ini, which is a folder, is not counted here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A path that runs through a file.
    QVERIFY(FileBytes::write(path("plain"), "x"));
    // The path runs through "plain", which is a regular file, so no folder can be made there.
    QVERIFY(!IniFile(path("plain/settings.ini")).writeString("A", "x", "1"));

    // A file that refuses changes keeps its contents.
    QVERIFY(FileBytes::write(path(), "[A]\nx=1\n"));
    const WriteProtection protection(path());
    if (!protection.isProtected())
        QSKIP("this file system cannot make a file read-only here");
    // The write is refused and the protected file keeps its old bytes.
    QVERIFY(!IniFile(path()).writeString("A", "x", "2"));
    QCOMPARE(FileBytes::read(path()), QByteArray("[A]\nx=1\n"));
}

void TestIniFile::killedSaverNeverLeavesADamagedFile()
{
    // Lists the 26 possible complete files, one for each fill letter saveForever can write.
    QList<QByteArray> valid;
    for (char fill = 'a'; fill <= 'z'; ++fill)
        valid.append(loopContents(fill));

    // The check is handed the variable main looks for, the file to save into, and the valid
    // contents to compare the file against.
    KilledSaves::check(ChildVariable, path(), 40, 4, valid);
    // Stops here when the check failed, so the next write is not tried on a file that is already
    // wrong.
    if (QTest::currentTestFailed())
        return;
    // The next write leaves nothing but the file.
    QVERIFY(IniFile(path()).writeString("S", "k", "v"));
    // AllEntries also lists folders and links, not just regular files.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"test.ini"});
}

void TestIniFile::perUserCopyStartsFromTheSharedFile_data()
{
    QTest::addColumn<QByteArray>("shared"); // "<absent>" for no file, "<folder>" for a folder
    QTest::addColumn<bool>("erase");        // erase section "Informations", else write a key
    QTest::addColumn<QByteArray>("copy");   // the per-user file afterwards

    // An erase copies the shared file minus [Informations], leaving only the comment line. A write
    // copies the whole shared file and then appends the new section after one blank line.
    const QByteArray shared = "; pour tous\n[Informations]\nstatus=0\n";
    const QByteArray versionOnly = "[Morphocalcule]\nversion=1.1\n";
    QTest::newRow("a write copies the shared file")
        << shared << false << shared + "\n" + versionOnly;
    QTest::newRow("an erase copies the shared file")
        << shared << true << QByteArray("; pour tous\n");
    QTest::newRow("no shared file") << QByteArray("<absent>") << false << versionOnly;
    // A folder in the shared file's place is treated as no shared file at all.
    QTest::newRow("a folder in the shared file's place")
        << QByteArray("<folder>") << false << versionOnly;
    QTest::newRow("nothing to erase") << QByteArray("<absent>") << true << QByteArray("<missing>");
}

// Until the per-user file exists, the shared one is read; the first change makes the
// per-user file and its folders, private to the user, and never touches the shared one.
void TestIniFile::perUserCopyStartsFromTheSharedFile()
{
    QFETCH(QByteArray, shared);
    QFETCH(bool, erase);
    QFETCH(QByteArray, copy);
    const QString sharedFile = path(QStringLiteral("shared.ini"));
    const QString userFile = path(QStringLiteral("home/.config/programme/test.ini"));
    // The markers start with '<' and the real contents do not, which is how the two are told
    // apart.
    const bool isFile = !shared.startsWith('<');
    if (isFile)
        QVERIFY(FileBytes::write(sharedFile, shared));
    else if (shared == "<folder>")
        QVERIFY(QDir().mkdir(sharedFile));

    IniFile file(userFile, sharedFile);
    // Before any change, reads come from the shared file: "0" when it exists, otherwise the
    // default "1".
    QCOMPARE(file.readString("Informations", "status", "1"), QByteArray(isFile ? "0" : "1"));
    // Reading alone creates none of the per-user folders.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("home"))));

    QVERIFY(erase ? file.eraseSection("Informations")
                  : file.writeString("Morphocalcule", "version", "1.1"));
    QCOMPARE(FileBytes::read(userFile), copy);
    if (copy != "<missing>") {
        for (const QString &folder : {QStringLiteral("home"), QStringLiteral("home/.config"),
                                      QStringLiteral("home/.config/programme")}) {
            // Each folder made on the way gets read, write and execute permission for its owner
            // only.
            QCOMPARE(QFileInfo(path(folder)).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner | QFile::ReadUser |
                                                                QFile::WriteUser | QFile::ExeUser);
        }
        QCOMPARE(QDir(QFileInfo(userFile).path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"test.ini"});
    }
    // The shared file is never changed.
    if (isFile)
        QCOMPARE(FileBytes::read(sharedFile), shared);
}

void TestIniFile::perUserCopyIsReadOnceItExists()
{
    const QString sharedFile = path(QStringLiteral("shared.ini"));
    const QString userFile = path(QStringLiteral("user.ini"));
    QVERIFY(FileBytes::write(sharedFile, "[Informations]\nstatus=0\n[Position]\nx=3\n"));
    QVERIFY(FileBytes::write(userFile, "[Informations]\nstatus=1\n"));
    IniFile file(userFile, sharedFile);
    // Once the per-user file exists, the shared file is not read at all. [Position] from the
    // shared file is neither visible nor copied in when [Position] is written.
    QCOMPARE(file.readString("Informations", "status", "d"), QByteArray("1"));
    QCOMPARE(file.readString("Position", "x", "d"), QByteArray("d"));
    QVERIFY(file.writeString("Position", "y", "4"));
    QCOMPARE(FileBytes::read(userFile),
             QByteArray("[Informations]\nstatus=1\n\n[Position]\ny=4\n"));
}

void TestIniFile::damagedFiles_data()
{
    DamagedSettingsFiles::addRows();
}

void TestIniFile::damagedFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, added);
    // An empty status in a row means the key cannot be read from that damaged file, so the default
    // "d" is expected.
    const QByteArray read = status.isEmpty() ? QByteArray("d") : status;
    QVERIFY(FileBytes::write(path(), contents));
    IniFile file(path());
    QCOMPARE(file.readString("Informations", "status", "d"), read);
    QVERIFY(file.writeString("Morphocalcule", "version", "1.1"));
    QVERIFY(DamagedSettingsFiles::stampedAfter(FileBytes::read(path()), contents, added));
    // Reads give the same result after the write as before it, so the write did not change how the
    // damaged part is read.
    QCOMPARE(file.readString("Informations", "status", "d"), read);
    QCOMPARE(file.readString("Morphocalcule", "version", "d"), QByteArray("1.1"));
}

void TestIniFile::enormousFileTakesBoundedMemory()
{
    // 100 MB of zeros, made sparse at once, with the section at its very end.
    constexpr qint64 Size = qint64(100) << 20;
    const QByteArray tail = "\n[Informations]\nstatus=0\n";
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing first and seeking to the end puts the tail right after the zeros, so the file
        // is Size plus tail.size() bytes long.
        QVERIFY(file.resize(Size));
        QVERIFY(file.seek(Size));
        QCOMPARE(file.write(tail), tail.size());
    }
    const bool peakReset = MemoryUsage::resetPeak();
    const std::optional<qint64> before = MemoryUsage::peakResident();

    IniFile file(path());
    QCOMPARE(file.readString("Informations", "status", "d"), QByteArray("0"));
    QVERIFY(file.writeString("Morphocalcule", "version", "1.1"));
    QVERIFY(file.writeString("Informations", "status", "1"));
    QCOMPARE(file.readString("Informations", "status", "d"), QByteArray("1"));

    // The zeros end up as one unknown line that is kept as it is. Only the tail changes: status
    // becomes 1 and [Morphocalcule] is appended after a blank line.
    const QByteArray added = "\n[Informations]\nstatus=1\n\n[Morphocalcule]\nversion=1.1\n";
    QFile written(path());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.size(), Size + added.size());
    QVERIFY(written.seek(Size));
    QCOMPARE(written.readAll(), added);
    QVERIFY(written.seek(Size / 2));
    // A block from the middle of the file is still all zeros after the rewrite.
    QCOMPARE(written.read(4096), QByteArray(4096, '\0'));

    if (!peakReset || !before)
        QSKIP("the kernel does not let the peak of resident memory be reset here");
    // A few buffers of 64 KB: nothing that grows with the file.
    const qint64 growth = *MemoryUsage::peakResident() - *before;
    // 16 << 20 is 16 MiB, far below the 104,857,600-byte file, so the file cannot have been held
    // in memory as a whole.
    QVERIFY2(growth < 16 << 20, qPrintable(QStringLiteral("peak grew by %1 bytes").arg(growth)));
}

void TestIniFile::danglingSymbolicLinks()
{
    // A link to a file that is not there yet: the write creates it and keeps the link.
    QVERIFY(QDir().mkdir(path("real")));
    // The relative target is resolved from the link's own folder, so it points into "real" inside
    // the test folder.
    QVERIFY(QFile::link(QStringLiteral("real/settings.ini"), path("link.ini")));
    // Reading through a link to a missing file gives the default.
    QCOMPARE(IniFile(path("link.ini")).readString("A", "x", "d"), QByteArray("d"));
    QVERIFY(IniFile(path("link.ini")).writeString("A", "x", "1"));
    QVERIFY(QFileInfo(path("link.ini")).isSymLink());
    QCOMPARE(FileBytes::read(path("real/settings.ini")), QByteArray("[A]\nx=1\n"));

    // A link into a folder that is not there: nothing can be written, nothing is made.
    QVERIFY(QFile::link(QStringLiteral("nowhere/settings.ini"), path("lost.ini")));
    // The write fails and no "nowhere" folder is created.
    QVERIFY(!IniFile(path("lost.ini")).writeString("A", "x", "1"));
    QVERIFY(QFileInfo(path("lost.ini")).isSymLink());
    QVERIFY(!QFileInfo::exists(path("nowhere")));

    // A link to itself reads nothing and writes nothing.
    QVERIFY(QFile::link(QStringLiteral("loop.ini"), path("loop.ini")));
    QCOMPARE(IniFile(path("loop.ini")).readString("A", "x", "d"), QByteArray("d"));
    QVERIFY(!IniFile(path("loop.ini")).writeString("A", "x", "1"));
    QVERIFY(QFileInfo(path("loop.ini")).isSymLink());
}

void TestIniFile::pipeInItsPlaceIsNeitherReadNorWaitedFor()
{
    // Opening a pipe to read it waits for a writer; the file must never wait.
    QVERIFY(::mkfifo(QFile::encodeName(path()).constData(), 0644) == 0);
    IniFile file(path());
    // The read returns the default without blocking.
    QCOMPARE(file.readString("A", "x", "d"), QByteArray("d"));
    QVERIFY(!file.writeString("A", "x", "1"));
    QVERIFY(!file.eraseSection("A"));
    struct stat info;
    QVERIFY(::stat(QFile::encodeName(path()).constData(), &info) == 0);
    // The pipe is still a pipe afterwards and was not replaced by a regular file.
    QVERIFY(S_ISFIFO(info.st_mode));
}

int main(int argc, char *argv[])
{
    // The child check runs before QCoreApplication is made, so the child does nothing but save.
    // saveForever only returns when a save fails.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return saveForever(qEnvironmentVariable(ChildVariable));
    QCoreApplication app(argc, argv);
    TestIniFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inifile.moc"
