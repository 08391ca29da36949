// Replays the committed seeds of one fuzz target through its entry function, built by
// the ordinary compiler without libFuzzer: every seed must still pass its checks. A
// failing check aborts, after the seed's name has been printed.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    const QStringList seeds = folder.entryList(QDir::Files, QDir::Name);
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "no seed in %s\n", argv[1]);
        return 1;
    }
    for (const QString &seed : seeds) {
        QFile file(folder.filePath(seed));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::printf("%s (%lld bytes)\n", qPrintable(seed), static_cast<long long>(bytes.size()));
        std::fflush(stdout);
        if (LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size())) != 0) {
            std::fprintf(stderr, "the target refuses %s\n", qPrintable(seed));
            return 1;
        }
    }
    std::printf("%lld seeds passed\n", static_cast<long long>(seeds.size()));
    return 0;
}
