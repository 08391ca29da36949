#include "support/filebytes.h"
#include "support/maprecorder.h"
#include "support/programfacts.h"
#include "support/programtest.h"
#include "support/programwindows.h"
#include "support/scriptedsessionmanager.h"
#include "support/windowmanager.h"
#include "support/x11probe.h"
#include "support/xdotool.h"
#include "support/xsmsession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QByteArray VersionOnly(ProgramFacts::VersionSection);
const QString Title = ProgramFacts::Name;

// Where a user clicks the main window: its tool bar's "Quitter" (at 370, 3, 54 pixels
// square) and its bare background, below the result line.
const QPoint QuitterButton(397, 30);
const QPoint Background(300, 200);

// The main window's close box in the frame that openbox draws: at the right end of the
// caption bar.
QPoint frameCloseButton(const X11Probe::Window &main)
{
    const QMargins frame = X11Probe::frameExtents(main.id);
    return {main.geometry.right() + frame.right() - 10, main.geometry.top() - frame.top() / 2};
}

X11Probe::Window mainWindow()
{
    const QList<X11Probe::Window> found = X11Probe::find("TPrincipale", Title);
    return found.size() == 1 ? found.first() : X11Probe::Window();
}

bool clickInWindow(quint32 window, QPoint local, int button)
{
    return XDoTool::run({"mousemove", "--window", QString::number(window),
                         QString::number(local.x()), QString::number(local.y()), "click",
                         QString::number(button)});
}

// The tool bar's "Quitter", answered with Enter.
bool quitWithYes(quint32 main)
{
    if (!clickInWindow(main, QuitterButton, 1))
        return false;
    const quint32 question = ProgramWindows::waitFor(ProgramFacts::QuestionCaption);
    return question && XDoTool::pressKeys(question, QStringLiteral("Return"));
}

} // namespace

// The built program's closing as the desktop asks for it: close requests that come while
// the quit question is open, with and without a window manager, and a session manager's
// checkpoints, shutdowns and shutdowns cancelled.
class TestClosingEndToEnd : public ProgramTest
{
    Q_OBJECT

private slots:
    void init();
    void secondCloseRequestWhileAskingIsIgnored_data();
    void secondCloseRequestWhileAskingIsIgnored();
    void sessionCheckpointAsksNothing();
    void sessionShutdownAsksFirst();
    void cancelledShutdownWithdrawsTheQuestion();
    void sessionManagerGoingAwayLeavesTheProgramRunning();

private:
    StartedProgram *start(const QProcessEnvironment &environment);
    bool focusAnotherWindow();
    bool isActive(quint32 window) const;

    bool m_windowManager = false;
};

void TestClosingEndToEnd::init()
{
    ProgramTest::init();
    m_windowManager = false;
}

StartedProgram *TestClosingEndToEnd::start(const QProcessEnvironment &environment)
{
    auto *program = newProcess();
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(installedCopy(), QStringList());
    program->waitForStarted();
    return program;
}

// The user turns to another program's window.
bool TestClosingEndToEnd::focusAnotherWindow()
{
    auto *other = newProcess();
    other->start(QStringLiteral(X11_TEST_WINDOW),
                 {"--class", "Autre", "--caption", "Autre", "--focus"});
    quint32 window = 0;
    while (!window && other->waitForReadyRead(ProgramWindows::Patience)) {
        const QList<QByteArray> line = other->readLine().trimmed().split(' ');
        if (line.size() == 2 && line.first() == "window")
            window = line.last().toUInt();
    }
    return window && QTest::qWaitFor([&] { return isActive(window); });
}

bool TestClosingEndToEnd::isActive(quint32 window) const
{
    return X11Probe::inputFocus() == window &&
           (!m_windowManager || X11Probe::activeWindow() == window);
}

void TestClosingEndToEnd::secondCloseRequestWhileAskingIsIgnored_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("second");
    for (const char *opener : {"tool bar", "popup menu"}) {
        for (const char *second : {"frame close button", "_NET_CLOSE_WINDOW", "WM_DELETE_WINDOW"})
            QTest::addRow("openbox, %s, then %s", opener, second) << true << opener << second;
        // Without a window manager there is no frame, and nobody to take _NET_CLOSE_WINDOW.
        QTest::addRow("no window manager, %s, then WM_DELETE_WINDOW", opener)
            << false << opener << "WM_DELETE_WINDOW";
    }
}

// While the quit question is open, whatever opened it, a further close request to the
// main window changes nothing; after "&Non" the window is there and in use as before.
void TestClosingEndToEnd::secondCloseRequestWhileAskingIsIgnored()
{
    QFETCH(bool, windowManager);
    QFETCH(QString, opener);
    QFETCH(QString, second);
    std::optional<WindowManager> openbox;
    if (windowManager) {
        openbox.emplace(QStringLiteral("openbox"));
        QCOMPARE(openbox->start(), QString());
        m_windowManager = true;
    }
    StartedProgram *program = start(QProcessEnvironment::systemEnvironment());
    const X11Probe::Window main = ProgramWindows::waitForMain();
    QVERIFY(main.id);

    if (opener == u"tool bar") {
        QVERIFY(clickInWindow(main.id, QuitterButton, 1));
    } else {
        MapRecorder maps;
        QVERIFY(clickInWindow(main.id, Background, 3));
        QTRY_VERIFY(!maps.mapped().isEmpty());
        QVERIFY(XDoTool::run({"key", "q"})); // "&Quitter"
    }
    const quint32 question = ProgramWindows::waitFor(ProgramFacts::QuestionCaption);
    QVERIFY(question);

    if (second == u"frame close button")
        QVERIFY(XDoTool::moveTo(frameCloseButton(main)) && XDoTool::click());
    else if (second == u"_NET_CLOSE_WINDOW")
        X11Probe::sendCloseRequestToWindowManager(main.id);
    else
        X11Probe::sendDeleteRequest(main.id);
    // The answer comes after the request, as the user's would.
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("n")));
    QTRY_VERIFY(XDoTool::shownWindows(ProgramFacts::QuestionCaption).isEmpty());
    const X11Probe::Window after = mainWindow();
    QCOMPARE(after.id, main.id);
    QVERIFY(after.mapped);
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(settingsFile(), VersionOnly);

    // A second start finds the running one and brings it forward.
    QVERIFY(focusAnotherWindow());
    QVERIFY(start(QProcessEnvironment::systemEnvironment())->endsWithCodeZero());
    QTRY_VERIFY(isActive(main.id));

    // The window still takes the user's input; "&Oui" ends the program as ever.
    QVERIFY(quitWithYes(main.id));
    QVERIFY(program->endsWithCodeZero());
    QVERIFY(settingsFile().startsWith(VersionOnly + "\n[Informations]\nstatus=1\n\n[Position]\n"));
}

// A checkpoint saves the session and goes on: the program asks nothing and lets it succeed.
void TestClosingEndToEnd::sessionCheckpointAsksNothing()
{
    XsmSession session;
    QCOMPARE(session.start(), QString());
    StartedProgram *program = start(session.clientEnvironment());
    QVERIFY(ProgramWindows::waitForMain().id);

    QVERIFY(session.checkpoint());
    // Written once every client has saved; it names the program to restart.
    QTRY_VERIFY_WITH_TIMEOUT(!session.savedSession().isEmpty() ||
                                 !XDoTool::shownWindows(ProgramFacts::QuestionCaption).isEmpty(),
                             XsmSession::Patience);
    QVERIFY(XDoTool::shownWindows(ProgramFacts::QuestionCaption).isEmpty());
    QVERIFY(session.savedSession().contains("RestartCommand\nLISTofARRAY8\n\t" +
                                            QFile::encodeName(installedCopy()) + "\n"));
    QCOMPARE(program->state(), QProcess::Running);
    QVERIFY(session.isRunning());
    QCOMPARE(settingsFile(), VersionOnly);
}

// A shutdown asks the quit question first: "&Non" cancels it and the program and the
// session go on; "&Oui" lets the session end, and the program with it, unsaved.
void TestClosingEndToEnd::sessionShutdownAsksFirst()
{
    XsmSession session;
    QCOMPARE(session.start(), QString());
    StartedProgram *program = start(session.clientEnvironment());
    QVERIFY(ProgramWindows::waitForMain().id);

    QVERIFY(session.shutdown());
    quint32 question = ProgramWindows::waitFor(ProgramFacts::QuestionCaption);
    QVERIFY(question);
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("n")));
    QTRY_VERIFY(XDoTool::shownWindows(ProgramFacts::QuestionCaption).isEmpty());
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(settingsFile(), VersionOnly);

    // Asked again, so the shutdown was cancelled and the program went on.
    QVERIFY(session.shutdown());
    question = ProgramWindows::waitFor(ProgramFacts::QuestionCaption);
    QVERIFY(question);
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("Return")));
    QVERIFY(program->endsWithCodeZero());
    QVERIFY(session.ends());
    QCOMPARE(settingsFile(), VersionOnly);
}

// Another client refused while the program's question was open: the manager cancels the
// shutdown. The question goes by itself and nothing of the shutdown is left: no answer
// for the manager, which awaits none, the settings untouched, the program in use.
void TestClosingEndToEnd::cancelledShutdownWithdrawsTheQuestion()
{
    ScriptedSessionManager manager;
    QCOMPARE(manager.start(), QString());
    StartedProgram *program = start(manager.clientEnvironment());
    const X11Probe::Window main = ProgramWindows::waitForMain();
    QVERIFY(main.id);
    QTRY_COMPARE(manager.log(), QStringList{"registered"});

    manager.shutdown();
    QVERIFY(ProgramWindows::waitFor(ProgramFacts::QuestionCaption));
    QCOMPARE(manager.log(), (QStringList{"registered", "interact request"}));
    manager.cancelShutdown();
    QTRY_VERIFY(XDoTool::shownWindows(ProgramFacts::QuestionCaption).isEmpty());
    QTRY_COMPARE(manager.log(), (QStringList{"registered", "interact request", "save done"}));
    QCOMPARE(program->state(), QProcess::Running);
    QVERIFY(mainWindow().mapped);
    QCOMPARE(settingsFile(), VersionOnly);

    // The next shutdown asks afresh and gets its answer.
    manager.shutdown();
    quint32 question = ProgramWindows::waitFor(ProgramFacts::QuestionCaption);
    QVERIFY(question);
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("n")));
    QTRY_COMPARE(manager.log().mid(3),
                 (QStringList{"interact request", "interact done, cancel", "save done"}));
    manager.cancelShutdown();

    // The window answers its user as before; its own question closes it as ever.
    QVERIFY(quitWithYes(main.id));
    QVERIFY(program->endsWithCodeZero());
    QVERIFY(settingsFile().startsWith(VersionOnly + "\n[Informations]\nstatus=1\n\n[Position]\n"));
}

// Without its session manager the program goes on as if it had never had one.
void TestClosingEndToEnd::sessionManagerGoingAwayLeavesTheProgramRunning()
{
    XsmSession session;
    QCOMPARE(session.start(), QString());
    StartedProgram *program = start(session.clientEnvironment());
    const X11Probe::Window main = ProgramWindows::waitForMain();
    QVERIFY(main.id);

    session.kill();
    QVERIFY(quitWithYes(main.id));
    QVERIFY(program->endsWithCodeZero());
}

QTEST_MAIN(TestClosingEndToEnd)
#include "tst_closingendtoend.moc"
