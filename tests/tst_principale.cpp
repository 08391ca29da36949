/*
 * Drives the main window, Principale, through Qt Test. Qt Test calls init before each slot and
 * cleanup after it, so each slot gets a freshly built, shown window that is destroyed when the
 * slot ends. Controls are looked up by object name through control<>. Each data-driven test pairs
 * a _data slot, which builds named rows, with a slot that fetches one row at a time. The tests
 * check layout, hints, the popup menu and the tool bar sharing one set of actions, keyboard and
 * mouse handling, and the result shown in Label4 and when it is cleared. They also check error
 * boxes, which MessageBoxWatcher answers, and the timing of the aligned clock.
 */
#include "application/errorreport.h"
#include "platform/hints/hinttext.h"
#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speedbarbutton.h"
#include "platform/speedbar/speeditem.h"
#include "platform/timing/alignedtimer.h"
#include "platform/widgets/bevelpanel.h"
#include "platform/widgets/panelstatusbar.h"
#include "platform/widgets/spinbutton.h"
#include "platform/widgets/spinedit.h"
#include "support/applicationtest.h"
#include "support/control.h"
#include "support/layoutcheck.h"
#include "support/modalwatcher.h"
#include "support/programfacts.h"
#include "support/workedvalues.h"
#include "ui/main/principale.h"

#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <clocale>
#include <memory>

namespace {

// Switches the process locale and tells the height field, as a locale change does.
void useLocale(SpinEdit *field, const char *name)
{
    // A null return from setlocale means the locale is not installed, and the message names the
    // setup script. QVERIFY2 fails the test and returns only from this helper, so the event below
    // is never sent for a missing locale.
    QVERIFY2(
        std::setlocale(LC_ALL, name),
        qPrintable(
            QStringLiteral("locale %1 missing: run scripts/setup.sh").arg(QLatin1String(name))));
    // Changing the C locale alone sends no event to widgets. The field gets LocaleChange directly
    // so it can react to the new separator before anything is typed into it.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(field, &change);
}

// Replaces the field's text the way a user would. Select all followed by Backspace empties the
// field first, so the typed keys never mix with the old value. Each character then goes through
// the field's own key handling, one key event at a time.
void typeInto(SpinEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Answers message boxes as they show and keeps what the last one said.
class MessageBoxWatcher : public ModalWatcher<QMessageBox>
{
public:
    // Each box shown overwrites these fields, so after several boxes they hold only the last one's
    // values.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Number of standard buttons on the box; 1 when it offers only Ok.
    int buttons = 0;

    // The lambda runs for each QMessageBox that ModalWatcher reports. The watcher has to exist
    // before the action that opens a box, or the modal box would wait for an answer that never
    // comes.
    MessageBoxWatcher()
        : ModalWatcher<QMessageBox>([this](QMessageBox *box) {
              title = box->windowTitle();
              text = box->text();
              icon = box->icon();
              buttons = int(box->buttons().size());
              // Clicking Ok closes the box, so the call that opened it returns and the test goes
              // on.
              box->button(QMessageBox::Ok)->click();
          })
    {
    }
};

} // namespace

// Qt Test runs the private slots in declaration order, each between init and cleanup. The _data
// slots are not run as tests; each one feeds rows to the slot of the same name without the suffix.
class TestPrincipale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void nothingSpillsOverlapsOrIsCutOff();
    void startState();
    void tabOrder();
    void arrowKeysGoRoundTheRadioButtons_data();
    void arrowKeysGoRoundTheRadioButtons();
    void popupMenuItems();
    void toolBarItemsPresentTheMenuActions_data();
    void toolBarItemsPresentTheMenuActions();
    void toolBarClickTriggersTheMenuAction();
    void rightReleaseOpensPopup_data();
    void rightReleaseOpensPopup();
    void closedPopupTakesNoInputTypedAhead_data();
    void closedPopupTakesNoInputTypedAhead();

    void workedValues_data();
    void workedValues();
    void clearRule();
    void computeTwiceShowsTheSameText();
    void overflowIsReportedAndLeavesTheResultEmpty();
    void exceptionReportAddsAFullStop_data();
    void exceptionReportAddsAFullStop();
    void informationsTogglesTheSwitch();

    void otherButtonsLeaveFocusTextAndResult_data();
    void otherButtonsLeaveFocusTextAndResult();
    void leftClickOnRadioButtonBox_data();
    void leftClickOnRadioButtonBox();
    void radioButtonExtentIsItsBox();
    void otherButtonsDuringALeftPress_data();
    void otherButtonsDuringALeftPress();
    void fieldTextSelectedWhenWindowFirstShows();
    void comingBackKeepsTheFieldSelection();
    void clockTicksNoEarlierThanEachSecond();

private:
    // Keyboard focus follows the active window, so tests that check focus call this first.
    void activate();

    // Owns the window under test. cleanup resets it so no focus, popup or result carries over into
    // the next slot.
    std::unique_ptr<Principale> m_window;
};

void TestPrincipale::init()
{
    // The locale is set to C before the window is built, so the field starts out as "160.00" with
    // a dot. This also undoes a locale left behind by a workedValues row that failed before its
    // own reset.
    std::setlocale(LC_ALL, "C.UTF-8");
    m_window = std::make_unique<Principale>();
    m_window->show();
    // Geometry checks and mouse events need the window mapped on screen, not just shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPrincipale::cleanup()
{
    m_window.reset();
}

// Activation goes through the window system and arrives asynchronously, hence the wait.
void TestPrincipale::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Geometry is relative to the parent column's widget. The colour is the palette's WindowText
// colour for that widget.
void TestPrincipale::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("color");

    // Rows that keep the default colour are compared with the application palette, not with a
    // fixed value.
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    // The result label starts with no text and is 3 pixels wide; workedValues shows that its width
    // then follows its text.
    QTest::newRow("Label4") << "Label4"
                            << "Principale" << QRect(210, 178, 3, 13) << "" << 11 << false
                            << QColor(0, 0, 255);
    QTest::newRow("Label5") << "Label5"
                            << "Principale" << QRect(32, 178, 175, 13)
                            << "Pour cette taille le poids idéal est de :" << 12 << false
                            << QColor(0, 0, 0);
    QTest::newRow("Panel1") << "Panel1"
                            << "Principale" << QRect(12, 70, 193, 89) << "" << 11 << false
                            << windowText;
    QTest::newRow("Label1") << "Label1"
                            << "Panel1" << QRect(8, 10, 85, 13) << "Entrer votre taille :" << 11
                            << true << QColor(0, 0, 0);
    QTest::newRow("Label3") << "Label3"
                            << "Panel1" << QRect(104, 43, 38, 13) << "(en cm) " << 11 << false
                            << windowText;
    // "160.00" is the starting value written with the C locale's dot, set in init.
    QTest::newRow("Edit1") << "Edit1"
                           << "Panel1" << QRect(24, 40, 73, 21) << "160.00" << 11 << false
                           << windowText;
    QTest::newRow("Panel2") << "Panel2"
                            << "Principale" << QRect(214, 70, 201, 89) << "" << 11 << false
                            << windowText;
    QTest::newRow("Label2") << "Label2"
                            << "Panel2" << QRect(24, 10, 53, 13) << "Vous êtes :" << 11 << true
                            << windowText;
    QTest::newRow("RadioButton1") << "RadioButton1"
                                  << "Panel2" << QRect(40, 32, 113, 17) << "un homme" << 11 << false
                                  << windowText;
    QTest::newRow("RadioButton2") << "RadioButton2"
                                  << "Panel2" << QRect(40, 56, 113, 17) << "une femme" << 11
                                  << false << windowText;
    QTest::newRow("StatusBar") << "StatusBar"
                               << "Principale" << QRect(0, 213, 427, 19) << "" << 11 << false
                               << windowText;
}

// Text is compared only for widgets that cast to QLabel, QRadioButton or QLineEdit; for the others
// the text column goes unchecked.
void TestPrincipale::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, underline);
    QFETCH(QColor, color);

    QCOMPARE(m_window->size(), ProgramFacts::MainWindowSize);
    auto *widget = control<QWidget>(m_window, name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().underline(), underline);
    QCOMPARE(widget->palette().color(QPalette::WindowText), color);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QRadioButton *>(widget))
        QCOMPARE(button->text(), text);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), text);
}

// Whatever the numbers, shown with a result and with the result's room empty.
void TestPrincipale::nothingSpillsOverlapsOrIsCutOff()
{
    // Checked once with the result empty and once after a computation, since the result label's
    // width changes with its text.
    QVERIFY2(LayoutCheck::faults(m_window.get()).isEmpty(),
             qPrintable(LayoutCheck::faults(m_window.get()).join(u"; ")));
    // With the starting 160 cm and "un homme", this computes "57.50 Kg", as other tests expect.
    control<QAction>(m_window, "Calculer2")->trigger();
    QVERIFY(!control<QLabel>(m_window, "Label4")->text().isEmpty());
    QVERIFY2(LayoutCheck::faults(m_window.get()).isEmpty(),
             qPrintable(LayoutCheck::faults(m_window.get()).join(u"; ")));
}

// Hints take the form "title|text". Only the two panels and the two result labels carry a hint;
// the controls inside the panels have none of their own.
void TestPrincipale::startState()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Morphocalcule"));
    QVERIFY(control<QRadioButton>(m_window, "RadioButton1")->isChecked());
    QVERIFY(!control<QRadioButton>(m_window, "RadioButton2")->isChecked());
    QVERIFY(control<QLabel>(m_window, "Label4")->text().isEmpty());
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->value(), 160.0);
    QCOMPARE(HintText::of(control<QLabel>(m_window, "Label4")),
             QStringLiteral("Résultat|Résultat du calcul."));
    QCOMPARE(HintText::of(control<QLabel>(m_window, "Label5")),
             QStringLiteral("Résultat|Résultat du calcul."));
    QCOMPARE(HintText::of(control<BevelPanel>(m_window, "Panel1")),
             QStringLiteral("Taille|Entrer votre taille en cm (mini 100 cm)."));
    QCOMPARE(HintText::of(control<BevelPanel>(m_window, "Panel2")),
             QStringLiteral("Choix du sexe|Sélectionner votre sexe."));
    for (QWidget *inner : {static_cast<QWidget *>(control<SpinEdit>(m_window, "Edit1")),
                           static_cast<QWidget *>(control<QRadioButton>(m_window, "RadioButton1")),
                           static_cast<QWidget *>(control<QLabel>(m_window, "Label1"))})
        QVERIFY(HintText::of(inner).isEmpty());
}

// Tab goes between the field and the checked radio button only.
void TestPrincipale::tabOrder()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    control<SpinEdit>(m_window, "Edit1")->setFocus();
    QTest::keyClick(control<SpinEdit>(m_window, "Edit1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QRadioButton>(m_window, "RadioButton1"));
    QTest::keyClick(control<QRadioButton>(m_window, "RadioButton1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<SpinEdit>(m_window, "Edit1"));

    // click() checks RadioButton2 without moving focus, which stays on the field. The next Tab
    // therefore shows the tab stop has moved to the newly checked button. Up then moves both the
    // focus and the check back to RadioButton1.
    control<QRadioButton>(m_window, "RadioButton2")->click();
    QTest::keyClick(control<SpinEdit>(m_window, "Edit1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QRadioButton>(m_window, "RadioButton2"));
    QTest::keyClick(control<QRadioButton>(m_window, "RadioButton2"), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), control<QRadioButton>(m_window, "RadioButton1"));
    QVERIFY(control<QRadioButton>(m_window, "RadioButton1")->isChecked());
}

// With only two buttons, every arrow key reaches the other button from either one. For example,
// Down on "une femme" wraps round to RadioButton1.
void TestPrincipale::arrowKeysGoRoundTheRadioButtons_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("reached");

    for (const auto &[keyName, key] :
         {std::pair{"Down", Qt::Key_Down}, std::pair{"Right", Qt::Key_Right},
          std::pair{"Up", Qt::Key_Up}, std::pair{"Left", Qt::Key_Left}}) {
        QTest::addRow("%s on un homme", keyName) << key << "RadioButton1"
                                                 << "RadioButton2";
        QTest::addRow("%s on une femme", keyName) << key << "RadioButton2"
                                                  << "RadioButton1";
    }
}

// Each arrow key moves on to the next or the previous button, round the two of them; the
// button reached is checked, a tab stop, and the shown result is cleared.
void TestPrincipale::arrowKeysGoRoundTheRadioButtons()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, focused);
    QFETCH(QString, reached);
    activate();
    auto *from = control<QRadioButton>(m_window, focused);
    auto *to = control<QRadioButton>(m_window, reached);
    auto *field = control<SpinEdit>(m_window, "Edit1");
    auto *result = control<QLabel>(m_window, "Label4");
    // The button is checked and given focus first, and QTRY waits for the focus to arrive.
    from->click();
    from->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), from);
    // The result is filled through the tool bar first, so the test can see the arrow key clear it.
    control<SpeedItem>(m_window, "Calculer1")->button()->click();
    QVERIFY(!result->text().isEmpty());

    QTest::keyClick(from, key);
    QCOMPARE(QApplication::focusWidget(), to);
    QVERIFY(to->isChecked());
    QVERIFY(!from->isChecked());
    QVERIFY(result->text().isEmpty());

    // Tab from the reached button goes to the field, and Tab back lands on the reached button, not
    // on the one the arrow key started from.
    QTest::keyClick(to, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), to);
}

// An empty caption in the tables stands for a separator, at indexes 3 and 5, and its text and hint
// are expected to be empty too. No item has a shortcut. Informations starts checkable and checked.
void TestPrincipale::popupMenuItems()
{
    const QList<QAction *> items = control<QMenu>(m_window, "PopupMenu1")->actions();
    QCOMPARE(items.size(), 7);
    const QStringList captions = {"&Calculer",     "&A propos", "A&ide",   "",
                                  "I&nformations", "",          "&Quitter"};
    const QStringList hints = {"Lance le calcul du poids idéal.",
                               "A propos de Morphocalcule 1.1",
                               "Affiche une aide d'utilisation.",
                               "",
                               "Option d'affichage des panneaux d'information",
                               "",
                               "Quitte l'application."};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->isSeparator(), captions[i].isEmpty());
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(HintText::of(items[i]), hints[i]);
        QVERIFY(items[i]->shortcut().isEmpty());
    }
    QVERIFY(control<QAction>(m_window, "Informations")->isCheckable());
    QVERIFY(control<QAction>(m_window, "Informations")->isChecked());
}

// Each row pairs a tool bar item with a popup action. The expected caption is the menu text
// without its '&', and the expected hint is that caption joined to the menu hint with '|'.
void TestPrincipale::toolBarItemsPresentTheMenuActions_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("Calculer") << "Calculer1"
                              << "Calculer2"
                              << "Calculer"
                              << "Calculer|Lance le calcul du poids idéal.";
    QTest::newRow("A propos") << "Apropos1"
                              << "Apropos2"
                              << "A propos"
                              << "A propos|A propos de Morphocalcule 1.1";
    QTest::newRow("Aide") << "Aide"
                          << "Aide1"
                          << "Aide"
                          << "Aide|Affiche une aide d'utilisation.";
    QTest::newRow("Quitter") << "Quitter1"
                             << "Quitter2"
                             << "Quitter"
                             << "Quitter|Quitte l'application.";
}

// Each command is one action: the tool bar item shows the popup menu's.
void TestPrincipale::toolBarItemsPresentTheMenuActions()
{
    QFETCH(QString, item);
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    auto *speedItem = control<SpeedItem>(m_window, item);
    // Comparing the pointers shows that the item and the menu share the very same QAction, so both
    // take one trigger path.
    QCOMPARE(speedItem->defaultAction(), control<QAction>(m_window, action));
    QCOMPARE(speedItem->caption(), caption);
    QCOMPARE(speedItem->hint(), hint);
}

// One mouse click on the tool bar button emits the menu action's triggered signal exactly once,
// and the result is computed from the starting values.
void TestPrincipale::toolBarClickTriggersTheMenuAction()
{
    QSignalSpy triggered(control<QAction>(m_window, "Calculer2"), &QAction::triggered);
    QTest::mouseClick(control<SpeedItem>(m_window, "Calculer1")->button(), Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
}

void TestPrincipale::rightReleaseOpensPopup_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("window background") << "Principale";
    QTest::newRow("height field, instead of its edit menu") << "Edit1";
    QTest::newRow("label") << "Label5";
    QTest::newRow("radio button") << "RadioButton2";
    QTest::newRow("status bar") << "StatusBar";
}

// The popup must stay hidden on the right press and open on the release. It opens at the release
// point, mapped to global coordinates, whatever the widget under the mouse.
void TestPrincipale::rightReleaseOpensPopup()
{
    QFETCH(QString, target);
    QWidget *widget = target == u"Principale" ? m_window.get() : control<QWidget>(m_window, target);
    QVERIFY(widget);
    const QPoint at(5, 5);
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    QVERIFY(!control<QMenu>(m_window, "PopupMenu1")->isVisible());
    QTest::mouseRelease(widget, Qt::RightButton, {}, at);
    QTRY_VERIFY(control<QMenu>(m_window, "PopupMenu1")->isVisible());
    QCOMPARE(control<QMenu>(m_window, "PopupMenu1")->pos(), widget->mapToGlobal(at));
    // The field's own edit menu never shows.
    QCOMPARE(m_window->findChildren<QMenu *>().size(), 1);
    control<QMenu>(m_window, "PopupMenu1")->hide();
}

// Chooses "A propos" in the closed menu in two ways: by its access letter, or by a click at the
// item's centre.
void TestPrincipale::closedPopupTakesNoInputTypedAhead_data()
{
    QTest::addColumn<bool>("click");
    QTest::newRow("access letter") << false;
    QTest::newRow("click on an item") << true;
}

// Input typed ahead reaches the menu's window after an item closed it, as the X server
// sent it while the menu still held the keyboard: it must choose nothing more, such as
// "A propos" under the quit question that "&Quitter" opened.
void TestPrincipale::closedPopupTakesNoInputTypedAhead()
{
    QFETCH(bool, click);
    Principale &w = *m_window;
    auto *menu = w.findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    // The popup is opened at a fixed point inside the window so that the key and mouse events have
    // a known place to land.
    menu->popup(w.mapToGlobal(QPoint(200, 120)));
    QTRY_VERIFY(menu->isVisible());
    // 'C' is the access letter of "&Calculer". It closes the menu and computes the starting
    // result.
    QTest::keyClick(menu, Qt::Key_C);
    QVERIFY(!menu->isVisible());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("57.50 Kg"));

    bool boxOpened = false;
    // Reports any modal widget that shows. Closing it lets a modal call return instead of hanging
    // the test.
    ModalWatcher<QWidget> boxes([&boxOpened](QWidget *box) {
        boxOpened = true;
        box->close();
    });
    // Index 1 is "&A propos", as popupMenuItems checks.
    QAction *about = menu->actions().at(1);
    if (click)
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
    else
        QTest::keyClick(menu, Qt::Key_A);
    QVERIFY(!boxOpened);
    QVERIFY(!menu->isVisible());
}

// Each WorkedValues entry becomes a row that keeps its typed text in the field. The field's own
// rows follow. Every row is then added twice: once for fr_FR with commas, once for C.UTF-8 with
// dots. For example, "99,5" becomes "99.5" under C, with the field expected to show "100.00".
void TestPrincipale::workedValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("man");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("fieldAfter");

    struct Row
    {
        const char *typed;
        bool man;
        const char *result;
        const char *fieldAfter; // empty: the field keeps what was typed
    };
    QList<Row> rows;
    for (const WorkedValue &value : WorkedValues)
        rows.append({value.typed, value.man, value.result, ""});
    // The field's own rows: what an empty or unreadable field computes, and heights below
    // the field's minimum, corrected and not computed.
    rows += QList<Row>{
        {"", true, "12.50 Kg", ""},    {"-", true, "12.50 Kg", ""}, {"99,5", true, "", "100,00"},
        {"99,5", false, "", "100,00"}, {"0", true, "", "100,00"},   {",", false, "", "100,00"},
    };
    for (const char *locale : {"fr_FR.UTF-8", "C.UTF-8"}) {
        // The separator is chosen only from the "fr" prefix of the locale name.
        const QChar separator = QByteArray(locale).startsWith("fr") ? u',' : u'.';
        for (const Row &row : rows) {
            const QString typed = QString::fromUtf8(row.typed).replace(u',', separator);
            QTest::addRow("%s typed \"%s\" %s", locale, qPrintable(typed),
                          row.man ? "man" : "woman")
                << QString::fromLatin1(locale) << typed << row.man << QString::fromUtf8(row.result)
                << QString::fromUtf8(row.fieldAfter).replace(u',', separator);
        }
    }
}

// Sets the locale, picks the sex with a real mouse click, types the height, then computes.
// Afterwards it checks the result text, the field's text, and the label's place and size.
void TestPrincipale::workedValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(bool, man);
    QFETCH(QString, result);
    QFETCH(QString, fieldAfter);

    useLocale(control<SpinEdit>(m_window, "Edit1"), locale.toLatin1().constData());
    QTest::mouseClick(man ? control<QRadioButton>(m_window, "RadioButton1")
                          : control<QRadioButton>(m_window, "RadioButton2"),
                      Qt::LeftButton);
    typeInto(control<SpinEdit>(m_window, "Edit1"), typed);
    // The typed text stays as typed until the computation runs, so the field does not reformat
    // while keys are pressed.
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->text(), typed);
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), result);
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->text(),
             fieldAfter.isEmpty() ? typed : fieldAfter);
    // The result label stays anchored at its left position. When it has text, its width equals
    // that text's advance in its own font.
    QCOMPARE(control<QLabel>(m_window, "Label4")->pos(), QPoint(210, 178));
    if (!result.isEmpty())
        QCOMPARE(control<QLabel>(m_window, "Label4")->width(),
                 control<QLabel>(m_window, "Label4")->fontMetrics().horizontalAdvance(result));
    // Restores the C locale on success; init restores it anyway before the next slot.
    std::setlocale(LC_ALL, "C.UTF-8");
}

// Clicking the radio button that is already checked keeps the result, and checking the other one
// clears it. A key that changes the field's text clears it too. An Up key that is clamped and
// leaves the same text does not clear it.
void TestPrincipale::clearRule()
{
    Principale &w = *m_window;
    control<QAction>(w, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("57.50 Kg"));

    QTest::mouseClick(control<QRadioButton>(w, "RadioButton1"), Qt::LeftButton); // already checked
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("57.50 Kg"));
    QTest::mouseClick(control<QRadioButton>(w, "RadioButton2"), Qt::LeftButton);
    QVERIFY(control<QLabel>(w, "Label4")->text().isEmpty());

    control<QAction>(w, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("55.00 Kg"));
    control<SpinEdit>(w, "Edit1")->setFocus();
    // end(false) moves the caret to the end without selecting, so '5' is appended instead of
    // replacing the selected text.
    control<SpinEdit>(w, "Edit1")->end(false);
    QTest::keyClick(control<SpinEdit>(w, "Edit1"), Qt::Key_5);
    QVERIFY(control<QLabel>(w, "Label4")->text().isEmpty());

    control<SpinEdit>(w, "Edit1")->setValue(250);
    control<QAction>(w, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("100.00 Kg"));
    QTest::keyClick(control<SpinEdit>(w, "Edit1"), Qt::Key_Up); // clamped back to the same text
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("100.00 Kg"));
    QTest::keyClick(control<SpinEdit>(w, "Edit1"), Qt::Key_Down);
    QVERIFY(control<QLabel>(w, "Label4")->text().isEmpty());
}

// A second computation replaces the text with the same value and does not add to it.
void TestPrincipale::computeTwiceShowsTheSameText()
{
    control<QAction>(m_window, "Calculer2")->trigger();
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
}

// The first computation fills the result, so its emptiness after the overflow shows that it was
// cleared, not just never set. The height typed is "1" followed by 39 zeros.
void TestPrincipale::overflowIsReportedAndLeavesTheResultEmpty()
{
    control<QAction>(m_window, "Calculer2")->trigger();
    typeInto(control<SpinEdit>(m_window, "Edit1"), QStringLiteral("1") + QString(39, u'0'));
    // Created before the trigger, so the overflow box is answered and the trigger returns.
    MessageBoxWatcher watcher;
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(watcher.title, QStringLiteral("Morphocalcule"));
    QCOMPARE(watcher.text, QStringLiteral("Débordement flottant."));
    QCOMPARE(watcher.icon, QMessageBox::Critical);
    QCOMPARE(watcher.buttons, 1);
    QVERIFY(control<QLabel>(m_window, "Label4")->text().isEmpty());
    QVERIFY(m_window->isVisible());

    // The program goes on: the next command works.
    typeInto(control<SpinEdit>(m_window, "Edit1"), QStringLiteral("160"));
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
}

// A full stop is always appended, even to a message that already ends with one: "Fin." is shown as
// "Fin..".
void TestPrincipale::exceptionReportAddsAFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Ne peut écrire dans /tmp/x.INI"
                           << "Ne peut écrire dans /tmp/x.INI.";
    QTest::newRow("already ends with a full stop") << "Fin."
                                                   << "Fin..";
}

void TestPrincipale::exceptionReportAddsAFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    MessageBoxWatcher watcher;
    bool after = false;
    // guard catches the thrown exception, reports it in a message box and returns normally, so the
    // checks below still run. The assignment after the throw is never reached.
    ErrorReport::guard([&] {
        throw std::runtime_error(message.toStdString());
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(watcher.text, shown);
    QCOMPARE(watcher.title, QStringLiteral("Morphocalcule"));
    QCOMPARE(watcher.icon, QMessageBox::Critical);
}

// The checked state of Informations and the application's showHint switch change together,
// starting out true.
void TestPrincipale::informationsTogglesTheSwitch()
{
    Application *app = Application::instance();
    QVERIFY(app->showHint());
    control<QAction>(m_window, "Informations")->trigger();
    QVERIFY(!control<QAction>(m_window, "Informations")->isChecked());
    QVERIFY(!app->showHint());
    control<QAction>(m_window, "Informations")->trigger();
    QVERIFY(control<QAction>(m_window, "Informations")->isChecked());
    QVERIFY(app->showHint());
}

// Eight points, each clicked with the right and the middle button, give 16 rows. Points are in the
// target's own coordinates. For example, RadioButton2 at 100,8 lies right of its text but inside
// its 113-pixel box, and Principale at 5,170 is bare window background.
void TestPrincipale::otherButtonsLeaveFocusTextAndResult_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");

    const QList<std::pair<const char *, QPoint>> targets = {
        {"RadioButton1", {5, 8}}, {"RadioButton2", {5, 8}}, {"RadioButton2", {100, 8}},
        {"Edit1", {10, 10}},      {"SpinButton", {2, 2}},   {"Panel1", {5, 5}},
        {"Label5", {5, 5}},       {"Principale", {5, 170}},
    };
    for (const auto &[name, at] : targets) {
        for (const auto &[buttonName, button] :
             {std::pair{"right", Qt::RightButton}, std::pair{"middle", Qt::MiddleButton}}) {
            QTest::addRow("%s at %d,%d, %s", name, at.x(), at.y(), buttonName)
                << QString::fromLatin1(name) << at << button;
        }
    }
}

// With 300 typed and its result shown, no click of another button than the left one
// moves the focus, so the exit correction never runs and the result stays.
void TestPrincipale::otherButtonsLeaveFocusTextAndResult()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    Principale &w = *m_window;
    // Typing 300 and computing as "un homme" gives "162.50 Kg". That result, the text and the
    // field's focus must all survive the click.
    activate();
    typeInto(control<SpinEdit>(w, "Edit1"), QStringLiteral("300"));
    control<QAction>(w, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("162.50 Kg"));

    QWidget *widget = target == u"Principale" ? m_window.get() : control<QWidget>(m_window, target);
    QVERIFY(widget);
    QWindow *window = w.windowHandle();
    // The click goes to the QWindow at the window-relative point, so the window routes it to
    // whatever widget lies there, as with a real click.
    QTest::mouseClick(window, button, {}, widget->mapTo(&w, at));
    // Only the right button opens the popup, which is hidden again before the double click.
    QCOMPARE(control<QMenu>(w, "PopupMenu1")->isVisible(), button == Qt::RightButton);
    control<QMenu>(w, "PopupMenu1")->hide();
    // The second press of a right double click would land in the open popup.
    if (button != Qt::RightButton)
        QTest::mouseDClick(window, button, {}, widget->mapTo(&w, at));
    QCOMPARE(w.focusWidget(), control<SpinEdit>(w, "Edit1"));
    // The window is activated again since the popup may have taken activation, then the focus is
    // checked application-wide.
    activate();
    QCOMPARE(QApplication::focusWidget(), control<SpinEdit>(w, "Edit1"));
    QCOMPARE(control<SpinEdit>(w, "Edit1")->text(), QStringLiteral("300"));
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("162.50 Kg"));
    QVERIFY(control<QRadioButton>(w, "RadioButton1")->isChecked());

    // The popup's compute still sees what was typed.
    control<QAction>(w, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(w, "Label4")->text(), QStringLiteral("162.50 Kg"));
}

// Points are measured from the top-left corner of the 113 by 17 box set in layout. Both corners
// count as inside, and each point that is one pixel beyond an edge counts as outside.
void TestPrincipale::leftClickOnRadioButtonBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QPoint>("at"); // from the top-left corner of the button's design box
    QTest::addColumn<bool>("inside");

    for (const char *name : {"RadioButton1", "RadioButton2"}) {
        const QList<std::tuple<const char *, QPoint, bool>> points = {
            {"top-left corner", {0, 0}, true},     {"on the circle", {6, 8}, true},
            {"right of the text", {100, 8}, true}, {"bottom-right corner", {112, 16}, true},
            {"just left", {-1, 8}, false},         {"just right", {113, 8}, false},
            {"just above", {60, -1}, false},       {"just below", {60, 17}, false},
        };
        for (const auto &[where, at, inside] : points)
            QTest::addRow("%s, %s", name, where) << QString::fromLatin1(name) << at << inside;
    }
}

// A left click anywhere in the box checks the button and focuses it; just outside, the
// panel takes the click and nothing changes.
void TestPrincipale::leftClickOnRadioButtonBox()
{
    QFETCH(QString, button);
    QFETCH(QPoint, at);
    QFETCH(bool, inside);
    Principale &w = *m_window;
    activate();
    auto *target = control<QRadioButton>(m_window, button);
    // The other button is checked first, so a click inside the box visibly moves the check.
    QRadioButton *other = target == control<QRadioButton>(w, "RadioButton1")
                              ? control<QRadioButton>(w, "RadioButton2")
                              : control<QRadioButton>(w, "RadioButton1");
    other->setChecked(true);
    control<SpinEdit>(w, "Edit1")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control<SpinEdit>(w, "Edit1"));

    // The point is mapped from Panel2 to the window because the click is sent to the window
    // itself.
    QTest::mouseClick(
        w.windowHandle(), Qt::LeftButton, {},
        control<BevelPanel>(w, "Panel2")->mapTo(&w, target->geometry().topLeft() + at));
    QCOMPARE(target->isChecked(), inside);
    QCOMPARE(other->isChecked(), !inside);
    QCOMPARE(QApplication::focusWidget(),
             inside ? static_cast<QWidget *>(target) : control<SpinEdit>(w, "Edit1"));
}

// For each button, the accessible rectangle is the same 113 by 17 design box, placed at the
// button's global origin.
void TestPrincipale::radioButtonExtentIsItsBox()
{
    for (QRadioButton *button : {control<QRadioButton>(m_window, "RadioButton1"),
                                 control<QRadioButton>(m_window, "RadioButton2")}) {
        QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(button);
        QVERIFY(readable);
        QCOMPARE(readable->rect(), QRect(button->mapToGlobal(QPoint(0, 0)), QSize(113, 17)));
    }
}

// Three left-press cases, each combined with a right or a middle click: a radio button right of
// its text, the spin button's auto repeat, and a drag of the tool bar.
void TestPrincipale::otherButtonsDuringALeftPress_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("other");

    for (const auto &[buttonName, button] :
         {std::pair{"right", Qt::RightButton}, std::pair{"middle", Qt::MiddleButton}}) {
        QTest::addRow("radio button, %s", buttonName) << "RadioButton2" << QPoint(100, 8) << button;
        QTest::addRow("spin repeat, %s", buttonName) << "SpinButton" << QPoint(1, 1) << button;
        QTest::addRow("tool bar drag, %s", buttonName) << "SpeedBar1" << QPoint(300, 30) << button;
    }
}

// Another button pressed and released while the left one is held changes nothing: no
// focus, no popup; the left press then ends as it would have alone.
void TestPrincipale::otherButtonsDuringALeftPress()
{
    QFETCH(QString, target);
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, other);
    Principale &w = *m_window;
    activate();
    control<SpinEdit>(w, "Edit1")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control<SpinEdit>(w, "Edit1"));
    QWidget *widget = control<QWidget>(m_window, target);
    QVERIFY(widget);
    const bool dragging = widget == control<SpeedBar>(w, "SpeedBar1");
    QWindow *window = w.windowHandle();
    // For the drag, the left button goes down at 300,30 on SpeedBar1, passes 200,120 and ends at
    // 200,200, where the other click and the release happen.
    const QPoint pressed = widget->mapTo(&w, at);
    const QPoint released = dragging ? QPoint(200, 200) : pressed;

    QTest::mousePress(window, Qt::LeftButton, {}, pressed);
    if (dragging) {
        QTest::mouseMove(window, QPoint(200, 120));
        QTest::mouseMove(window, released);
    }
    // Taken after the left press, since the press itself may move focus (on the radio button); the
    // other button must not change it again.
    QWidget *const focused = QApplication::focusWidget();
    QTest::mouseClick(window, other, {}, released);
    QVERIFY(!control<QMenu>(w, "PopupMenu1")->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::mouseRelease(window, Qt::LeftButton, {}, released);
    QVERIFY(!control<QMenu>(w, "PopupMenu1")->isVisible());

    if (target == u"RadioButton2") {
        QVERIFY(control<QRadioButton>(w, "RadioButton2")->isChecked());
        QCOMPARE(QApplication::focusWidget(), control<QRadioButton>(w, "RadioButton2"));
    } else if (dragging) {
        QCOMPARE(QApplication::focusWidget(), control<SpinEdit>(w, "Edit1"));
        // After the drag, SpeedBar1 spans the window's width, 60 pixels tall, just above the
        // 19-pixel status bar. For a window of height h, its top is at h - 79.
        QCOMPARE(control<SpeedBar>(w, "SpeedBar1")->geometry(),
                 QRect(0, w.height() - 19 - 60, w.width(), 60));
    } else {
        QCOMPARE(QApplication::focusWidget(), control<SpinEdit>(w, "Edit1"));
        // The repeats end with the left button's release.
        const QString text = control<SpinEdit>(w, "Edit1")->text();
        // Half a second with no change in the text shows the auto repeat stopped at the left
        // release.
        QTest::qWait(500);
        QCOMPARE(control<SpinEdit>(w, "Edit1")->text(), text);
    }
}

// The field is entered when the window first shows, as by Tab: typing replaces its text.
void TestPrincipale::fieldTextSelectedWhenWindowFirstShows()
{
    // Typing "175" replaces the whole selected "160.00" instead of inserting into it.
    activate();
    QTRY_COMPARE(QApplication::focusWidget(), control<SpinEdit>(m_window, "Edit1"));
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->selectedText(), QStringLiteral("160.00"));
    QTest::keyClicks(control<SpinEdit>(m_window, "Edit1"), QStringLiteral("175"));
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->text(), QStringLiteral("175"));
}

// Coming back from another window leaves the selection and the caret as they were.
void TestPrincipale::comingBackKeepsTheFieldSelection()
{
    activate();
    QTRY_COMPARE(QApplication::focusWidget(), control<SpinEdit>(m_window, "Edit1"));
    control<SpinEdit>(m_window, "Edit1")->setCursorPosition(2);
    // A second top-level window takes activation away. It is destroyed when the slot returns.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    activate();
    QTRY_COMPARE(QApplication::focusWidget(), control<SpinEdit>(m_window, "Edit1"));
    // After coming back there is no selection and the caret is still at position 2.
    QVERIFY(!control<SpinEdit>(m_window, "Edit1")->hasSelectedText());
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->cursorPosition(), 2);
}

// Each tick comes at least a whole number of seconds after the clock was started; a busy
// machine may only make one later.
void TestPrincipale::clockTicksNoEarlierThanEachSecond()
{
    QList<qint64> ticks;
    QElapsedTimer clock;
    // Context for the connection. It is declared after ticks and clock, so it is destroyed before
    // them, and the lambda can never write into destroyed locals.
    QObject scope;
    auto *timer = m_window->findChild<AlignedTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    connect(timer, &AlignedTimer::timeout, &scope, [&] { ticks.append(clock.elapsed()); });
    clock.start();
    timer->start();
    // Waits up to 20 seconds for three ticks.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 20000);
    // Tick n, counted from 0, must come at least (n + 1) seconds after the start. For example, the
    // third tick must come at 3000 ms or later.
    for (int tick = 0; tick < ticks.size(); ++tick)
        QVERIFY2(ticks[tick] >= 1000 * (tick + 1), qPrintable(QString::number(ticks[tick])));
}

MORPHO_APPLICATION_TEST_MAIN(TestPrincipale)
#include "tst_principale.moc"
