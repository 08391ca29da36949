#include "platform/hints/hinttext.h"
#include "platform/pixelart/pixelartfile.h"
#include "platform/widgets/secretpanel.h"
#include "platform/widgets/stretchedimage.h"
#include "platform/x11/x11properties.h"
#include "support/applicationtest.h"
#include "support/artplaces.h"
#include "support/control.h"
#include "support/imagecolours.h"
#include "support/layoutcheck.h"
#include "support/modalwatcher.h"
#include "support/programfacts.h"
#include "support/rolledtext.h"
#include "support/x11probe.h"
#include "ui/about/aboutbox.h"
#include "ui/main/principale.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

namespace {

QList<QWidget *> controlsOf(const AboutBox &box)
{
    return {control<StretchedImage>(box, "ProgramIcon"),
            control<QLabel>(box, "ProductName"),
            control<QLabel>(box, "Version"),
            control<QLabel>(box, "Distribution1"),
            control<QLabel>(box, "Distribution2"),
            control<QLabel>(box, "Copyright"),
            control<QPushButton>(box, "BitBtn1")};
}

bool allControlsShown(const AboutBox &box)
{
    const QList<QWidget *> controls = controlsOf(box);
    return std::all_of(controls.begin(), controls.end(), [](QWidget *w) { return w->isVisible(); });
}

bool noControlShown(const AboutBox &box)
{
    const QList<QWidget *> controls = controlsOf(box);
    return std::none_of(controls.begin(), controls.end(),
                        [](QWidget *w) { return w->isVisible(); });
}

// Keys go where the user's keys go: to the focused widget, or to the window itself.
void pressKey(AboutBox &box, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == &box ? target : static_cast<QWidget *>(&box),
                    key);
}

void startRoll(AboutBox &box)
{
    QTest::mouseClick(control<StretchedImage>(box, "ProgramIcon"), Qt::LeftButton);
    QVERIFY(control<SecretPanel>(box, "SecretPanel1")->isActive());
    QTRY_VERIFY(control<SecretPanel>(box, "SecretPanel1")->offset() >= 2);
}

// What the X server shows in the credits panel's text rectangle.
QImage textOnScreen(AboutBox &box)
{
    const QRect text = control<SecretPanel>(box, "SecretPanel1")->textRect();
    return box.screen()
        ->grabWindow(box.winId(), text.x(), text.y(), text.width(), text.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A roll whose steps the test takes itself, the pointer away so that no tooltip covers it.
void startSteppedRoll(AboutBox &box)
{
    QCursor::setPos(box.frameGeometry().bottomRight() + QPoint(40, 40));
    control<SecretPanel>(box, "SecretPanel1")->setInterval(3600 * 1000);
    QTest::mouseClick(control<StretchedImage>(box, "ProgramIcon"), Qt::LeftButton);
    QVERIFY(control<SecretPanel>(box, "SecretPanel1")->isActive());
    QCoreApplication::processEvents();
}

// The columns, from the left, in which some pixel is nearly black: a caption's letters.
QList<int> inkColumns(const QImage &image, const QRect &within)
{
    QList<int> columns;
    for (int x = within.left(); x <= within.right(); ++x) {
        for (int y = within.top(); y <= within.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 80) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void nothingSpillsOverlapsOrIsCutOff();
    void layout_data();
    void layout();
    void picture();
    void okButton();
    void okGlyphBesideTheCaptionInTheMiddle();
    void hints();

    void rollStartsAndStopsByClicks();
    void doubleClickOnThePictureKeepsTheRoll();
    void creditsOnTheScreenFollowEveryStep();
    void creditsComeBackWholeWhenUncovered();
    void keys_data();
    void keys();
    void closeRequestCancels_data();
    void closeRequestCancels();
    void creditsCycleIs211Steps();

    void commandShowsAFreshModalBoxEachTime();

private:
    std::unique_ptr<AboutBox> m_box;
};

void TestAboutBox::init()
{
    m_box = std::make_unique<AboutBox>();
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
}

void TestAboutBox::cleanup()
{
    m_box.reset();
}

void TestAboutBox::window()
{
    QCOMPARE(m_box->windowTitle(), QStringLiteral("A propos"));
    QCOMPARE(m_box->size(), ProgramFacts::AboutBoxSize);
    QCOMPARE(m_box->minimumSize(), m_box->maximumSize());
    const Qt::WindowFlags flags = m_box->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(m_box->font().pixelSize(), 11);
    QCOMPARE(QFontMetrics(m_box->font()).height(), 13);
    QCOMPARE(X11Properties::className(quint32(m_box->winId())), QByteArray("TAboutBox"));

    const QList<X11Probe::Window> shown = X11Probe::find("TAboutBox", QStringLiteral("A propos"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(X11Probe::shownCaption(shown.first().id), QStringLiteral("A propos"));
    const QSize screen = X11Probe::screenSize();
    QTRY_COMPARE(X11Probe::find("TAboutBox", QStringLiteral("A propos")).first().geometry,
                 QRect((screen.width() - 298) / 2, (screen.height() - 186) / 2, 298, 186));

    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->geometry(), QRect(0, 0, 298, 186));
    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->bevel(), BevelPanel::Bevel::Lowered);
    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->lines(), AboutBox::creditLines());
    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->interval(), 50);
    QVERIFY(control<SecretPanel>(m_box, "SecretPanel1")->isCycled());
    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->textStyle(),
             SecretPanel::TextStyle::Engraved);
    QVERIFY(!control<SecretPanel>(m_box, "SecretPanel1")->isActive());
}

// Whatever the numbers, at rest and while the credits roll.
void TestAboutBox::nothingSpillsOverlapsOrIsCutOff()
{
    QVERIFY2(LayoutCheck::faults(m_box.get()).isEmpty(),
             qPrintable(LayoutCheck::faults(m_box.get()).join(u"; ")));
    QTest::mouseClick(control<StretchedImage>(m_box, "ProgramIcon"), Qt::LeftButton);
    QVERIFY(control<SecretPanel>(m_box, "SecretPanel1")->isActive());
    QVERIFY2(LayoutCheck::faults(m_box.get()).isEmpty(),
             qPrintable(LayoutCheck::faults(m_box.get()).join(u"; ")));
}

void TestAboutBox::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");

    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(16, 14, 50, 50) << "" << QColor();
    QTest::newRow("ProductName") << "ProductName" << QRect(72, 24, 212, 36) << "Morphocalcule"
                                 << QColor(0, 0, 255);
    QTest::newRow("Version") << "Version" << QRect(200, 62, 53, 13) << "Version 1.1"
                             << QColor(0x80, 0x80, 0x80);
    QTest::newRow("Distribution1") << "Distribution1" << QRect(16, 88, 266, 13)
                                   << "Ce logiciel est un graticiel :" << windowText;
    QTest::newRow("Distribution2") << "Distribution2" << QRect(16, 101, 266, 13)
                                   << "il peut être copié et distribué librement." << windowText;
    QTest::newRow("Copyright") << "Copyright" << QRect(16, 124, 266, 13) << "© 2026 Gilles Vautrin"
                               << windowText;
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(111, 150, 75, 25) << "Ok" << QColor();
}

void TestAboutBox::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QColor, color);

    auto *shown = control<QWidget>(m_box, name);
    QVERIFY(shown);
    QCOMPARE(shown->parentWidget(), control<SecretPanel>(m_box, "SecretPanel1"));
    QCOMPARE(shown->geometry(), geometry);
    QVERIFY(shown->isVisible());
    if (auto *label = qobject_cast<QLabel *>(shown)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->palette().color(label->foregroundRole()), color);
    } else if (auto *button = qobject_cast<QPushButton *>(shown)) {
        QCOMPARE(button->text(), text);
    }
}

// The icon's art on light grey, stretched to 50 x 50 without blending any colours.
void TestAboutBox::picture()
{
    const QImage art = control<StretchedImage>(m_box, "ProgramIcon")->picture().toImage();
    QCOMPARE(art.size(), QSize(32, 32));
    QCOMPARE(art.pixelColor(0, 0), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(ImageColours::of(art).size() <= 16);

    const QImage shown = control<StretchedImage>(m_box, "ProgramIcon")
                             ->grab()
                             .toImage()
                             .convertToFormat(art.format());
    QCOMPARE(shown.size(), QSize(50, 50));
    QVERIFY(ImageColours::of(art).contains(ImageColours::of(shown)));
    QCOMPARE(ImageColours::of(shown).size(), ImageColours::of(art).size());

    const QFont title = control<QLabel>(m_box, "ProductName")->font();
    QCOMPARE(title.pixelSize(), 32);
    QVERIFY(title.bold());
    QVERIFY(title.italic());
    QCOMPARE(QFontInfo(title).family(), QStringLiteral("Liberation Serif"));
}

void TestAboutBox::okButton()
{
    QPushButton *ok = control<QPushButton>(m_box, "BitBtn1");
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->iconSize(), QSize(18, 18));
    QCOMPARE(ok->icon().availableSizes(), QList<QSize>{QSize(18, 18)});

    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!m_box->isVisible());
    QCOMPARE(m_box->result(), int(QDialog::Accepted));
}

// The check glyph, 18 x 18, stands 4 pixels left of "Ok", the two centred in the button.
void TestAboutBox::okGlyphBesideTheCaptionInTheMiddle()
{
    auto *ok = m_box->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QVERIFY(ok);
    const QImage shown = ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage glyph = PixelArtFile::read(QStringLiteral(":/OKGLYPH"));
    QCOMPARE(glyph.size(), QSize(18, 18));
    const QList<QPoint> places = ArtPlaces::in(shown, glyph);
    QCOMPARE(places.size(), 1);
    const QPoint glyphAt = places.first();
    QCOMPARE(glyphAt.y(), (ok->height() - 18) / 2);

    // Where the caption's letters begin and end once drawn alone, from its own left edge.
    const QFontMetrics metrics = ok->fontMetrics();
    QImage alone(metrics.horizontalAdvance(ok->text()) + 4, metrics.height(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(ok->font());
    painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignTop, ok->text());
    painter.end();
    const QList<int> letters = inkColumns(alone, alone.rect());
    QVERIFY(!letters.isEmpty());

    const QRect besideGlyph(glyphAt.x() + 18, 2, ok->width() - glyphAt.x() - 18 - 2,
                            ok->height() - 4);
    const QList<int> shownLetters = inkColumns(shown, besideGlyph);
    QVERIFY(!shownLetters.isEmpty());
    QCOMPARE(shownLetters.last() - shownLetters.first(), letters.last() - letters.first());
    const int captionLeft = shownLetters.first() - letters.first();
    QCOMPARE(captionLeft - (glyphAt.x() + 18), 4);

    const int leftRoom = glyphAt.x();
    const int rightRoom = ok->width() - (captionLeft + metrics.horizontalAdvance(ok->text()));
    QVERIFY2(qAbs(leftRoom - rightRoom) <= 1,
             qPrintable(QStringLiteral("%1 left, %2 right").arg(leftRoom).arg(rightRoom)));
}

// Only the picture and Ok have tooltips at rest; the panel's shows during the roll, over
// the panel and what it holds. No hint has a long part, so the hint line stays empty.
void TestAboutBox::hints()
{
    QCOMPARE(HintText::of(control<StretchedImage>(m_box, "ProgramIcon")),
             QStringLiteral("Click !|"));
    QCOMPARE(HintText::of(control<QPushButton>(m_box, "BitBtn1")),
             QStringLiteral("Refermer cet écran|"));
    QCOMPARE(HintText::of(control<SecretPanel>(m_box, "SecretPanel1")),
             QStringLiteral("Click pour fermer cet écran|"));
    for (QWidget *label : {static_cast<QWidget *>(control<QLabel>(m_box, "ProductName")),
                           static_cast<QWidget *>(control<QLabel>(m_box, "Version")),
                           static_cast<QWidget *>(control<QLabel>(m_box, "Copyright"))})
        QVERIFY(HintText::of(label).isEmpty());

    QVERIFY(!HintText::showsHint(m_box.get()));
    QVERIFY(HintText::showsHint(control<StretchedImage>(m_box, "ProgramIcon")));
    QVERIFY(HintText::showsHint(control<QPushButton>(m_box, "BitBtn1")));
    QVERIFY(!HintText::showsHint(control<SecretPanel>(m_box, "SecretPanel1")));
    QVERIFY(!HintText::showsHint(control<QLabel>(m_box, "ProductName")));

    startRoll(*m_box);
    QVERIFY(HintText::showsHint(control<SecretPanel>(m_box, "SecretPanel1")));
    QVERIFY(HintText::showsHint(control<QLabel>(m_box, "ProductName")));

    QTest::mouseClick(control<SecretPanel>(m_box, "SecretPanel1"), Qt::LeftButton, {},
                      QPoint(150, 90));
    QVERIFY(!HintText::showsHint(control<SecretPanel>(m_box, "SecretPanel1")));
}

void TestAboutBox::rollStartsAndStopsByClicks()
{
    SecretPanel *panel = control<SecretPanel>(m_box, "SecretPanel1");
    QVERIFY(allControlsShown(*m_box));
    QVERIFY(panel->buffer().isNull());

    // A click on the panel, or on a label it holds, changes nothing while it is at rest.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(150, 170));
    QTest::mouseClick(control<QLabel>(m_box, "Version"), Qt::LeftButton);
    QVERIFY(!panel->isActive());
    QVERIFY(allControlsShown(*m_box));

    startRoll(*m_box);
    QVERIFY(noControlShown(*m_box));
    QVERIFY(!panel->buffer().isNull());

    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(40, 38)); // where the picture was
    QVERIFY(!panel->isActive());
    QVERIFY(allControlsShown(*m_box));
    QVERIFY(panel->buffer().isNull());
    QCOMPARE(panel->offset(), 0);

    QTest::mouseClick(control<StretchedImage>(m_box, "ProgramIcon"), Qt::LeftButton);
    QVERIFY(panel->isActive());
    QCOMPARE(panel->offset(), 0); // again from the top
    QTRY_VERIFY(panel->offset() >= 1);
}

// The second half of the double click lands on the panel, where the picture was.
void TestAboutBox::doubleClickOnThePictureKeepsTheRoll()
{
    const QPoint picture = control<StretchedImage>(m_box, "ProgramIcon")->geometry().center();
    QTest::mouseClick(control<StretchedImage>(m_box, "ProgramIcon"), Qt::LeftButton);
    QTest::mouseDClick(control<SecretPanel>(m_box, "SecretPanel1"), Qt::LeftButton, {}, picture);
    QTest::mouseRelease(control<SecretPanel>(m_box, "SecretPanel1"), Qt::LeftButton, {}, picture);
    QVERIFY(control<SecretPanel>(m_box, "SecretPanel1")->isActive());
    QVERIFY(noControlShown(*m_box));
}

// Through a whole cycle and past its wrap, what the screen shows is the lines as drawn
// one by one at each offset.
void TestAboutBox::creditsOnTheScreenFollowEveryStep()
{
    startSteppedRoll(*m_box);
    const SecretPanel *panel = control<SecretPanel>(m_box, "SecretPanel1");
    const int steps = (int(panel->lines().size()) - 1) * panel->lineHeight() + 3;
    for (int step = 0; step < steps; ++step) {
        control<SecretPanel>(m_box, "SecretPanel1")->scrollStep();
        QVERIFY2(textOnScreen(*m_box) == rolledText(*panel),
                 qPrintable(QStringLiteral("offset %1").arg(panel->offset())));
    }
}

// The X server keeps nothing of what a window covers: once the cover goes, the credits
// must come back as the roll stands, not as the toolkit last drew them.
void TestAboutBox::creditsComeBackWholeWhenUncovered()
{
    startSteppedRoll(*m_box);
    SecretPanel *panel = control<SecretPanel>(m_box, "SecretPanel1");
    for (int step = 0; step < 60; ++step)
        panel->scrollStep();
    QWidget cover;
    cover.setGeometry(QRect(m_box->mapToGlobal(QPoint(0, 0)), m_box->size()));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    panel->scrollStep();
    cover.hide();
    QTRY_VERIFY(textOnScreen(*m_box) == rolledText(*panel));
}

void TestAboutBox::keys_data()
{
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter at rest") << false << Qt::Key_Return << true;
    QTest::newRow("keypad Enter at rest") << false << Qt::Key_Enter << true;
    QTest::newRow("Escape at rest") << false << Qt::Key_Escape << false;
    QTest::newRow("Enter while rolling") << true << Qt::Key_Return << false;
    QTest::newRow("Escape while rolling") << true << Qt::Key_Escape << false;
}

void TestAboutBox::keys()
{
    QFETCH(bool, rolling);
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    m_box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(m_box, "BitBtn1"));
    if (rolling)
        startRoll(*m_box);

    pressKey(*m_box, key);
    QCOMPARE(m_box->isVisible(), !closes);
    if (closes)
        QCOMPARE(m_box->result(), int(QDialog::Accepted));
    QCOMPARE(control<SecretPanel>(m_box, "SecretPanel1")->isActive(), rolling);
}

// The close box and Alt+F4 reach the program as the window manager's close request.
void TestAboutBox::closeRequestCancels_data()
{
    QTest::addColumn<bool>("rolling");
    QTest::newRow("at rest") << false;
    QTest::newRow("while rolling") << true;
}

void TestAboutBox::closeRequestCancels()
{
    QFETCH(bool, rolling);
    if (rolling)
        startRoll(*m_box);
    m_box->setResult(QDialog::Accepted);

    X11Probe::sendDeleteRequest(quint32(m_box->winId()));
    QTRY_VERIFY(!m_box->isVisible());
    QCOMPARE(m_box->result(), int(QDialog::Rejected));
}

// Lines one text height (13) and the engraving's pixel apart: the offset runs from 0 to
// 15 x 14 = 210, then starts again.
void TestAboutBox::creditsCycleIs211Steps()
{
    startSteppedRoll(*m_box);
    SecretPanel *panel = control<SecretPanel>(m_box.get(), "SecretPanel1");
    QCOMPARE(panel->lineHeight(), 14);
    int steps = 0;
    int highest = 0;
    do {
        panel->scrollStep();
        highest = qMax(highest, panel->offset());
        ++steps;
    } while (panel->offset() != 0 && steps < 1000);
    QCOMPARE(highest, 210);
    QCOMPARE(steps, 211);
}

void TestAboutBox::commandShowsAFreshModalBoxEachTime()
{
    m_box.reset();
    Principale window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QPointer<AboutBox> first;
    QPointer<QTimer> firstTimer;
    bool seenFirst = false;
    {
        ModalWatcher<AboutBox> watcher([&](AboutBox *box) {
            first = box;
            firstTimer = control<SecretPanel>(box, "SecretPanel1")->findChild<QTimer *>();
            seenFirst = box->isModal() && box->windowModality() == Qt::ApplicationModal &&
                        !control<SecretPanel>(box, "SecretPanel1")->isActive() &&
                        allControlsShown(*box);
            QTest::mouseClick(control<StretchedImage>(box, "ProgramIcon"), Qt::LeftButton);
            // Closed by its close box in the middle of the roll.
            QTimer::singleShot(200, box, [box] {
                if (control<SecretPanel>(box, "SecretPanel1")->offset() > 0)
                    X11Probe::sendDeleteRequest(quint32(box->winId()));
            });
        });
        control<QAction>(window, "Apropos2")->trigger();
    }
    QVERIFY(seenFirst);
    QVERIFY(!first);
    QVERIFY(!firstTimer);

    bool seenSecond = false;
    {
        ModalWatcher<AboutBox> watcher([&](AboutBox *box) {
            seenSecond = !control<SecretPanel>(box, "SecretPanel1")->isActive() &&
                         allControlsShown(*box) &&
                         control<SecretPanel>(box, "SecretPanel1")->offset() == 0 &&
                         !HintText::showsHint(control<SecretPanel>(box, "SecretPanel1"));
            QTest::mouseClick(control<QPushButton>(box, "BitBtn1"), Qt::LeftButton);
        });
        control<QAction>(window, "Apropos2")->trigger();
    }
    QVERIFY(seenSecond);
    QVERIFY(!QApplication::activeModalWidget());
}

MORPHO_APPLICATION_TEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
