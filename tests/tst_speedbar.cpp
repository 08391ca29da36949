/*
 * Qt Test cases for the speed bar and its parts. They cover how button glyphs are split into
 * cells, greyed and made transparent, and where a picture and its caption are placed. They also
 * cover which window edge a point picks, what rectangle a docked bar takes, how wallpaper tiles
 * under the bevel, which item buttons hide when the bar docks elsewhere, and how an XPM file
 * becomes a monochrome cursor. Each data-driven case pairs a _data slot, which fills named
 * columns, with a slot that reads them back by QFETCH; QTest runs that slot once per row. The
 * docking cases use a 427 × 232 client area with a 60-pixel bar and a 19-row status bar at the
 * bottom.
 */
#include "platform/pixelart/cursorresource.h"
#include "platform/speedbar/buttonglyph.h"
#include "platform/speedbar/docking.h"
#include "platform/speedbar/glyphlayout.h"
#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speedbarbutton.h"
#include "platform/speedbar/speedbarsection.h"
#include "platform/speedbar/speeditem.h"

#include <QBitmap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// Registers Docking::Edge with the meta-type system so it can be a QTest column type, filled with
// operator<< and read back by QFETCH.
Q_DECLARE_METATYPE(Docking::Edge)

namespace {

// Shadow and face colours handed to the greying code; the tests compare against them to see which
// way each colour fell.
constexpr QRgb Shadow = 0xff808080;
constexpr QRgb Face = 0xffc0c0c0;
// Background of the test glyph; it also fills the bottom-left pixel, which is the one the glyph
// reads its transparent colour from.
constexpr QRgb Olive = 0xff808000;

// Two 4 × 4 cells: cell 0 holds one pixel of each colour under test on an olive
// background (olive in the bottom-left corner), cell 1 is all red.
QImage twoCellGlyph()
{
    // Eight wide by four high, so the width is exactly two heights and the glyph reads the image
    // as two square cells.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Olive);
    // Row 0 of cell 0 holds black, white, navy and red, and (0, 1) holds cyan; the greyCell checks
    // below map each of them to its grey result.
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(0, 0, 128));
    image.setPixel(3, 0, qRgb(255, 0, 0));
    image.setPixel(0, 1, qRgb(0, 255, 255));
    // Columns 4 to 7 form cell 1, red throughout, so a red pixel read from cell 1 proves it came
    // from the right half.
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 8; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

} // namespace

class TestSpeedBar : public QObject
{
    Q_OBJECT

private slots:
    void greyColor_data();
    void greyColor();
    void cellCount_data();
    void cellCount();
    void cellsAndTransparentColour();
    void layout_data();
    void layout();
    void edgeAt_data();
    void edgeAt();
    void dockedRect_data();
    void dockedRect();
    void hiddenDockedControlsLeaveTheirRoom();
    void wallpaperTiles_data();
    void wallpaperTiles();
    void itemsOutsideTheBarAreHidden();
    void monochromeCursor();
};

void TestSpeedBar::greyColor_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("grey");
    // Black and white stay as they are and exact navy turns black. Every other colour goes by the
    // sum of its three components: 384 or less gives the shadow, more gives the face. Row names
    // give that sum, e.g. 129 + 128 + 128 = 385 gives the face.
    QTest::newRow("black stays") << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("white stays") << qRgb(255, 255, 255) << qRgb(255, 255, 255);
    QTest::newRow("navy becomes black") << qRgb(0, 0, 128) << qRgb(0, 0, 0);
    QTest::newRow("blue, 255") << qRgb(0, 0, 255) << Shadow;
    QTest::newRow("red, 255") << qRgb(255, 0, 0) << Shadow;
    QTest::newRow("olive, 256") << qRgb(128, 128, 0) << Shadow;
    QTest::newRow("grey, 384 exactly") << qRgb(128, 128, 128) << Shadow;
    QTest::newRow("385") << qRgb(129, 128, 128) << Face;
    QTest::newRow("yellow, 510") << qRgb(255, 255, 0) << Face;
    QTest::newRow("cyan, 510") << qRgb(0, 255, 255) << Face;
    QTest::newRow("silver, 576") << qRgb(192, 192, 192) << Face;
    // Only exact matches are kept: one step off black or navy already falls to the shadow by the
    // sum rule.
    QTest::newRow("near black") << qRgb(0, 0, 1) << Shadow;
    QTest::newRow("near navy") << qRgb(0, 0, 129) << Shadow;
}

void TestSpeedBar::greyColor()
{
    QFETCH(QRgb, colour);
    QFETCH(QRgb, grey);
    // Both sides are ORed with an opaque alpha so that only the RGB channels are compared,
    // whatever alpha greyColor returns.
    QCOMPARE(ButtonGlyph::greyColor(colour, Shadow, Face) | 0xff000000, grey | 0xff000000);
}

void TestSpeedBar::cellCount_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("designed");
    QTest::addColumn<int>("cells");
    // When the width is a whole multiple of the height with a quotient from 1 to 5, the image
    // fixes the count whatever was designed. A quotient of 6 drops to one cell, while a
    // non-multiple or a portrait image leaves the designed count in place.
    QTest::newRow("32 × 16: two cells") << QSize(32, 16) << 1 << 2;
    QTest::newRow("16 × 16: one cell") << QSize(16, 16) << 2 << 1;
    QTest::newRow("20 × 20: one cell") << QSize(20, 20) << 3 << 1;
    QTest::newRow("80 × 16: five cells") << QSize(80, 16) << 1 << 5;
    QTest::newRow("96 × 16: six is too many, one") << QSize(96, 16) << 2 << 1;
    QTest::newRow("not a whole multiple: keeps its count") << QSize(33, 16) << 2 << 2;
    QTest::newRow("narrower than high: keeps its count") << QSize(16, 32) << 3 << 3;
}

void TestSpeedBar::cellCount()
{
    QFETCH(QSize, size);
    QFETCH(int, designed);
    QFETCH(int, cells);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    ButtonGlyph glyph;
    glyph.setNumGlyphs(designed);
    glyph.setImage(image);
    QCOMPARE(glyph.numGlyphs(), cells);
    // The cell width is the image width divided by the count, rounded down: 33 × 16 with two cells
    // gives 16 × 16, and 16 × 32 with three gives 5 × 32.
    QCOMPARE(glyph.cellSize(), QSize(size.width() / cells, size.height()));

    // A count set by hand is kept between 1 and 5.
    glyph.setNumGlyphs(9);
    QCOMPARE(glyph.numGlyphs(), 5);
    glyph.setNumGlyphs(0);
    QCOMPARE(glyph.numGlyphs(), 1);
}

void TestSpeedBar::cellsAndTransparentColour()
{
    ButtonGlyph glyph;
    glyph.setImage(twoCellGlyph());
    // The 8 × 4 image holds two 4 × 4 cells, and the transparent colour is read from the olive
    // pixel at (0, 3).
    QCOMPARE(glyph.numGlyphs(), 2);
    QCOMPARE(glyph.transparentColor(), QColor(Olive));

    const QImage normal = glyph.cell(0);
    QCOMPARE(normal.size(), QSize(4, 4));
    QCOMPARE(normal.pixel(3, 0), qRgb(255, 0, 0));
    // Pixels in the transparent colour come out with zero alpha; (3, 3) and (1, 2) are both olive
    // background.
    QCOMPARE(qAlpha(normal.pixel(3, 3)), 0); // olive is not drawn
    QCOMPARE(qAlpha(normal.pixel(1, 2)), 0);

    const QImage disabled = glyph.cell(1);
    QCOMPARE(disabled.pixel(0, 3), qRgb(255, 0, 0)); // from the right half
    QCOMPARE(glyph.cell(2), normal);                 // no third cell: the normal one

    // Greying the normal cell follows greyColor_data: black and white stay, navy becomes black,
    // red (sum 255) becomes the shadow and cyan (sum 510) the face, while olive stays transparent.
    const QImage grey = glyph.greyCell(Shadow, Face);
    QCOMPARE(grey.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(grey.pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(grey.pixel(2, 0), qRgb(0, 0, 0));
    QCOMPARE(grey.pixel(3, 0), Shadow);
    QCOMPARE(grey.pixel(0, 1), Face);
    QCOMPARE(qAlpha(grey.pixel(3, 3)), 0);

    // A glyph whose corner is black has black as its transparent colour.
    QImage dark = twoCellGlyph();
    dark.setPixel(0, 3, qRgb(0, 0, 0));
    glyph.setImage(dark);
    QCOMPARE(glyph.transparentColor(), QColor(Qt::black));
    // Transparency wins over the rule that keeps black: the black pixel at (0, 0) drops out in
    // both the plain and the grey cell.
    QCOMPARE(qAlpha(glyph.cell(0).pixel(0, 0)), 0);
    QCOMPARE(qAlpha(glyph.greyCell(Shadow, Face).pixel(0, 0)), 0);
}

void TestSpeedBar::layout_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("caption");
    QTest::addColumn<QPoint>("picturePlace");
    QTest::addColumn<QPoint>("captionPlace");

    // Block 16 + 1 + 13 = 30 high: top 26 - 15.
    QTest::newRow("tool bar button")
        << QSize(52, 52) << QSize(16, 16) << QSize(37, 13) << QPoint(18, 11) << QPoint(8, 28);
    // Centring halves the content and the part separately and subtracts. Here x = 53/2 - 17/2 = 26
    // - 8 = 18, the 15 + 1 + 14 = 30 block gives top 51/2 - 15 = 10, and the caption sits at 10 +
    // 15 + 1 = 26. That is also why the 37-wide caption above lands at 26 - 18 = 8.
    QTest::newRow("odd sizes round toward zero")
        << QSize(53, 51) << QSize(17, 15) << QSize(30, 14) << QPoint(18, 10) << QPoint(11, 26);
    // Nothing is clamped: a 21-wide picture in a 10-wide content area starts at 5 - 10 = -5.
    QTest::newRow("picture wider than the content")
        << QSize(10, 52) << QSize(21, 16) << QSize(5, 13) << QPoint(-5, 11) << QPoint(3, 28);
    // An empty caption adds no spacing: the block is just the 20-high picture, so top = 26 - 10 =
    // 16. The empty caption then sits at the block's bottom, y = 36, centred at x = 26.
    QTest::newRow("no caption: no spacing")
        << QSize(52, 52) << QSize(20, 20) << QSize(0, 0) << QPoint(16, 16) << QPoint(26, 36);
    // An empty picture sits at the top of the 13-high block, 26 - 6 = 20, centred at x = 26.
    QTest::newRow("no picture: no spacing")
        << QSize(52, 52) << QSize(0, 0) << QSize(30, 13) << QPoint(26, 20) << QPoint(11, 20);
}

void TestSpeedBar::layout()
{
    QFETCH(QSize, content);
    QFETCH(QSize, picture);
    QFETCH(QSize, caption);
    QFETCH(QPoint, picturePlace);
    QFETCH(QPoint, captionPlace);
    // The last argument is the gap between picture and caption, 1 pixel in every row as the traces
    // above show.
    const GlyphLayout layout = GlyphLayout::compute(content, picture, caption, 1);
    QCOMPARE(layout.picture, picturePlace);
    QCOMPARE(layout.caption, captionPlace);
}

void TestSpeedBar::edgeAt_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Docking::Edge>("edge");
    // The main window's client area, 427 × 232.
    QTest::newRow("near the left side") << QPointF(10, 116) << Docking::Edge::Left;
    QTest::newRow("near the bottom") << QPointF(213, 225) << Docking::Edge::Bottom;
    QTest::newRow("near the right side") << QPointF(420, 116) << Docking::Edge::Right;
    QTest::newRow("near the top") << QPointF(213, 5) << Docking::Edge::Top;
    // The corner lies on both diagonals, and the tie resolves to the top.
    QTest::newRow("top-left corner") << QPointF(0, 0) << Docking::Edge::Top;
    // At x = 100 the main diagonal passes y = 54.33 and the other one y = 177.67.
    QTest::newRow("just above the main diagonal") << QPointF(100, 53.8) << Docking::Edge::Top;
    QTest::newRow("just below the main diagonal") << QPointF(100, 54.8) << Docking::Edge::Left;
    QTest::newRow("just above the other diagonal") << QPointF(100, 177.2) << Docking::Edge::Left;
    QTest::newRow("just below the other diagonal") << QPointF(100, 178.2) << Docking::Edge::Bottom;
    // The centre is (213.5, 116). At x = 214 the main diagonal passes y ≈ 116.27 and the other y ≈
    // 115.73, so y = 116 falls in the right triangle.
    QTest::newRow("right of the centre") << QPointF(214, 116) << Docking::Edge::Right;
    // Points outside the area go by the same diagonals, extended. At x = 500 the other diagonal
    // passes y ≈ -39.7, so (500, -20) lies below it and above the main one: right.
    QTest::newRow("left of the window") << QPointF(-50, 116) << Docking::Edge::Left;
    QTest::newRow("below the window") << QPointF(213, 400) << Docking::Edge::Bottom;
    QTest::newRow("above the window, far right") << QPointF(500, -20) << Docking::Edge::Right;
}

void TestSpeedBar::edgeAt()
{
    QFETCH(QPointF, point);
    QFETCH(Docking::Edge, edge);
    QCOMPARE(Docking::edgeAt(point, QSize(427, 232)), edge);
}

void TestSpeedBar::dockedRect_data()
{
    QTest::addColumn<Docking::Edge>("target");
    QTest::addColumn<QRect>("current");
    QTest::addColumn<QList<QRect>>("bottomControls");
    QTest::addColumn<QRect>("expected");

    // The status bar takes rows 213 to 231, so a bar docked at the bottom or at a side has to stop
    // at y = 213.
    const QList<QRect> statusBar{QRect(0, 213, 427, 19)};
    const QRect top(0, 0, 427, 60);
    const QRect left(0, 0, 60, 213);
    const QRect bottom(0, 153, 427, 60);
    // A bar docked at the bottom sits just above the status bar: 213 - 60 = 153.
    QTest::newRow("top") << Docking::Edge::Top << left << statusBar << top;
    QTest::newRow("bottom, just above the status bar")
        << Docking::Edge::Bottom << top << statusBar << bottom;
    QTest::newRow("left, down to the status bar")
        << Docking::Edge::Left << top << statusBar << left;
    // The right edge places the 60-wide bar at 427 - 60 = 367.
    QTest::newRow("right, down to the status bar")
        << Docking::Edge::Right << top << statusBar << QRect(367, 0, 60, 213);
    QTest::newRow("bottom from the bottom")
        << Docking::Edge::Bottom << bottom << statusBar << bottom;
    // The bar at y = 172 lies below the control at rows 150 to 171, so the control reserves
    // nothing. The bar stays flush with the window bottom, 232 - 60 = 172.
    QTest::newRow("a bottom control farther from the edge than the bar does not count")
        << Docking::Edge::Bottom << QRect(0, 172, 427, 60) << QList<QRect>{QRect(0, 150, 427, 22)}
        << QRect(0, 172, 427, 60);
    // With no other controls the bar takes the window's edge directly: the bottom at 232 - 60 =
    // 172, a side the full 232 rows.
    QTest::newRow("bottom without a status bar")
        << Docking::Edge::Bottom << top << QList<QRect>() << QRect(0, 172, 427, 60);
    QTest::newRow("left without a status bar")
        << Docking::Edge::Left << top << QList<QRect>() << QRect(0, 0, 60, 232);
}

void TestSpeedBar::dockedRect()
{
    QFETCH(Docking::Edge, target);
    QFETCH(QRect, current);
    QFETCH(QList<QRect>, bottomControls);
    QFETCH(QRect, expected);
    // Each test rectangle stands for a control docked at the bottom edge, the only edge these rows
    // use.
    QList<Docking::Docked> others;
    for (const QRect &control : bottomControls)
        others.append({Docking::Edge::Bottom, control});
    // Arguments: the target edge, the 427 × 232 client area, the other docked controls, the bar's
    // current rectangle and the bar thickness of 60.
    QCOMPARE(Docking::dockedRect(target, QRect(0, 0, 427, 232), others, current, 60), expected);
}

// Hidden docked controls take no room, and the bar does not count itself.
void TestSpeedBar::hiddenDockedControlsLeaveTheirRoom()
{
    QWidget window;
    window.resize(427, 232);
    // Here the docked rectangle comes from the window's size and the sibling marked by
    // Docking::setEdge, not from a list passed in.
    auto *bar = new SpeedBar(&window);
    bar->setGeometry(0, 0, 427, 60);
    auto *statusBar = new QWidget(&window);
    statusBar->setGeometry(0, 213, 427, 19);
    Docking::setEdge(statusBar, Docking::Edge::Bottom);

    QCOMPARE(bar->dockedRect(Docking::Edge::Left), QRect(0, 0, 60, 213));
    QCOMPARE(bar->dockedRect(Docking::Edge::Top), QRect(0, 0, 427, 60));
    // Hiding the status bar frees its 19 rows: the left bar grows to the full 232 and the bottom
    // bar drops to 232 - 60 = 172.
    statusBar->hide();
    QCOMPARE(bar->dockedRect(Docking::Edge::Left), QRect(0, 0, 60, 232));
    QCOMPARE(bar->dockedRect(Docking::Edge::Bottom), QRect(0, 172, 427, 60));
}

void TestSpeedBar::wallpaperTiles_data()
{
    QTest::addColumn<QSize>("barSize");
    QTest::addColumn<QSize>("tileSize");
    QTest::newRow("horizontal bar, small tiles") << QSize(100, 60) << QSize(30, 25);
    QTest::newRow("vertical bar, tiles of exactly its inside width")
        << QSize(60, 213) << QSize(58, 50);
    QTest::newRow("one tile larger than the bar") << QSize(427, 60) << QSize(640, 125);
}

// The tiles start at the inside's top-left corner, each at its natural size, and the
// one-pixel lowered bevel stays on top.
void TestSpeedBar::wallpaperTiles()
{
    QFETCH(QSize, barSize);
    QFETCH(QSize, tileSize);
    // Each tile is green with one red pixel at its origin, so every red pixel in the grab marks
    // where one tile was drawn.
    QPixmap tile(tileSize);
    tile.fill(Qt::green);
    {
        QPainter painter(&tile);
        painter.fillRect(0, 0, 1, 1, Qt::red);
    }
    SpeedBar bar;
    bar.resize(barSize);
    // The grab taken before the wallpaper is the reference for the border, which setting the
    // wallpaper must not change.
    const QImage plain = bar.grab().toImage();
    bar.setWallpaper(tile);
    const QImage image = bar.grab().toImage();

    // The inside is the bar less its one-pixel bevel on each side.
    const QRect inside(1, 1, barSize.width() - 2, barSize.height() - 2);
    for (int y = 0; y < barSize.height(); ++y) {
        for (int x = 0; x < barSize.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (!inside.contains(x, y)) {
                QCOMPARE(pixel, plain.pixel(x, y));
                continue;
            }
            // Tiles start at (1, 1) and repeat at their own size: 30 × 25 tiles in a 100 × 60 bar
            // put red at x = 1, 31, 61, 91 and y = 1, 26, 51. A tile larger than the bar leaves
            // only (1, 1) red.
            const bool tileCorner =
                (x - 1) % tileSize.width() == 0 && (y - 1) % tileSize.height() == 0;
            QCOMPARE(pixel, tileCorner ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
        }
    }
    const QPalette palette = bar.palette();
    // A lowered bevel: the top-left corner is in the palette's dark colour, and the right and
    // bottom edges are in its light colour.
    QCOMPARE(image.pixel(0, 0), palette.color(QPalette::Dark).rgb());
    QCOMPARE(image.pixel(barSize.width() - 1, 1), palette.color(QPalette::Light).rgb());
    QCOMPARE(image.pixel(1, barSize.height() - 1), palette.color(QPalette::Light).rgb());
    // Without wallpaper the inside is filled with the palette's button colour.
    QCOMPARE(plain.pixel(5, 5), palette.color(QPalette::Button).rgb());
}

void TestSpeedBar::itemsOutsideTheBarAreHidden()
{
    QWidget window;
    window.resize(427, 232);
    auto *bar = new SpeedBar(&window);
    bar->setGeometry(0, 0, 427, 60);
    auto *section = new SpeedbarSection(QStringLiteral("Section"), bar);
    // Item positions are in bar coordinates; the second item's 54 × 54 button spans x = 370 to
    // 423, inside the 427-wide bar.
    auto *first = new SpeedItem(section, {3, 3});
    auto *last = new SpeedItem(section, {370, 3});
    QCOMPARE(bar->sections(), QList<SpeedbarSection *>{section});
    // The parentheses keep the comma inside the braced list from splitting the macro's arguments.
    QCOMPARE(bar->items(), (QList<SpeedItem *>{first, last}));
    // isVisible only turns true once the window is shown, so the test waits for exposure before
    // checking.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(last->button()->isVisible());
    QCOMPARE(last->button()->geometry(), QRect(370, 3, 54, 54));

    // Docking at the left swaps each item's coordinates. At (3, 370) the button would reach y =
    // 423, past the bar's 232 rows, so it is hidden, while the first item at (3, 3) still fits.
    bar->dockTo(Docking::Edge::Left);
    QCOMPARE(bar->geometry(), QRect(0, 0, 60, 232));
    QCOMPARE(last->position(), QPoint(3, 370));
    QVERIFY(!last->button()->isVisible());
    QVERIFY(first->button()->isVisible());

    // An item made invisible stays hidden wherever the bar goes.
    first->setVisible(false);
    // Back at the top the last item fits again and reappears, but the item hidden by hand is not
    // shown with it.
    bar->dockTo(Docking::Edge::Top);
    QVERIFY(last->button()->isVisible());
    QVERIFY(!first->button()->isVisible());
}

void TestSpeedBar::monochromeCursor()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cursor.xpm"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A 3 × 1 XPM with three one-character colours: the header "3 1 3 1" gives width, height,
    // colour count and characters per pixel. Its pixels are black, white and None.
    file.write("/* XPM */\n"
               "static const char *const cursor[] = {\n"
               "\"3 1 3 1\",\n"
               "\"k c #000000\",\n"
               "\"w c #FFFFFF\",\n"
               "\". c None\",\n"
               "\"kw.\"};\n");
    file.close();

    // The hot spot (2, 0) is passed in and must come back unchanged on the cursor.
    const QCursor cursor = CursorResource::load(path, QPoint(2, 0));
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(2, 0));
    // Black: bitmap and mask set; white: mask only; transparent: neither.
    const QImage bitmap = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    // In the monochrome images, pixel index 1 marks a set bit.
    QCOMPARE(bitmap.pixelIndex(0, 0), 1);
    QCOMPARE(mask.pixelIndex(0, 0), 1);
    QCOMPARE(bitmap.pixelIndex(1, 0), 0);
    QCOMPARE(mask.pixelIndex(1, 0), 1);
    QCOMPARE(bitmap.pixelIndex(2, 0), 0);
    QCOMPARE(mask.pixelIndex(2, 0), 0);

    // A file that cannot be read yields the standard arrow cursor instead of a bitmap one.
    QCOMPARE(CursorResource::load(dir.filePath(QStringLiteral("missing.xpm")), QPoint()).shape(),
             Qt::ArrowCursor);
}

// QTEST_MAIN supplies main with an application object; the moc output is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSpeedBar)
#include "tst_speedbar.moc"
