#include "platform/pixelart/pixelartfile.h"
#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speedbarbutton.h"
#include "platform/speedbar/speeditem.h"
#include "platform/widgets/secretpanel.h"
#include "platform/widgets/spinbutton.h"
#include "platform/widgets/spinedit.h"
#include "platform/widgets/stretchedimage.h"
#include "support/applicationtest.h"
#include "support/control.h"
#include "support/imagecolours.h"
#include "support/layoutcheck.h"
#include "support/pointer.h"
#include "support/programfacts.h"
#include "support/x11probe.h"
#include "support/xdotool.h"
#include "ui/about/aboutbox.h"
#include "ui/main/principale.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <clocale>
#include <memory>

// The suite runs with QT_SCALE_FACTOR=2 on a screen of 2560 x 2048.
namespace {

constexpr int Scale = 2;

QImage grabbed(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Every opaque pixel of the art shows as a block of Scale x Scale device pixels of its
// own colour, from `at` (device pixels) on.
bool showsScaled(const QImage &shown, const QImage &art, QPoint at)
{
    if (at.x() < 0 || at.y() < 0 || at.x() + art.width() * Scale > shown.width() ||
        at.y() + art.height() * Scale > shown.height())
        return false;
    for (int y = 0; y < art.height() * Scale; ++y) {
        for (int x = 0; x < art.width() * Scale; ++x) {
            const QRgb pixel = art.pixel(x / Scale, y / Scale);
            if (qAlpha(pixel) == 255 && shown.pixel(at.x() + x, at.y() + y) != pixel)
                return false;
        }
    }
    return true;
}

bool showsScaledAnywhere(const QImage &shown, const QImage &art)
{
    for (int y = 0; y + art.height() * Scale <= shown.height(); ++y) {
        for (int x = 0; x + art.width() * Scale <= shown.width(); ++x) {
            if (showsScaled(shown, art, QPoint(x, y)))
                return true;
        }
    }
    return false;
}

// A picture drawn in logical pixels only: every Scale x Scale block is of one colour.
bool inWholeBlocks(const QImage &shown)
{
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != shown.pixel(x - x % Scale, y - y % Scale))
                return false;
        }
    }
    return true;
}

// The pointer of a cursor picture: black and white where it is opaque.
QImage cursorArt(const QString &path)
{
    QImage art = PixelArtFile::read(path).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QRgb pixel = art.pixel(x, y);
            art.setPixel(x, y,
                         qAlpha(pixel) == 0   ? 0
                         : (pixel & RGB_MASK) ? qRgb(255, 255, 255)
                                              : qRgb(0, 0, 0));
        }
    }
    return art;
}

QPoint native(const QWidget *widget, QPoint local)
{
    return widget->mapToGlobal(local) * Scale;
}

bool movePointer(const QWidget *widget, QPoint local)
{
    return XDoTool::moveTo(native(widget, local));
}

} // namespace

class TestHighDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowsDoubleOnTheScreen_data();
    void windowsDoubleOnTheScreen();
    void textsFitTheirControls();
    void pixelArtKeepsItsEdges_data();
    void pixelArtKeepsItsEdges();
    void stretchedPictureBlendsNoColours();
    void cursorsDoubleWithTheirHotSpots_data();
    void cursorsDoubleWithTheirHotSpots();

private:
    QWidget *widget(const QString &name) const;

    std::unique_ptr<Principale> m_window;
    std::unique_ptr<AboutBox> m_about;
};

void TestHighDpi::initTestCase()
{
    QCOMPARE(qApp->devicePixelRatio(), qreal(Scale));
    QCOMPARE(X11Probe::screenSize(), QSize(2560, 2048));
}

void TestHighDpi::init()
{
    std::setlocale(LC_ALL, "C.UTF-8");
    Pointer::moveOutside();
    m_window = std::make_unique<Principale>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_about = std::make_unique<AboutBox>();
    m_about->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_about.get()));
}

void TestHighDpi::cleanup()
{
    m_about.reset();
    m_window.reset();
}

QWidget *TestHighDpi::widget(const QString &name) const
{
    // The Ok button is the about box's, every other control the main window's.
    return name == u"BitBtn1" ? control<QWidget>(m_about, name) : control<QWidget>(m_window, name);
}

// Laid out as designed, in logical pixels; twice as many pixels on the screen.
void TestHighDpi::windowsDoubleOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("windowClass");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main window") << QByteArray(ProgramFacts::MainWindowClass)
                                 << QString(ProgramFacts::Name) << ProgramFacts::MainWindowSize;
    QTest::newRow("about box") << QByteArray(ProgramFacts::AboutBoxClass)
                               << QString(ProgramFacts::AboutBoxCaption)
                               << ProgramFacts::AboutBoxSize;
}

void TestHighDpi::windowsDoubleOnTheScreen()
{
    QFETCH(QByteArray, windowClass);
    QFETCH(QString, caption);
    QFETCH(QSize, size);

    const QWidget *window =
        windowClass == "TAboutBox" ? static_cast<QWidget *>(m_about.get()) : m_window.get();
    QCOMPARE(window->size(), size);
    const QList<X11Probe::Window> shown = X11Probe::find(windowClass, caption);
    QCOMPARE(shown.size(), 1);
    // Centred on the screen in logical pixels.
    const QSize screen = X11Probe::screenSize() / Scale;
    const QPoint centred((screen.width() - size.width()) / 2,
                         (screen.height() - size.height()) / 2);
    QTRY_COMPARE(X11Probe::find(windowClass, caption).first().geometry,
                 QRect(centred * Scale, size * Scale));
}

// Fonts are drawn at twice their pixel size: no text may come out wider than its box,
// by the same measure as at the designed size.
void TestHighDpi::textsFitTheirControls()
{
    for (const QWidget *window :
         {static_cast<QWidget *>(m_window.get()), static_cast<QWidget *>(m_about.get())}) {
        const QStringList faults = LayoutCheck::faults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    }
}

// Each row: the widget, the art it shows (none when the whole widget is drawn in logical
// pixels) and where the art lies in it, in logical pixels (anywhere when negative).
void TestHighDpi::pixelArtKeepsItsEdges_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QRect>("part");
    QTest::addColumn<QPoint>("at");

    const QPoint anywhere(-1, -1);
    QTest::newRow("tool bar glyph, grey at rest")
        << "Calculer1" << QStringLiteral("grey glyph") << QRect() << anywhere;
    // Between "Aide" and "Quitter" the wallpaper shows, from its corner inside the bevel.
    QTest::newRow("tool bar wallpaper") << "SpeedBar1" << QStringLiteral(":/BACKGROUND")
                                        << QRect(170, 0, 190, 58) << QPoint(171, 1);
    QTest::newRow("Ok glyph") << "BitBtn1" << QStringLiteral(":/OKGLYPH") << QRect() << anywhere;
    QTest::newRow("spin button") << "SpinButton" << QString() << QRect() << QPoint();
}

void TestHighDpi::pixelArtKeepsItsEdges()
{
    QFETCH(QString, target);
    QFETCH(QString, art);
    QFETCH(QRect, part);
    QFETCH(QPoint, at);
    QWidget *shown = widget(target);
    QVERIFY(shown);
    const QImage image = grabbed(shown);
    QCOMPARE(image.size(), shown->size() * Scale);
    if (art.isEmpty()) {
        QVERIFY(inWholeBlocks(image));
        return;
    }
    QImage picture;
    if (auto *button = qobject_cast<SpeedbarButton *>(shown)) {
        const QPalette palette = button->palette();
        picture = button->glyph().greyCell(palette.color(QPalette::Dark).rgb(),
                                           palette.color(QPalette::Button).rgb());
    } else {
        picture = PixelArtFile::read(art);
    }
    if (part.isValid())
        picture = picture.copy(part);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!picture.isNull());
    if (at.x() < 0)
        QVERIFY(showsScaledAnywhere(image, picture));
    else
        QVERIFY(showsScaled(image, picture, at * Scale));
}

// The about box's picture is stretched from 32 to 50 pixels, here to 100 device pixels:
// by whole pixels, so it shows the art's colours and no others.
void TestHighDpi::stretchedPictureBlendsNoColours()
{
    const QImage art = control<StretchedImage>(m_about, "ProgramIcon")
                           ->picture()
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    const QImage shown = grabbed(control<StretchedImage>(m_about, "ProgramIcon"));
    QCOMPARE(shown.size(), QSize(100, 100));
    QCOMPARE(ImageColours::of(shown), ImageColours::of(art));
}

void TestHighDpi::cursorsDoubleWithTheirHotSpots_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<bool>("dragging");
    QTest::newRow("pointing hand over a tool bar button") << ":/HANDPNT" << QPoint(0, 0) << false;
    QTest::newRow("grabbing hand while the bar is dragged")
        << ":/SB_DRAG" << QPoint(15, 16) << true;
}

void TestHighDpi::cursorsDoubleWithTheirHotSpots()
{
    QFETCH(QString, art);
    QFETCH(QPoint, hotSpot);
    QFETCH(bool, dragging);
    m_about.reset();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    const SpeedBar *bar = control<SpeedBar>(m_window, "SpeedBar1");
    if (dragging) {
        const QPoint background(250, 30);
        QVERIFY(movePointer(bar, background));
        QVERIFY(XDoTool::press());
        QVERIFY(movePointer(bar, background + QPoint(0, 10)));
        QTRY_VERIFY(bar->isDragging());
    } else {
        QVERIFY(movePointer(control<SpeedItem>(m_window, "Calculer1")->button(), QPoint(27, 27)));
    }
    const QImage expected = cursorArt(art);
    X11Probe::Cursor shown;
    QTRY_COMPARE((shown = X11Probe::cursor(), shown.image.size()), expected.size() * Scale);
    if (dragging) {
        QVERIFY(XDoTool::release());
        QTRY_VERIFY(!bar->isDragging());
    }
    QCOMPARE(shown.hotSpot, hotSpot * Scale);
    for (int y = 0; y < shown.image.height(); ++y) {
        for (int x = 0; x < shown.image.width(); ++x)
            QCOMPARE(shown.image.pixel(x, y), expected.pixel(x / Scale, y / Scale));
    }
}

MORPHO_APPLICATION_TEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
