/*
 * Tests a scrolling text panel, SecretPanel. Its static helpers for line height and offsets are
 * checked first; then live panels are checked as children of a window the size of the about box.
 * makePanel gives every panel the same geometry, a 50 ms interval, cycling, the engraved style and
 * an 11-pixel font. The tests start and stop rolling with setActive, or step by hand with
 * scrollStep, and then check offset, buffer, textRect and the painted rectangles. init makes a
 * fresh parent window before each test. Each panel's unique_ptr destroys it at the end of its
 * test, before cleanup deletes the window.
 */
#include "platform/widgets/designfont.h"
#include "platform/widgets/secretpanel.h"
#include "support/programfacts.h"
#include "support/rolledtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Records the rectangle of every repaint, to show what each step redraws.
class RecordingPanel : public SecretPanel
{
public:
    using SecretPanel::SecretPanel;
    // Holds one bounding rectangle per paint event, in panel coordinates and in arrival order;
    // tests clear it so that only later repaints count.
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Only the bounding rectangle of the region is kept, so an update made of several
        // rectangles is recorded as one rectangle covering them all.
        painted.append(event->region().boundingRect());
        SecretPanel::paintEvent(event);
    }
};

// Exact colours that lineIsCentredAndEngraved puts into the palette, so that boundsOf can find
// each one by exact pixel equality.
const QColor Face(0xC0, 0xC0, 0xC0);
const QColor Highlight(0xFF, 0xFF, 0xFF);
const QColor Ink(0x00, 0x00, 0x00);

// Scans every pixel and unites a 1x1 rectangle for each exact match. Uniting with the initial null
// rectangle gives the first match's rectangle, so the result is empty only when no pixel matches.
QRect boundsOf(const QImage &image, const QColor &color)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// When the ticks of a timer arrive, in milliseconds from its making.
class TickTimes : public QObject
{
public:
    // The clock starts when the filter is made, so each time is measured from before setActive is
    // called, not from the start of the roll.
    TickTimes() { m_clock.start(); }
    QList<qint64> times;

protected:
    // Returns false, so the timer event still reaches its receiver and the step runs; the filter
    // only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            times.append(m_clock.elapsed());
        return false;
    }

private:
    QElapsedTimer m_clock;
};

} // namespace

class TestSecretPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineHeight_data();
    void lineHeight();
    void rollArithmetic_data();
    void rollArithmetic();
    void rollsOnePixelPerStepAndWrapsAfterTheLastLine();
    void stepsComeNoSoonerThanTheInterval();

    void startStopRestart();
    void stopRestoresExactlyTheShownChildren();
    void focusReturnsAfterTheRoll();
    void clickIsPressAndReleaseOnThePanel_data();
    void clickIsPressAndReleaseOnThePanel();

    void eachTickRepaintsInsideTheTextRectangle();
    void lineIsCentredAndEngraved_data();
    void lineIsCentredAndEngraved();
    void everyStepShowsTheLinesFromItsOffset();

private:
    std::unique_ptr<RecordingPanel> makePanel(const QStringList &lines);

    std::unique_ptr<QWidget> m_window;
};

void TestSecretPanel::init()
{
    m_window = std::make_unique<QWidget>();
    // The panel below takes 298x186 at the window's origin, so the window must be at least that
    // large for the screen grabs to cover it.
    m_window->resize(ProgramFacts::AboutBoxSize);
}

void TestSecretPanel::cleanup()
{
    m_window.reset();
}

std::unique_ptr<RecordingPanel> TestSecretPanel::makePanel(const QStringList &lines)
{
    auto panel = std::make_unique<RecordingPanel>(m_window.get());
    // With this geometry the tests expect textRect to be (4, 6, 290, 176): 4 pixels at the left,
    // right and bottom, and 6 at the top.
    panel->setGeometry(0, 0, 298, 186);
    panel->setLines(lines);
    // 50 ms is the smallest gap that stepsComeNoSoonerThanTheInterval accepts between ticks.
    panel->setInterval(50);
    panel->setCycled(true);
    panel->setTextStyle(SecretPanel::TextStyle::Engraved);
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setPixelSize(11);
    panel->setFont(font);
    return panel;
}

void TestSecretPanel::lineHeight_data()
{
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("externalLeading");
    QTest::addColumn<SecretPanel::TextStyle>("style");
    QTest::addColumn<int>("expected");
    // From these rows, the engraved style adds one pixel to the text height plus leading: 13 + 0 +
    // 1 = 14 and 13 + 2 + 1 = 16. The plain style adds nothing, giving 13.
    QTest::newRow("engraved, no leading") << 13 << 0 << SecretPanel::TextStyle::Engraved << 14;
    QTest::newRow("engraved, with leading") << 13 << 2 << SecretPanel::TextStyle::Engraved << 16;
    QTest::newRow("plain") << 13 << 0 << SecretPanel::TextStyle::Plain << 13;
}

void TestSecretPanel::lineHeight()
{
    QFETCH(int, textHeight);
    QFETCH(int, externalLeading);
    QFETCH(SecretPanel::TextStyle, style);
    QFETCH(int, expected);
    QCOMPARE(SecretPanel::lineHeightFor(textHeight, externalLeading, style), expected);
}

// Sixteen lines of 14 pixels: the offset runs from 0 to 15 * 14 = 210, where the last
// line stands at the top of the text rectangle.
void TestSecretPanel::rollArithmetic_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("cycled");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("firstLineTop");
    QTest::newRow("at the start") << 0 << true << 1 << 0 << 0;
    QTest::newRow("one pixel up") << 1 << true << 2 << 0 << -1;
    QTest::newRow("first line almost gone") << 13 << true << 14 << 0 << -13;
    QTest::newRow("second line at the top") << 14 << true << 15 << 1 << 0;
    QTest::newRow("second line one pixel up") << 15 << true << 16 << 1 << -1;
    QTest::newRow("one pixel before the end") << 209 << true << 210 << 14 << -13;
    // When cycled, one step past the last line wraps back to 0; when not cycled, the offset stays
    // at 210.
    QTest::newRow("last line at the top wraps") << 210 << true << 0 << 15 << 0;
    QTest::newRow("not cycled stays at the end") << 210 << false << 210 << 15 << 0;
}

void TestSecretPanel::rollArithmetic()
{
    QFETCH(int, offset);
    QFETCH(bool, cycled);
    QFETCH(int, next);
    QFETCH(int, firstLine);
    QFETCH(int, firstLineTop);
    constexpr int LineCount = 16;
    constexpr int LineHeight = 14;
    // In every row, next is offset + 1 below (16 - 1) * 14 = 210; at 210 the result depends on
    // cycled.
    QCOMPARE(SecretPanel::nextOffset(offset, LineCount, LineHeight, cycled), next);
    QCOMPARE(SecretPanel::firstLine(offset, LineHeight), firstLine);
    QCOMPARE(SecretPanel::firstLineTop(offset, LineHeight), firstLineTop);
}

void TestSecretPanel::rollsOnePixelPerStepAndWrapsAfterTheLastLine()
{
    auto panel = makePanel(QStringList(16, QStringLiteral("ligne")));
    m_window->show();
    panel->setActive(true);

    const QFontMetrics metrics(panel->font());
    // The added 1 is the engraved style's extra pixel, matching lineHeightFor.
    const int height = metrics.height() + metrics.leading() + 1;
    QCOMPARE(panel->lineHeight(), height);
    QCOMPARE(panel->textRect(), QRect(4, 6, 290, 176));
    QCOMPARE(panel->offset(), 0);

    panel->scrollStep();
    QCOMPARE(panel->offset(), 1);
    // Steps until the offset reaches 15 * height, where the last of the 16 lines is at the top;
    // the next step must wrap to 0.
    while (panel->offset() < 15 * height)
        panel->scrollStep();
    panel->scrollStep();
    QCOMPARE(panel->offset(), 0);
    panel->scrollStep();
    QCOMPARE(panel->offset(), 1);
}

// Each step waits the whole interval after the one before it; a busy machine may only
// make a step later. The ticks are timed as they arrive, before the step handles them.
void TestSecretPanel::stepsComeNoSoonerThanTheInterval()
{
    auto panel = makePanel(QStringList(16, QStringLiteral("ligne")));
    m_window->show();
    TickTimes ticks;
    // Assumes the panel's first QTimer child drives the roll. The filter is installed before
    // setActive, so the first tick is recorded too.
    panel->findChild<QTimer *>()->installEventFilter(&ticks);
    panel->setActive(true);
    // Waits up to 10 seconds for six ticks, which gives five gaps to check.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.times.size() >= 6, 10000);
    panel->setActive(false);

    // The first tick is measured from the filter's creation, which comes before setActive.
    QVERIFY2(ticks.times.front() >= 50, qPrintable(QString::number(ticks.times.front())));
    for (qsizetype step = 1; step < ticks.times.size(); ++step) {
        const qint64 gap = ticks.times[step] - ticks.times[step - 1];
        QVERIFY2(gap >= 50, qPrintable(QStringLiteral("step %1 after %2 ms").arg(step).arg(gap)));
    }
}

void TestSecretPanel::startStopRestart()
{
    auto panel = makePanel(QStringList(16, QStringLiteral("ligne")));
    m_window->show();
    // The window must be exposed before the roll starts, so that the buffer is made for a shown
    // panel.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(panel->buffer().isNull());

    panel->setActive(true);
    QVERIFY(panel->isActive());
    // The buffer covers only the text rectangle. Its size is compared in device-independent
    // pixels, so a scaled screen gives the same 290x176.
    QCOMPARE(panel->buffer().deviceIndependentSize().toSize(), QSize(290, 176));
    // Waits for at least two timer steps, which shows the timer is running.
    QTRY_VERIFY(panel->offset() >= 2);

    panel->setActive(true); // already rolling: nothing changes
    QVERIFY(panel->isActive());
    QVERIFY(panel->offset() >= 2);

    panel->setActive(false);
    QVERIFY(!panel->isActive());
    // Stopping resets the offset to the top, frees the buffer and stops the timer.
    QCOMPARE(panel->offset(), 0);
    QVERIFY(panel->buffer().isNull());
    QVERIFY(!panel->findChild<QTimer *>()->isActive());

    panel->setActive(true);
    QCOMPARE(panel->offset(), 0); // again from the top
    QTRY_VERIFY(panel->offset() >= 1);
    panel->setActive(false);
    // A second stop while already stopped is checked to leave the panel stopped.
    panel->setActive(false);
    QVERIFY(!panel->isActive());
}

void TestSecretPanel::stopRestoresExactlyTheShownChildren()
{
    auto panel = makePanel({QStringLiteral("ligne")});
    auto *shown = new QLabel(QStringLiteral("shown"), panel.get());
    auto *hidden = new QLabel(QStringLiteral("hidden"), panel.get());
    auto *removed = new QLabel(QStringLiteral("removed"), panel.get());
    hidden->hide();
    m_window->show();

    // Starting the roll hides every child; only those shown at that moment are to be shown again.
    panel->setActive(true);
    QVERIFY(shown->isHidden());
    QVERIFY(hidden->isHidden());
    QVERIFY(removed->isHidden());
    delete removed; // a child gone during the roll is simply not brought back

    panel->setActive(false);
    QVERIFY(!shown->isHidden());
    QVERIFY(hidden->isHidden());

    hidden->show();
    shown->hide();
    // The visibility states are swapped and the roll is run again, which checks that the set of
    // shown children is taken afresh at each start.
    panel->setActive(true);
    panel->setActive(false);
    QVERIFY(shown->isHidden());
    QVERIFY(!hidden->isHidden());
}

void TestSecretPanel::focusReturnsAfterTheRoll()
{
    auto panel = makePanel({QStringLiteral("ligne")});
    auto *button = new QPushButton(QStringLiteral("Ok"), panel.get());
    m_window->show();
    m_window->activateWindow();
    // Focus can only be given once the window is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    button->setFocus();
    QVERIFY(button->hasFocus());

    panel->setActive(true);
    // Hiding the button while rolling takes its focus away; any widget left with focus must still
    // be visible.
    QVERIFY(!button->hasFocus());
    QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget()->isVisible());
    panel->setActive(false);
    // After the roll, focus goes back to the widget that had it when the roll started.
    QVERIFY(button->hasFocus());
}

void TestSecretPanel::clickIsPressAndReleaseOnThePanel_data()
{
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("clicked");
    // The press is always at (150, 90), inside the 298-pixel-wide panel; a release at x = 400
    // falls outside it.
    QTest::newRow("left, released on the panel") << QPoint(150, 90) << Qt::LeftButton << true;
    QTest::newRow("left, released outside") << QPoint(400, 90) << Qt::LeftButton << false;
    QTest::newRow("right button") << QPoint(150, 90) << Qt::RightButton << false;
}

void TestSecretPanel::clickIsPressAndReleaseOnThePanel()
{
    QFETCH(QPoint, releaseAt);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, clicked);
    auto panel = makePanel({});
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    int clicks = 0;
    connect(panel.get(), &SecretPanel::clicked, this, [&clicks] { ++clicks; });

    QTest::mousePress(panel.get(), button, {}, QPoint(150, 90));
    QTest::mouseRelease(panel.get(), button, {}, releaseAt);
    // Only a left press followed by a release over the panel emits clicked, and it does so once.
    QCOMPARE(clicks, clicked ? 1 : 0);
}

void TestSecretPanel::eachTickRepaintsInsideTheTextRectangle()
{
    auto panel = makePanel(QStringList(16, QStringLiteral("ligne")));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    panel->setActive(true);
    QTRY_VERIFY(panel->offset() >= 1);
    // A zero wait lets paints already queued by the start be delivered before the list is cleared,
    // so only repaints from later ticks are checked.
    QTest::qWait(0);
    panel->painted.clear();

    QTRY_VERIFY(panel->painted.size() >= 3);
    for (const QRect &rect : std::as_const(panel->painted)) {
        // Each tick repaints only inside the text rectangle and over its full 176-pixel height, so
        // the border around it is never redrawn by the roll.
        QVERIFY(QRect(4, 6, 290, 176).contains(rect));
        QCOMPARE(rect.height(), 176);
    }
}

void TestSecretPanel::lineIsCentredAndEngraved_data()
{
    QTest::addColumn<SecretPanel::TextStyle>("style");
    QTest::newRow("engraved") << SecretPanel::TextStyle::Engraved;
    QTest::newRow("plain") << SecretPanel::TextStyle::Plain;
}

// Without antialiasing the two colours of the lettering can be told apart pixel by pixel.
void TestSecretPanel::lineIsCentredAndEngraved()
{
    QFETCH(SecretPanel::TextStyle, style);
    auto panel = makePanel({QStringLiteral("Morphocalcule")});
    panel->setTextStyle(style);
    QFont font = panel->font();
    font.setStyleStrategy(QFont::NoAntialias);
    panel->setFont(font);
    QPalette palette = panel->palette();
    // Button is the panel face, Light is the engraved highlight and WindowText is the lettering;
    // each colour differs from the others, so boundsOf separates them.
    palette.setColor(QPalette::Button, Face);
    palette.setColor(QPalette::Light, Highlight);
    palette.setColor(QPalette::WindowText, Ink);
    panel->setPalette(palette);
    m_window->show();

    panel->setActive(true);
    panel->scrollStep(); // one line only: it stays at the top
    QCOMPARE(panel->offset(), 0);
    // The buffer covers only the text rectangle, so these coordinates are relative to its top-left
    // corner.
    const QImage image = panel->buffer().toImage();
    const QRect ink = boundsOf(image, Ink);
    const QRect highlight = boundsOf(image, Highlight);

    QVERIFY(!ink.isEmpty());
    // The lettering must lie inside the first line's band, from 0 to lineHeight - 1.
    QVERIFY(ink.top() >= 0 && ink.bottom() < panel->lineHeight());
    // The horizontal centre of the lettering must be within 2 pixels of the buffer's centre.
    QVERIFY2(qAbs(ink.center().x() - image.width() / 2) <= 2,
             qPrintable(QString::number(ink.center().x())));
    if (style == SecretPanel::TextStyle::Engraved) {
        // In engraved text, the highlight reaches one pixel further right and down than the ink,
        // as if drawn one pixel lower and to the right.
        QCOMPARE(highlight.right(), ink.right() + 1);
        QCOMPARE(highlight.bottom(), ink.bottom() + 1);
    } else {
        QVERIFY(highlight.isEmpty());
    }
}

// The lines are drawn once when the roll starts and each step copies and repaints only
// the columns they reach; the off-screen buffer and the screen must still show exactly
// what drawing the visible lines anew would, through a whole cycle and past its wrap.
void TestSecretPanel::everyStepShowsTheLinesFromItsOffset()
{
    // Eight lines: three empty ones, then leading spaces, accented letters, another empty line and
    // a tab. Every kind of line passes the top during the roll.
    QStringList lines(3, QString());
    lines << QStringLiteral("  Le logiciel Morphocalcule") << QStringLiteral("à été développé")
          << QString() << QStringLiteral("\tavec une tabulation")
          << QStringLiteral("   37000 Tours");
    auto panel = makePanel(lines);
    // The about box's font: hinted in full, some lettering reaches into the next line.
    panel->setFont(DesignFont::sansSerif(11));
    // An hour-long interval keeps the timer from firing during the test, so only scrollStep moves
    // the offset.
    panel->setInterval(3600 * 1000); // the test takes the steps
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    panel->setActive(true);

    const QRect text = panel->textRect();
    // Processes events first so the pending repaint reaches the screen. Then it grabs only the
    // text rectangle and converts it to RGB32, so it compares with the expected image format.
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        return m_window->screen()
            ->grabWindow(m_window->winId(), text.x(), text.y(), text.width(), text.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto bufferShown = [&] {
        return panel->buffer().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // With 8 lines, 7 * lineHeight steps bring the last line to the top; one more wraps to 0, and
    // two more give offset 2, as checked below.
    const int steps = (int(lines.size()) - 1) * panel->lineHeight() + 3;
    for (int step = 0; step < steps; ++step) {
        panel->scrollStep();
        // Computed anew from the panel's current state at each step, so an error made by copying
        // between steps shows at the offset where it happens.
        const QImage expected = rolledText(*panel);
        const QString where = QStringLiteral("offset %1").arg(panel->offset());
        QVERIFY2(bufferShown() == expected, qPrintable(where));
        QVERIFY2(onScreen() == expected, qPrintable(where));
    }
    QCOMPARE(panel->offset(), 2);

    // Painted anew whole, the panel has its colour between the bevel and the text.
    const QImage whole = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Leaves out the outer 1-pixel bevel; every other pixel outside the text rectangle must be the
    // Button colour.
    const QRect inside = panel->rect().adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!text.contains(x, y))
                QCOMPARE(whole.pixelColor(x, y), panel->palette().color(QPalette::Button));
        }
    }

    // Lines changed during the roll show from the next step on, the old ones gone.
    panel->setLines({QStringLiteral("i")});
    // One step after setLines, both the buffer and the screen must show only the new single line.
    panel->scrollStep();
    QVERIFY(bufferShown() == rolledText(*panel));
    QVERIFY(onScreen() == rolledText(*panel));
}

QTEST_MAIN(TestSecretPanel)
#include "tst_secretpanel.moc"
