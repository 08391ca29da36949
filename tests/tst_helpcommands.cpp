/*
 * Checks which help requests the main window and its popup menu send. init swaps in a lambda as
 * the application's help engine; it appends each command, data value and file name to m_requests
 * and reports success. Each test function gets a freshly shown Principale from init and drives it
 * with simulated mouse and key input. It then compares m_requests with the expected list. cleanup
 * destroys the window and then passes {} to setHelpEngine. F1Spy shows whether an F1 reached a
 * widget at all, and the walk test builds its own modal dialog with contexts set through
 * HelpContext::set.
 */
#include "platform/help/helpcontext.h"
#include "platform/widgets/spinedit.h"
#include "support/applicationtest.h"
#include "support/control.h"
#include "support/programfacts.h"
#include "ui/main/principale.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// One recorded help call; the defaulted equality compares all three fields, which the QCOMPARE
// calls on whole lists of Request rely on.
struct Request
{
    HelpCommand command;
    // The context number; the expectations below record 0 with Contents and with a highlighted
    // menu item.
    int data;
    QString file;
    bool operator==(const Request &other) const = default;
};

// Sees whether a widget is ever handed an F1.
class F1Spy : public QObject
{
public:
    // Counts F1 key presses and shortcut overrides that reached the filtered object; zero means
    // the key never got to it.
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counting ShortcutOverride as well as KeyPress makes an F1 seen at either stage of
        // delivery show up in the count.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1)
            ++seen;
        // Returning false lets the filter only observe, so the event still goes on to its target.
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Request)

// The help requests the program makes: "Aide" and F1, seen through a recording engine.
class TestHelpCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aideInThePopupAsksForTheContents();
    void f1OverTheMainWindowAsksForNothing_data();
    void f1OverTheMainWindowAsksForNothing();
    void f1OnAHighlightedPopupItemAsksForContextZero_data();
    void f1OnAHighlightedPopupItemAsksForContextZero();
    void f1OnThePopupWithNothingHighlightedAsksForNothing();
    void f1WalksOutwardsToTheFirstContext_data();
    void f1WalksOutwardsToTheFirstContext();

private:
    void openPopup();

    // Created afresh in init for every test function and data row, and destroyed in cleanup.
    std::unique_ptr<Principale> m_window;
    // Filled in call order by the engine lambda installed in init; init clears it first.
    QList<Request> m_requests;
};

void TestHelpCommands::init()
{
    m_requests.clear();
    Application::instance()->setHelpEngine(
        [this](QWidget *, const QString &file, HelpCommand command, int data) {
            m_requests.append({command, data, file});
            return true;
        });
    m_window = std::make_unique<Principale>();
    m_window->show();
    // Key clicks need an active window; without this wait F1 could reach no widget at all.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestHelpCommands::cleanup()
{
    // The window goes before the engine is reset, so the window never exists without the recording
    // engine installed.
    m_window.reset();
    Application::instance()->setHelpEngine({});
}

void TestHelpCommands::openPopup()
{
    // A right click at (5, 5), inside Label5, opens PopupMenu1.
    QTest::mouseClick(control<QLabel>(m_window, "Label5"), Qt::RightButton, {}, QPoint(5, 5));
    // QTRY waits, because the menu appears only after the click has been handled.
    QTRY_VERIFY(control<QMenu>(m_window, "PopupMenu1")->isVisible());
}

void TestHelpCommands::aideInThePopupAsksForTheContents()
{
    openPopup();
    QMenu *menu = control<QMenu>(m_window, "PopupMenu1");
    // Clicks the centre of the Aide1 item's rectangle inside the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(control<QAction>(m_window, "Aide1")).center());
    // Waiting for the menu to close lets the triggered action run before m_requests is read.
    QTRY_VERIFY(!menu->isVisible());
    // Exactly one request, Contents with data 0, for the program's help file.
    QCOMPARE(m_requests,
             (QList<Request>{{HelpCommand::Contents, 0, QString(ProgramFacts::HelpFile)}}));
}

void TestHelpCommands::f1OverTheMainWindowAsksForNothing_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("height field") << "Edit1";
    QTest::newRow("first radio button") << "RadioButton1";
    QTest::newRow("second radio button") << "RadioButton2";
    // An empty name means no widget is focused and F1 goes to the main window itself.
    QTest::newRow("nothing focused") << "";
}

void TestHelpCommands::f1OverTheMainWindowAsksForNothing()
{
    QFETCH(QString, focus);
    QWidget *target = m_window.get();
    if (!focus.isEmpty()) {
        target = control<QWidget>(m_window, focus);
        target->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
    } else if (QWidget *focused = QApplication::focusWidget()) {
        // With no focus name, whatever widget holds focus loses it.
        focused->clearFocus();
    }
    // Saved so the test can show that neither key changed the height field's text.
    const QString heightText = control<SpinEdit>(m_window, "Edit1")->text();
    F1Spy spy;
    target->installEventFilter(&spy);

    QTest::keyClick(target, Qt::Key_F1);
    QTest::keyClick(target, Qt::Key_F1, Qt::ShiftModifier); // Qt's "What's this?"

    QVERIFY(m_requests.isEmpty());
    // Zero means neither F1 nor Shift+F1 reached the target's own event handling.
    QCOMPARE(spy.seen, 0);
    QCOMPARE(control<SpinEdit>(m_window, "Edit1")->text(), heightText);
    // Neither key left a modal widget open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHelpCommands::f1OnAHighlightedPopupItemAsksForContextZero_data()
{
    QTest::addColumn<QString>("item");
    // Each row names an item by its text with the & mnemonic marker, as QAction::text returns it.
    QTest::newRow("Calculer") << "&Calculer";
    QTest::newRow("A propos") << "&A propos";
    QTest::newRow("Aide") << "A&ide";
    QTest::newRow("Informations") << "I&nformations";
    QTest::newRow("Quitter") << "&Quitter";
}

void TestHelpCommands::f1OnAHighlightedPopupItemAsksForContextZero()
{
    QFETCH(QString, item);
    openPopup();
    QMenu *menu = control<QMenu>(m_window, "PopupMenu1");
    QAction *action = nullptr;
    // Keeps the last action whose text matches; the QVERIFY below fails if none does.
    for (QAction *candidate : menu->actions())
        action = candidate->text() == item ? candidate : action;
    QVERIFY(action);
    // Hovering highlights the item without triggering it, so F1 then applies to a highlighted
    // entry.
    QTest::mouseMove(menu, menu->actionGeometry(action).center());
    QTRY_COMPARE(menu->activeAction(), action);
    // Saved so the test can show that F1 did not toggle Informations.
    const bool checked = control<QAction>(m_window, "Informations")->isChecked();

    QTest::keyClick(menu, Qt::Key_F1);

    // Whatever item is highlighted, the request is Context with data 0.
    QCOMPARE(m_requests,
             (QList<Request>{{HelpCommand::Context, 0, QString(ProgramFacts::HelpFile)}}));
    // Asking for help chooses nothing.
    QVERIFY(control<QLabel>(m_window, "Label4")->text().isEmpty());
    QCOMPARE(control<QAction>(m_window, "Informations")->isChecked(), checked);
    QVERIFY(m_window->isVisible());
    // Hides the menu so no popup outlives this test function.
    menu->hide();
}

void TestHelpCommands::f1OnThePopupWithNothingHighlightedAsksForNothing()
{
    openPopup();
    QMenu *menu = control<QMenu>(m_window, "PopupMenu1");
    // Precondition: the right-click opening leaves no item highlighted; otherwise this test would
    // become the highlighted-item case above.
    QVERIFY(!menu->activeAction());
    QTest::keyClick(menu, Qt::Key_F1);
    QVERIFY(m_requests.isEmpty());
    menu->hide();
}

// The way any window of the program, the quit question among them, gets its topic:
// the first non-zero context from the focus outwards.
void TestHelpCommands::f1WalksOutwardsToTheFirstContext_data()
{
    QTest::addColumn<int>("dialogContext");
    QTest::addColumn<int>("groupContext");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QList<int>>("expected");
    // The button sits outside the group, so only the dialog's 4 applies; the field sits inside the
    // group, so 9 comes first; with all 0 there is no request at all.
    QTest::newRow("button with 0 in a window with 4") << 4 << 0 << "button" << QList<int>{4};
    QTest::newRow("field in a group with 9, window 4") << 4 << 9 << "field" << QList<int>{9};
    QTest::newRow("button beside that group") << 4 << 9 << "button" << QList<int>{4};
    QTest::newRow("all 0") << 0 << 0 << "field" << QList<int>{};
}

void TestHelpCommands::f1WalksOutwardsToTheFirstContext()
{
    QFETCH(int, dialogContext);
    QFETCH(int, groupContext);
    QFETCH(QString, focus);
    QFETCH(QList<int>, expected);

    // The dialog is on the stack, so it is destroyed at the end of each row.
    QDialog dialog(m_window.get());
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(QStringLiteral("Groupe"), &dialog);
    // The field's parent is the group, so walking outwards from the field meets the group before
    // the dialog; the button's parent is the dialog itself.
    auto *field = new QLineEdit(group);
    (new QVBoxLayout(group))->addWidget(field);
    auto *button = new QPushButton(QStringLiteral("&Oui"), &dialog);
    layout->addWidget(group);
    layout->addWidget(button);
    HelpContext::set(&dialog, dialogContext);
    HelpContext::set(group, groupContext);
    // Application-modal, like a question window, with the main window still open behind it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus name chooses the field inside the group or the button beside it.
    QWidget *target = focus == u"field" ? static_cast<QWidget *>(field) : button;
    target->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTest::keyClick(target, Qt::Key_F1);

    QList<Request> requests;
    // An empty expected list builds an empty request list, which asserts that no help call was
    // made.
    for (int context : expected)
        requests.append({HelpCommand::Context, context, QString(ProgramFacts::HelpFile)});
    QCOMPARE(m_requests, requests);
    // F1 must not close the dialog.
    QVERIFY(dialog.isVisible());
}

MORPHO_APPLICATION_TEST_MAIN(TestHelpCommands)
#include "tst_helpcommands.moc"
