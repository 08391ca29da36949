/*
 * Tests the main window's speed bar with real pointer and key input sent through XDoTool and with
 * pixels read back from the screen. It checks the items' captions, hints, glyphs and places, the
 * hovered and pressed looks, when a press counts as a click, the right-button popup, and dragging
 * the bar to another window edge. Helpers map widget points to global ones for XDoTool, grab
 * screen rectangles as RGB32 images and count or bound the pixels of one colour, Cyan being the
 * colour found in a hovered or pressed glyph. init moves the pointer away and shows a new
 * Principale without activating it, so tests that need hover call activate first. cleanup releases
 * buttons 1 and 3 after a failure, then hides the popup and destroys the window.
 */
#include "platform/hints/hinttext.h"
#include "platform/speedbar/dragframe.h"
#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speedbarbutton.h"
#include "platform/speedbar/speedbarsection.h"
#include "platform/speedbar/speeditem.h"
#include "platform/widgets/panelstatusbar.h"
#include "support/applicationtest.h"
#include "support/artplaces.h"
#include "support/control.h"
#include "support/modalwatcher.h"
#include "support/pointer.h"
#include "support/xdotool.h"
#include "ui/main/principale.h"

#include <QBitmap>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <clocale>
#include <functional>
#include <memory>

namespace {

// Real pointer input on the test's X server, whose pixels are Qt's here.
bool moveTo(const QWidget *widget, QPoint local)
{
    // XDoTool takes global screen coordinates; the result tells whether the move succeeded, and
    // callers check it with QVERIFY.
    return XDoTool::moveTo(widget->mapToGlobal(local));
}

// What the X server shows of a widget's rectangle.
QImage onScreen(const QWidget *widget, const QRect &rect)
{
    // Qt's grabWindow with window 0 grabs from the whole screen, here cut to the rectangle's
    // global place; RGB32 makes each pixel opaque, so it compares with colours that have alpha
    // set.
    const QPoint origin = widget->mapToGlobal(rect.topLeft());
    return widget->screen()
        ->grabWindow(0, origin.x(), origin.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage onScreen(const QWidget *widget)
{
    return onScreen(widget, widget->rect());
}

int count(const QImage &image, QRgb colour)
{
    // OR-ing 0xff000000 makes the colour opaque, as RGB32 pixels are, so qRgb(0, 255, 255) and
    // 0x0000ffff both match 0xff00ffff.
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            found += image.pixel(x, y) == (colour | 0xff000000);
    }
    return found;
}

// Where the pixels of one colour lie.
QRect boundsOf(const QImage &image, QRgb colour)
{
    // Starts null; uniting it with each matching 1x1 rectangle grows it, and a null QRect united
    // with another gives that other, so an image with no such pixel yields a null rect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == (colour | 0xff000000))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The last position at which a widget saw the mouse move.
class MoveRecorder : public QObject
{
public:
    // last stays (0, 0) until the widget sees a move, and it holds global, not widget,
    // coordinates.
    explicit MoveRecorder(QWidget *widget) { widget->installEventFilter(this); }
    QPoint last;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            last = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return false;
    }
};

// The tests expect this colour in the Calculer glyph only while it is hovered or pressed; the grey
// cell at rest has none.
constexpr QRgb Cyan = qRgb(0, 255, 255);

} // namespace

// Registers the edge enum so that dock_data can use it as a column type.
Q_DECLARE_METATYPE(Docking::Edge)

class TestToolBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void items_data();
    void items();
    void cursors_data();
    void cursors();
    void hoverOnlyWhileActive();
    void pressedLook();
    void hoveredAgainAfterAModalBoxClosedFromTheKeyboard_data();
    void hoveredAgainAfterAModalBoxClosedFromTheKeyboard();
    void releaseOutsideDoesNotClick();
    void movingBackInBeforeReleaseClicks();
    void rightReleaseOpensThePopup_data();
    void rightReleaseOpensThePopup();
    void rightButtonPressedAndReleasedOverTheWindowOnly_data();
    void rightButtonPressedAndReleasedOverTheWindowOnly();
    void dragThreshold_data();
    void dragThreshold();
    void previewFrameIsInvertedAndLeavesNothingBehind();
    void dockLeftHidesQuitterAndTopBringsItBack();
    void dock_data();
    void dock();
    void dropOnTheCurrentEdgeChangesNothing();
    void oneLongMoveStartsTheDragAndChoosesTheEdge();
    void noPopupDuringADrag();
    void escapeCancelsADrag();

private:
    SpeedbarButton *button(SpeedItem *item) const { return item->button(); }
    SpeedBar *bar() const { return control<SpeedBar>(m_window, "SpeedBar1"); }
    QPoint backgroundPoint() const;
    void dragTo(QPoint clientPoint, const QRect &preview);
    void activate();

    // Made afresh by init for each test and destroyed in cleanup.
    std::unique_ptr<Principale> m_window;
};

void TestToolBar::init()
{
    std::setlocale(LC_ALL, "C.UTF-8");
    // The window opens with the real pointer away from it, so no button starts out under the
    // mouse.
    QVERIFY(XDoTool::moveTo(Pointer::Outside));
    m_window = std::make_unique<Principale>();
    m_window->show();
    // The window is not activated here; hoverOnlyWhileActive needs it inactive at the start.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestToolBar::cleanup()
{
    // After a failure, a button pressed through XDoTool may still be held; releasing both the left
    // (1) and right (3) buttons keeps it from reaching the next test.
    if (QTest::currentTestFailed()) {
        XDoTool::release(1);
        XDoTool::release(3);
    }
    if (m_window)
        control<QMenu>(m_window, "PopupMenu1")->hide();
    m_window.reset();
}

void TestToolBar::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// A point of the bar that no button covers, horizontal or vertical.
QPoint TestToolBar::backgroundPoint() const
{
    // Horizontal bar: (250, 30) lies right of Aide's button, which ends at x 165, and left of
    // Quitter1 at 370. Vertical bar: (30, 190) lies below Aide's button, which ends at y 165.
    return Docking::isHorizontal(bar()->edge()) ? QPoint(250, 30) : QPoint(30, 190);
}

// Drags the bar from its background to a point of the client area, checking the
// preview frame on the way, and drops it there.
void TestToolBar::dragTo(QPoint clientPoint, const QRect &preview)
{
    // The press is made on the background, then a 5-pixel move passes the drag threshold
    // (dragThreshold shows that 4 does not) before the real move to the client point.
    const QPoint start = backgroundPoint();
    QVERIFY(moveTo(bar(), start));
    QVERIFY(XDoTool::press());
    QVERIFY(moveTo(bar(), start + QPoint(5, 0)));
    QTRY_VERIFY(bar()->isDragging());
    QVERIFY(moveTo(m_window.get(), clientPoint));
    auto *frame = m_window->findChild<DragFrame *>();
    QVERIFY(frame);
    // The frame's geometry is the preview of where the bar will dock.
    QTRY_COMPARE(frame->geometry(), preview);
    QVERIFY(frame->isVisible());
    QVERIFY(XDoTool::release());
    QTRY_VERIFY(!bar()->isDragging());
    QVERIFY(!frame->isVisible());
    // After the drop no override cursor is left, so the drag's cursor is gone.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestToolBar::items_data()
{
    // Per item: object name, caption, full hint, glyph cell size and count, the glyph's
    // transparent colour, the button's place in the bar and the picture's place in the button.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<int>("cells");
    QTest::addColumn<QColor>("transparent");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("picture");

    // Within the 52 x 52 content, the picture, 1 pixel and the caption (the window font's
    // text height, 13) centred as one block: a 16-pixel glyph's top at 26 - 15, a
    // 20-pixel one's at 26 - 17; the frame adds 1.
    const QColor olive(128, 128, 0);
    // Buttons are 54 pixels wide and follow each other from x 3 (3, 57, 111); Quitter1 sits at
    // 370, so its right edge is 3 pixels in from the bar's width of 427, and its 20-pixel picture
    // starts at x 17, which is (54 - 20) / 2.
    QTest::newRow("Calculer1") << "Calculer1"
                               << "Calculer"
                               << "Calculer|Lance le calcul du poids idéal." << QSize(16, 16) << 2
                               << olive << QPoint(3, 3) << QPoint(19, 12);
    QTest::newRow("Apropos1") << "Apropos1"
                              << "A propos"
                              << "A propos|A propos de Morphocalcule 1.1" << QSize(16, 16) << 2
                              << QColor(128, 0, 128) << QPoint(57, 3) << QPoint(19, 12);
    QTest::newRow("Aide") << "Aide"
                          << "Aide"
                          << "Aide|Affiche une aide d'utilisation." << QSize(16, 16) << 2 << olive
                          << QPoint(111, 3) << QPoint(19, 12);
    QTest::newRow("Quitter1") << "Quitter1"
                              << "Quitter"
                              << "Quitter|Quitte l'application." << QSize(20, 20) << 1
                              << QColor(255, 0, 255) << QPoint(370, 3) << QPoint(17, 10);
}

void TestToolBar::items()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QSize, cell);
    QFETCH(int, cells);
    QFETCH(QColor, transparent);
    QFETCH(QPoint, position);
    QFETCH(QPoint, picture);

    // Docked at the top, the bar is 427 x 60, and its wallpaper, 640 x 125, is larger than the
    // bar.
    QCOMPARE(bar()->geometry(), QRect(0, 0, 427, 60));
    QCOMPARE(bar()->wallpaper().size(), QSize(640, 125));
    const QList<SpeedbarSection *> sections = bar()->sections();
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.first()->caption(), QStringLiteral("BarrePrincipale"));
    // Item order is read from the section's direct children, so nested objects are not counted.
    QStringList order;
    for (const SpeedItem *item :
         sections.first()->findChildren<SpeedItem *>(Qt::FindDirectChildrenOnly))
        order << item->objectName();
    QCOMPARE(order, (QStringList{"Calculer1", "Apropos1", "Aide", "Quitter1"}));

    auto *item = control<SpeedItem>(m_window, name);
    QVERIFY(item);
    SpeedbarButton *button = item->button();
    QCOMPARE(button->text(), caption);
    // The full hint holds a short and a long part split by |, and the accessible description gets
    // only the long part.
    QCOMPARE(HintText::of(button), hint);
    QCOMPARE(button->accessibleDescription(), HintText::longPart(hint));
    QVERIFY(HintText::showsHint(button));
    QCOMPARE(button->glyph().cellSize(), cell);
    QCOMPARE(button->glyph().numGlyphs(), cells);
    QCOMPARE(button->glyph().transparentColor(), transparent);
    QCOMPARE(button->geometry(), QRect(position, QSize(54, 54)));
    QVERIFY(button->isVisible());
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // The button's size hint must fit in the 54-pixel cell that the bar gives it.
    QVERIFY(button->sizeHint().width() <= 54);
    QCOMPARE(button->cursor().hotSpot(), QPoint(0, 0));
    QCOMPARE(button->cursor().bitmap().size(), QSize(32, 32));
    const QPalette palette = button->palette();
    // The expected picture is the glyph's grey cell, built from the button palette's Dark and
    // Button colours; ArtPlaces::in must find it at exactly one place, the row's picture point.
    const QImage grey = button->glyph().greyCell(palette.color(QPalette::Dark).rgb(),
                                                 palette.color(QPalette::Button).rgb());
    QCOMPARE(ArtPlaces::in(onScreen(button), grey), QList<QPoint>{picture});

    // Tooltips stay on for the bar whatever the window's own setting.
    HintText::setShowHint(m_window.get(), false);
    QVERIFY(HintText::showsHint(button));
}

void TestToolBar::cursors_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("pointing hand, cursor 1") << int(Application::HandCursor) << QPoint(0, 0);
    QTest::newRow("grabbing hand, cursor 14001") << int(Application::DragCursor) << QPoint(15, 16);
}

void TestToolBar::cursors()
{
    QFETCH(int, number);
    QFETCH(QPoint, hotSpot);
    // The application hands out each cursor by number; both are bitmaps of 32 x 32.
    const QCursor cursor = Application::instance()->cursor(number);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), hotSpot);
    QCOMPARE(cursor.bitmap().size(), QSize(32, 32));
    // The hand is there where it points.
    QCOMPARE(cursor.mask().toImage().pixelIndex(hotSpot), 1);
}

void TestToolBar::hoverOnlyWhileActive()
{
    SpeedbarButton *calculer = button(control<SpeedItem>(m_window, "Calculer1"));
    const QImage idle = onScreen(calculer);
    const QImage otherButton = onScreen(button(control<SpeedItem>(m_window, "Apropos1")));
    QCOMPARE(count(idle, Cyan), 0); // grey at rest
    // No frame: the wallpaper shows, drawn from the bar's inside corner at (1, 1).
    const QImage wallpaper = bar()->wallpaper().toImage().convertToFormat(QImage::Format_RGB32);
    // Pixel (0, 0) of the button equals the wallpaper pixel at the button's position minus (1, 1),
    // so a button at (3, 3) shows wallpaper pixel (2, 2).
    QCOMPARE(idle.pixel(0, 0), wallpaper.pixel(calculer->pos() - QPoint(1, 1)));

    // init never activated the window, so the pointer over the button must not raise it.
    QVERIFY(!m_window->isActiveWindow());
    QVERIFY(moveTo(calculer, QPoint(27, 27)));
    QTRY_VERIFY(calculer->underMouse());
    // underMouse is Qt's own state and turns true, while the button's isHovered stays false as
    // long as the window is inactive.
    QVERIFY(!calculer->isHovered());
    QCOMPARE(onScreen(calculer), idle);
    QVERIFY(XDoTool::moveTo(Pointer::Outside));
    QTRY_VERIFY(!calculer->underMouse());

    activate();
    QVERIFY(moveTo(calculer, QPoint(27, 27)));
    QTRY_VERIFY(calculer->isHovered());
    const QPalette palette = calculer->palette();
    // The raised look: light at the top-left corner and dark at the bottom-right and top-right
    // corners of the 54 x 54 button.
    QTRY_COMPARE(onScreen(calculer).pixel(0, 0), palette.color(QPalette::Light).rgb());
    const QImage hovered = onScreen(calculer);
    QCOMPARE(hovered.pixel(53, 53), palette.color(QPalette::Dark).rgb());
    QCOMPARE(hovered.pixel(53, 0), palette.color(QPalette::Dark).rgb());
    QVERIFY(count(hovered, Cyan) > 0);
    // Only the hovered button changed.
    QCOMPARE(onScreen(button(control<SpeedItem>(m_window, "Apropos1"))), otherButton);

    // Moving onto the bar's background, without leaving the bar, also ends the hover.
    QVERIFY(moveTo(bar(), backgroundPoint()));
    QTRY_VERIFY(!calculer->isHovered());
    QTRY_COMPARE(onScreen(calculer), idle);
}

void TestToolBar::pressedLook()
{
    activate();
    SpeedbarButton *calculer = button(control<SpeedItem>(m_window, "Calculer1"));
    QVERIFY(moveTo(calculer, QPoint(27, 27)));
    QTRY_VERIFY(calculer->isHovered());
    QTRY_VERIFY(count(onScreen(calculer), Cyan) > 0);
    const QRect hoveredPicture = boundsOf(onScreen(calculer), Cyan);

    QVERIFY(XDoTool::press());
    QTRY_VERIFY(calculer->isDown());
    const QPalette palette = calculer->palette();
    // Pressed, the bevel is reversed: shadow at the top-left and along the left edge, light at the
    // bottom-right.
    QTRY_COMPARE(onScreen(calculer).pixel(0, 0), palette.color(QPalette::Shadow).rgb());
    const QImage pressed = onScreen(calculer);
    QCOMPARE(pressed.pixel(53, 53), palette.color(QPalette::Light).rgb());
    QCOMPARE(pressed.pixel(0, 52), palette.color(QPalette::Shadow).rgb());
    // The picture is drawn one pixel lower and one further right than when hovered.
    QCOMPARE(boundsOf(pressed, Cyan), hoveredPicture.translated(1, 1));

    QVERIFY(XDoTool::release());
    QTRY_VERIFY(!calculer->isDown());
    // After the release the picture returns to its hovered place, and the pointer, still on the
    // button, keeps it hovered.
    QTRY_COMPARE(boundsOf(onScreen(calculer), Cyan), hoveredPicture);
    QVERIFY(calculer->isHovered());
}

void TestToolBar::hoveredAgainAfterAModalBoxClosedFromTheKeyboard_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("keys");
    QTest::newRow("quit question answered with n") << "Quitter1"
                                                   << "n";
    QTest::newRow("quit question answered with Escape") << "Quitter1"
                                                        << "Escape";
    QTest::newRow("about box closed with Return") << "Apropos1"
                                                  << "Return";
}

// The box that a click opens closes from the keyboard, the pointer resting on the button
// all along: the button is raised again once the window is active again, not before.
void TestToolBar::hoveredAgainAfterAModalBoxClosedFromTheKeyboard()
{
    QFETCH(QString, item);
    QFETCH(QString, keys);
    activate();
    SpeedbarButton *clicked = control<SpeedItem>(m_window, item)->button();
    QVERIFY(moveTo(clicked, QPoint(27, 27)));
    QTRY_VERIFY(clicked->isHovered());
    const QImage hovered = onScreen(clicked);

    bool closed = false;
    // The watcher's callback gets each modal box that opens; the keys are typed into that box's
    // window, which closes it.
    ModalWatcher<QWidget> boxes([&](QWidget *box) {
        QVERIFY(XDoTool::pressKeys(quint32(box->winId()), keys));
        closed = true;
    });
    // The click opens the box, and the callback runs while the box is open.
    QVERIFY(XDoTool::click());
    QTRY_VERIFY(closed);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_window->isVisible());
    // With no window manager, nothing gives the window back its activation by itself.
    QVERIFY(!m_window->isActiveWindow());
    QVERIFY(!clicked->isHovered());

    activate();
    QTRY_VERIFY(clicked->isHovered());
    QTRY_COMPARE(onScreen(clicked), hovered);
    // The pointer never moved from the point hovered at the start.
    QCOMPARE(QCursor::pos(), clicked->mapToGlobal(QPoint(27, 27)));
}

void TestToolBar::releaseOutsideDoesNotClick()
{
    SpeedbarButton *calculer = button(control<SpeedItem>(m_window, "Calculer1"));
    QVERIFY(moveTo(calculer, QPoint(27, 27)));
    QVERIFY(XDoTool::press());
    QTRY_VERIFY(calculer->isDown());
    // A pressed button also counts as hovered.
    QVERIFY(calculer->isHovered());

    // Off the button, even off the window, it shows hovered, not pressed, while the
    // button is held.
    QVERIFY(XDoTool::moveTo(Pointer::Outside));
    QTRY_VERIFY(!calculer->isDown());
    QVERIFY(calculer->isHovered());
    QVERIFY(moveTo(control<QLabel>(m_window, "Label5"), QPoint(5, 5)));
    QVERIFY(!calculer->isDown());
    QVERIFY(calculer->isHovered());
    // A press on a button does not turn into a bar drag, even after the pointer has moved far off.
    QVERIFY(!bar()->isDragging());

    QVERIFY(XDoTool::release());
    QTRY_VERIFY(!calculer->isHovered());
    // Label4 stays empty, so no calculation ran.
    QVERIFY(control<QLabel>(m_window, "Label4")->text().isEmpty());
}

void TestToolBar::movingBackInBeforeReleaseClicks()
{
    SpeedbarButton *calculer = button(control<SpeedItem>(m_window, "Calculer1"));
    QVERIFY(moveTo(calculer, QPoint(27, 27)));
    QVERIFY(XDoTool::press());
    QTRY_VERIFY(calculer->isDown());
    QVERIFY(moveTo(control<QLabel>(m_window, "Label5"), QPoint(5, 5)));
    QTRY_VERIFY(!calculer->isDown());
    // Back on the button, at another point, it shows pressed again, and the release there clicks
    // it.
    QVERIFY(moveTo(calculer, QPoint(40, 40)));
    QTRY_VERIFY(calculer->isDown());
    QVERIFY(XDoTool::release());
    // The tool bar runs the same handler as "&Calculer" in the popup menu.
    QTRY_COMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
    QVERIFY(!calculer->isDown());
}

void TestToolBar::rightReleaseOpensThePopup_data()
{
    QTest::addColumn<bool>("onButton");
    QTest::newRow("bar background") << false;
    QTest::newRow("tool bar button") << true;
}

void TestToolBar::rightReleaseOpensThePopup()
{
    QFETCH(bool, onButton);
    SpeedbarButton *calculer = button(control<SpeedItem>(m_window, "Calculer1"));
    // The point is taken in the bar's coordinates in both rows, so the popup's place can be
    // compared with bar()->mapToGlobal(at).
    const QPoint at = onButton ? calculer->mapTo(bar(), QPoint(27, 27)) : backgroundPoint();
    QVERIFY(moveTo(bar(), at));
    QVERIFY(XDoTool::press(3));
    QVERIFY(XDoTool::release(3));
    QTRY_VERIFY(control<QMenu>(m_window, "PopupMenu1")->isVisible());
    QCOMPARE(control<QMenu>(m_window, "PopupMenu1")->pos(), bar()->mapToGlobal(at));
    // The right button neither presses the item nor starts a drag, and no calculation runs.
    QVERIFY(!calculer->isDown());
    QVERIFY(!bar()->isDragging());
    QVERIFY(control<QLabel>(m_window, "Label4")->text().isEmpty());
}

void TestToolBar::rightButtonPressedAndReleasedOverTheWindowOnly_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("pressedInside");

    // Each target gives two rows: pressed inside and released on the desktop, or the reverse.
    const QList<std::pair<const char *, QPoint>> targets = {
        {"Edit1", {10, 10}}, {"Calculer1", {27, 27}},  {"SpeedBar1", {250, 30}},
        {"Panel2", {5, 5}},  {"Principale", {5, 170}},
    };
    for (const auto &[name, at] : targets) {
        QTest::addRow("%s: pressed there, released over the desktop", name)
            << QString::fromLatin1(name) << at << true;
        QTest::addRow("%s: pressed over the desktop, released there", name)
            << QString::fromLatin1(name) << at << false;
    }
}

// The menu answers a right click on the window only: a press and a release both over it.
void TestToolBar::rightButtonPressedAndReleasedOverTheWindowOnly()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, pressedInside);
    QWidget *widget = target == u"Principale" ? m_window.get() : control<QWidget>(m_window, target);
    auto *menu = control<QMenu>(m_window, "PopupMenu1");
    const QPoint inside = widget->mapToGlobal(at);
    // Counts aboutToShow, so a menu opened by the half click as well would make the count 2.
    QSignalSpy shown(menu, &QMenu::aboutToShow);

    QVERIFY(XDoTool::moveTo(pressedInside ? inside : Pointer::Outside));
    QVERIFY(XDoTool::press(3));
    QVERIFY(XDoTool::moveTo(pressedInside ? Pointer::Outside : inside));
    QVERIFY(XDoTool::release(3));

    // A whole click there afterwards opens the menu once, where it was made.
    QVERIFY(XDoTool::moveTo(inside));
    QVERIFY(XDoTool::click(3));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), inside);
    QCOMPARE(shown.count(), 1);
}

void TestToolBar::dragThreshold_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("drags");
    // The threshold holds per axis, not on the summed distance: (-4, 4) covers 8 pixels and still
    // does not drag, while 5 on one axis does.
    QTest::newRow("4 right") << QPoint(4, 0) << false;
    QTest::newRow("4 up") << QPoint(0, -4) << false;
    QTest::newRow("4 left and 4 down") << QPoint(-4, 4) << false;
    QTest::newRow("5 right") << QPoint(5, 0) << true;
    QTest::newRow("5 left") << QPoint(-5, 0) << true;
    QTest::newRow("5 down") << QPoint(0, 5) << true;
    QTest::newRow("5 up") << QPoint(0, -5) << true;
}

void TestToolBar::dragThreshold()
{
    QFETCH(QPoint, move);
    QFETCH(bool, drags);
    // The recorder tells when to look: once the bar has seen the move's global position, its
    // decision is made.
    MoveRecorder moves(bar());
    const QPoint start = backgroundPoint();
    QVERIFY(moveTo(bar(), start));
    QVERIFY(XDoTool::press());
    QVERIFY(moveTo(bar(), start + move));
    QTRY_COMPARE(moves.last, bar()->mapToGlobal(start + move));
    QCOMPARE(bar()->isDragging(), drags);
    auto *frame = m_window->findChild<DragFrame *>();
    if (drags) {
        QVERIFY(frame && frame->isVisible());
        // At drag start the preview frame covers the bar where it is now.
        QCOMPARE(frame->geometry(), bar()->geometry());
        QVERIFY(QGuiApplication::overrideCursor());
        // The override cursor's hot spot (15, 16) matches the drag cursor in cursors_data.
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(15, 16));
    } else {
        QVERIFY(!frame || !frame->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }
    QVERIFY(XDoTool::release());
    QTRY_VERIFY(!bar()->isDragging());
    // A release this close to the top leaves the bar where it was.
    QCOMPARE(bar()->geometry(), QRect(0, 0, 427, 60));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestToolBar::previewFrameIsInvertedAndLeavesNothingBehind()
{
    // Where the top and the bottom previews lie; nothing else there blinks or ticks.
    const QRect top(0, 0, 427, 60);
    const QRect bottom(0, 153, 427, 60);
    const QImage topBefore = onScreen(m_window.get(), top);
    const QImage bottomBefore = onScreen(m_window.get(), bottom);
    const QPoint start = backgroundPoint();
    QVERIFY(moveTo(bar(), start));
    QVERIFY(XDoTool::press());
    QVERIFY(moveTo(bar(), start + QPoint(0, 5)));
    QTRY_VERIFY(bar()->isDragging());

    // Over the bar: every other pixel of its three outer rows and columns is inverted.
    const auto inverted = [](QRgb pixel) { return ~pixel | 0xff000000; };
    // Waits until the first pixel, which the pattern inverts, has changed, then grabs the whole
    // strip once.
    QTRY_COMPARE(onScreen(m_window.get(), top).pixel(0, 0), inverted(topBefore.pixel(0, 0)));
    const QImage dragging = onScreen(m_window.get(), top);
    // Inverted points lie in the outer three rows or columns where x + y is even, e.g. (2, 0) and
    // (1, 1); (1, 0) has an odd sum and (3, 3), (100, 30) and (423, 56) lie inside the band, so
    // those stay as they were.
    for (const QPoint &p : {QPoint(1, 1), QPoint(2, 0), QPoint(2, 2), QPoint(100, 0),
                            QPoint(426, 58), QPoint(424, 58)})
        QCOMPARE(dragging.pixel(p), inverted(topBefore.pixel(p)));
    for (const QPoint &p : {QPoint(1, 0), QPoint(3, 3), QPoint(100, 30), QPoint(423, 56)})
        QCOMPARE(dragging.pixel(p), topBefore.pixel(p));

    // Over the bottom preview, just above the status bar; the first frame is gone.
    QVERIFY(moveTo(m_window.get(), QPoint(213, 225)));
    QTRY_COMPARE(onScreen(m_window.get(), bottom).pixel(1, 0), inverted(bottomBefore.pixel(1, 0)));
    // The top strip shows its first pixels again: moving the frame undid what it had inverted.
    QCOMPARE(onScreen(m_window.get(), top), topBefore);

    // Dropped back at the top: the screen is as it was.
    QVERIFY(moveTo(m_window.get(), QPoint(213, 5)));
    QVERIFY(XDoTool::release());
    QTRY_VERIFY(!bar()->isDragging());
    QTRY_COMPARE(onScreen(m_window.get(), bottom), bottomBefore);
    QCOMPARE(onScreen(m_window.get(), top), topBefore);
}

void TestToolBar::dockLeftHidesQuitterAndTopBringsItBack()
{
    // A drop near the left edge at (10, 116) docks the bar at 60 x 213, the full height above the
    // status bar.
    dragTo(QPoint(10, 116), QRect(0, 0, 60, 213));
    QCOMPARE(bar()->edge(), Docking::Edge::Left);
    QCOMPARE(bar()->geometry(), QRect(0, 0, 60, 213));
    QCOMPARE(button(control<SpeedItem>(m_window, "Calculer1"))->geometry(), QRect(3, 3, 54, 54));
    QCOMPARE(button(control<SpeedItem>(m_window, "Apropos1"))->geometry(), QRect(3, 57, 54, 54));
    QCOMPARE(button(control<SpeedItem>(m_window, "Aide"))->geometry(), QRect(3, 111, 54, 54));
    QVERIFY(button(control<SpeedItem>(m_window, "Aide"))->isVisible());
    // Aide's button ends at y 165; Quitter1 would need 54 more pixels, to 219, past the bar's
    // height of 213, and is hidden.
    QVERIFY(!button(control<SpeedItem>(m_window, "Quitter1"))->isVisible());
    // In front of the height panel that it now covers.
    QCOMPARE(m_window->childAt(58, 100), static_cast<QWidget *>(bar()));

    // Back at the top, the buttons take their places from items_data again.
    dragTo(QPoint(213, 5), QRect(0, 0, 427, 60));
    QCOMPARE(bar()->geometry(), QRect(0, 0, 427, 60));
    QVERIFY(button(control<SpeedItem>(m_window, "Quitter1"))->isVisible());
    QCOMPARE(button(control<SpeedItem>(m_window, "Quitter1"))->geometry(), QRect(370, 3, 54, 54));
    QCOMPARE(button(control<SpeedItem>(m_window, "Aide"))->geometry(), QRect(111, 3, 54, 54));

    // A button that moved away from under the pointer works at its new place.
    QVERIFY(moveTo(button(control<SpeedItem>(m_window, "Calculer1")), QPoint(27, 27)));
    QVERIFY(XDoTool::press());
    QVERIFY(XDoTool::release());
    QTRY_COMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
}

void TestToolBar::dock_data()
{
    QTest::addColumn<QPoint>("dropAt");
    QTest::addColumn<Docking::Edge>("edge");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QPoint>("overlap"); // where the bar now covers another control
    // Bottom: y 153 is 213 - 60, so the bar ends right above the status bar at y 213. Right: x 367
    // is 427 - 60.
    QTest::newRow("bottom, just above the status bar")
        << QPoint(213, 225) << Docking::Edge::Bottom << QRect(0, 153, 427, 60) << QPoint(200, 183);
    QTest::newRow("right, down to the status bar")
        << QPoint(420, 116) << Docking::Edge::Right << QRect(367, 0, 60, 213) << QPoint(368, 100);
}

void TestToolBar::dock()
{
    QFETCH(QPoint, dropAt);
    QFETCH(Docking::Edge, edge);
    QFETCH(QRect, geometry);
    QFETCH(QPoint, overlap);
    dragTo(dropAt, geometry);
    QCOMPARE(bar()->edge(), edge);
    QCOMPARE(bar()->geometry(), geometry);
    // The bar's bottom must stay above the status bar, which keeps its own place at (0, 213, 427,
    // 19).
    QVERIFY(bar()->geometry().bottom() <
            control<PanelStatusBar>(m_window, "StatusBar")->geometry().top());
    QCOMPARE(control<PanelStatusBar>(m_window, "StatusBar")->geometry(), QRect(0, 213, 427, 19));
    // childAt at the overlap point returns the bar, so it lies in front of the control it covers.
    QCOMPARE(m_window->childAt(overlap), static_cast<QWidget *>(bar()));
}

void TestToolBar::dropOnTheCurrentEdgeChangesNothing()
{
    // Dropping where the bar already is keeps Quitter1 at its place.
    dragTo(QPoint(213, 5), QRect(0, 0, 427, 60));
    QCOMPARE(bar()->geometry(), QRect(0, 0, 427, 60));
    QCOMPARE(button(control<SpeedItem>(m_window, "Quitter1"))->geometry(), QRect(370, 3, 54, 54));

    dragTo(QPoint(10, 116), QRect(0, 0, 60, 213));
    QList<QRect> places;
    for (const SpeedItem *item : bar()->items())
        places << item->button()->geometry();
    // A second drop on the left edge, at another point, must leave every button where the first
    // left drop put it.
    dragTo(QPoint(20, 150), QRect(0, 0, 60, 213));
    QCOMPARE(bar()->geometry(), QRect(0, 0, 60, 213));
    QList<QRect> after;
    for (const SpeedItem *item : bar()->items())
        after << item->button()->geometry();
    QCOMPARE(after, places);
}

void TestToolBar::oneLongMoveStartsTheDragAndChoosesTheEdge()
{
    QVERIFY(moveTo(bar(), backgroundPoint()));
    QVERIFY(XDoTool::press());
    // A single long move from the press both starts the drag and gives the bottom preview, with no
    // small move first.
    QVERIFY(moveTo(m_window.get(), QPoint(213, 225)));
    QTRY_VERIFY(bar()->isDragging());
    QTRY_COMPARE(m_window->findChild<DragFrame *>()->geometry(), QRect(0, 153, 427, 60));
    QVERIFY(XDoTool::release());
    QTRY_COMPARE(bar()->geometry(), QRect(0, 153, 427, 60));
}

// While the bar is dragged, the other mouse buttons do nothing.
void TestToolBar::noPopupDuringADrag()
{
    const QPoint start = backgroundPoint();
    QVERIFY(moveTo(bar(), start));
    QVERIFY(XDoTool::press());
    QVERIFY(moveTo(bar(), start + QPoint(5, 0)));
    QTRY_VERIFY(bar()->isDragging());
    // A right click during the drag shows no popup, and the drag keeps following the pointer to
    // the left edge.
    QVERIFY(XDoTool::press(3));
    QVERIFY(XDoTool::release(3));
    auto *frame = m_window->findChild<DragFrame *>();
    QVERIFY(moveTo(m_window.get(), QPoint(10, 116)));
    QTRY_COMPARE(frame->geometry(), QRect(0, 0, 60, 213));
    QVERIFY(!control<QMenu>(m_window, "PopupMenu1")->isVisible());
    QVERIFY(bar()->isDragging());
    QVERIFY(XDoTool::release());
    QTRY_COMPARE(bar()->geometry(), QRect(0, 0, 60, 213));
}

// Escape takes the frame away and leaves the bar where it was, the rest of the press
// included: moving on and releasing the button docks nothing.
void TestToolBar::escapeCancelsADrag()
{
    activate();
    auto *speedBar = control<SpeedBar>(m_window, "SpeedBar1");
    const QRect left(0, 0, 60, 213);
    // Above the height field, whose caret blinks.
    const QRect watched(0, 0, 60, 100);
    // Grabbed before the drag: the frame must change this strip, and Escape must restore it.
    const QImage before = onScreen(m_window.get(), watched);
    const QPoint start = backgroundPoint();
    QVERIFY(moveTo(speedBar, start));
    QVERIFY(XDoTool::press());
    QVERIFY(moveTo(m_window.get(), QPoint(10, 116)));
    QTRY_VERIFY(speedBar->isDragging());
    auto *frame = m_window->findChild<DragFrame *>();
    QTRY_COMPARE(frame->geometry(), left);
    QTRY_VERIFY(onScreen(m_window.get(), watched) != before);

    // Escape is typed into the main window's own window while the left button is still held.
    QVERIFY(XDoTool::pressKeys(quint32(m_window->winId()), QStringLiteral("Escape")));
    QTRY_VERIFY(!speedBar->isDragging());
    QVERIFY(!frame->isVisible());
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_COMPARE(onScreen(m_window.get(), watched), before);

    // Moving to the bottom and releasing after Escape must not dock the bar.
    QVERIFY(moveTo(m_window.get(), QPoint(213, 225)));
    QVERIFY(XDoTool::release());
    // The popup opens after the release has been handled.
    QVERIFY(XDoTool::click(3));
    QTRY_VERIFY(control<QMenu>(m_window, "PopupMenu1")->isVisible());
    control<QMenu>(m_window, "PopupMenu1")->hide();
    // The bar is still on the top edge with its first geometry.
    QCOMPARE(speedBar->edge(), Docking::Edge::Top);
    QCOMPARE(speedBar->geometry(), QRect(0, 0, 427, 60));
    QVERIFY(!frame->isVisible());
    QTRY_COMPARE(onScreen(m_window.get(), watched), before);
}

MORPHO_APPLICATION_TEST_MAIN(TestToolBar)
#include "tst_toolbar.moc"
