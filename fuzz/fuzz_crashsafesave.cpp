// The crash-safe save on real files: the file ends with the new contents, or keeps its
// old ones when making them fails; its permission bits and a link to it stay; what an
// interrupted save of this file left is cleared up, and nothing else in its folder is
// touched or left behind.
#include "platform/profile/crashsafesave.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char FileName[] = "settings.INI";
constexpr char Temporary[] = ".settings.INI.";
constexpr char NameCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyzAZ._-";

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A folder in memory-backed storage when there is one, emptied before each input.
const QString &scratchFolder()
{
    static const QString folder = [] {
        std::string path = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path += "/morpho-fuzz-XXXXXX";
        require(::mkdtemp(path.data()) != nullptr);
        static const QString made = QString::fromStdString(path);
        std::atexit([] { QDir(made).removeRecursively(); });
        return made;
    }();
    return folder;
}

void empty(const QString &folder)
{
    QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            require(QDir(entry.filePath()).removeRecursively());
        else
            require(dir.remove(entry.fileName()));
    }
}

bool store(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QByteArray stored(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a save of this file names its temporaries: the hidden name, a dot, and 1 to 7
// digits of base 36 in lower case.
bool isTemporaryName(const QByteArray &name)
{
    if (!name.startsWith(Temporary))
        return false;
    const QByteArray suffix = name.mid(qsizetype(sizeof Temporary - 1));
    if (suffix.isEmpty() || suffix.size() > 7)
        return false;
    for (const char c : suffix) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return -1;
    FuzzedDataProvider input(data, size);
    const bool existing = input.ConsumeBool();
    const bool throughLink = input.ConsumeBool();
    // The owner may always read and write: a file that its owner protected is refused.
    const mode_t mode = input.ConsumeIntegralInRange<mode_t>(0, 0777) | 0600;
    const int failingPiece = input.ConsumeIntegralInRange(-1, 3);
    const size_t pieceSize = input.ConsumeIntegralInRange<size_t>(1, 4096);
    const int strays = input.ConsumeIntegralInRange(0, 4);

    const QString folder = scratchFolder();
    empty(folder);
    const QString real = folder + u'/' + QString::fromLatin1(FileName);
    // Leftovers of interrupted saves, and files of other names that must stay.
    QMap<QByteArray, QByteArray> kept;
    for (int i = 0; i < strays; ++i) {
        // Names of a few characters, so that the temporary pattern is often met.
        QByteArray name = QByteArray::fromStdString(input.ConsumeRandomLengthString(12));
        for (char &c : name)
            c = NameCharacters[uchar(c) % (sizeof NameCharacters - 1)];
        if (input.ConsumeBool())
            name.prepend(Temporary);
        const QByteArray contents = QByteArray::fromStdString(input.ConsumeRandomLengthString(64));
        if (name.isEmpty() || name == "." || name == ".." || name == FileName || name == "link" ||
            !store(folder + u'/' + QFile::decodeName(name), contents))
            continue;
        if (!isTemporaryName(name))
            kept.insert(name, contents);
    }
    const QByteArray old = QByteArray::fromStdString(input.ConsumeRandomLengthString(4096));
    const QByteArray contents = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    if (existing) {
        require(store(real, old));
        require(::chmod(QFile::encodeName(real).constData(), mode) == 0);
    }
    const QString target = throughLink ? folder + QStringLiteral("/link") : real;
    if (throughLink)
        require(QFile::link(QString::fromLatin1(FileName), target));

    const bool saved = CrashSafeSave::replace(target, [&](int fd) {
        int piece = 0;
        for (qsizetype done = 0; done < contents.size(); done += qsizetype(pieceSize), ++piece) {
            if (piece == failingPiece)
                return false;
            const QByteArray bytes = contents.mid(done, qsizetype(pieceSize));
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                return false;
        }
        return piece != failingPiece;
    });

    const qsizetype pieces = (contents.size() + qsizetype(pieceSize) - 1) / qsizetype(pieceSize);
    require(saved == (failingPiece < 0 || failingPiece > pieces));
    require(stored(real) == (saved ? contents : existing ? old : QByteArray("<missing>")));
    if (existing) {
        struct stat info;
        require(::stat(QFile::encodeName(real).constData(), &info) == 0);
        require((info.st_mode & 07777) == mode);
    }
    if (throughLink)
        require(QFileInfo(target).isSymLink() && QFileInfo(target).symLinkTarget() == real);

    // Nothing but the file, the link and the files of other names.
    QMap<QByteArray, QByteArray> expected = kept;
    if (saved || existing)
        expected.insert(FileName, stored(real));
    QMap<QByteArray, QByteArray> found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot)) {
        if (!(throughLink && entry.fileName() == QStringLiteral("link")))
            found.insert(QFile::encodeName(entry.fileName()), stored(entry.filePath()));
    }
    require(found == expected);
    return 0;
}
