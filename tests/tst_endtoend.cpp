/*
 * Runs the installed program as a separate process on the test's X server and checks what a user
 * would see: where its windows appear, its icon, its answers to keys and to the close box, and the
 * bytes of its settings file afterwards. Each test starts m_program from installedCopy(). It then
 * waits for the main window through X11Probe, drives it with XDoTool key presses or delete
 * requests, and ends by checking the exit code or signal and the settings file. The helpers in the
 * anonymous namespace find a shown window by caption, tell whether a window manager is running and
 * pick a display number with no server.
 */
#include "support/filebytes.h"
#include "support/programfacts.h"
#include "support/programtest.h"
#include "support/windowmanager.h"
#include "support/x11probe.h"
#include "support/xdotool.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// The settings file holding only the version section. The expected files below are built by
// appending sections to it.
const QByteArray VersionOnly(ProgramFacts::VersionSection);

// The shown window of that caption, framed by a window manager or not.
std::optional<quint32> shownWindow(const QString &caption)
{
    // When several shown windows share the caption, the first is taken. No window gives nullopt,
    // which the polling macros below wait on.
    const QList<quint32> windows = XDoTool::shownWindows(caption);
    return windows.isEmpty() ? std::nullopt : std::optional(windows.first());
}

bool windowManagerRuns()
{
    QProcess property;
    // A running window manager that follows the EWMH rules sets this property on the root window,
    // and xprop then prints "window id" in its value. If xprop fails to start or the property is
    // unset, the output lacks those words, so the result is false.
    property.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
    property.waitForFinished();
    return property.readAllStandardOutput().contains("window id");
}

// A display number on which no X server listens.
QString deadDisplay()
{
    // Starting at 90, each number whose local socket exists is skipped. If X90 and X91 exist, the
    // result is ":92".
    int number = 90;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

} // namespace

// The built program, started as a user starts it, on this test's own X server.
class TestEndToEnd : public ProgramTest
{
    Q_OBJECT

private slots:
    void startsCentredAndClosesWithCodeZero_data();
    void startsCentredAndClosesWithCodeZero();
    void signalsEndAtOnceWithoutSaving_data();
    void signalsEndAtOnceWithoutSaving();
    void unwritableSettingsAreReportedBeforeTheWindow();
    void altF4AnswersAndClosesUnderAWindowManager();
    void windowsOutliveAWindowManagerRestart_data();
    void windowsOutliveAWindowManagerRestart();
    void iconKeepsItsPixelsOnADenserScreen();
    void withoutADisplayTheStartIsRefused_data();
    void withoutADisplayTheStartIsRefused();

private:
    // The main window once the program shows it, centred.
    X11Probe::Window waitForMainWindow();
    // Waits up to 20 seconds for the quit question and gives its window id, or 0 when it never
    // shows.
    quint32 waitForQuestion();
};

X11Probe::Window TestEndToEnd::waitForMainWindow()
{
    // Polls for up to 20000 ms until the window of this class and name is mapped.
    return X11Probe::waitForMapped(ProgramFacts::MainWindowClass, ProgramFacts::Name, 20000);
}

quint32 TestEndToEnd::waitForQuestion()
{
    std::optional<quint32> question;
    // The QTRY macro returns from the enclosing function on failure, which needs a void function.
    // The lambda supplies one, and on failure question stays empty, so 0 is returned.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(
            (question = shownWindow(ProgramFacts::QuestionCaption)).has_value(), 20000);
    }();
    return question.value_or(0);
}

void TestEndToEnd::startsCentredAndClosesWithCodeZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    // Qt's own options, and others such as a geometry and "--help", are given. The same checks
    // must pass: the window still appears on this X server, centred at its designed size.
    QTest::newRow("Qt's own options and others")
        << QStringList{"-platform",   "offscreen", "-style", "windows", "-geometry",
                       "100x100+0+0", "-reverse",  "--help", "160"};
}

void TestEndToEnd::startsCentredAndClosesWithCodeZero()
{
    QFETCH(QStringList, arguments);
    m_program.start(installedCopy(), arguments);
    QVERIFY(m_program.waitForStarted());

    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    // The settings file was written before the window showed: the version only.
    QCOMPARE(settingsFile(), VersionOnly);
    const QSize screen = X11Probe::screenSize();
    const QSize size = ProgramFacts::MainWindowSize;
    // Integer division centres the window. For example, a 1024 x 768 screen and a 400 x 200 window
    // give the corner (312, 284).
    const QRect expected(
        QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
    // Polls until the window reports the centred geometry, rather than reading it once right after
    // the map.
    QTRY_COMPARE(X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name).first().geometry,
                 expected);
    // MORPHO_ICON_FILE comes from the build. The icon read from the window is compared in ARGB32,
    // so the file's image is converted to that format first.
    const QImage icon(QStringLiteral(MORPHO_ICON_FILE));
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(X11Probe::icon(main.id), icon.convertToFormat(QImage::Format_ARGB32));

    // Exactly one window of this class and caption exists, and it is never mapped.
    const QList<X11Probe::Window> application =
        X11Probe::find("TApplication", QStringLiteral("Morphocalcule"));
    QCOMPARE(application.size(), 1);
    QVERIFY(!application.first().mapped);

    // The close box asks first; Esc answers "&Non" and nothing changes.
    X11Probe::sendDeleteRequest(main.id);
    quint32 question = waitForQuestion();
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("Escape")));
    QTRY_VERIFY(!shownWindow(ProgramFacts::QuestionCaption));
    QCOMPARE(m_program.state(), QProcess::Running);
    QCOMPARE(settingsFile(), VersionOnly);

    // Asked again (so the program went on), Enter answers "&Oui": the settings are saved and the
    // program ends.
    X11Probe::sendDeleteRequest(main.id);
    question = waitForQuestion();
    QVERIFY(XDoTool::pressKeys(question, QStringLiteral("Return")));
    QVERIFY(m_program.endsWithCodeZero());
    // After the exit, the unmapped application window is gone too.
    QTRY_VERIFY(X11Probe::find("TApplication", QStringLiteral("Morphocalcule")).isEmpty());
    // The save appends the status switch, on by default, and the centred position after the
    // version, in this order.
    QCOMPARE(settingsFile(), VersionOnly + "\n[Informations]\nstatus=1\n\n[Position]\nx=" +
                                 QByteArray::number(expected.x()) +
                                 "\ny=" + QByteArray::number(expected.y()) + "\n");
}

void TestEndToEnd::signalsEndAtOnceWithoutSaving_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("whileAsking");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGTERM while the quit question is open") << SIGTERM << true;
}

void TestEndToEnd::signalsEndAtOnceWithoutSaving()
{
    QFETCH(int, signal);
    QFETCH(bool, whileAsking);
    // The extra key w=5 makes the byte comparison show that the signal rewrote nothing, not even a
    // key it might drop.
    const QByteArray before =
        VersionOnly + "\n[Informations]\nstatus=0\n\n[Position]\nx=3\ny=4\nw=5\n";
    QVERIFY(FileBytes::write(settingsPath(), before));
    m_program.start(installedCopy(), QStringList());
    QVERIFY(m_program.waitForStarted());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    if (whileAsking) {
        X11Probe::sendDeleteRequest(main.id);
        // In this row the quit question is open when the signal arrives.
        QVERIFY(waitForQuestion());
    }

    QVERIFY(m_program.endsOnSignal(signal));
    QCOMPARE(settingsFile(), before);
}

void TestEndToEnd::unwritableSettingsAreReportedBeforeTheWindow()
{
    // A folder holds the settings file's name, so the file cannot be written.
    QVERIFY(QDir().mkdir(settingsPath()));
    m_program.start(installedCopy(), QStringList());
    QVERIFY(m_program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(shownWindow(QStringLiteral("Morphocalcule")).has_value(), 20000);
    // The report is titled with the program's name, while the main window exists but is not yet
    // mapped.
    QVERIFY(!X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name).value(0).mapped);

    // An end asked for under the report ends the program before its window shows.
    QVERIFY(m_program.endsOnSignal(SIGTERM));
    // The folder that blocked the file is still there after the end.
    QVERIFY(QFileInfo(settingsPath()).isDir());
}

void TestEndToEnd::altF4AnswersAndClosesUnderAWindowManager()
{
    QProcess windowManager;
    windowManager.start(QStringLiteral("openbox"), {"--sm-disable"});
    QVERIFY(windowManager.waitForStarted());
    // The program is started only once the manager has claimed the root window, so Alt+F4 reaches
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(windowManagerRuns(), 20000);
    // The guard stops openbox however the test ends, including an early return from a failed
    // QVERIFY.
    const auto stopWindowManager = qScopeGuard([&] {
        windowManager.terminate();
        windowManager.waitForFinished();
    });

    m_program.start(installedCopy(), QStringList());
    QVERIFY(m_program.waitForStarted());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    // Under the window manager, Alt+F4 becomes a close request, which raises the quit question.
    QVERIFY(XDoTool::pressKeys(main.id, QStringLiteral("alt+F4")));
    // Alt+F4 in the question closes it, which counts as consent.
    QVERIFY(XDoTool::pressKeys(waitForQuestion(), QStringLiteral("alt+F4")));
    QVERIFY(m_program.endsWithCodeZero());
    QVERIFY(
        settingsFile().startsWith(VersionOnly + "\n[Informations]\nstatus=1\n\n[Position]\nx="));
}

void TestEndToEnd::windowsOutliveAWindowManagerRestart_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("nothing open") << QString();
    QTest::newRow("the about box open") << QStringLiteral("A propos");
    QTest::newRow("the quit question open") << QStringLiteral("Confirmation");
}

// The window manager killed while the program runs, then started again: the windows stay
// shown and answer, and the settings are saved at the end as ever.
void TestEndToEnd::windowsOutliveAWindowManagerRestart()
{
    QFETCH(QString, window);
    WindowManager openbox(QStringLiteral("openbox"));
    // start() is compared with an empty string, so any text it returns fails the test and is
    // shown.
    QCOMPARE(openbox.start(), QString());
    m_program.start(installedCopy(), QStringList());
    QVERIFY(m_program.waitForStarted());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    if (window == u"A propos") {
        // The tool bar's "A propos", at (57, 3) and 54 pixels square.
        const QString id = QString::number(main.id);
        // The click lands at the centre of the button: 57 + 54 / 2 = 84 and 3 + 54 / 2 = 30, in
        // the window's own coordinates.
        QVERIFY(XDoTool::run(
            {"windowfocus", "--sync", id, "mousemove", "--window", id, "84", "30", "click", "1"}));
    } else if (window == u"Confirmation") {
        X11Probe::sendDeleteRequest(main.id);
    }
    const auto shown = [&] {
        // Exactly one mapped main window with the same caption, plus the row's dialog when there
        // is one.
        const QList<X11Probe::Window> mains = X11Probe::find("TPrincipale", main.caption);
        return mains.size() == 1 && mains.first().mapped &&
               (window.isEmpty() || shownWindow(window).has_value());
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 20000);

    openbox.kill();
    // With no window manager running, the windows must stay mapped.
    QTRY_VERIFY(shown());
    QCOMPARE(openbox.start(), QString());
    QTRY_VERIFY(shown());
    // The application window stays unmapped after the new manager has taken over.
    QVERIFY(!X11Probe::find("TApplication", main.caption).value(0).mapped);

    // The open window answers its keys: Enter closes the about box, Esc answers "&Non".
    if (!window.isEmpty()) {
        const QString key =
            window == u"A propos" ? QStringLiteral("Return") : QStringLiteral("Escape");
        QVERIFY(XDoTool::pressKeys(*shownWindow(window), key));
        QTRY_VERIFY(!shownWindow(window));
    }
    QCOMPARE(m_program.state(), QProcess::Running);
    X11Probe::sendDeleteRequest(main.id);
    QVERIFY(XDoTool::pressKeys(waitForQuestion(), QStringLiteral("Return")));
    QVERIFY(m_program.endsWithCodeZero());
    QVERIFY(
        settingsFile().startsWith(VersionOnly + "\n[Informations]\nstatus=1\n\n[Position]\nx="));
}

// What a task bar shows on a screen of twice the density: the icon at twice its size,
// each of its pixels a block of 2 x 2.
void TestEndToEnd::iconKeepsItsPixelsOnADenserScreen()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A scale factor of 2 doubles the device pixels of everything the program shows.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    m_program.setProcessEnvironment(environment);
    m_program.start(installedCopy(), QStringList());
    QVERIFY(m_program.waitForStarted());
    const X11Probe::Window main = waitForMainWindow();
    QVERIFY(main.id);
    // The main window's size in device pixels at this factor.
    QCOMPARE(main.geometry.size(), QSize(854, 464));

    const QImage art =
        QImage(QStringLiteral(MORPHO_ICON_FILE)).convertToFormat(QImage::Format_ARGB32);
    const QImage icon = X11Probe::icon(main.id);
    QCOMPARE(icon.size(), art.size() * 2);
    // Each icon pixel must equal the art pixel at half its coordinates. Icon pixels (0,0), (1,0),
    // (0,1) and (1,1) all come from art pixel (0,0), so nothing is smoothed.
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x)
            QCOMPARE(icon.pixel(x, y), art.pixel(x / 2, y / 2));
    }
}

void TestEndToEnd::withoutADisplayTheStartIsRefused_data()
{
    // An empty value here means DISPLAY is removed and not set again.
    QTest::addColumn<QString>("display"); // empty: DISPLAY unset
    QTest::addColumn<QString>("report");
    QTest::newRow("DISPLAY unset") << QString()
                                   << "Morphocalcule ne peut pas démarrer : aucun affichage X "
                                      "n'est indiqué, car la variable DISPLAY n'est pas définie.";
    // A fresh number is chosen each run, so its text is built into the expected report.
    const QString dead = deadDisplay();
    QTest::newRow("a display that does not answer")
        << dead
        << "Morphocalcule ne peut pas démarrer : l'affichage X « " + dead + " » ne répond pas.";
}

// One sentence on standard error and exit code 1, not Qt's abort.
void TestEndToEnd::withoutADisplayTheStartIsRefused()
{
    QFETCH(QString, display);
    QFETCH(QString, report);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    // Both variables are removed, so the program has only this row's DISPLAY, if any, to find a
    // display with.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    m_program.setProcessEnvironment(environment);
    m_program.start(installedCopy(), {});
    // The program must end by itself within 20 seconds, with a normal exit and code 1.
    QVERIFY(m_program.waitForFinished(20000));
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 1);
    // The whole standard error is exactly the report followed by one newline.
    QCOMPARE(QString::fromUtf8(m_program.readAllStandardError()), report + u'\n');
    // A refused start writes no settings file.
    QVERIFY(!QFile::exists(settingsPath()));
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
