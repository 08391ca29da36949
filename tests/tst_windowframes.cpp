#include "support/filebytes.h"
#include "support/programfacts.h"
#include "support/programtest.h"
#include "support/windowmanager.h"
#include "support/x11probe.h"
#include "support/xdotool.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Title = ProgramFacts::Name;
constexpr int Patience = 20000; // ms

QRect outerGeometry(const X11Probe::Window &window)
{
    return window.geometry.marginsAdded(X11Probe::frameExtents(window.id));
}

// Within one pixel of (screen - outer size) / 2 on each axis.
bool centredOnScreen(const QRect &outer)
{
    const QSize screen = X11Probe::screenSize();
    const QPoint centred((screen.width() - outer.width()) / 2,
                         (screen.height() - outer.height()) / 2);
    return qAbs(outer.left() - centred.x()) <= 1 && qAbs(outer.top() - centred.y()) <= 1;
}

} // namespace

// The program's windows under the window manager that MORPHO_WINDOW_MANAGER names,
// openbox or metacity, on the test's own X server.
class TestWindowFrames : public ProgramTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowIsCentredByItsOuterFrame_data();
    void windowIsCentredByItsOuterFrame();
    void savedPositionIsTheOuterTopLeft();
    void modalBoxStaysWithTheMainWindow_data();
    void modalBoxStaysWithTheMainWindow();

private:
    X11Probe::Window startProgram();
    X11Probe::Window open(const QString &window, const X11Probe::Window &main);
    bool followsMotifHints() const { return m_windowManagerName == u"metacity"; }

    QString m_windowManagerName;
    std::unique_ptr<WindowManager> m_windowManager;
};

void TestWindowFrames::initTestCase()
{
    m_windowManagerName = qEnvironmentVariable("MORPHO_WINDOW_MANAGER");
    QVERIFY2(!m_windowManagerName.isEmpty(), "MORPHO_WINDOW_MANAGER names no window manager");
    m_windowManager = std::make_unique<WindowManager>(m_windowManagerName);
    const QString failure = m_windowManager->start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestWindowFrames::cleanupTestCase()
{
    m_windowManager.reset();
}

// The main window as soon as it is mapped, 0 as its id when it does not come.
X11Probe::Window TestWindowFrames::startProgram()
{
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(installedCopy(), {});
    return X11Probe::waitForMapped("TPrincipale", Title, Patience);
}

// Opens the named window of the running program, as a user does, and returns it as soon
// as it is mapped.
X11Probe::Window TestWindowFrames::open(const QString &window, const X11Probe::Window &main)
{
    if (window == u"main window")
        return main;
    if (window == u"about box") {
        // The tool bar's "A propos", at (57, 3) and 54 pixels square.
        const QString id = QString::number(main.id);
        if (!XDoTool::run({"windowfocus", "--sync", id, "mousemove", "--window", id, "84", "30",
                           "click", "1"}))
            return {};
        return X11Probe::waitForMapped("TAboutBox", QStringLiteral("A propos"), Patience);
    }
    const QString id = QString::number(main.id);
    if (window == u"error report") {
        // A height the weight overflows with, in the field, then "Calculer".
        if (!XDoTool::run({"windowfocus", "--sync", id, "mousemove", "--window", id, "72", "120",
                           "click", "1", "key", "ctrl+a", "type", "1" + QString(39, u'0')}) ||
            !XDoTool::run({"mousemove", "--window", id, "30", "30", "click", "1"}))
            return {};
        // Qt names the windows it makes after the program.
        return X11Probe::waitForMapped("morphocalcule", Title, Patience);
    }
    X11Probe::sendDeleteRequest(main.id);
    return X11Probe::waitForMapped("morphocalcule", QStringLiteral("Confirmation"), Patience);
}

void TestWindowFrames::windowIsCentredByItsOuterFrame_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimisable");
    QTest::newRow("main window") << "main window" << true;
    QTest::newRow("about box") << "about box" << false;
    QTest::newRow("quit question") << "quit question" << false;
}

// Read once, as soon as the window is mapped: it must open in its place, not get there
// after it shows.
void TestWindowFrames::windowIsCentredByItsOuterFrame()
{
    QFETCH(QString, window);
    QFETCH(bool, minimisable);
    const X11Probe::Window main = startProgram();
    QVERIFY(main.id);
    const X11Probe::Window shown = open(window, main);
    QVERIFY(shown.id);

    const QMargins frame = X11Probe::frameExtents(shown.id);
    QVERIFY2(frame.top() > 0, "the window manager drew no caption");
    const QRect outer = outerGeometry(shown);
    QVERIFY2(centredOnScreen(outer), qPrintable(QStringLiteral("outer frame at %1, %2, %3 x %4")
                                                    .arg(outer.left())
                                                    .arg(outer.top())
                                                    .arg(outer.width())
                                                    .arg(outer.height())));

    const QList<QByteArray> actions = X11Probe::allowedActions(shown.id);
    QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), actions.join(' '));
    QVERIFY2(actions.contains("_NET_WM_ACTION_MOVE"), actions.join(' '));
    for (const QByteArray withheld :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        QVERIFY2(!actions.contains(withheld), actions.join(' '));
    // openbox offers to minimise every dialog, whatever its hints ask: there the box goes
    // away with its main window (below).
    if (followsMotifHints())
        QCOMPARE(actions.contains("_NET_WM_ACTION_MINIMIZE"), minimisable);
}

// The position saved at closing is where the frame stands, as the window was placed by.
void TestWindowFrames::savedPositionIsTheOuterTopLeft()
{
    const X11Probe::Window main = startProgram();
    QVERIFY(main.id);
    const QPoint outer = outerGeometry(main).topLeft();
    const X11Probe::Window question = open(QStringLiteral("quit question"), main);
    QVERIFY(question.id);
    QVERIFY(XDoTool::pressKeys(question.id, QStringLiteral("Return")));
    QVERIFY(m_program.endsWithCodeZero());
    const QByteArray settings = settingsFile();
    const QByteArray position = "[Position]\nx=" + QByteArray::number(outer.x()) +
                                "\ny=" + QByteArray::number(outer.y()) + "\n";
    QVERIFY2(settings.endsWith(position), settings.constData());
}

void TestWindowFrames::modalBoxStaysWithTheMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("about box") << "about box";
    QTest::newRow("quit question") << "quit question";
    QTest::newRow("error report") << "error report";
}

// A modal box minimised alone would leave its main window blocked with nothing to answer.
// Where the window manager minimises the box, the main window goes with it, and the task
// bar's activation of the main window brings both back, the box in front.
void TestWindowFrames::modalBoxStaysWithTheMainWindow()
{
    QFETCH(QString, window);
    const X11Probe::Window main = startProgram();
    QVERIFY(main.id);
    const X11Probe::Window box = open(window, main);
    QVERIFY(box.id);

    const QList<QByteArray> actions = X11Probe::allowedActions(box.id);
    for (const QByteArray withheld :
         {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        QVERIFY2(!actions.contains(withheld), actions.join(' '));
    if (!actions.contains("_NET_WM_ACTION_MINIMIZE")) {
        QVERIFY2(followsMotifHints(), actions.join(' '));
        return;
    }

    QVERIFY(XDoTool::run({"windowminimize", QString::number(box.id)}));
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::iconic(box.id), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(X11Probe::iconic(main.id), Patience);

    QVERIFY(XDoTool::run({"windowactivate", QString::number(main.id)}));
    QTRY_VERIFY_WITH_TIMEOUT(!X11Probe::iconic(main.id), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!X11Probe::iconic(box.id), Patience);
    QTRY_COMPARE_WITH_TIMEOUT(X11Probe::activeWindow(), box.id, Patience);
}

QTEST_MAIN(TestWindowFrames)
#include "tst_windowframes.moc"
