/*
 * Tests that PixelArtFile decodes XPM resources and a small indexed format as the checks below
 * expect. The helper indexed builds indexed files byte by byte, and each data function feeds named
 * rows to the test of the same name. Every damaged input must give a null image rather than a
 * partial one. XPM results must match Qt's own XPM reader once both are converted to ARGB32.
 */
#include "platform/pixelart/pixelartfile.h"

#include <QSet>
#include <QTest>

namespace {

// Lays out "IDX8", then width, height and colour count as two-byte little-endian values, then the
// RGB palette, then one index byte per pixel.
QByteArray indexed(int width, int height, const QByteArray &palette, const QByteArray &pixels)
{
    QByteArray bytes("IDX8");
    // The colour count is palette bytes over three, so BlackWhite's 6 bytes give 2; a width of 3
    // is written as 0x03 0x00.
    for (const int value : {width, height, int(palette.size() / 3)}) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    }
    return bytes + palette + pixels;
}

// Two RGB entries: index 0 is black and index 1 is white.
const QByteArray BlackWhite("\x00\x00\x00\xff\xff\xff", 6);

} // namespace

class TestPixelArtFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xpmResourcesReadAsTheToolkitReadsThem_data();
    void xpmResourcesReadAsTheToolkitReadsThem();
    void wallpaperIsSilverFlecked();
    void indexedPictureKeepsItsPixels();
    void damagedPicturesReadAsNull_data();
    void damagedPicturesReadAsNull();
};

void TestPixelArtFile::initTestCase() {}

void TestPixelArtFile::xpmResourcesReadAsTheToolkitReadsThem_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {":/HANDPNT", ":/SB_DRAG", ":/glyphs/Calculer1", ":/glyphs/Apropos1",
                             ":/glyphs/Aide", ":/glyphs/Quitter1", ":/MAINICON", ":/OKGLYPH"})
        QTest::newRow(path) << QString::fromLatin1(path);
    // A comment may hold quotes: they open no string.
    QTest::newRow("quotes in a comment") << QStringLiteral("quoted comment");
}

void TestPixelArtFile::xpmResourcesReadAsTheToolkitReadsThem()
{
    QFETCH(QString, path);
    QImage expected;
    QImage read;
    // Resource paths start with a colon; the quotes row has no colon, so it takes the inline XPM
    // branch instead.
    if (path.startsWith(QLatin1Char(':'))) {
        expected = QImage(path, "XPM");
        read = PixelArtFile::read(path);
    } else {
        // Builds a 2x2 XPM with a transparent and a black pixel. Qt reads the copy whose comment
        // has no quotes, and PixelArtFile reads the copy whose comment holds quotes, so their
        // pixels must agree.
        const auto xpm = [](const char *comment) {
            return QByteArray("/* XPM */\nstatic const char *art[] = {\n/* ") + comment +
                   " */\n\"2 2 2 1\",\n\". c None\",\n\"k c #000000\",\n\"k.\",\n\".k\"};\n";
        };
        QVERIFY(expected.loadFromData(xpm("the Ok mark"), "XPM"));
        read = PixelArtFile::fromBytes(xpm("the \"Ok\" mark"));
    }
    QVERIFY(!expected.isNull());
    // Converting both images to ARGB32 compares colour and transparency whatever format each
    // reader chose.
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

void TestPixelArtFile::wallpaperIsSilverFlecked()
{
    const QImage wallpaper = PixelArtFile::read(QStringLiteral(":/BACKGROUND"));
    QCOMPARE(wallpaper.size(), QSize(640, 125));
    QSet<QRgb> shades;
    for (int y = 0; y < wallpaper.height(); ++y)
        for (int x = 0; x < wallpaper.width(); ++x)
            shades.insert(wallpaper.pixel(x, y));
    // Comparing sets means every pixel must be one of these four greys, and each of the four must
    // appear somewhere.
    const QSet<QRgb> silvers{qRgb(192, 192, 192), qRgb(200, 200, 200), qRgb(208, 208, 208),
                             qRgb(216, 216, 216)};
    QCOMPARE(shades, silvers);
}

void TestPixelArtFile::indexedPictureKeepsItsPixels()
{
    const QImage image =
        PixelArtFile::fromBytes(indexed(3, 2, BlackWhite, QByteArray("\0\1\0\1\1\0", 6)));
    QCOMPARE(image.size(), QSize(3, 2));
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const QList<QRgb> expected{black, white, black, white, white, black};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(image.pixel(i % 3, i / 3), expected.at(i));
}

void TestPixelArtFile::damagedPicturesReadAsNull_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray twoPixels("\0\1", 2);
    // Seven bytes hold the tag, the width and only the low byte of the height.
    QTest::newRow("header cut short") << QByteArray("IDX8\2\0\1", 7);
    QTest::newRow("no width") << indexed(0, 1, BlackWhite, QByteArray());
    QTest::newRow("no colour") << indexed(2, 1, QByteArray(), twoPixels);
    // A count of 257 is written as 0x01 0x01, one more than 256.
    QTest::newRow("257 colours") << indexed(2, 1, QByteArray(257 * 3, '\0'), twoPixels);
    QTest::newRow("a pixel missing") << indexed(3, 1, BlackWhite, twoPixels);
    QTest::newRow("a pixel too many") << indexed(1, 1, BlackWhite, twoPixels);
    // Byte 2 asks for a third colour, but the palette holds only indices 0 and 1.
    QTest::newRow("index past the palette") << indexed(2, 1, BlackWhite, QByteArray("\0\2", 2));
    // The header promises 3 rows, but only 2 follow.
    QTest::newRow("xpm rows missing")
        << QByteArray("/* XPM */ { \"2 3 1 1\", \". c #000000\", \"..\", \"..\" };");
    QTest::newRow("xpm comment left open") << QByteArray("/* XPM */ { /* \"2 1 1 1\" };");
    QTest::newRow("xpm string left open") << QByteArray("/* XPM */ { \"2 1 1 1\", \". c #00");
    // The width field is a word, not a number.
    QTest::newRow("xpm header unreadable")
        << QByteArray("/* XPM */ { \"two 1 1 1\", \". c #000000\", \"..\" };");
    QTest::newRow("neither") << QByteArray("not a picture");
}

void TestPixelArtFile::damagedPicturesReadAsNull()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(PixelArtFile::fromBytes(bytes).isNull());
}

QTEST_GUILESS_MAIN(TestPixelArtFile)
#include "tst_pixelartfile.moc"
