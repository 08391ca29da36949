/*
 * Drives the main window with real pointer moves and checks three things: the status bar's clock
 * panel, the hint line in its second panel, and the tooltip bubble that the application's
 * TooltipTracker shows below the hovered control. The program follows the pointer in its idle
 * work, so every check first runs an event loop until the Application emits idle, then reads the
 * hint line, the tracker's control, its bubble or its pending delay. init gives each test a fresh,
 * shown and active Principale, the C.UTF-8 locale, hints switched on and the quick QuickTooltips
 * delays. cleanup destroys the window and moves the pointer out again. Two data-driven tests share
 * the rows built by controls(), and the about box tests show that box application-modal over the
 * main window.
 */
#include "platform/hints/hintbubble.h"
#include "platform/hints/tooltiptracker.h"
#include "platform/speedbar/speeditem.h"
#include "platform/timing/alignedtimer.h"
#include "platform/widgets/bevelpanel.h"
#include "platform/widgets/panelstatusbar.h"
#include "platform/widgets/secretpanel.h"
#include "platform/widgets/spinbutton.h"
#include "platform/widgets/spinedit.h"
#include "platform/widgets/stretchedimage.h"
#include "platform/x11/pointerwatch.h"
#include "support/applicationtest.h"
#include "support/control.h"
#include "support/pointer.h"
#include "ui/about/aboutbox.h"
#include "ui/main/principale.h"

#include <QAccessible>
#include <QAction>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <clocale>
#include <memory>

namespace {

// Expected hint line texts shared by several tests; hintLineFollowsThePointer compares a row's
// hint with SexHint to pick a different starting hint.
const QString ResultHint = QStringLiteral("Résultat du calcul.");
const QString HeightHint = QStringLiteral("Entrer votre taille en cm (mini 100 cm).");
const QString SexHint = QStringLiteral("Sélectionner votre sexe.");

// Runs the loop until the queue has emptied, as the program's own loop does, so that
// the idle work runs (QTest's waits process events without ever blocking).
void runUntilIdle()
{
    QEventLoop loop;
    // The loop quits on the first idle signal after exec starts, so exec returns only once the
    // application reports idle.
    QObject::connect(Application::instance(), &Application::idle, &loop, &QEventLoop::quit);
    loop.exec();
}

TooltipTracker *tooltips()
{
    // The tracker is found by type among the application's children; findChild gives the first
    // match, and every caller below dereferences the result.
    return Application::instance()->findChild<TooltipTracker *>();
}

bool bubbleShownAfterIdle()
{
    // Each of these AfterIdle helpers runs the idle work before it reads, so a QTRY_ macro that
    // polls it sees what the program's own loop would show.
    runUntilIdle();
    return tooltips()->bubble()->isVisible();
}

QWidget *tooltipControlAfterIdle()
{
    runUntilIdle();
    return tooltips()->control();
}

bool bubbleHiddenAfterIdle()
{
    runUntilIdle();
    return !tooltips()->bubble()->isVisible();
}

// When a widget was last shown and hidden, in milliseconds from the start of the clock.
class ShowTimes : public QObject
{
public:
    // Started by the test just before the pointer moves; shown and hidden stay -1 until the first
    // Show or Hide, which lets a caller tell "not yet" from time zero.
    QElapsedTimer clock;
    qint64 shown = -1;
    qint64 hidden = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            shown = clock.elapsed();
        else if (event->type() == QEvent::Hide)
            hidden = clock.elapsed();
        // Returning false lets the bubble still receive every event it is sent.
        return false;
    }
};

// As the about command shows it, without waiting for it to close.
void showModal(AboutBox &box)
{
    // Application modality blocks input to the main window, which is the situation the modal box
    // tests need to show that hints still follow the pointer.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

// Gathers, in a window's coordinates, what the repaints of its widgets cover.
class PaintRecorder : public QObject
{
public:
    // Filters at application level, so paints of every child widget are seen and not just those of
    // the window; the destructor removes the filter so it never outlives the recorder.
    explicit PaintRecorder(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            // Only widgets of the watched window count. Each paint region is in the widget's own
            // coordinates, so it is shifted by the widget's offset in the window: a paint of (0,
            // 0, 10, 10) in a label at (5, 200) adds (5, 200, 10, 10).
            if (widget->window() == m_window)
                painted += static_cast<QPaintEvent *>(event)->region().translated(
                    widget->mapTo(m_window, QPoint()));
        }
        return false;
    }

private:
    QWidget *const m_window;
};

// Waits, idling now and then, until the watch has noticed a change.
bool changeNoticed(PointerWatch &watch)
{
    // Polls for up to 5 s, and each round runs the idle work, asks the watch once and then gives
    // 10 ms to other events; it returns true as soon as takeChange does, false at the deadline.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        runUntilIdle();
        if (watch.takeChange())
            return true;
        QTest::qWait(10);
    }
    return false;
}

// Short waits for the bubbles, so that the suite runs in seconds; a bubble stays long
// enough for every check to see it. One test measures the program's own delays.
constexpr TooltipTracker::Delays QuickTooltips{30, 10, TooltipTracker::ShowTime};

// Ticks many times a second: the clock then shows each new second at once.
void tickQuickly(Principale &window)
{
    window.findChild<AlignedTimer *>(QStringLiteral("Timer1"))->setInterval(20);
}

QRegularExpression wholePattern(const char *pattern)
{
    // Anchors the pattern at both ends so that extra text fails the match: "\\d\\d:\\d\\d:\\d\\d"
    // becomes ^\d\d:\d\d:\d\d$, which takes 12:34:56 but not 2:34:56 or 12:34:56 PM.
    return QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(pattern)));
}

} // namespace

// Each slot runs with its own main window made by init; each slot ending in _data feeds the slot
// of the same name without the suffix.
class TestStatusHints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clockShowsAtOnceAndRuns();
    void clockFollowsALocaleChange();
    void clockTickRepaintsOnlyItsPanel();
    void hintLineFollowsThePointer_data();
    void hintLineFollowsThePointer();
    void hintLineEmptiesWhenThePointerLeaves();
    void popupItemHintShowsWhole();
    void tooltipShowsTheShortHintBelowItsControl_data();
    void tooltipShowsTheShortHintBelowItsControl();
    void tooltipStaysWhileTheMouseMovesInside();
    void tooltipHides_data();
    void tooltipHides();
    void tooltipComesQuicklyAfterAnother();
    void tooltipDelaysAreLowerBounds_data();
    void tooltipDelaysAreLowerBounds();
    void switchedOffTooltipsLeaveTheHintLine();
    void aboutBoxShowsShortHintsOnly_data();
    void aboutBoxShowsShortHintsOnly();
    void hintFollowsWhatChangesUnderARestingPointer();
    void hintFollowsAWindowClosingUnderARestingPointer();
    void hintLineFollowsThePointerBehindAModalBox();
    void aRestingProgramLeavesThePointerAlone();

private:
    // Fills the shared table used by both hintLineFollowsThePointer and
    // tooltipShowsTheShortHintBelowItsControl.
    void controls();
    QWidget *widget(const QString &name) const;
    QString hintLineAfterIdle() const;
    void hover(QWidget *target, const QPoint &at, const QString &hint);
    void showTooltipOn(QWidget *target, const QPoint &at);

    // Owned here, so that cleanup can destroy the window before it moves the pointer and runs the
    // idle work.
    std::unique_ptr<Principale> m_window;
};

void TestStatusHints::init()
{
    // The clock formats from the C library locale, as clockFollowsALocaleChange shows, so each
    // test starts from C.UTF-8, where the clock shows a 24-hour time.
    std::setlocale(LC_ALL, "C.UTF-8");
    // Moving the pointer out first keeps the new window from opening under it and picking up a
    // hint before the test begins.
    Pointer::moveOutside();
    // Resets the application-wide hint setting, which a test may have left off.
    Application::instance()->setShowHint(true);
    // The tracker belongs to the application and outlives each window, so delays that tooltipHides
    // or tooltipDelaysAreLowerBounds change are put back here before every test.
    tooltips()->setDelays(QuickTooltips);
    m_window = std::make_unique<Principale>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Activation is requested and then awaited, since tooltip checks expect the main window to be
    // and to stay the active one.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestStatusHints::cleanup()
{
    // The window goes first, then the pointer leaves and the idle work runs, so whatever follows
    // the pointer has settled before the next init.
    m_window.reset();
    Pointer::moveOutside();
    runUntilIdle();
    // Puts back the locale that clockFollowsALocaleChange changes, even when that test stops
    // early.
    std::setlocale(LC_ALL, "C.UTF-8");
}

// Maps a row's target name to a widget: "Principale" is the window itself, "StatusBar panel N" is
// panel N of the status bar, with N the digit value of the name's last character (so only 0 to 9),
// and any other name is looked up by object name through control.
QWidget *TestStatusHints::widget(const QString &name) const
{
    if (name == u"Principale")
        return m_window.get();
    if (name.startsWith(u"StatusBar panel "))
        return control<PanelStatusBar>(m_window, "StatusBar")->panel(name.back().digitValue());
    return control<QWidget>(m_window, name);
}

QString TestStatusHints::hintLineAfterIdle() const
{
    runUntilIdle();
    // Panel 1 of the status bar is the hint line; the idle work runs first, so its text matches
    // the pointer's current place.
    return control<PanelStatusBar>(m_window, "StatusBar")->panelText(1);
}

// Rests the pointer on a widget and waits for the hint line to show the hint.
void TestStatusHints::hover(QWidget *target, const QPoint &at, const QString &hint)
{
    Pointer::moveTo(target, at);
    // QTRY_COMPARE polls, which reruns the idle work each time, until the line shows the hint or
    // the macro's timeout ends.
    QTRY_COMPARE(hintLineAfterIdle(), hint);
}

void TestStatusHints::showTooltipOn(QWidget *target, const QPoint &at)
{
    Pointer::moveTo(target, at);
    // Waits only for the bubble to be visible, for tests that need a shown bubble before they go
    // on.
    QTRY_VERIFY(bubbleShownAfterIdle());
}

void TestStatusHints::clockShowsAtOnceAndRuns()
{
    tickQuickly(*m_window);
    // Panel 0 holds the clock; its text is checked before any tick has been awaited, which shows
    // the panel is filled when the window opens.
    const QLabel *clock = control<PanelStatusBar>(m_window, "StatusBar")->panel(0);
    const QString first = clock->text();
    QVERIFY2(wholePattern("\\d\\d:\\d\\d:\\d\\d").match(first).hasMatch(), qPrintable(first));
    QCOMPARE(clock->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(clock->width(), 60);
    // A changed text within 5 s shows the clock runs; the pattern is then checked again on the new
    // text.
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != first, 5000);
    QVERIFY(wholePattern("\\d\\d:\\d\\d:\\d\\d").match(clock->text()).hasMatch());

    // Screen readers read both panels.
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    // For each panel the accessible name must equal panelText; panel 1 holds ResultHint from the
    // hover above, so neither compared text is the empty one.
    for (int panel : {0, 1}) {
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(
            control<PanelStatusBar>(m_window, "StatusBar")->panel(panel));
        QVERIFY(readable);
        QCOMPARE(readable->text(QAccessible::Name),
                 control<PanelStatusBar>(m_window, "StatusBar")->panelText(panel));
    }
}

// The text cursor, which blinks, is kept out of the height field. Among the quick ticks
// many leave the text as it is; one shows a new second.
void TestStatusHints::clockTickRepaintsOnlyItsPanel()
{
    tickQuickly(*m_window);
    control<QRadioButton>(m_window, "RadioButton1")->setFocus();
    const QLabel *clock = control<PanelStatusBar>(m_window, "StatusBar")->panel(0);
    // A first change of second is awaited and the idle work run before recording starts, so paints
    // left from opening the window and from the focus change are not counted.
    QString shown = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != shown, 5000);
    runUntilIdle();

    // Records from here on only; paints made before construction are not seen.
    PaintRecorder recorder(m_window.get());
    shown = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != shown, 5000);
    // The text may change before its repaint is delivered, hence a wait for any paint at all.
    QTRY_VERIFY(!recorder.painted.isEmpty());
    const QRect panel(clock->mapTo(m_window.get(), QPoint()), clock->size());
    // Uniting the paints' bounding box with the panel gives the panel only if every paint lies
    // inside it; a repaint one pixel beyond the panel would grow the union and fail.
    QCOMPARE(recorder.painted.boundingRect().united(panel), panel);
}

void TestStatusHints::clockFollowsALocaleChange()
{
    tickQuickly(*m_window);
    const QLabel *clock = control<PanelStatusBar>(m_window, "StatusBar")->panel(0);
    // setlocale returns null when the locale is not installed, and the test stops here.
    QVERIFY(std::setlocale(LC_ALL, "en_US.UTF-8"));
    QEvent toApplication(QEvent::LocaleChange);
    // First the change is sent to the application object only; the clock must then show a 12-hour
    // time with AM or PM, such as 01:05:09 PM.
    QCoreApplication::sendEvent(qApp, &toApplication);
    QTRY_VERIFY_WITH_TIMEOUT(
        wholePattern("(0\\d|1[0-2]):\\d\\d:\\d\\d (AM|PM)").match(clock->text()).hasMatch(), 5000);

    QVERIFY(std::setlocale(LC_ALL, "fr_FR.UTF-8"));
    QEvent toWindow(QEvent::LocaleChange);
    // Then a French locale is sent to the window only, and the clock must go back to the 24-hour
    // form; both receivers make the clock reformat.
    QCoreApplication::sendEvent(m_window.get(), &toWindow);
    QTRY_VERIFY_WITH_TIMEOUT(wholePattern("\\d\\d:\\d\\d:\\d\\d").match(clock->text()).hasMatch(),
                             5000);
}

// Every control of the main window and the places between them, with what the hint
// line and the tooltip show there.
void TestStatusHints::controls()
{
    // Four columns: the target name as widget() reads it, a point in the target's coordinates, the
    // expected hint line and the expected tooltip; empty strings mean nothing shows there.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tooltip");

    const QString result = QStringLiteral("Résultat");
    const QString height = QStringLiteral("Taille");
    const QString sex = QStringLiteral("Choix du sexe");
    // The result hint and its tooltip cover both the empty result label and its caption.
    QTest::newRow("empty result label") << "Label4" << QPoint(1, 6) << ResultHint << result;
    QTest::newRow("result caption") << "Label5" << QPoint(10, 6) << ResultHint << result;
    QTest::newRow("height panel") << "Panel1" << QPoint(3, 80) << HeightHint << height;
    QTest::newRow("height caption") << "Label1" << QPoint(5, 6) << HeightHint << height;
    QTest::newRow("unit label") << "Label3" << QPoint(5, 6) << HeightHint << height;
    QTest::newRow("height field") << "Edit1" << QPoint(10, 10) << HeightHint << height;
    QTest::newRow("height field's spin button")
        << "SpinButton" << QPoint(4, 4) << HeightHint << height;
    QTest::newRow("sex panel") << "Panel2" << QPoint(3, 80) << SexHint << sex;
    QTest::newRow("sex caption") << "Label2" << QPoint(5, 6) << SexHint << sex;
    QTest::newRow("man") << "RadioButton1" << QPoint(5, 8) << SexHint << sex;
    QTest::newRow("woman") << "RadioButton2" << QPoint(60, 8) << SexHint << sex;
    // Points on the window itself, outside every control, show neither a hint nor a bubble; (209,
    // 100) lies between the two panels.
    QTest::newRow("window below the panels") << "Principale" << QPoint(5, 165) << ""
                                             << "";
    QTest::newRow("window between the panels") << "Principale" << QPoint(209, 100) << ""
                                               << "";
    QTest::newRow("tool bar Calculer")
        << "Calculer1" << QPoint(27, 27) << "Lance le calcul du poids idéal."
        << "Calculer";
    QTest::newRow("tool bar A propos")
        << "Apropos1" << QPoint(27, 27) << "A propos de Morphocalcule 1.1"
        << "A propos";
    QTest::newRow("tool bar Aide") << "Aide" << QPoint(27, 27) << "Affiche une aide d'utilisation."
                                   << "Aide";
    QTest::newRow("tool bar Quitter") << "Quitter1" << QPoint(27, 27) << "Quitte l'application."
                                      << "Quitter";
    // The bar's background and both status bar panels have no hint or tooltip of their own.
    QTest::newRow("tool bar background") << "SpeedBar1" << QPoint(250, 30) << ""
                                         << "";
    QTest::newRow("status bar, clock") << "StatusBar panel 0" << QPoint(30, 8) << ""
                                       << "";
    QTest::newRow("status bar, hint line") << "StatusBar panel 1" << QPoint(200, 8) << ""
                                           << "";
}

void TestStatusHints::hintLineFollowsThePointer_data()
{
    controls();
}

void TestStatusHints::hintLineFollowsThePointer()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(QString, hint);
    QWidget *over = widget(target);
    QVERIFY(over);

    // Start from another hint, so that each row shows a change.
    if (hint == SexHint)
        hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    else
        hover(control<BevelPanel>(m_window, "Panel2"), {3, 80}, SexHint);
    hover(over, at, hint);
    // The application's current hint must agree with what the line shows.
    QCOMPARE(Application::instance()->hint(), hint);
}

void TestStatusHints::hintLineEmptiesWhenThePointerLeaves()
{
    hover(control<SpinEdit>(m_window, "Edit1"), {10, 10}, HeightHint);
    // Leaving the program entirely must clear the line to an empty string.
    Pointer::moveOutside();
    QTRY_COMPARE(hintLineAfterIdle(), QString());
}

void TestStatusHints::popupItemHintShowsWhole()
{
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    QMenu *menu = control<QMenu>(m_window, "PopupMenu1");
    // Press and release are sent separately at the same point; the test then waits for the menu to
    // show.
    QTest::mousePress(control<QLabel>(m_window, "Label5"), Qt::RightButton, {}, {10, 6});
    QTest::mouseRelease(control<QLabel>(m_window, "Label5"), Qt::RightButton, {}, {10, 6});
    QTRY_VERIFY(menu->isVisible());

    // Moves the real pointer to the centre of an item's rectangle in the open menu.
    const auto onItem = [menu](QAction *item) {
        QCursor::setPos(menu->mapToGlobal(menu->actionGeometry(item).center()));
    };
    onItem(control<QAction>(m_window, "Informations"));
    QTRY_COMPARE(hintLineAfterIdle(),
                 QStringLiteral("Option d'affichage des panneaux d'information"));
    onItem(control<QAction>(m_window, "N2"));
    QTRY_COMPARE(hintLineAfterIdle(), QString());
    onItem(control<QAction>(m_window, "Calculer2"));
    QTRY_COMPARE(hintLineAfterIdle(), QStringLiteral("Lance le calcul du poids idéal."));
    onItem(control<QAction>(m_window, "Quitter2"));
    QTRY_COMPARE(hintLineAfterIdle(), QStringLiteral("Quitte l'application."));
    // No tooltip over a menu.
    QVERIFY(!tooltips()->bubble()->isVisible());
    // A pending delay of 0 means no bubble is waiting to show either.
    QCOMPARE(tooltips()->pendingDelay(), 0);

    // After Escape closes the menu, two hovers check that the hint line follows the pointer over
    // the main window again.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    hover(control<BevelPanel>(m_window, "Panel2"), {3, 80}, SexHint);
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
}

void TestStatusHints::tooltipShowsTheShortHintBelowItsControl_data()
{
    controls();
}

void TestStatusHints::tooltipShowsTheShortHintBelowItsControl()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(QString, tooltip);
    QWidget *hovered = widget(target);
    QVERIFY(hovered);

    Pointer::moveTo(hovered, at);
    // The tracker takes the hovered widget as its control even where it has no tooltip, the window
    // itself included.
    QTRY_COMPARE(tooltipControlAfterIdle(), hovered);
    if (tooltip.isEmpty()) {
        // The rest is over once nothing is pending; nothing has shown.
        QTRY_COMPARE(tooltips()->pendingDelay(), 0);
        QVERIFY(bubbleHiddenAfterIdle());
        return;
    }
    QTRY_VERIFY(bubbleShownAfterIdle());
    const HintBubble *bubble = tooltips()->bubble();
    QCOMPARE(bubble->text(), tooltip);
    // The bubble's top left sits 6 pixels below the control's bottom edge, in line with its left
    // edge: for a 20-pixel-high control at global (100, 50), the bubble is at (100, 76).
    QCOMPARE(bubble->pos(), hovered->mapToGlobal(QPoint(0, hovered->height() + 6)));
    // The expected size is the text laid out word-wrapped in a rectangle as wide as the screen,
    // plus 6 pixels across and 2 down.
    const QSize laidOut = bubble->fontMetrics()
                              .boundingRect(QRect(0, 0, bubble->screen()->geometry().width(), 0),
                                            Qt::TextWordWrap, tooltip)
                              .size();
    QCOMPARE(bubble->size(), laidOut + QSize(6, 2));
    // The bubble's colours come from the palette's tooltip roles.
    QCOMPARE(bubble->backgroundRole(), QPalette::ToolTipBase);
    QCOMPARE(bubble->foregroundRole(), QPalette::ToolTipText);
    // It takes nothing from the window the user works in.
    QVERIFY(m_window->isActiveWindow());
}

void TestStatusHints::tooltipStaysWhileTheMouseMovesInside()
{
    showTooltipOn(control<BevelPanel>(m_window, "Panel2"), {3, 80});
    const QPoint shownAt = tooltips()->bubble()->pos();
    // At three more points inside Panel2, the bubble stays visible, no new delay starts and it
    // keeps its first position, so it is not placed again at the pointer.
    for (const QPoint at : {QPoint(190, 80), QPoint(100, 4), QPoint(3, 30)}) {
        Pointer::moveTo(control<BevelPanel>(m_window, "Panel2"), at);
        QVERIFY(bubbleShownAfterIdle());
        QCOMPARE(tooltips()->pendingDelay(), 0);
        QCOMPARE(tooltips()->bubble()->pos(), shownAt);
    }
}

void TestStatusHints::tooltipHides_data()
{
    // Each row names one way the bubble must go away; tooltipHides reads it as a string.
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse onto the window background") << "leave";
    QTest::newRow("mouse out of the program") << "outside";
    QTest::newRow("click") << "click";
    QTest::newRow("key press") << "key";
    QTest::newRow("time out") << "time";
}

void TestStatusHints::tooltipHides()
{
    QFETCH(QString, how);
    if (how == u"time")
        tooltips()->setDelays({QuickTooltips.rest, QuickTooltips.quickRest, 300});
    showTooltipOn(control<QLabel>(m_window, "Label5"), {10, 6});
    if (how == u"leave")
        Pointer::moveTo(m_window.get(), {5, 165});
    else if (how == u"outside")
        Pointer::moveOutside();
    else if (how == u"click")
        QTest::mouseClick(control<QLabel>(m_window, "Label5"), Qt::LeftButton, {}, {10, 6});
    else if (how == u"key")
        QTest::keyClick(m_window.get(), Qt::Key_Shift);
    QTRY_VERIFY_WITH_TIMEOUT(bubbleHiddenAfterIdle(), 5000);
    // In these three rows the pointer is still resting on Label5.
    if (how == u"click" || how == u"key" || how == u"time") {
        // Resting on, the mouse brings no bubble back.
        QCOMPARE(tooltips()->control(), control<QLabel>(m_window, "Label5"));
        QVERIFY(bubbleHiddenAfterIdle());
        QCOMPARE(tooltips()->pendingDelay(), 0);
    }
}

void TestStatusHints::tooltipComesQuicklyAfterAnother()
{
    // Resting on the window background first makes the window the tracker's control with no
    // bubble, so the next bubble is a first one.
    Pointer::moveTo(m_window.get(), {5, 165});
    QTRY_COMPARE(tooltipControlAfterIdle(), m_window.get());
    Pointer::moveTo(control<QLabel>(m_window, "Label5"), {10, 6});
    QTRY_COMPARE(tooltipControlAfterIdle(), control<QLabel>(m_window, "Label5"));
    // The first bubble waits the full rest delay, 30 ms in QuickTooltips.
    QCOMPARE(tooltips()->pendingDelay(), QuickTooltips.rest);
    QTRY_VERIFY(bubbleShownAfterIdle());

    Pointer::moveTo(control<BevelPanel>(m_window, "Panel1"), {3, 80});
    QTRY_COMPARE(tooltipControlAfterIdle(),
                 static_cast<QWidget *>(control<BevelPanel>(m_window, "Panel1")));
    QVERIFY(!tooltips()->bubble()->isVisible());
    // Moving on from a shown bubble hides it at once and arms the shorter quick rest, 10 ms here,
    // for the next control.
    QCOMPARE(tooltips()->pendingDelay(), QuickTooltips.quickRest);
    QTRY_VERIFY(bubbleShownAfterIdle());
    QCOMPARE(tooltips()->bubble()->text(), QStringLiteral("Taille"));
}

void TestStatusHints::tooltipDelaysAreLowerBounds_data()
{
    QTest::addColumn<bool>("afterAnother");
    QTest::newRow("first bubble") << false;
    QTest::newRow("bubble after another") << true;
}

// Measured through the real event loop from before the pointer moves, with the program's
// own delays: a bubble shows no sooner than its rest delay and stays at least its time.
// A busy machine may only make either later.
void TestStatusHints::tooltipDelaysAreLowerBounds()
{
    QFETCH(bool, afterAnother);
    // Default-constructed delays stand for the program's own; the bounds checked are
    // TooltipTracker's constants.
    tooltips()->setDelays({});
    if (afterAnother)
        showTooltipOn(control<QLabel>(m_window, "Label5"), {10, 6});
    ShowTimes times;
    // In the afterAnother row the filter goes on after the first bubble shows, so only the next
    // Show and Hide are timed.
    tooltips()->bubble()->installEventFilter(&times);
    times.clock.start();
    Pointer::moveTo(control<BevelPanel>(m_window, "Panel1"), {3, 80});
    // The pointer is followed in the idle work, which QTest's waits never reach.
    const auto afterIdle = [](const qint64 &time) {
        runUntilIdle();
        return time >= 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(afterIdle(times.shown), 10000);
    const qint64 rest = afterAnother ? TooltipTracker::QuickRestDelay : TooltipTracker::RestDelay;
    // The time from just before the move to the Show must be at least the rest delay; on failure
    // the message gives the measured milliseconds.
    QVERIFY2(times.shown >= rest, qPrintable(QString::number(times.shown)));
    if (afterAnother)
        return; // how long a bubble stays is measured once

    // Reset, so that only a Hide after this Show counts.
    times.hidden = -1;
    // Allows up to 20 s, room for the program's full show time.
    QTRY_VERIFY_WITH_TIMEOUT(afterIdle(times.hidden), 20000);
    // For example, shown at 520 ms and hidden at 5540 ms, the bubble stayed 5020 ms.
    const qint64 stayed = times.hidden - times.shown;
    QVERIFY2(stayed >= TooltipTracker::ShowTime, qPrintable(QString::number(stayed)));
}

void TestStatusHints::switchedOffTooltipsLeaveTheHintLine()
{
    showTooltipOn(control<QLabel>(m_window, "Label5"), {10, 6});
    // Triggering the checkable Informations action unchecks it and hides a shown bubble at once.
    control<QAction>(m_window, "Informations")->trigger();
    QVERIFY(!control<QAction>(m_window, "Informations")->isChecked());
    QVERIFY(!tooltips()->bubble()->isVisible());

    // With tooltips off, the hint line still follows the pointer, while no bubble shows or waits
    // to show.
    hover(control<BevelPanel>(m_window, "Panel1"), {3, 80}, HeightHint);
    hover(control<QRadioButton>(m_window, "RadioButton2"), {60, 8}, SexHint);
    QVERIFY(bubbleHiddenAfterIdle());
    QCOMPARE(tooltips()->pendingDelay(), 0);

    // A second trigger turns tooltips back on, and resting on Label1 then brings its bubble.
    control<QAction>(m_window, "Informations")->trigger();
    QVERIFY(control<QAction>(m_window, "Informations")->isChecked());
    Pointer::moveTo(control<QLabel>(m_window, "Label1"), {5, 6});
    QTRY_VERIFY(bubbleShownAfterIdle());
    QCOMPARE(tooltips()->bubble()->text(), QStringLiteral("Taille"));
}

// The about box's hints have short parts only: the hint line stays empty over it, and its
// bubbles are those of the picture, of "Ok" and, while the credits roll, of the panel.
void TestStatusHints::aboutBoxShowsShortHintsOnly_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("rolling");
    QTest::addColumn<bool>("tooltipsOn");
    QTest::addColumn<QString>("tooltip"); // empty: no control of its own, no bubble

    QTest::newRow("picture") << "ProgramIcon" << QPoint(25, 25) << false << true << "Click !";
    QTest::newRow("Ok") << "BitBtn1" << QPoint(37, 12) << false << true << "Refermer cet écran";
    // At rest, the panel and the product name give the tracker no control, so the expected tooltip
    // is empty.
    QTest::newRow("panel at rest") << "SecretPanel1" << QPoint(150, 140) << false << true << "";
    QTest::newRow("product name at rest") << "ProductName" << QPoint(50, 18) << false << true << "";
    QTest::newRow("panel while rolling")
        << "SecretPanel1" << QPoint(150, 90) << true << true << "Click pour fermer cet écran";
    QTest::newRow("picture, tooltips off")
        << "ProgramIcon" << QPoint(25, 25) << false << false << "";
    QTest::newRow("panel while rolling, tooltips off")
        << "SecretPanel1" << QPoint(150, 90) << true << false << "";
}

void TestStatusHints::aboutBoxShowsShortHintsOnly()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(bool, rolling);
    QFETCH(bool, tooltipsOn);
    QFETCH(QString, tooltip);

    // A hint is shown before the box opens, so an empty line over the box shows the line was
    // cleared.
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    if (!tooltipsOn)
        control<QAction>(m_window, "Informations")->trigger();
    AboutBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    if (rolling)
        QTest::mouseClick(control<StretchedImage>(box, "ProgramIcon"), Qt::LeftButton);
    QCOMPARE(control<SecretPanel>(box, "SecretPanel1")->isActive(), rolling);
    QWidget *over = control<QWidget>(box, target);
    QVERIFY(over && over->isVisible());

    // The hover waits until the line is empty over the box.
    hover(over, at, QString());
    // With no expected tooltip, the tracker's control must be null, not the hovered widget.
    QWidget *tipped = tooltip.isEmpty() ? nullptr : over;
    QTRY_COMPARE(tooltipControlAfterIdle(), tipped);
    if (tooltip.isEmpty()) {
        QCOMPARE(tooltips()->pendingDelay(), 0);
        QVERIFY(bubbleHiddenAfterIdle());
    } else {
        QTRY_VERIFY(bubbleShownAfterIdle());
        QCOMPARE(tooltips()->bubble()->text(), tooltip);
        QCOMPARE(tooltips()->bubble()->pos(), tipped->mapToGlobal(QPoint(0, tipped->height() + 6)));
    }
    QCOMPARE(hintLineAfterIdle(), QString());
    if (!tooltipsOn)
        control<QAction>(m_window, "Informations")->trigger();
}

// The pointer stays put; the result label grows under it and shrinks again.
void TestStatusHints::hintFollowsWhatChangesUnderARestingPointer()
{
    // A point on the window 20 pixels into where the result label will grow; nothing with a hint
    // is there yet, so the line is empty.
    const QPoint whereTheResultWillBe = control<QLabel>(m_window, "Label4")->pos() + QPoint(20, 6);
    hover(m_window.get(), whereTheResultWillBe, QString());
    // The calculation runs at once and fills Label4, which widens under the still pointer.
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
    QTRY_COMPARE(hintLineAfterIdle(), ResultHint);
    // Clicking RadioButton2 makes the label shrink back off the point, so the hint empties without
    // the pointer moving.
    control<QRadioButton>(m_window, "RadioButton2")->click();
    QTRY_COMPARE(hintLineAfterIdle(), QString());
}

// Where the about box covers the height panel: over the box the hint line is empty, and
// once the box is gone the panel's hint shows, the pointer never having moved.
void TestStatusHints::hintFollowsAWindowClosingUnderARestingPointer()
{
    AboutBox box;
    showModal(box);
    const QPoint onThePanel(60, 40);
    const QPoint global = control<BevelPanel>(m_window, "Panel1")->mapToGlobal(onThePanel);
    // The point on Panel1 must lie inside the box's frame, so that the box really covers the panel
    // there.
    QVERIFY(box.frameGeometry().contains(global));
    hover(control<BevelPanel>(m_window, "Panel1"), onThePanel, QString());
    // accept closes the box; the pointer does not move, so only the idle work can notice the panel
    // under it.
    box.accept();
    QTRY_COMPARE(hintLineAfterIdle(), HeightHint);
}

// A modal box blocks the main window's input, not its hints.
void TestStatusHints::hintLineFollowsThePointerBehindAModalBox()
{
    AboutBox box;
    showModal(box);
    const QPoint besideTheBox(5, 165);
    // The point must lie outside the box, so that the pointer rests on the main window itself.
    QVERIFY(!box.frameGeometry().contains(m_window->mapToGlobal(besideTheBox)));
    hover(m_window.get(), besideTheBox, QString());
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    hover(m_window.get(), besideTheBox, QString());
}

// Clock ticks and the credits roll's steps repaint without moving anything under the
// pointer: the idle work then has nothing to look up on the X server.
void TestStatusHints::aRestingProgramLeavesThePointerAlone()
{
    // takeChange tells whether the watch noticed a change since it was last asked.
    PointerWatch watch;
    hover(control<QLabel>(m_window, "Label5"), {10, 6}, ResultHint);
    Pointer::moveOutside();
    QTRY_COMPARE(hintLineAfterIdle(), QString());
    runUntilIdle();
    // Discards what the hovering above caused, so the checks below start from nothing noticed.
    watch.takeChange();

    // Many quick ticks, one of them showing a new second.
    tickQuickly(*m_window);
    const QLabel *clock = control<PanelStatusBar>(m_window, "StatusBar")->panel(0);
    const QString shown = clock->text();
    QTRY_VERIFY_WITH_TIMEOUT(clock->text() != shown, 5000);
    runUntilIdle();
    // Ticks alone must leave nothing noticed.
    QVERIFY(!watch.takeChange());

    AboutBox box;
    showModal(box);
    // Showing the box over the window does count as a change, and so does the click that starts
    // the roll.
    QVERIFY(watch.takeChange());
    QTest::mouseClick(control<StretchedImage>(box, "ProgramIcon"), Qt::LeftButton);
    QVERIFY(watch.takeChange());
    // The roll runs at least 2 steps, then the idle work and a takeChange clear what its start
    // left behind, before 5 more steps must pass unnoticed.
    QTRY_VERIFY(control<SecretPanel>(box, "SecretPanel1")->offset() >= 2);
    runUntilIdle();
    watch.takeChange();
    const int offset = control<SecretPanel>(box, "SecretPanel1")->offset();
    QTRY_VERIFY(control<SecretPanel>(box, "SecretPanel1")->offset() >= offset + 5);
    runUntilIdle();
    QVERIFY(!watch.takeChange());

    // What does move something under the pointer is noticed.
    Pointer::moveTo(m_window.get(), {5, 165});
    // A real pointer move must be noticed within changeNoticed's 5 s.
    QVERIFY(changeNoticed(watch));
}

MORPHO_APPLICATION_TEST_MAIN(TestStatusHints)
#include "tst_statushints.moc"
