#include "support/expendabledisplay.h"
#include "support/filebytes.h"
#include "support/programtest.h"
#include "support/xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

namespace {

const QByteArray Settings("[Morphocalcule]\nversion=1.1\n\n[Informations]\nstatus=0\n\n"
                          "[Position]\nx=3\ny=4\n");

bool waitUntil(const std::function<bool()> &reached, int timeoutMs = StartedProgram::Patience)
{
    QElapsedTimer timer;
    timer.start();
    while (!reached()) {
        if (timer.hasExpired(timeoutMs))
            return false;
        QTest::qWait(1);
    }
    return true;
}

// What the program had shown when its X server went away. Unsure: its main window mapped
// but not drawn yet, so the program may or may not have seen it shown.
enum class Shown { Nothing, Unsure, MainWindow };

// Every thread of the process stopped, so that it can change nothing more.
bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = FileBytes::read(tasks.filePath(task + QStringLiteral("/stat")));
        const qsizetype end = stat.lastIndexOf(')');
        if (end < 0 || end + 2 >= stat.size() || QByteArray("Tt").indexOf(stat.at(end + 2)) < 0)
            return false;
    }
    return true;
}

} // namespace

// The built program losing its X server: killed at chosen moments of a start and of a
// run, or stopped before the start. A start ends with its one French sentence and exit
// code 1, a run as a session that ends (a French line, exit code 0); never a crash nor
// the toolkit's English, and the settings file stays as it was.
class TestLostDisplay : public ProgramTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lostWhileStartingRefusesTheStart_data();
    void lostWhileStartingRefusesTheStart();
    void lostWhileRunningEndsTheSession_data();
    void lostWhileRunningEndsTheSession();
    void stoppedServerRefusesTheStartAfterAWait();
    void lostAtRandomMoments();

private:
    bool startServer();
    bool startProgram();
    bool mainWindowShown();
    // Opens "about box" or "quit question" as a user does and waits until it is drawn.
    bool open(const QString &window);
    // The server killed while the program cannot move, so that what it had shown is
    // known for sure.
    Shown killServer();
    // The end that fits what was shown; false with a report when the end was another.
    bool endedInOrder(Shown shown, QString &report);

    std::unique_ptr<ExpendableDisplay> m_display;
    // Started anew for each case, on that case's server.
    StartedProgram *m_started = nullptr;
    qint64 m_startMs = 0; // a whole start on this machine, up to the main window drawn
};

void TestLostDisplay::initTestCase()
{
    init();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(startProgram());
    QVERIFY(waitUntil([this] { return mainWindowShown(); }));
    m_startMs = timer.elapsed();
    qInfo("a start takes %lld ms here", m_startMs);
    cleanup();
}

void TestLostDisplay::init()
{
    ProgramTest::init();
    QVERIFY(FileBytes::write(settingsPath(), Settings));
    QVERIFY(startServer());
}

void TestLostDisplay::cleanup()
{
    ProgramTest::cleanup();
    m_started = nullptr;
    m_display.reset();
}

bool TestLostDisplay::startServer()
{
    m_display = std::make_unique<ExpendableDisplay>();
    const QString failure = m_display->start();
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    // For xdotool: this test's own Qt never opens a display.
    qputenv("DISPLAY", m_display->name().toLatin1());
    return failure.isEmpty();
}

bool TestLostDisplay::startProgram()
{
    m_started = newProcess();
    m_started->setProcessEnvironment(m_display->environment());
    m_started->start(installedCopy(), {});
    return m_started->waitForStarted();
}

bool TestLostDisplay::mainWindowShown()
{
    const ExpendableDisplay::Window main = m_display->find("TPrincipale");
    return main.mapped && m_display->painted(main.id);
}

bool TestLostDisplay::open(const QString &window)
{
    const quint32 main = m_display->find("TPrincipale").id;
    ExpendableDisplay::Window opened;
    const auto drawn = [&](const QByteArray &className, const QString &caption) {
        return waitUntil([&] {
            opened = m_display->find(className, caption);
            return opened.mapped && m_display->painted(opened.id);
        });
    };
    if (window == u"about box") {
        // The tool bar's "A propos", at (57, 3) and 54 pixels square.
        const QString id = QString::number(main);
        return XDoTool::run({"windowfocus", "--sync", id, "mousemove", "--window", id, "84", "30",
                             "click", "1"}) &&
               drawn("TAboutBox", QStringLiteral("A propos"));
    }
    m_display->sendDeleteRequest(main);
    // Qt names the windows it makes after the program.
    return drawn("morphocalcule", QStringLiteral("Confirmation"));
}

Shown TestLostDisplay::killServer()
{
    const qint64 pid = m_started->processId();
    if (pid <= 0) // never a signal to the whole process group
        return Shown::Unsure;
    Shown shown = Shown::Unsure;
    // A server that the stopped program holds (its instance check grabs it) would leave
    // the test's questions unanswered: the program goes on a moment and is stopped again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        ::kill(pid_t(pid), SIGSTOP);
        if (waitUntil([pid] { return allThreadsStopped(pid); }) && m_display->answers(100)) {
            const ExpendableDisplay::Window main = m_display->find("TPrincipale");
            shown = !main.mapped                  ? Shown::Nothing
                    : m_display->painted(main.id) ? Shown::MainWindow
                                                  : Shown::Unsure;
            break;
        }
        ::kill(pid_t(pid), SIGCONT);
        QTest::qSleep(1);
    }
    m_display->kill();
    ::kill(pid_t(pid), SIGCONT);
    return shown;
}

bool TestLostDisplay::endedInOrder(Shown shown, QString &report)
{
    const QString display = m_display->name();
    const QString refused =
        "Morphocalcule ne peut pas démarrer : l'affichage X « " + display + " » ne répond pas.\n";
    const QString ended =
        "Morphocalcule s'arrête : l'affichage X « " + display + " » a été fermé.\n";
    if (!m_started->waitForFinished(StartedProgram::Patience)) {
        report = QStringLiteral("still running");
        return false;
    }
    const QString error = QString::fromLocal8Bit(m_started->readAllStandardError());
    const QByteArray settings = settingsFile();
    report = QStringLiteral("exit status %1, code %2, standard error \"%3\", settings \"%4\"")
                 .arg(int(m_started->exitStatus()))
                 .arg(m_started->exitCode())
                 .arg(error, QString::fromLatin1(settings));
    if (m_started->exitStatus() != QProcess::NormalExit || settings != Settings)
        return false;
    const bool startRefused = m_started->exitCode() == 1 && error == refused;
    const bool sessionEnded = m_started->exitCode() == 0 && error == ended;
    switch (shown) {
    case Shown::Nothing:
        return startRefused;
    case Shown::MainWindow:
        return sessionEnded;
    case Shown::Unsure:
        break;
    }
    return startRefused || sessionEnded;
}

void TestLostDisplay::lostWhileStartingRefusesTheStart_data()
{
    QTest::addColumn<int>("connections");   // the program's connections to wait for
    QTest::addColumn<QByteArray>("window"); // a window to wait for
    QTest::addColumn<double>("share");      // else: this share of a whole start
    QTest::newRow("killed before the start") << -1 << QByteArray() << 0.0;
    QTest::newRow("the display check connected") << 1 << QByteArray() << 0.0;
    QTest::newRow("the toolkit connected too") << 2 << QByteArray() << 0.0;
    QTest::newRow("the application window made") << 0 << QByteArray("TApplication") << 0.0;
    QTest::newRow("the main window made, not shown") << 0 << QByteArray("TPrincipale") << 0.0;
    for (const double share : {0.05, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9}) {
        QTest::addRow("after %d%% of a start", int(share * 100)) << 0 << QByteArray() << share;
    }
}

void TestLostDisplay::lostWhileStartingRefusesTheStart()
{
    QFETCH(int, connections);
    QFETCH(QByteArray, window);
    QFETCH(double, share);
    if (connections < 0)
        m_display->kill();
    QVERIFY(startProgram());
    const qint64 pid = m_started->processId();
    if (connections > 0)
        QVERIFY(waitUntil([&] { return m_display->connectionsFrom(pid) >= connections; }));
    if (!window.isEmpty())
        QVERIFY(waitUntil([&] { return m_display->find(window).id != 0; }));
    QTest::qSleep(int(share * double(m_startMs)));

    const Shown shown = connections < 0 ? Shown::Nothing : killServer();
    if (connections != 0 || !window.isEmpty())
        QCOMPARE(shown, Shown::Nothing);
    QString report;
    QVERIFY2(endedInOrder(shown, report), qPrintable(report));
}

void TestLostDisplay::lostWhileRunningEndsTheSession_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("nothing open") << QString();
    QTest::newRow("the about box open") << QStringLiteral("about box");
    QTest::newRow("the quit question open") << QStringLiteral("quit question");
}

void TestLostDisplay::lostWhileRunningEndsTheSession()
{
    QFETCH(QString, window);
    QVERIFY(startProgram());
    QVERIFY(waitUntil([this] { return mainWindowShown(); }));
    if (!window.isEmpty())
        QVERIFY(open(window));

    QCOMPARE(killServer(), Shown::MainWindow);
    QString report;
    QVERIFY2(endedInOrder(Shown::MainWindow, report), qPrintable(report));
}

// A server that takes the connection and never answers: the start is refused after a
// bounded wait, not left hanging.
void TestLostDisplay::stoppedServerRefusesTheStartAfterAWait()
{
    m_display->stop();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(startProgram());
    QString report;
    QVERIFY2(endedInOrder(Shown::Nothing, report), qPrintable(report));
    QVERIFY(timer.elapsed() >= 5000);
}

// Moments nobody chose: of a start, or of a run with or without a window open. The seed
// is printed; MORPHO_DISPLAY_SEED replays it, MORPHO_DISPLAY_ROUNDS runs longer.
void TestLostDisplay::lostAtRandomMoments()
{
    const quint32 seed = qEnvironmentVariableIsSet("MORPHO_DISPLAY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("MORPHO_DISPLAY_SEED"))
                             : QRandomGenerator::global()->generate();
    const int rounds = qEnvironmentVariableIsSet("MORPHO_DISPLAY_ROUNDS")
                           ? qEnvironmentVariableIntValue("MORPHO_DISPLAY_ROUNDS")
                           : 12;
    qInfo("seed %u (MORPHO_DISPLAY_SEED=%u replays it)", seed, seed);
    QRandomGenerator random(seed);
    const QStringList windows{QString(), QStringLiteral("about box"),
                              QStringLiteral("quit question")};

    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            cleanup();
            init();
        }
        const bool running = random.bounded(3) == 0;
        const QString window = windows.at(random.bounded(int(windows.size())));
        const int delayMs = random.bounded(int(m_startMs * (running ? 0.5 : 1.2)) + 1);
        const QString moment = running ? QStringLiteral("%1 ms after the main window showed, %2")
                                             .arg(delayMs)
                                             .arg(window.isEmpty() ? "nothing open" : window)
                                       : QStringLiteral("%1 ms into the start").arg(delayMs);
        QVERIFY(startProgram());
        if (running) {
            QVERIFY2(waitUntil([this] { return mainWindowShown(); }), qPrintable(moment));
            if (!window.isEmpty())
                QVERIFY2(open(window), qPrintable(moment));
        }
        QTest::qSleep(delayMs);
        const Shown shown = killServer();
        QString report;
        QVERIFY2(endedInOrder(shown, report),
                 qPrintable(QStringLiteral("round %1, %2: %3").arg(round).arg(moment, report)));
    }
}

QTEST_GUILESS_MAIN(TestLostDisplay)
#include "tst_lostdisplay.moc"
