/*
 * Builds test rows of settings files damaged in many ways, each with the status a reader should
 * recover and the bytes a first version write should append. It also checks a written file against
 * such a row. Random contents come from a fixed seed, so every run sees the same bytes.
 */
#include "support/damagedsettingsfiles.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Bytes of a fixed seed, so that a failure shows again.
QByteArray randomBytes(int size, bool printable)
{
    // Printable draws come from these characters, which include brackets, '=', ';', tab and line
    // break, so the noise resembles settings syntax. The size minus one leaves out the terminating
    // NUL.
    static constexpr char Text[] = "abc =[]; \n\tXYZ0123456789";
    // Seeded anew on each call, so randomBytes(4096, true) gives the same 4096 bytes every time.
    QRandomGenerator generator(1789);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes) {
        byte = printable ? Text[generator.bounded(int(sizeof Text - 1))]
                         : char(generator.bounded(256));
    }
    return bytes;
}

} // namespace

void DamagedSettingsFiles::addRows()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("added");

    const QByteArray megabyte(1 << 20, 'x');
    // A file that ends in a line break gets one more before the section. A file whose last line
    // has no break gets two, and the first of them ends that line.
    const QByteArray afterLine = "\n" + VersionSection;
    const QByteArray afterText = "\n\n" + VersionSection;
    // Nothing readable: the default applies.
    QTest::newRow("random text") << QByteArray("Lorem ipsum = dolor\n\tsit amet; [consectetur\n")
                                 << QByteArray() << afterLine;
    QTest::newRow("random printable bytes") << randomBytes(4096, true) + "\n"
                                            << QByteArray() << afterLine;
    // Random binary bytes leave the end of the file unknown, so only the section's own lines are
    // checked.
    QTest::newRow("random bytes") << randomBytes(65536, false) << QByteArray() << QByteArray();
    QTest::newRow("keys without a section")
        << QByteArray("status=0\nx=5") << QByteArray() << afterText;
    QTest::newRow("section line without a bracket")
        << QByteArray("[Informations\nstatus=0\n") << QByteArray() << afterLine;
    // What can still be read is read.
    QTest::newRow("text after the bracket")
        << QByteArray("[Informations] ; note\nstatus=0\n") << QByteArray("0") << afterLine;
    QTest::newRow("one-megabyte line before the section")
        << megabyte + "\n[Informations]\nstatus=0\n"
        << QByteArray("0") << afterLine;
    QTest::newRow("one-megabyte last line without a line break")
        << "[Informations]\nstatus=0\n" + megabyte << QByteArray("0") << afterText;
    QTest::newRow("one-megabyte section name")
        << "[" + megabyte + "]\nstatus=1\n[Informations]\nstatus=0\n"
        << QByteArray("0") << afterLine;
    QTest::newRow("one-megabyte value before the key")
        << "[Informations]\nautre=" + megabyte + "\nstatus=0\n"
        << QByteArray("0") << afterLine;
    // The explicit length of 30 keeps the embedded NULs, which would otherwise end the literal at
    // its first byte.
    QTest::newRow("NUL bytes") << QByteArray("\0\0\0\n[Informations]\nstatus=0\n\0\0", 30)
                               << QByteArray("0") << afterText;
    QTest::newRow("invalid UTF-8")
        << QByteArray("[\xC3(\xFF]\nk=\x80\xFE\n[Informations]\nstatus=\xC3\n")
        << QByteArray("\xC3") << afterLine;
    QTest::newRow("NUL bytes and invalid UTF-8")
        << QByteArray("\0\0\xFF\xFE\n[\xC3(]\nk=\x80\n[Informations]\nstatus=0\n\0", 40)
        << QByteArray("0") << afterText;
    // One line, ending in a carriage return: CRLF for what is added.
    QTest::newRow("carriage returns only")
        << QByteArray("[Informations]\rstatus=0\r") << QByteArray()
        << QByteArray("\n\r\n[Morphocalcule]\r\nversion=1.1\r\n");
}

bool DamagedSettingsFiles::stampedAfter(const QByteArray &written, const QByteArray &contents,
                                        const QByteArray &added)
{
    if (!added.isEmpty())
        return written == contents + added;
    // Without an exact expectation, the old bytes must be a prefix, the file must end with the
    // section, and at most two bytes may come between them. For the 65536-byte row that allows
    // 65538 plus the section's size.
    return written.startsWith(contents) && written.endsWith(VersionSection) &&
           written.size() <= contents.size() + 2 + VersionSection.size();
}
