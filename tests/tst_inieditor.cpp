/*
 * Feeds the same INI text to IniEditor whole and cut into pieces of 1, 2, 3, 5, 64 and 1000 bytes.
 * Reading a key, writing it and erasing its section must give identical results for every piece
 * size. Each data row gives a section and key, with their case sometimes changed, and the value
 * the key must read. It covers a byte order mark, CRLF lines, comments, quoting, length caps and
 * long names.
 */
#include "platform/profile/inieditor.h"

#include <QTest>

namespace {

// A piece size of 0 tells inPieces to hand over the whole text as one source.
constexpr qsizetype Whole = 0;

ByteSource inPieces(const QByteArray &text, qsizetype piece)
{
    return piece == Whole ? ByteSource(text) : ByteSource(text, piece);
}

} // namespace

// The editor on text in memory. A file of any size comes in pieces, so a line may be
// cut anywhere: the pieces must never change what is read or written.
class TestIniEditor : public QObject
{
    Q_OBJECT

private slots:
    void piecesChangeNothing_data();
    void piecesChangeNothing();
};

void TestIniEditor::piecesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value"); // what the key reads

    // The section and key are looked up in a different case from the file, and the quotes are
    // removed while the blanks inside them are kept.
    QTest::newRow("byte order mark and CRLF lines")
        << QByteArray("\xEF\xBB\xBF[Informations]\r\nstatus = ' 0 ' \r\n[Position]\r\nx=1\r\n")
        << QByteArray("informations") << QByteArray("STATUS") << QByteArray(" 0 ");
    QTest::newRow("blank lines, comments and blanks around names")
        << QByteArray("; c\n\n  [ S ]  \n\n\t k \t= a = b \n\n[T]\nk=2\n") << QByteArray("S")
        << QByteArray("k") << QByteArray("a = b");
    // The section name runs to the last ']' on its line, so the first header is not section A;
    // only the later [A] supplies k=1.
    QTest::newRow("section name reaching to the last bracket")
        << QByteArray("[A]] ] ; A\nk=0\n[A]\nk=1\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("1");
    QTest::newRow("no final line break")
        << QByteArray("[S]\nk=1") << QByteArray("S") << QByteArray("k") << QByteArray("1");
    // A value of 1100 bytes reads back as its first 1023.
    QTest::newRow("long value, cut at the read buffer")
        << QByteArray("[S]\nk=" + QByteArray(1100, 'v') + "\n[T]\n") << QByteArray("S")
        << QByteArray("k") << QByteArray(1023, 'v');
    // The quotes are removed before the 1023-byte cap applies, so all 1023 q characters survive.
    QTest::newRow("long quoted value, its quotes taken before the cut")
        << QByteArray("[S]\nk=\"" + QByteArray(1023, 'q') + "\"  \n") << QByteArray("S")
        << QByteArray("k") << QByteArray(1023, 'q');
    QTest::newRow("names longer than the room kept on the stack")
        << QByteArray("[" + QByteArray(70, 's') + "]\n" + QByteArray(90, 'k') + "=1\n")
        << QByteArray(70, 'S') << QByteArray(90, 'K') << QByteArray("1");
}

void TestIniEditor::piecesChangeNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);

    // A false return becomes the marker "<refused>", so a refusal in one piece size and output in
    // another compare unequal.
    const auto written = [&](qsizetype piece) {
        QByteArray edited;
        ByteSink sink(&edited);
        const bool done = IniEditor::writeString(inPieces(text, piece), sink, section, key, "neuf");
        return done ? edited : QByteArray("<refused>");
    };
    const auto erased = [&](qsizetype piece) {
        QByteArray edited;
        ByteSink sink(&edited);
        const bool done = IniEditor::eraseSection(inPieces(text, piece), sink, section);
        return done ? edited : QByteArray("<refused>");
    };
    const QByteArray wholeWritten = written(Whole);
    const QByteArray wholeErased = erased(Whole);
    // After erasing, the key must fall back to the default "d", which shows the section was
    // removed.
    QCOMPARE(IniEditor::readString(ByteSource(wholeErased), section, key, "d"), "d");

    for (const qsizetype piece : {Whole, qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5),
                                  qsizetype(64), qsizetype(1000)}) {
        const QByteArray name = "piece " + QByteArray::number(piece);
        QVERIFY2(IniEditor::readString(inPieces(text, piece), section, key, "d") == value, name);
        // Writing must produce the same bytes for every piece size, and the written value must
        // read back as "neuf" through the same cuts.
        const QByteArray rewritten = written(piece);
        QVERIFY2(rewritten == wholeWritten, name);
        QVERIFY2(IniEditor::readString(inPieces(rewritten, piece), section, key, "d") == "neuf",
                 name);
        QVERIFY2(erased(piece) == wholeErased, name);
    }
}

QTEST_GUILESS_MAIN(TestIniEditor)

#include "tst_inieditor.moc"
