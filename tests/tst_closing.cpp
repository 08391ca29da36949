/*
 * Checks how the main window Principale starts and closes: the settings file at first start,
 * reading the stored switch and position, the look of the QuitQuestion dialog, each answer and
 * each way of asking to close, requests that repeat or overlap, saving, an unwritable settings
 * file, and the end of a session. init() clears the settings file and installs a help engine that
 * logs each call together with the file as it stood at that moment. closeAndAnswer runs the
 * program's own loop, makes a close request and answers the question through a ModalWatcher. It
 * returns the loop's exit code, StillRunning or Stuck. The same executable is its own child
 * process: main runs runUntilTheSessionEnds when ChildVariable is set.
 */
#include "application/application.h"
#include "platform/speedbar/speeditem.h"
#include "platform/x11/x11atoms.h"
#include "platform/x11/x11windowmanager.h"
#include "settings/settings.h"
#include "startup/startup.h"
#include "support/applicationtest.h"
#include "support/control.h"
#include "support/filebytes.h"
#include "support/layoutcheck.h"
#include "support/modalwatcher.h"
#include "support/programfacts.h"
#include "support/x11probe.h"
#include "ui/main/principale.h"
#include "ui/quit/quitquestion.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Set in the environment of the child that agreedSessionEndStopsAtOnceUnsaved starts; main picks
// the child path on it.
constexpr char ChildVariable[] = "MORPHO_CLOSING_CHILD";
// The exact bytes of a settings file that holds only the version section, which is what a first
// start writes.
const QByteArray VersionOnly(ProgramFacts::VersionSection);
// Exit codes that cannot be confused with 0, which means the program ended by itself.
enum { StillRunning = 42, Stuck = 99 };
// A closing that runs the program's loop may take a while under load.
constexpr std::chrono::milliseconds QuestionDeadline{60000};

// Read as raw bytes, so a comparison checks the exact layout, order and blank lines.
QByteArray settingsFile()
{
    return FileBytes::read(Settings::path());
}

// Removes both a file and a folder at that path, because
// unwritableFileIsReportedAndKeepsTheProgramRunning puts a folder there.
void removeSettingsFile()
{
    QFile::remove(Settings::path());
    QDir(Settings::path()).removeRecursively();
}

// The file expected after a save that started from VersionOnly: the version section, then
// Informations with status 1 or 0, then Position with x and y, each section after a blank line.
QByteArray savedFile(const QPoint &position, bool informations)
{
    return VersionOnly + "\n[Informations]\nstatus=" + (informations ? "1" : "0") +
           "\n\n[Position]\nx=" + QByteArray::number(position.x()) +
           "\ny=" + QByteArray::number(position.y()) + "\n";
}

// Non-null only while the active modal widget is a visible QuitQuestion, so it gives null once a
// question has been answered or closed.
QuitQuestion *openQuestion()
{
    auto *question = qobject_cast<QuitQuestion *>(QApplication::activeModalWidget());
    return question && question->isVisible() ? question : nullptr;
}

// What a help engine was asked, with the settings file as it stood at that moment.
struct HelpCall
{
    // The request made of the help engine; helpLog turns it into "quit", "context" or "contents".
    HelpCommand command;
    int data;
    // Copied from the settings file when the call came, so a test can tell a quit sent before the
    // save from one sent after it.
    QByteArray file;
};

// What the message boxes said as they showed, and whether the main window was already
// showing then; each is answered "OK".
struct ShownBox
{
    QString text;
    QString title;
    QMessageBox::Icon icon;
    // False for the box shown while Principale is being built, before show(); true for the boxes
    // that come when saving on close fails.
    bool mainWindowShown;
};

// Counts the close requests that reach a window through the X server, as the toolkit
// reads them.
class DeleteRequestWatch : public QAbstractNativeEventFilter
{
public:
    // Installs itself on construction and removes itself on destruction, so a watch on the stack
    // counts only within its scope.
    explicit DeleteRequestWatch(quint32 window)
        : m_window(window), m_protocols(X11Atoms::atom("WM_PROTOCOLS"))
    {
        qApp->installNativeEventFilter(this);
    }
    ~DeleteRequestWatch() override { qApp->removeNativeEventFilter(this); }

    int count = 0;

    // Returns false, so every event still goes on to the toolkit. Only xcb events that
    // X11WindowManager::isClientMessage matches to this window and WM_PROTOCOLS are counted.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type == "xcb_generic_event_t" &&
            X11WindowManager::isClientMessage(message, m_window, m_protocols))
            ++count;
        return false;
    }

private:
    const quint32 m_window;
    const quint32 m_protocols;
};

// Looks the window up among the X windows of the program's class and name. It gives false when the
// window is not among them.
bool isMapped(quint32 window)
{
    for (const X11Probe::Window &found :
         X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name)) {
        if (found.id == window)
            return found.mapped;
    }
    return false;
}

} // namespace

class TestClosing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesTheFileBeforeTheWindowShows();
    void storedSwitchAndPosition_data();
    void storedSwitchAndPosition();
    void questionLooksAsDesigned();
    void answers_data();
    void answers();
    void everyWayOfClosingAsks_data();
    void everyWayOfClosingAsks();
    void eachRequestAsksAFreshQuestion();
    void secondCloseRequestWhileAskingIsIgnored_data();
    void secondCloseRequestWhileAskingIsIgnored();
    void savesTheSwitchAndWhereTheWindowWasMoved();
    void saveKeepsOtherEntriesAndRewritesPosition();
    void unwritableFileIsReportedAndKeepsTheProgramRunning();
    void sessionEndAsksTheQuestionOnly_data();
    void sessionEndAsksTheQuestionOnly();
    void agreedSessionEndStopsAtOnceUnsaved();

private:
    void openWindow();
    // Runs the program's loop while request() asks to close and answer() answers the
    // question; the loop's exit code, or StillRunning when the program goes on.
    int closeAndAnswer(const std::function<void()> &request,
                       const std::function<void(QuitQuestion *)> &answer);
    // Renders each logged call as "quit N", "context N" or "contents N", in order, so a whole
    // sequence compares in one QCOMPARE.
    QStringList helpLog() const;

    // Reset in cleanup before the settings file is removed, so each test starts with no window.
    std::unique_ptr<Principale> m_window;
    QList<HelpCall> m_help;
    // Counts every question shown during one test, across calls to closeAndAnswer; init sets it
    // back to zero.
    int m_questions = 0;
};

void TestClosing::init()
{
    removeSettingsFile();
    m_help.clear();
    m_questions = 0;
    Application *app = Application::instance();
    // A test may have turned the switch off; starting each test with it on keeps the stored-file
    // checks independent.
    app->setShowHint(true);
    // Logs only calls made for this window and the program's help file, and always reports
    // success.
    app->setHelpEngine(
        [this](QWidget *mainWindow, const QString &file, HelpCommand command, int data) {
            if (mainWindow == m_window.get() && file == ProgramFacts::HelpFile)
                m_help.append({command, data, settingsFile()});
            return true;
        });
}

void TestClosing::cleanup()
{
    m_window.reset();
    removeSettingsFile();
}

void TestClosing::openWindow()
{
    m_window = std::make_unique<Principale>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

int TestClosing::closeAndAnswer(const std::function<void()> &request,
                                const std::function<void(QuitQuestion *)> &answer)
{
    // Each question that appears is counted and handed to answer; a question still unanswered
    // after QuestionDeadline makes the watcher emit expired.
    ModalWatcher<QuitQuestion> questions(
        [&](QuitQuestion *question) {
            ++m_questions;
            answer(question);
        },
        QuestionDeadline);
    // A single-shot 0 ms timer fires on the loop's next pass and ends it with StillRunning when
    // the request did not make the program quit.
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    connect(&stillRunning, &QTimer::timeout, this, [] { QCoreApplication::exit(StillRunning); });
    // A question that nobody could answer fails the test instead of hanging it.
    connect(&questions, &ModalDialogWatch::expired, this, [] {
        // Closing the leftover question with No lets the modal loop unwind, so exit(Stuck) can end
        // exec().
        if (QuitQuestion *question = openQuestion())
            question->done(QuitQuestion::No);
        QCoreApplication::exit(Stuck);
    });
    // The request is made from inside the loop, because the question's modal loop and the
    // program's own exit need a running loop.
    QTimer::singleShot(0, this, [&] {
        request();
        // Reached only when the loop did not end: a posted end would come first.
        stillRunning.start(0);
    });
    // 0 when the program quit by itself.
    return QCoreApplication::exec();
}

QStringList TestClosing::helpLog() const
{
    QStringList log;
    for (const HelpCall &call : m_help) {
        switch (call.command) {
        case HelpCommand::Quit:
            log.append(QStringLiteral("quit %1").arg(call.data));
            break;
        case HelpCommand::Context:
            log.append(QStringLiteral("context %1").arg(call.data));
            break;
        case HelpCommand::Contents:
            log.append(QStringLiteral("contents %1").arg(call.data));
            break;
        }
    }
    return log;
}

void TestClosing::firstStartCreatesTheFileBeforeTheWindowShows()
{
    // Built but not shown: the file is already written and the switch is on by default, with no
    // help call yet.
    m_window = std::make_unique<Principale>();
    QCOMPARE(settingsFile(), VersionOnly);
    QVERIFY(control<QAction>(m_window, "Informations")->isChecked());
    QVERIFY(Application::instance()->showHint());
    QVERIFY(m_help.isEmpty());
}

void TestClosing::storedSwitchAndPosition_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("informations");
    QTest::addColumn<QPoint>("position");

    // Names of sections and keys ignore case. 0x and $ mark hex, and quotes are stripped.
    // $FFFFFFFF reads as -1. A status that cannot be read counts as on. A position that cannot be
    // read or does not fit, as 2147483648 does, counts as 0. -0x10 and a bare 0x cannot be read.
    QTest::newRow("status 0, position")
        << QByteArray("[Informations]\nstatus=0\n[Position]\nx=37\ny=-12\n") << false
        << QPoint(37, -12);
    QTest::newRow("status 1") << QByteArray("[Informations]\nstatus=1\n") << true << QPoint(0, 0);
    QTest::newRow("status 0x0, names in capitals")
        << QByteArray("[INFORMATIONS]\nSTATUS=0x0\n[POSITION]\nX=$FFFFFFFF\nY=0x10\n") << false
        << QPoint(-1, 16);
    QTest::newRow("status $A, quoted position")
        << QByteArray("[Informations]\nstatus=$A\n[Position]\nx='5'\ny=\"6\"\n") << true
        << QPoint(5, 6);
    QTest::newRow("unreadable status is on, unreadable position is 0")
        << QByteArray("[Informations]\nstatus=non\n[Position]\nx=12px\ny=2147483648\n") << true
        << QPoint(0, 0);
    QTest::newRow("-0x10 and 0x are unreadable")
        << QByteArray("[Informations]\nstatus=0\n[Position]\nx=-0x10\ny=0x\n") << false
        << QPoint(0, 0);
}

void TestClosing::storedSwitchAndPosition()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, informations);
    QFETCH(QPoint, position);
    Application *app = Application::instance();
    // Starting from the opposite value proves that the file set the hint.
    app->setShowHint(!informations);
    QVERIFY(FileBytes::write(Settings::path(), file));

    m_window = std::make_unique<Principale>();
    QCOMPARE(control<QAction>(m_window, "Informations")->isChecked(), informations);
    QCOMPARE(app->showHint(), informations);
    QCOMPARE(m_window->pos(), position);
    // The file read is kept as it was, with the version section added after a blank line; each
    // row's file ends in "\n", so "\n" makes the blank line.
    QCOMPARE(settingsFile(), file + "\n" + VersionOnly);

    // Wherever the file says, the window opens centred.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QRect screen = m_window->screen()->geometry();
    // QTRY because the window may be placed only after it is exposed. The expected top-left
    // centres the frame: with a 1920-wide screen and a 600-wide frame, x is (1920 - 600) / 2 =
    // 660.
    QTRY_COMPARE(m_window->pos(),
                 QPoint((screen.width() - m_window->frameGeometry().width()) / 2,
                        (screen.height() - m_window->frameGeometry().height()) / 2));
}

void TestClosing::questionLooksAsDesigned()
{
    openWindow();
    QuitQuestion question(m_window.get());
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));

    QCOMPARE(question.windowTitle(), QStringLiteral("Confirmation"));
    // The caption that window managers show, exactly.
    QProcess property;
    // xprop reads _NET_WM_NAME from the X server, so this checks the caption that window managers
    // get, not only Qt's title.
    property.start(QStringLiteral("xprop"),
                   {"-id", QString::number(question.winId()), "-notype", "_NET_WM_NAME"});
    QVERIFY(property.waitForFinished());
    QCOMPARE(property.readAllStandardOutput(), QByteArray("_NET_WM_NAME = \"Confirmation\"\n"));
    QCOMPARE(control<QLabel>(question, "textLabel")->text(), ProgramFacts::QuestionText);
    QVERIFY(!control<QLabel>(question, "iconLabel")->pixmap().isNull());
    QCOMPARE(question.windowModality(), Qt::ApplicationModal);
    QVERIFY(control<QPushButton>(question, "yesButton")->isDefault());
    QCOMPARE(question.focusWidget(), control<QPushButton>(question, "yesButton"));
    QVERIFY(
        !(question.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(question.windowFlags() & Qt::WindowCloseButtonHint);

    // The icon at the left, the text beside it, wrapped within half the screen.
    const QRect screen = question.screen()->geometry();
    QVERIFY(control<QLabel>(question, "iconLabel")->geometry().right() <
            control<QLabel>(question, "textLabel")->geometry().left());
    QVERIFY(control<QLabel>(question, "textLabel")->wordWrap());
    QVERIFY(control<QLabel>(question, "textLabel")->width() <= screen.width() / 2);
    QVERIFY(control<QLabel>(question, "textLabel")->width() >=
            control<QLabel>(question, "textLabel")
                ->fontMetrics()
                .horizontalAdvance(control<QLabel>(question, "textLabel")->text()));

    // Three buttons of one size in one row below, centred.
    const QList<QPushButton *> buttons{control<QPushButton>(question, "yesButton"),
                                       control<QPushButton>(question, "noButton"),
                                       control<QPushButton>(question, "helpButton")};
    const QStringList captions{"&Oui", "&Non", "&Aide"};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), captions[i]);
        QCOMPARE(buttons[i]->size(), buttons[0]->size());
        QCOMPARE(buttons[i]->y(), buttons[0]->y());
        QVERIFY(buttons[i]->y() > control<QLabel>(question, "textLabel")->geometry().bottom());
        QVERIFY(buttons[i]->y() > control<QLabel>(question, "iconLabel")->geometry().bottom());
        // Each caption without its '&' needs at least 16 pixels to spare inside its button.
        QVERIFY(buttons[i]->fontMetrics().horizontalAdvance(captions[i].mid(1)) + 16 <=
                buttons[i]->width());
        if (i > 0)
            QVERIFY(buttons[i]->x() > buttons[i - 1]->geometry().right());
    }
    const int rowLeft = buttons.first()->x();
    // right() is x + width - 1, hence the -1. With a dialog 300 wide and a last button whose right
    // edge is 249, the right margin is 300 - 249 - 1 = 50.
    const int rowRight = question.width() - buttons.last()->geometry().right() - 1;
    QVERIFY(qAbs(rowLeft - rowRight) <= 1);
    QVERIFY(rowLeft > 0);
    // Any layout fault LayoutCheck finds fails the test, with the faults joined into the message.
    const QStringList faults = LayoutCheck::faults(&question);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));

    // Centred on the screen, not over the main window.
    const QPoint centre = question.frameGeometry().center();
    QVERIFY(qAbs(centre.x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(centre.y() - screen.center().y()) <= 1);
}

void TestClosing::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("help");

    // A closing answer sends help two "quit 0" calls, one before the save and one after it; asking
    // for help sends "context 4".
    const QStringList closing{"quit 0", "quit 0"};
    QTest::newRow("Oui") << "Oui" << true << closing;
    QTest::newRow("Enter") << "Enter" << true << closing;
    QTest::newRow("Alt+O") << "Alt+O" << true << closing;
    QTest::newRow("Non") << "Non" << false << QStringList();
    QTest::newRow("Esc") << "Esc" << false << QStringList();
    QTest::newRow("Alt+N") << "Alt+N" << false << QStringList();
    QTest::newRow("letter o alone") << "o" << true << closing;
    QTest::newRow("capital O") << "Shift+O" << true << closing;
    QTest::newRow("letter n alone") << "n" << false << QStringList();
    // "a" asks for help first; "n" then answers no.
    QTest::newRow("letter a alone, then letter n") << "a" << false << QStringList{"context 4"};
    QTest::newRow("close box") << "close box" << true << closing;
    QTest::newRow("Aide, then Non") << "Aide" << false << QStringList{"context 4"};
    QTest::newRow("F1, then Non") << "F1" << false << QStringList{"context 4"};
    QTest::newRow("F1 on Non, then Non") << "F1 on Non" << false << QStringList{"context 4"};
    QTest::newRow("Aide twice, then Enter")
        << "Aide twice" << true << QStringList{"context 4", "context 4", "quit 0", "quit 0"};
}

void TestClosing::answers()
{
    QFETCH(QString, answer);
    QFETCH(bool, ends);
    QFETCH(QStringList, help);
    openWindow();
    QCOMPARE(settingsFile(), VersionOnly);

    // Stays true only if the same question is still visible and modal after every help request.
    bool openAfterHelp = true;
    // When the question does not become active, no key is sent and the question stays open until
    // the watcher's deadline.
    const auto key = [](QuitQuestion *question, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // Access keys work in the active window only, as the user's keys would.
        question->activateWindow();
        if (QTest::qWaitForWindowActive(question))
            QTest::keyClick(question->focusWidget(), key, modifiers);
    };
    const auto askHelp = [&](QuitQuestion *question, const std::function<void()> &help) {
        help();
        openAfterHelp = openAfterHelp && question->isVisible() && openQuestion() == question;
    };
    const int code = closeAndAnswer(
        [this] { control<QAction>(m_window, "Quitter2")->trigger(); },
        [&](QuitQuestion *question) {
            if (answer == u"Oui")
                control<QPushButton>(question, "yesButton")->click();
            else if (answer == u"Enter")
                key(question, Qt::Key_Return);
            else if (answer == u"Alt+O")
                key(question, Qt::Key_O, Qt::AltModifier);
            else if (answer == u"Non")
                QTest::mouseClick(control<QPushButton>(question, "noButton"), Qt::LeftButton);
            else if (answer == u"Esc")
                key(question, Qt::Key_Escape);
            else if (answer == u"Alt+N")
                key(question, Qt::Key_N, Qt::AltModifier);
            else if (answer == u"o")
                key(question, Qt::Key_O);
            else if (answer == u"Shift+O")
                key(question, Qt::Key_O, Qt::ShiftModifier);
            else if (answer == u"n")
                key(question, Qt::Key_N);
            else if (answer == u"a") {
                askHelp(question, [&] {
                    key(question, Qt::Key_A);
                    // Waits until the help engine has logged the call before answering, so the log
                    // holds the context call.
                    QVERIFY(QTest::qWaitFor([this] { return !m_help.isEmpty(); }));
                });
                key(question, Qt::Key_N);
            } else if (answer == u"close box")
                X11Probe::sendDeleteRequest(quint32(question->winId()));
            else if (answer == u"Aide") {
                askHelp(question, [&] {
                    QTest::mouseClick(control<QPushButton>(question, "helpButton"), Qt::LeftButton);
                });
                control<QPushButton>(question, "noButton")->click();
            } else if (answer == u"F1") {
                askHelp(question, [&] { key(question, Qt::Key_F1); });
                control<QPushButton>(question, "noButton")->click();
            } else if (answer == u"F1 on Non") {
                control<QPushButton>(question, "noButton")->setFocus();
                askHelp(question, [&] { key(question, Qt::Key_F1); });
                control<QPushButton>(question, "noButton")->click();
            } else if (answer == u"Aide twice") {
                askHelp(question, [&] { control<QPushButton>(question, "helpButton")->click(); });
                askHelp(question, [&] { control<QPushButton>(question, "helpButton")->click(); });
                // Key_Enter here, where the "Enter" row uses Key_Return; the expectations take
                // both as yes.
                key(question, Qt::Key_Enter);
            }
        });

    QCOMPARE(m_questions, 1);
    QVERIFY(openAfterHelp);
    QCOMPARE(helpLog(), help);
    // Ending gives exit code 0; refusing leaves the loop to the StillRunning timer.
    QCOMPARE(code, ends ? 0 : int(StillRunning));
    // The window is not hidden on its way out.
    QVERIFY(m_window->isVisible());
    // A refusal writes nothing: the file stays as it was at first start.
    if (!ends) {
        QCOMPARE(settingsFile(), VersionOnly);
        return;
    }
    const QByteArray saved = savedFile(m_window->pos(), true);
    QCOMPARE(settingsFile(), saved);
    // Help quits before the save and again after it.
    const qsizetype quits = m_help.size() - 2;
    QCOMPARE(m_help[quits].file, VersionOnly);
    QCOMPARE(m_help[quits + 1].file, saved);
}

void TestClosing::everyWayOfClosingAsks_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("popup menu item Quitter") << "menu";
    QTest::newRow("tool bar item Quitter") << "tool bar";
    QTest::newRow("close box") << "close box";
    QTest::newRow("close()") << "close";
}

void TestClosing::everyWayOfClosingAsks()
{
    QFETCH(QString, way);
    openWindow();
    // The menu and tool bar requests return at once; the other two wait inside request, as the
    // comment below says.
    const int code = closeAndAnswer(
        [&] {
            if (way == u"menu")
                control<QAction>(m_window, "Quitter2")->trigger();
            else if (way == u"tool bar")
                QTest::mouseClick(control<QWidget>(m_window, "Quitter1"), Qt::LeftButton);
            else {
                // The close box's request arrives through the X server, and both are
                // asked about once the toolkit's close handling is over: wait until the
                // question is answered.
                if (way == u"close box")
                    X11Probe::sendDeleteRequest(quint32(m_window->winId()));
                else
                    m_window->close();
                QTRY_VERIFY(m_questions == 1 && !openQuestion());
            }
        },
        [](QuitQuestion *question) { control<QPushButton>(question, "yesButton")->click(); });
    QCOMPARE(m_questions, 1);
    QCOMPARE(code, 0);
    QCOMPARE(helpLog(), (QStringList{"quit 0", "quit 0"}));
    QCOMPARE(settingsFile(), savedFile(m_window->pos(), true));
}

void TestClosing::eachRequestAsksAFreshQuestion()
{
    openWindow();
    // QPointer becomes null when the first question is deleted, which is what the check after the
    // first round tests.
    QPointer<QuitQuestion> first;
    const auto answerNo = [&](QuitQuestion *question) {
        first = question;
        QTest::keyClick(question->focusWidget(), Qt::Key_Escape);
    };
    QCOMPARE(
        closeAndAnswer([this] { control<QAction>(m_window, "Quitter2")->trigger(); }, answerNo),
        int(StillRunning));
    QVERIFY(!first); // released after its answer
    bool focusedOnOui = false;
    // The second round expects a new dialog whose focus is back on "&Oui", not one that remembers
    // the first answer.
    const int code = closeAndAnswer([this] { control<QAction>(m_window, "Quitter2")->trigger(); },
                                    [&](QuitQuestion *question) {
                                        focusedOnOui = question->focusWidget() ==
                                                       control<QPushButton>(question, "yesButton");
                                        QTest::keyClick(question->focusWidget(), Qt::Key_Return);
                                    });
    QCOMPARE(m_questions, 2);
    QVERIFY(focusedOnOui);
    QCOMPARE(code, 0);
}

void TestClosing::secondCloseRequestWhileAskingIsIgnored_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Every pair of first request and second request, six rows in all.
    for (const char *first : {"tool bar", "popup menu", "close box"}) {
        for (const char *second : {"close box", "close()"})
            QTest::addRow("%s, then %s", first, second) << first << second;
    }
}

// Whatever opened the question, a further close request while it is open changes nothing:
// the window keeps its X window, and after "&Non" it is in use as before.
void TestClosing::secondCloseRequestWhileAskingIsIgnored()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    openWindow();
    // The X window id is taken before anything closes, so later checks can show that this same
    // window stays mapped.
    const quint32 main = quint32(m_window->winId());
    // Lets the second close-box request be confirmed as read by the toolkit rather than only sent.
    DeleteRequestWatch requests(main);
    bool secondDealtWith = false;
    bool mappedWhileAsking = false;
    const int code = closeAndAnswer(
        [&] {
            if (first == u"tool bar") {
                auto *quitter = m_window->findChild<SpeedItem *>(QStringLiteral("Quitter1"));
                QTest::mouseClick(quitter->button(), Qt::LeftButton);
            } else if (first == u"popup menu") {
                const auto *menu = m_window->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
                for (QAction *item : menu->actions()) {
                    if (item->text() == u"&Quitter")
                        item->trigger();
                }
            } else {
                X11Probe::sendDeleteRequest(main);
                QTRY_VERIFY(m_questions == 1 && !openQuestion());
            }
        },
        [&](QuitQuestion *question) {
            if (second == u"close box") {
                const int before = requests.count;
                X11Probe::sendDeleteRequest(main);
                // qWaitFor runs events until the filter has counted the new request.
                secondDealtWith = QTest::qWaitFor([&] { return requests.count > before; });
                // The toolkit deals with what it read on the loop's next pass.
                QCoreApplication::processEvents();
            } else {
                m_window->close();
                secondDealtWith = true;
            }
            // The window must still have a native handle and a mapped X window while the question
            // is open.
            mappedWhileAsking = m_window->windowHandle()->handle() && isMapped(main);
            control<QPushButton>(question, "noButton")->click();
        });
    QVERIFY(secondDealtWith);
    QVERIFY(mappedWhileAsking);
    QCOMPARE(code, int(StillRunning));
    QCOMPARE(m_questions, 1);
    QVERIFY(m_help.isEmpty());
    QCOMPARE(settingsFile(), VersionOnly);

    // After "&Non" the window stays mapped and usable: a calculation still updates Label4, and no
    // new question comes.
    QVERIFY(isMapped(main));
    auto *calculer = m_window->findChild<SpeedItem *>(QStringLiteral("Calculer1"));
    QTest::mouseClick(calculer->button(), Qt::LeftButton);
    QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("Label4"))->text(),
             QStringLiteral("57.50 Kg"));
    QCOMPARE(m_questions, 1);
}

void TestClosing::savesTheSwitchAndWhereTheWindowWasMoved()
{
    openWindow();
    // Turning the switch off must be saved as status 0.
    control<QAction>(m_window, "Informations")->trigger();
    QVERIFY(!Application::instance()->showHint());
    m_window->move(m_window->pos() + QPoint(-300, 123));
    // The move reaches the X server asynchronously; waiting until the frame's top-left matches
    // pos() makes the saved position the real one.
    QTRY_COMPARE(m_window->frameGeometry().topLeft(), m_window->pos());
    const QPoint moved = m_window->pos();
    const int code = closeAndAnswer(
        [this] { control<QAction>(m_window, "Quitter2")->trigger(); },
        [](QuitQuestion *question) { control<QPushButton>(question, "yesButton")->click(); });
    QCOMPARE(code, 0);
    QCOMPARE(settingsFile(), savedFile(moved, false));
}

void TestClosing::saveKeepsOtherEntriesAndRewritesPosition()
{
    // Other sections and keys, a Position with an extra w key, and non-ASCII bytes in [Autre] test
    // what the save keeps.
    QVERIFY(FileBytes::write(Settings::path(), "[Morphocalcule]\nversion=1.0\nauteur=moi\n"
                                               "\n[Position]\nw=427\ny=9\nx=8\n"
                                               "\n[Informations]\nstatus=1\n"
                                               "\n[Autre]\ncl\xE9=\xE9t\xE9\n"));
    openWindow();
    const int code = closeAndAnswer(
        [this] { control<QAction>(m_window, "Quitter2")->trigger(); },
        [](QuitQuestion *question) { control<QPushButton>(question, "yesButton")->click(); });
    QCOMPARE(code, 0);
    // The version value is rewritten, other sections and their bytes stay in order, and Position
    // is dropped from its place and written last with only x and y.
    QCOMPARE(settingsFile(), "[Morphocalcule]\nversion=1.1\nauteur=moi\n"
                             "\n[Informations]\nstatus=1\n"
                             "\n[Autre]\ncl\xE9=\xE9t\xE9\n"
                             "\n[Position]\nx=" +
                                 QByteArray::number(m_window->x()) +
                                 "\ny=" + QByteArray::number(m_window->y()) + "\n");
}

void TestClosing::unwritableFileIsReportedAndKeepsTheProgramRunning()
{
    // A folder in the settings file's place: nothing can be written there.
    QVERIFY(QDir().mkpath(Settings::path()));
    const QString report = QStringLiteral("Ne peut écrire dans %1.").arg(Settings::path());
    Application *app = Application::instance();
    QList<ShownBox> boxes;
    // Records each box as it shows and answers it "OK", so neither startup nor closing blocks on
    // it.
    ModalWatcher<QMessageBox> watcher([&boxes](QMessageBox *box) {
        const QWidget *main = Application::instance()->mainWindow();
        boxes.append({box->text(), box->windowTitle(), box->icon(), main && main->isVisible()});
        box->button(QMessageBox::Ok)->click();
    });

    m_window = std::make_unique<Principale>();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, report);
    QCOMPARE(boxes.first().title, QStringLiteral("Morphocalcule"));
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    // The failure at startup is reported before the main window shows.
    QVERIFY(!boxes.first().mainWindowShown);
    QVERIFY(control<QAction>(m_window, "Informations")->isChecked());
    QVERIFY(app->showHint());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // Two attempts show that a failed save can be retried: each time "&Oui" brings another report,
    // and the program goes on.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int code = closeAndAnswer(
            [this] { control<QAction>(m_window, "Quitter2")->trigger(); },
            [](QuitQuestion *question) { control<QPushButton>(question, "yesButton")->click(); });
        QCOMPARE(code, int(StillRunning));
        QCOMPARE(m_questions, attempt);
        QCOMPARE(boxes.size(), 1 + attempt);
        QCOMPARE(boxes.last().text, report);
        QVERIFY(boxes.last().mainWindowShown);
        // Only the help quit before the save was sent.
        QCOMPARE(helpLog().size(), attempt);
        QCOMPARE(helpLog().last(), QStringLiteral("quit 0"));
        QVERIFY(m_window->isVisible());
        QVERIFY(QFileInfo(Settings::path()).isDir());
    }
    // And the window is still in use.
    control<QAction>(m_window, "Calculer2")->trigger();
    QCOMPARE(control<QLabel>(m_window, "Label4")->text(), QStringLiteral("57.50 Kg"));
}

void TestClosing::sessionEndAsksTheQuestionOnly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("agrees");
    QTest::newRow("Oui lets the session end") << "Oui" << true;
    QTest::newRow("close box lets the session end") << "close box" << true;
    QTest::newRow("Non keeps the program") << "Non" << false;
    // The shutdown cancelled while the question is open: nobody awaits its answer.
    QTest::newRow("withdrawn keeps the program") << "withdrawn" << false;
}

void TestClosing::sessionEndAsksTheQuestionOnly()
{
    QFETCH(QString, answer);
    QFETCH(bool, agrees);
    openWindow();
    // Starts from the opposite of the expected answer, so the check proves that mayEndSession
    // returned it.
    bool agreed = !agrees;
    const int code = closeAndAnswer([&] { agreed = Application::instance()->mayEndSession(); },
                                    [&](QuitQuestion *question) {
                                        if (answer == u"Oui")
                                            control<QPushButton>(question, "yesButton")->click();
                                        else if (answer == u"Non")
                                            control<QPushButton>(question, "noButton")->click();
                                        else if (answer == u"withdrawn")
                                            emit Application::instance()->sessionEndWithdrawn();
                                        else
                                            X11Probe::sendDeleteRequest(quint32(question->winId()));
                                    });
    QCOMPARE(m_questions, 1);
    QCOMPARE(agreed, agrees);
    QVERIFY(!openQuestion());
    // No closing steps: the program neither saves nor ends by itself.
    QCOMPARE(code, int(StillRunning));
    QVERIFY(m_help.isEmpty());
    QCOMPARE(settingsFile(), VersionOnly);
    QVERIFY(m_window->isVisible());
}

void TestClosing::agreedSessionEndStopsAtOnceUnsaved()
{
    // This process carries the running-instance mark too; the child must not stop on it.
    Application *app = Application::instance();
    app->setTitle(QStringLiteral("tst_closing"));
    // Puts the title back even when a check below fails, so later tests see the usual title.
    const auto restoreTitle =
        qScopeGuard([app] { app->setTitle(QStringLiteral("Morphocalcule")); });
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Runs this same executable without arguments; ChildVariable makes main take the child path.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // Only "shown" was printed, never "asked": no question appeared, and the file still holds only
    // what the first start wrote.
    QCOMPARE(child.readAllStandardOutput(), QByteArray("shown\n"));
    QCOMPARE(settingsFile(), VersionOnly);
}

// The child: the program as it starts, ended by the session manager's quit once its
// window shows. A question that shows anyway is answered "&Oui", which would save.
int runUntilTheSessionEnds(char *programName)
{
    // Startup::run builds the window through this factory with Step::DesignOnly and runs the
    // program with it.
    return Startup::run(programName, []() -> std::unique_ptr<Principale> {
        auto window = std::make_unique<Principale>(Principale::Step::DesignOnly);
        // Owned by the window and deleted with it. It prints "asked" so the parent can see that a
        // question came.
        new ModalWatcher<QuitQuestion>(
            [](QuitQuestion *question) {
                std::printf("asked\n");
                control<QPushButton>(question, "yesButton")->click();
            },
            ModalDialogWatch::DefaultDeadline, window.get());
        // Polls every 10 ms until the window is visible, then stops and prints "shown". The flush
        // sends the output to the parent before the quit.
        auto *shown = new QTimer(window.get());
        QObject::connect(shown, &QTimer::timeout, window.get(), [window = window.get(), shown] {
            if (!window->isVisible())
                return;
            shown->stop();
            std::printf("shown\n");
            std::fflush(stdout);
            QEvent quit(QEvent::Quit);
            // Sent straight to the application object, as a session manager's quit would reach it,
            // instead of being posted.
            QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
        });
        shown->start(10);
        return window;
    });
}

int main(int argc, char *argv[])
{
    // The child path is chosen before QTest is set up, so the child runs no tests.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runUntilTheSessionEnds(argv[0]);
    QTEST_SET_MAIN_SOURCE_PATH
    return runInApplication<TestClosing>(argc, argv);
}

#include "tst_closing.moc"
