#include "support/maprecorder.h"
#include "support/programfacts.h"
#include "support/programtest.h"
#include "support/x11probe.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QString Title = ProgramFacts::Name;
constexpr int Patience = 20000; // ms

// The shared objects that a running process has loaded.
QByteArray loadedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

// The built program started in a Wayland session (Weston with Xwayland, tests/with-weston),
// with Qt's Wayland plug-in installed: it must run as an X11 client of the session's X
// server, with its single-instance guard and hidden application window.
class TestWaylandSession : public ProgramTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void runsAsAnX11ClientOfTheSession_data();
    void runsAsAnX11ClientOfTheSession();

private:
    StartedProgram *start();

    QProcessEnvironment m_environment;
};

void TestWaylandSession::initTestCase()
{
    QVERIFY2(qgetenv("XDG_SESSION_TYPE") == "wayland" && !qgetenv("WAYLAND_DISPLAY").isEmpty(),
             "not in a Wayland session: run under tests/with-weston");
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms/libqwayland-generic.so");
    QVERIFY2(QFile::exists(plugin), "qt6-wayland is not installed (scripts/setup.sh installs it)");
}

StartedProgram *TestWaylandSession::start()
{
    StartedProgram *process = newProcess();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProcessEnvironment(m_environment);
    process->start(installedCopy(), {});
    return process;
}

void TestWaylandSession::runsAsAnX11ClientOfTheSession_data()
{
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty: not set
    QTest::newRow("no platform named") << QString();
    QTest::newRow("the Wayland platform named") << "wayland";
}

void TestWaylandSession::runsAsAnX11ClientOfTheSession()
{
    QFETCH(QString, platform);
    // The session's environment; the test's own X11 platform is not the program's.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

    const QProcess *first = start();
    QVERIFY(X11Probe::waitForMapped("TPrincipale", Title, Patience).id);
    const QList<X11Probe::Window> application = X11Probe::find("TApplication", Title);
    QCOMPARE(application.size(), 1);
    QVERIFY(!application.first().mapped);
    const QByteArray libraries = loadedLibraries(first->processId());
    QVERIFY(libraries.contains("/platforms/libqxcb.so"));
    QVERIFY(!libraries.contains("libqwayland"));

    MapRecorder maps;
    QVERIFY(start()->endsWithCodeZero());
    QCOMPARE(maps.mapped(), QList<quint32>());
    QCOMPARE(first->state(), QProcess::Running);
}

QTEST_MAIN(TestWaylandSession)
#include "tst_waylandsession.moc"
