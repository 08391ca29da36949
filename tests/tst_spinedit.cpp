/*
 * Qt Test cases for the spin edit field, a line edit with a square spin button at its right end.
 * The cases run through SpinEditFixture, which provides the field, another control, a control that
 * takes no focus, their window, and helpers for the button and for points on it. Each case starts
 * from a fresh fixture with the field at 160,00; the tests expect steps of 0.5 and an upper bound
 * of 250. Key, paste and focus cases check what the field does with its text and when it corrects
 * it. Button cases check its geometry, its diagonal split into an up half and a down half,
 * auto-repeat timing and drawing, and the last cases check clipping and that only the left button
 * acts.
 */
#include "support/spineditfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records the events that reach a widget, whether sent to it or passed on by a child.
class EventLog : public QObject
{
public:
    // The filter is installed at construction, so only events delivered afterwards are logged.
    explicit EventLog(QObject *watched) { watched->installEventFilter(this); }
    bool saw(QEvent::Type type) const { return m_types.contains(type); }

protected:
    // Returning false lets each event go on to its target, so the log only watches; every type is
    // appended in arrival order, repeats included.
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_types.append(event->type());
        return false;
    }

private:
    QList<QEvent::Type> m_types;
};

} // namespace

// Keys, pointer and drawing, whose result no separator changes: under the program's
// locale only.
class TestSpinEdit : public SpinEditFixture
{
    Q_OBJECT

private slots:
    // init and cleanup run around each test, so every test starts from a fresh fixture under a
    // French locale with a comma as decimal separator.
    void init() { setUp("fr_FR.UTF-8", u','); }
    void cleanup() { tearDown(); }

    void readOnlyFieldDoesNotStep();
    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();
    void keysWithoutEffect_data();
    void keysWithoutEffect();
    void keyboardEntrySelectsAll_data();
    void keyboardEntrySelectsAll();
    void clickPlacesTheCaret();
    void noExitCorrectionWithoutAMoveToAnotherControl_data();
    void noExitCorrectionWithoutAMoveToAnotherControl();
    void contextMenuRequestGoesToTheWindow_data();
    void contextMenuRequestGoesToTheWindow();
    void spinButtonFillsTheInnerHeight_data();
    void spinButtonFillsTheInnerHeight();
    void spinButtonSplitsAlongTheDiagonal_data();
    void spinButtonSplitsAlongTheDiagonal();
    void spinButtonIgnoresOtherButtons_data();
    void spinButtonIgnoresOtherButtons();
    void spinButtonLeavesTheFocus_data();
    void spinButtonLeavesTheFocus();
    void spinButtonRepeatsWhileHeld();
    void spinButtonRepeatStopsAtTheBound();
    void spinButtonRepeatsOnlyOverThePressedHalf_data();
    void spinButtonRepeatsOnlyOverThePressedHalf();
    void spinButtonPressEndsWithTheWindowActivation();
    void spinButtonDrawsThePressedHalf();
    void longTextIsClippedBeforeTheSpinButton_data();
    void longTextIsClippedBeforeTheSpinButton();
    void otherButtonsLeaveTextAndSelection_data();
    void otherButtonsLeaveTextAndSelection();
};

void TestSpinEdit::readOnlyFieldDoesNotStep()
{
    // Neither the arrow keys nor a spin-button click may step a read-only field; one up step would
    // show as 160,50.
    m_edit->setReadOnly(true);
    QTest::keyClick(m_edit, Qt::Key_Up);
    QTest::mouseClick(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::keyClick(m_edit, Qt::Key_Down);
    QCOMPARE(m_edit->text(), local("160,00"));
}

void TestSpinEdit::pasteKeepsTheFirstLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("text");

    const QKeyCombination ctrlV(Qt::ControlModifier, Qt::Key_V);
    // The rows cover each line-break form the paste cuts at: LF, CR LF, a lone CR and the
    // paragraph separator U+2029.
    QTest::newRow("line feed") << u"160\n"_s << ctrlV << u"160"_s;
    QTest::newRow("carriage return and line feed") << u"175,5\r\n"_s << ctrlV << u"175,5"_s;
    QTest::newRow("carriage return") << u"180\r"_s << ctrlV << u"180"_s;
    QTest::newRow("paragraph separator") << u"190\u2029"_s << ctrlV << u"190"_s;
    QTest::newRow("two lines") << u"1\n2"_s << ctrlV << u"1"_s;
    // Text that starts with a line break has an empty first line, so the field ends up empty.
    QTest::newRow("a line break first") << u"\n160"_s << ctrlV << QString();
    QTest::newRow("Shift+Insert") << u"200\n"_s
                                  << QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert) << u"200"_s;
    // Text without a line break is pasted as is: the space, the letter and the dot all pass
    // unfiltered.
    QTest::newRow("one line, unfiltered") << u" x1.5"_s << ctrlV << u" x1.5"_s;
}

// A paste keeps what comes before the first line break: "160" copied with its line end
// reads 160, not the 100 of an unreadable text. Undo brings the old text back at once.
void TestSpinEdit::pasteKeepsTheFirstLine()
{
    QFETCH(QString, pasted);
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, text);
    QGuiApplication::clipboard()->setText(pasted);
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    // Ctrl+A selects the whole text so that the paste replaces it instead of inserting into it.
    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_edit, keys.key(), keys.keyboardModifiers());
    QCOMPARE(m_edit->text(), text);
    // Replacing the selection must count as a single text change, and the caret must land just
    // after the pasted text.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_edit->cursorPosition(), text.size());
    // The clipboard keeps its full content; only the copy put into the field is cut.
    QCOMPARE(QGuiApplication::clipboard()->text(), pasted);

    // A single undo restores the old value, so the whole paste forms one undo step.
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), u"160,00"_s);
}

void TestSpinEdit::keysWithoutEffect_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keptFromTheWindow");

    // Return and keypad Enter are consumed by the field and must not reach the window; Escape and
    // the page keys only have to leave the text alone.
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false;
}

void TestSpinEdit::keysWithoutEffect()
{
    QFETCH(int, key);
    QFETCH(bool, keptFromTheWindow);

    m_edit->setText(local("160,5"));
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    // The window's filter also sees key events passed up from the field, so a logged KeyPress
    // means the field let the key through.
    EventLog window(m_window.get());
    QTest::keyClick(m_edit, Qt::Key(key));

    QCOMPARE(m_edit->text(), local("160,5"));
    QCOMPARE(changes.count(), 0);
    if (keptFromTheWindow)
        QVERIFY(!window.saw(QEvent::KeyPress));
}

void TestSpinEdit::keyboardEntrySelectsAll_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Backtab") << int(Qt::Key_Backtab);
}

void TestSpinEdit::keyboardEntrySelectsAll()
{
    QFETCH(int, key);

    // Focus starts on the other control so that the key brings the field in from outside; the
    // fixture's tab order has to lead from m_other to the field in both directions.
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // A partial selection made while the field had no focus gives way to the whole text.
    m_edit->setText(QStringLiteral("160"));
    m_edit->setSelection(1, 1);
    QTest::keyClick(m_other, Qt::Key(key));

    QTRY_VERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->selectedText(), QStringLiteral("160"));
}

void TestSpinEdit::clickPlacesTheCaret()
{
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // A click at x = 1, at the left end of the text, enters the field by pointer.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(1, m_edit->height() / 2));

    QTRY_VERIFY(m_edit->hasFocus());
    // Unlike entry by Tab, a click selects nothing: the caret goes where the click fell, before
    // the first character.
    QVERIFY(!m_edit->hasSelectedText());
    QCOMPARE(m_edit->cursorPosition(), 0);
}

void TestSpinEdit::noExitCorrectionWithoutAMoveToAnotherControl_data()
{
    QTest::addColumn<QString>("disturbance");

    QTest::newRow("click on a tool button") << "tool button";
    QTest::newRow("popup menu") << "popup";
    QTest::newRow("another window takes the focus") << "window";
    QTest::newRow("another window without controls") << "empty window";
    QTest::newRow("modal dialog") << "dialog";
}

// Each disturbance takes the focus from the field, or would in a careless design, without
// moving it to another control of the field's window; once it is over, Tab still corrects.
void TestSpinEdit::noExitCorrectionWithoutAMoveToAnotherControl()
{
    QFETCH(QString, disturbance);

    // 300 is above the upper bound, so a normal exit corrects it to 250,00; no disturbance below
    // may trigger that correction.
    m_edit->setText(QStringLiteral("300"));
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);

    if (disturbance == u"tool button") {
        // m_noFocus takes no focus on click, so the field keeps it throughout.
        QTest::mouseClick(m_noFocus, Qt::LeftButton);
        QVERIFY(m_edit->hasFocus());
    } else if (disturbance == u"popup") {
        QMenu menu;
        menu.addAction(QStringLiteral("&Calculer"));
        // While the popup is open the field must not have corrected its text.
        menu.popup(m_edit->mapToGlobal(QPoint(5, 5)));
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(m_edit->text(), QStringLiteral("300"));
        menu.close();
    } else if (disturbance == u"window" || disturbance == u"empty window") {
        QWidget other;
        other.move(600, 200);
        if (disturbance == u"window")
            new QLineEdit(&other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_edit->hasFocus());
        QCOMPARE(m_edit->text(), QStringLiteral("300"));
    } else if (disturbance == u"dialog") {
        QDialog dialog(m_window.get());
        new QLineEdit(&dialog);
        // open() shows the dialog window-modal over the main window, and its line edit takes the
        // focus.
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_VERIFY(!m_edit->hasFocus());
        QCOMPARE(m_edit->text(), QStringLiteral("300"));
    }

    // Reactivating the main window gives the focus back to the field, still uncorrected and with
    // no text change seen.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->text(), QStringLiteral("300"));
    QCOMPARE(changes.count(), 0);

    // A real move to another control by Tab does correct: 300 becomes the bound 250,00.
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(m_edit->text(), local("250,00"));
}

void TestSpinEdit::contextMenuRequestGoesToTheWindow_data()
{
    QTest::addColumn<bool>("onSpinButton");

    QTest::newRow("text area") << false;
    QTest::newRow("spin button") << true;
}

void TestSpinEdit::contextMenuRequestGoesToTheWindow()
{
    QFETCH(bool, onSpinButton);

    // The request is sent straight to the field or to its spin button, not through the mouse.
    QWidget *target = onSpinButton ? static_cast<QWidget *>(spinButton()) : m_edit;
    EventLog window(m_window.get());
    const QPoint pos = onSpinButton ? QPoint(2, 2) : QPoint(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);

    // Either way the window receives a ContextMenu event, and no popup opens.
    QVERIFY(window.saw(QEvent::ContextMenu));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestSpinEdit::spinButtonFillsTheInnerHeight_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("designed size") << QSize(73, 21);
    QTest::newRow("larger") << QSize(120, 34);
}

// The frame is as thick at the top, the bottom and the right: the button fills what is
// inside it at the right end, and the text never runs under the button.
void TestSpinEdit::spinButtonFillsTheInnerHeight()
{
    QFETCH(QSize, size);

    m_edit->resize(size);
    const QRect button = spinButton()->geometry();
    // Reading the frame from the button's top lets the checks derive the bottom and right margins:
    // a frame of 2 in a 73 × 21 field gives a 17 × 17 button whose right column is x = 70.
    const int frame = button.top();

    QCOMPARE(button.width(), button.height());
    QVERIFY(frame >= 1);
    QCOMPARE(button.height(), size.height() - 2 * frame);
    QCOMPARE(button.right(), size.width() - 1 - frame);
    QVERIFY(spinButton()->isVisible());

    // Without the caret, the rightmost ink left of the button is the end of the text;
    // underscores run into one line, with no gap between characters.
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // Sixty underscores overflow the field; end(false) scrolls to the end so the last character
    // lies against the text area's right limit.
    m_edit->setText(QString(60, u'_'));
    m_edit->end(false);
    const QImage image = m_edit->grab().toImage();
    int textEnd = -1;
    for (int x = 0; x < button.left(); ++x) {
        for (int y = frame; y < size.height() - frame; ++y) {
            // The rightmost column holding any pixel darker than mid grey marks where the text
            // ends.
            if (qGray(image.pixel(x, y)) < 128)
                textEnd = x;
        }
    }
    // The text must stop at least three columns left of the button, but no more than ten: with the
    // button at x = 54, textEnd must lie between 44 and 51.
    QVERIFY2(textEnd < button.left() - 2 && textEnd >= button.left() - 10,
             qPrintable(QStringLiteral("text ends at %1, button starts at %2")
                            .arg(textEnd)
                            .arg(button.left())));
}

void TestSpinEdit::spinButtonSplitsAlongTheDiagonal_data()
{
    QTest::addColumn<PointOnButton>("at");
    QTest::addColumn<QString>("expected");

    const QString up = QStringLiteral("160,50");
    const QString down = QStringLiteral("159,50");
    // s is the button's side. Points with x + y ≤ s - 1, on or above the anti-diagonal, step up to
    // 160,50, and all others step down to 159,50.
    QTest::newRow("top-left corner") << PointOnButton([](int) { return QPoint(0, 0); }) << up;
    QTest::newRow("top-right corner, on the diagonal")
        << PointOnButton([](int s) { return QPoint(s - 1, 0); }) << up;
    QTest::newRow("bottom-left corner, on the diagonal")
        << PointOnButton([](int s) { return QPoint(0, s - 1); }) << up;
    QTest::newRow("middle of the diagonal")
        << PointOnButton([](int s) { return QPoint(s / 2, s - 1 - s / 2); }) << up;
    // With s = 17, (8, 8) sums to 16 = s - 1 and steps up, while (8, 9) sums to 17 and steps down.
    QTest::newRow("just under the middle of the diagonal")
        << PointOnButton([](int s) { return QPoint(s / 2, s - s / 2); }) << down;
    QTest::newRow("just under the top-right corner")
        << PointOnButton([](int s) { return QPoint(s - 1, 1); }) << down;
    QTest::newRow("bottom-right corner")
        << PointOnButton([](int s) { return QPoint(s - 1, s - 1); }) << down;
}

void TestSpinEdit::spinButtonSplitsAlongTheDiagonal()
{
    QFETCH(PointOnButton, at);
    QFETCH(QString, expected);

    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    // The step happens on the press; the release must not step again, hence exactly one change.
    QTest::mousePress(spinButton(), Qt::LeftButton, {}, onButton(at));
    QCOMPARE(m_edit->text(), local(expected));
    QTest::mouseRelease(spinButton(), Qt::LeftButton, {}, onButton(at));
    QCOMPARE(m_edit->text(), local(expected));
    QCOMPARE(changes.count(), 1);
}

void TestSpinEdit::spinButtonIgnoresOtherButtons_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("middle") << int(Qt::MiddleButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestSpinEdit::spinButtonIgnoresOtherButtons()
{
    QFETCH(int, button);

    // Where there is a selection clipboard, a middle click must not paste it either.
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(QStringLiteral("7"), QClipboard::Selection);
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    // Both halves are clicked, (1, 1) above the diagonal and (s - 2, s - 2) below it, so neither
    // direction may react to a non-left button.
    QTest::mouseClick(spinButton(), Qt::MouseButton(button), {}, QPoint(1, 1));
    QTest::mouseClick(spinButton(), Qt::MouseButton(button), {},
                      onButton([](int s) { return QPoint(s - 2, s - 2); }));

    QCOMPARE(m_edit->text(), local("160,00"));
    QCOMPARE(changes.count(), 0);
}

void TestSpinEdit::spinButtonLeavesTheFocus_data()
{
    QTest::addColumn<bool>("fieldFocused");

    QTest::newRow("field focused") << true;
    QTest::newRow("other control focused") << false;
}

void TestSpinEdit::spinButtonLeavesTheFocus()
{
    QFETCH(bool, fieldFocused);

    QWidget *focused = fieldFocused ? static_cast<QWidget *>(m_edit) : m_other;
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    // A click on the spin button steps the value but leaves the focus where it was, even when the
    // field itself did not have it.
    QTest::mouseClick(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));

    QCOMPARE(m_edit->text(), local("160,50"));
    QVERIFY(focused->hasFocus());
}

// Timings are checked from below only: a busy machine may deliver a repeat late, never
// early. The first step comes with the press, the first repeat 400 ms after it, each
// further one 100 ms after the one before it was due.
void TestSpinEdit::spinButtonRepeatsWhileHeld()
{
    QList<qint64> steps;
    QElapsedTimer clock;
    // The connection's context object is declared after steps and clock, so it is destroyed first
    // and the lambda can never run once they are gone.
    QObject scope;
    connect(m_edit, &QLineEdit::textChanged, &scope, [&] { steps.append(clock.elapsed()); });
    clock.start();
    QTest::mousePress(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
    QCOMPARE(m_edit->text(), local("160,50"));
    // Five entries are the press step plus four repeats, due at 400, 500, 600 and 700 ms; the
    // ten-second limit leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 5, 10000);
    QTest::mouseRelease(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));

    for (int repeat = 1; repeat < steps.size(); ++repeat) {
        // Entry 0 is the press step; repeat n is due at 400 + 100·(n − 1) ms after the clock
        // started, e.g. 400, 500, 600.
        const qint64 due = 400 + 100 * (repeat - 1);
        QVERIFY2(
            steps[repeat] >= due,
            qPrintable(QStringLiteral("repeat %1 after %2 ms").arg(repeat).arg(steps[repeat])));
    }
    // After the release, no step may arrive within 300 ms, three times the repeat interval.
    const QString released = m_edit->text();
    QTest::qWait(300);
    QCOMPARE(m_edit->text(), released);
}

void TestSpinEdit::spinButtonRepeatStopsAtTheBound()
{
    // One press step gives 249,50 and one repeat gives 250,00, the bound; holding 500 ms longer
    // must bring no third change.
    m_edit->setText(local("249,00"));
    QSignalSpy changes(m_edit, &QLineEdit::textChanged);
    QTest::mousePress(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_edit->text(), local("250,00"), 5000);
    QTest::qWait(500);
    QTest::mouseRelease(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));

    QCOMPARE(m_edit->text(), local("250,00"));
    QCOMPARE(changes.count(), 2);
}

void TestSpinEdit::spinButtonRepeatsOnlyOverThePressedHalf_data()
{
    QTest::addColumn<PointOnButton>("off");

    QTest::newRow("onto the other half")
        << PointOnButton([](int s) { return QPoint(s - 1, s - 1); });
    QTest::newRow("out of the button") << PointOnButton([](int s) { return QPoint(-s, s / 2); });
}

void TestSpinEdit::spinButtonRepeatsOnlyOverThePressedHalf()
{
    QFETCH(PointOnButton, off);

    // The press on the upper half steps once, to 160,50, at once.
    QTest::mousePress(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseMove(spinButton(), onButton(off));
    // 700 ms covers the 400 ms first-repeat delay with room to spare, yet nothing repeats while
    // the pointer is off the pressed half.
    QTest::qWait(700);
    QCOMPARE(m_edit->text(), local("160,50"));

    // Back over the upper half repeating resumes, and one repeat of 0.5 reaches 161,00.
    QTest::mouseMove(spinButton(), QPoint(1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_edit->text(), local("161,00"), 5000);

    QTest::mouseRelease(spinButton(), Qt::LeftButton, {}, QPoint(1, 1));
    const QString released = m_edit->text();
    QTest::qWait(300);
    QCOMPARE(m_edit->text(), released);
}

void TestSpinEdit::spinButtonPressEndsWithTheWindowActivation()
{
    // The button stays held while another window takes activation and then hands it back.
    QTest::mousePress(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
    QWidget other;
    other.move(600, 200);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // 600 ms is past the 400 ms first repeat, so an unchanged 160,50 shows that the activation
    // change ended the press.
    QTest::qWait(600);
    QCOMPARE(m_edit->text(), local("160,50"));
    QTest::mouseRelease(spinButton(), Qt::LeftButton, {}, QPoint(0, 0));
}

void TestSpinEdit::spinButtonDrawsThePressedHalf()
{
    SpinButton *button = spinButton();
    // upper lies above the diagonal and lower below it, each one pixel in from its corner.
    const QPoint upper(1, 1);
    const QPoint lower = onButton([](int s) { return QPoint(s - 2, s - 2); });
    const QImage idle = button->grab().toImage();

    QTest::mousePress(button, Qt::LeftButton, {}, upper);
    const QImage upPressed = button->grab().toImage();
    QTest::mouseMove(button, lower);
    // Moving off the pressed half while still holding must draw the button exactly as when idle.
    const QImage pressedButOff = button->grab().toImage();
    QTest::mouseRelease(button, Qt::LeftButton, {}, lower);

    QTest::mousePress(button, Qt::LeftButton, {}, lower);
    const QImage downPressed = button->grab().toImage();
    QTest::mouseRelease(button, Qt::LeftButton, {}, lower);

    // Each half has its own pressed look, and after the last release the button is drawn idle
    // again.
    QVERIFY(upPressed != idle);
    QVERIFY(downPressed != idle);
    QVERIFY(downPressed != upPressed);
    QCOMPARE(pressedButOff, idle);
    QCOMPARE(button->grab().toImage(), idle);
}

void TestSpinEdit::longTextIsClippedBeforeTheSpinButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("eights") << QString(40, u'8');
    // Mixing widths and a sign shifts where glyph boundaries fall relative to the clip line.
    QTest::newRow("ones and eights") << QStringLiteral("1").repeated(3) + QString(40, u'8');
    QTest::newRow("zeros and a sign") << QStringLiteral("-") + QString(40, u'0');
}

// The text area ends two pixels before the spin button: a long text is cut off there.
void TestSpinEdit::longTextIsClippedBeforeTheSpinButton()
{
    QFETCH(QString, text);
    m_edit->setText(text);
    // The caret at 0 keeps the start of the text in view, so the overflow runs towards the spin
    // button.
    m_edit->setCursorPosition(0);
    const QImage image = m_edit->grab().toImage();
    const QRect button = spinButton()->geometry();
    // A column counts as inked when any pixel within the button's vertical span is darker than mid
    // grey.
    const auto inked = [&](int x) {
        for (int y = button.top(); y <= button.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
        return false;
    };
    // The two columns next to the button must stay blank, while at least one of the next three
    // must show the cut-off text.
    QVERIFY(!inked(button.left() - 1));
    QVERIFY(!inked(button.left() - 2));
    QVERIFY(inked(button.left() - 3) || inked(button.left() - 4) || inked(button.left() - 5));
}

void TestSpinEdit::otherButtonsLeaveTextAndSelection_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

// Only the left button acts on the text: another one neither moves the caret, nor
// selects, nor pastes.
void TestSpinEdit::otherButtonsLeaveTextAndSelection()
{
    QFETCH(Qt::MouseButton, button);
    // The selection clipboard gets a value that a middle click could paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("9"), QClipboard::Selection);
    // Caret at 1, then two steps right with selection, selects "60" of 160,00 and leaves the caret
    // at 3.
    m_edit->setCursorPosition(1);
    m_edit->cursorForward(true, 2);
    const QString selected = m_edit->selectedText();
    // A single and a double click at (40, 10), over the text, must change neither text, selection
    // nor caret.
    QTest::mouseClick(m_edit, button, {}, QPoint(40, 10));
    QTest::mouseDClick(m_edit, button, {}, QPoint(40, 10));
    QCOMPARE(m_edit->text(), local("160,00"));
    QCOMPARE(m_edit->selectedText(), selected);
    QCOMPARE(m_edit->cursorPosition(), 3);
}

// QTEST_MAIN supplies main with an application object; the moc output is included because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
