#include "platform/x11/x11windowmanager.h"
#include "support/maprecorder.h"
#include "support/programtest.h"
#include "support/x11probe.h"
#include "support/xdotool.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include <csignal>

namespace {

const QString Title = QStringLiteral("Morphocalcule");
constexpr int Patience = 20000; // ms, for a program to start or end

using HelperArguments = QList<QStringList>;

const QStringList RunningInstanceMark{"--class", "TApplication", "--caption", Title};

void addWindowManagerRows()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

} // namespace

// Starts of the built program with another instance, or foreign windows, already on the
// test's own X server; with no window manager and under openbox.
class TestSingleInstance : public ProgramTest
{
    Q_OBJECT

private slots:
    void init();
    void secondStartBringsTheRunningOneForward_data();
    void secondStartBringsTheRunningOneForward();
    void secondStartRestoresAMinimisedInstance();
    void modalBoxOfTheRunningInstanceComesForward_data();
    void modalBoxOfTheRunningInstanceComesForward();
    void foreignWindows_data();
    void foreignWindows();
    void simultaneousStartsLeaveExactlyOne_data();
    void simultaneousStartsLeaveExactlyOne();

private:
    struct Helper
    {
        QProcess *process = nullptr;
        quint32 window = 0;
        bool receivedMessage() const { return process->peek(4096).contains("client-message"); }
    };

    StartedProgram *startProcess(const QString &program, const QStringList &arguments);
    static bool runTool(const QStringList &arguments);
    bool startWindowManager();
    bool startWindowManagerIfAsked();
    Helper startHelper(const QStringList &arguments);
    quint32 startFirstInstance();
    bool startEndsWithCodeZero();
    QList<QProcess *> startStopped(int count);
    static quint32 mappedMainWindow();
    bool workInAnotherWindow();
    bool isActive(quint32 window) const;

    bool m_windowManager = false;
};

void TestSingleInstance::init()
{
    ProgramTest::init();
    m_windowManager = false;
}

StartedProgram *TestSingleInstance::startProcess(const QString &program,
                                                 const QStringList &arguments)
{
    StartedProgram *process = newProcess();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    process->waitForStarted();
    return process;
}

// Real input and window requests, as a user's.
bool TestSingleInstance::runTool(const QStringList &arguments)
{
    return XDoTool::run(arguments, Patience);
}

// Openbox announces itself on the root before it handles map requests; its start-up
// command runs once it does.
bool TestSingleInstance::startWindowManager()
{
    QProcess *openbox = startProcess(QStringLiteral("openbox"),
                                     {"--sm-disable", "--startup", "echo openbox-ready"});
    m_windowManager = true;
    return QTest::qWaitFor([openbox] { return openbox->peek(4096).contains("openbox-ready"); },
                           Patience) &&
           X11WindowManager::activates();
}

// As the test row's windowManager column asks.
bool TestSingleInstance::startWindowManagerIfAsked()
{
    QFETCH(bool, windowManager);
    return !windowManager || startWindowManager();
}

// A foreign window; its id is 0 when it could not be made.
TestSingleInstance::Helper TestSingleInstance::startHelper(const QStringList &arguments)
{
    Helper helper;
    helper.process = startProcess(QStringLiteral(X11_TEST_WINDOW), arguments);
    while (!helper.process->canReadLine() && helper.process->waitForReadyRead(Patience)) {
    }
    const QList<QByteArray> line = helper.process->readLine().trimmed().split(' ');
    if (line.size() == 2 && line.first() == "window")
        helper.window = line.last().toUInt();
    return helper;
}

// The one mapped main window on the server, or 0.
quint32 TestSingleInstance::mappedMainWindow()
{
    QList<X11Probe::Window> main = X11Probe::find("TPrincipale", Title);
    main.removeIf([](const X11Probe::Window &window) { return !window.mapped; });
    return main.size() == 1 ? main.first().id : 0;
}

// Returns the main window once it is mapped, 0 when it does not come.
quint32 TestSingleInstance::startFirstInstance()
{
    startProcess(installedCopy(), {});
    quint32 main = 0;
    return QTest::qWaitFor([&] { return (main = mappedMainWindow()) != 0; }, Patience) ? main : 0;
}

// Starts the program and waits for its end: a normal one with exit code 0.
bool TestSingleInstance::startEndsWithCodeZero()
{
    return startProcess(installedCopy(), {})->endsWithCodeZero();
}

// The user is busy in another program's window, which has the focus.
bool TestSingleInstance::workInAnotherWindow()
{
    const Helper other = startHelper({"--class", "Other", "--caption", "Autre", "--focus"});
    return other.window && QTest::qWaitFor([&] { return isActive(other.window); });
}

bool TestSingleInstance::isActive(quint32 window) const
{
    return X11Probe::inputFocus() == window &&
           (!m_windowManager || X11Probe::activeWindow() == window);
}

void TestSingleInstance::secondStartBringsTheRunningOneForward_data()
{
    addWindowManagerRows();
}

void TestSingleInstance::secondStartBringsTheRunningOneForward()
{
    QVERIFY(startWindowManagerIfAsked());
    const quint32 main = startFirstInstance();
    QVERIFY(main);
    QVERIFY(workInAnotherWindow());

    // Known bytes and times, set after the first instance is up: it may write the file.
    const QString settingsPath = ProgramTest::settingsPath();
    const QByteArray settings("[Morphocalcule]\r\nVersion=1.0\r\n[Informations]\r\nAfficher=0\r\n");
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(settingsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileAccessTime));
    }

    // The pointer away from where the running window comes up: resting on one of its
    // controls would rightly map a tooltip while a slow second start is still ending.
    QVERIFY(XDoTool::moveTo(QPoint(0, 0)));
    MapRecorder maps;
    QVERIFY(startEndsWithCodeZero());
    QCOMPARE(maps.mapped(), QList<quint32>());

    QTRY_VERIFY(isActive(main));

    // The times first: the test's own read below changes the access time.
    const QFileInfo info(settingsPath);
    QCOMPARE(info.lastModified(), longAgo);
    QCOMPARE(info.lastRead(), longAgo); // where the file system records reads
    QFile file(settingsPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), settings);
}

void TestSingleInstance::secondStartRestoresAMinimisedInstance()
{
    QVERIFY(startWindowManager());
    const quint32 main = startFirstInstance();
    QVERIFY(main);
    QVERIFY(runTool({"windowminimize", "--sync", QString::number(main)}));
    QTRY_COMPARE(mappedMainWindow(), quint32(0));

    QVERIFY(startEndsWithCodeZero());

    QTRY_COMPARE(mappedMainWindow(), main);
    QTRY_VERIFY(isActive(main));
}

void TestSingleInstance::modalBoxOfTheRunningInstanceComesForward_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<QString>("box");
    QTest::newRow("error box, no window manager") << false << "error";
    QTest::newRow("error box, openbox") << true << "error";
    QTest::newRow("about box, no window manager") << false << "about";
    QTest::newRow("about box, openbox") << true << "about";
}

// The running instance shows a modal box; that box, not the main window, is what a second
// start must bring forward.
void TestSingleInstance::modalBoxOfTheRunningInstanceComesForward()
{
    QFETCH(QString, box);
    QVERIFY(startWindowManagerIfAsked());
    const quint32 main = startFirstInstance();
    QVERIFY(main);
    const QString id = QString::number(main);
    QByteArray boxClass;
    QString boxCaption;
    if (box == u"error") {
        // A height too large for the weight: the overflow is reported in a message box.
        const QString hugeHeight = QStringLiteral("1") + QString(39, u'0');
        QVERIFY(runTool({"windowfocus", "--sync", id, "mousemove", "--window", id, "60", "120",
                         "click", "1", "key", "ctrl+a", "type", hugeHeight}));
        MapRecorder maps;
        QVERIFY(runTool({"mousemove", "--window", id, "300", "30", "click", "3"}));
        QTRY_VERIFY(!maps.mapped().isEmpty()); // the popup menu
        QVERIFY(runTool({"key", "c"}));
        // Qt gives the windows it makes the program's name as class.
        boxClass = "morphocalcule";
        boxCaption = Title;
    } else {
        // The tool bar's "A propos", at (57, 3) and 54 pixels square.
        QVERIFY(runTool(
            {"windowfocus", "--sync", id, "mousemove", "--window", id, "84", "30", "click", "1"}));
        boxClass = "TAboutBox";
        boxCaption = QStringLiteral("A propos");
    }
    QList<X11Probe::Window> shown;
    QTRY_VERIFY(
        (shown = X11Probe::find(boxClass, boxCaption), shown.size() == 1 && shown.first().mapped));
    QVERIFY(workInAnotherWindow());

    QVERIFY(startEndsWithCodeZero());
    QTRY_VERIFY(isActive(shown.first().id));
}

void TestSingleInstance::foreignWindows_data()
{
    QTest::addColumn<HelperArguments>("windows");
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<int>("broughtForward"); // which window receives the request

    const QStringList mapped = RunningInstanceMark + QStringList{"--mapped"};
    QTest::newRow("the mark on an unmapped window")
        << HelperArguments{RunningInstanceMark} << false << true << 0;
    QTest::newRow("the mark on a mapped window") << HelperArguments{mapped} << false << true << 0;
    QTest::newRow("the mark on a window framed by a window manager")
        << HelperArguments{mapped} << true << true << 0;

    QTest::newRow("the title on another class")
        << HelperArguments{{"--class", "TPrincipale", "--caption", Title}} << false << false << -1;
    QTest::newRow("the title in another case")
        << HelperArguments{{"--class", "TApplication", "--caption", "morphocalcule"}} << false
        << false << -1;
    QTest::newRow("the class in another case")
        << HelperArguments{{"--class", "tapplication", "--caption", Title}} << false << false << -1;

    const HelperArguments unusable{{"--caption", Title},
                                   {"--class", "", "--caption", Title},
                                   {"--unreadable-class", "--caption", Title},
                                   {"--class", "TApplication"},
                                   {"--class", "TApplication", "--caption", ""},
                                   {"--class", "TApplication", "--unreadable-caption"}};
    QTest::newRow("missing, empty or unreadable class or caption")
        << unusable << false << false << -1;
    QTest::newRow("the mark among windows with unusable marks")
        << unusable.mid(0, 3) + HelperArguments{RunningInstanceMark} + unusable.mid(3) << false
        << true << 3;

    // Unmapped windows are enumerated from the bottom of the stacking order up.
    QTest::newRow("two marks, the later one on top")
        << HelperArguments{RunningInstanceMark, RunningInstanceMark} << false << true << 1;
    QTest::newRow("two marks, the later one at the bottom")
        << HelperArguments{RunningInstanceMark, RunningInstanceMark + QStringList{"--lower"}}
        << false << true << 0;
}

void TestSingleInstance::foreignWindows()
{
    QFETCH(HelperArguments, windows);
    QFETCH(bool, stops);
    QFETCH(int, broughtForward);
    QVERIFY(startWindowManagerIfAsked());
    QList<Helper> helpers;
    for (const QStringList &arguments : windows) {
        helpers.append(startHelper(arguments));
        QVERIFY(helpers.last().window);
    }

    MapRecorder maps;
    if (stops) {
        QVERIFY(startEndsWithCodeZero());
        QCOMPARE(maps.mapped(), QList<quint32>());
        QTRY_VERIFY(helpers[broughtForward].receivedMessage());
    } else {
        StartedProgram *program = startProcess(installedCopy(), {});
        QTRY_VERIFY_WITH_TIMEOUT(mappedMainWindow(), Patience);
        program->terminate(); // SIGTERM ends it at once, without the quit question
        QVERIFY(program->endsWithCodeZero());
    }
    for (int i = 0; i < helpers.size(); ++i) {
        if (i != broughtForward)
            QVERIFY2(!helpers[i].receivedMessage(), qPrintable(QString::number(i)));
    }
}

// Copies of the program, each stopped by its shell before it becomes the program, so
// that they can be released at one moment.
QList<QProcess *> TestSingleInstance::startStopped(int count)
{
    QList<QProcess *> starts;
    for (int i = 0; i < count; ++i)
        starts.append(startProcess(QStringLiteral("sh"),
                                   {"-c", "kill -STOP $$; exec \"$0\"", installedCopy()}));
    const auto stopped = [](const QProcess *process) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(process->processId()));
        return status.open(QIODevice::ReadOnly) && status.readAll().contains(") T ");
    };
    for (const QProcess *process : starts) {
        if (!QTest::qWaitFor([&] { return stopped(process); }, Patience))
            return {};
    }
    return starts;
}

void TestSingleInstance::simultaneousStartsLeaveExactlyOne_data()
{
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("rounds");
    QTest::newRow("two at once") << 2 << 20;
    QTest::newRow("three at once") << 3 << 8;
}

// Copies that look for each other at the same moment: whichever the timing, one of them
// runs on and every other one ends with exit code 0.
void TestSingleInstance::simultaneousStartsLeaveExactlyOne()
{
    QFETCH(int, starts);
    QFETCH(int, rounds);
    for (int round = 0; round < rounds; ++round) {
        const QString where = QStringLiteral("round %1").arg(round);
        const QList<QProcess *> copies = startStopped(starts);
        QVERIFY2(copies.size() == starts, qPrintable(where));
        for (const QProcess *copy : copies)
            ::kill(pid_t(copy->processId()), SIGCONT);

        const auto running = [&] {
            return std::count_if(copies.begin(), copies.end(), [](const QProcess *copy) {
                return copy->state() != QProcess::NotRunning;
            });
        };
        const bool settled = QTest::qWaitFor(
            [&] { return running() == 0 || (running() == 1 && mappedMainWindow()); }, Patience);
        QVERIFY2(settled && running() == 1,
                 qPrintable(where + QStringLiteral(": %1 running").arg(running())));
        for (QProcess *copy : copies) {
            if (copy->state() == QProcess::NotRunning) {
                QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
                QCOMPARE(copy->exitCode(), 0);
            } else {
                copy->terminate();
                QVERIFY(copy->waitForFinished(Patience));
            }
        }
        QTRY_VERIFY(X11Probe::find("TApplication", Title).isEmpty());
    }
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
