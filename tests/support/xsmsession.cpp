/*
 * Runs xsm in a temporary home folder and drives it as a user would, through xdotool clicks and
 * keys on windows that X11Probe locates. start() must come first: it writes a start-up file whose
 * one command records the session manager's address, then waits for that address and for xsm's
 * main window. checkpoint() and shutdown() press a main button, then name the session and confirm
 * in the dialog that pops up, while saving() reports whether such a dialog is still shown.
 */
#include "support/xsmsession.h"

#include "support/missingtool.h"
#include "support/x11probe.h"
#include "support/xdotool.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

namespace {

const QString MainCaption = QStringLiteral("xsm: Default");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 shownWindow(const QString &caption)
{
    // The first match, or 0 when no window of that caption is shown.
    return XDoTool::shownWindows(caption).value(0);
}

bool clickAt(QPoint point)
{
    return XDoTool::moveTo(point) && XDoTool::click();
}

// xsm's buttons are windows of their own: the one lowest in its window, and of those the
// leftmost or the rightmost.
QRect bottomButton(quint32 window, bool rightmost)
{
    QList<X11Probe::Window> buttons = X11Probe::innermostWindows(window);
    if (buttons.isEmpty())
        return {};
    std::sort(buttons.begin(), buttons.end(), [](const auto &a, const auto &b) {
        // Sorting by top, then left, puts the lowest row last with each row ordered left to right.
        // Example: buttons at (10, 200), (90, 200) and (10, 20) leave the two with top 200, and
        // rightmost picks the one at x 90.
        return std::pair(a.geometry.top(), a.geometry.left()) <
               std::pair(b.geometry.top(), b.geometry.left());
    });
    const int bottom = buttons.last().geometry.top();
    buttons.removeIf([bottom](const auto &button) { return button.geometry.top() != bottom; });
    return rightmost ? buttons.last().geometry : buttons.first().geometry;
}

} // namespace

XsmSession::~XsmSession()
{
    kill();
}

void XsmSession::kill()
{
    if (isRunning()) {
        m_xsm.kill();
        // Waiting after the kill reaps the process, so isRunning() is false on return; nothing
        // happens when xsm is not running.
        m_xsm.waitForFinished();
    }
}

QString XsmSession::start()
{
    if (const QString missing = missingTool({"xsm", "iceauth"}); !missing.isEmpty())
        return missing;
    if (!m_home.isValid())
        return QStringLiteral("no home folder for xsm");
    // Its start-up file replaces the system's (a window manager, a terminal): the one
    // client it starts tells where the session manager listens.
    const QString addressFile = m_home.filePath(QStringLiteral("address"));
    // Lands in the temporary home, which xsm reads because HOME is set to that folder below.
    QFile startup(m_home.filePath(QStringLiteral(".xsmstartup")));
    if (!startup.open(QIODevice::WriteOnly) ||
        startup.write("sh -c 'echo \"$SESSION_MANAGER\" > " + QFile::encodeName(addressFile) +
                      "'\n") < 0)
        return QStringLiteral("xsm's start-up file cannot be written");
    startup.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // Neither is inherited from the tests' own environment, so xsm sets up its own under the new
    // HOME.
    environment.remove(QStringLiteral("ICEAUTHORITY"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    m_xsm.setProcessEnvironment(environment);
    m_xsm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Only standard output is discarded; errors still reach the test's output.
    m_xsm.setStandardOutputFile(QProcess::nullDevice());
    m_xsm.start(QStringLiteral("xsm"), QStringList());
    if (!m_xsm.waitForStarted())
        return QStringLiteral("xsm did not start");
    const bool ready = QTest::qWaitFor(
        [&] {
            m_address = fileBytes(addressFile).trimmed();
            m_window = shownWindow(MainCaption);
            // Both are needed: the address for clients, the window for clicking buttons.
            return !m_address.isEmpty() && m_window;
        },
        Patience);
    return ready ? QString() : QStringLiteral("xsm did not show its window and address");
}

QProcessEnvironment XsmSession::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLocal8Bit(m_address));
    // The authority file in the same temporary home, where xsm keeps its ICE keys when HOME points
    // there and ICEAUTHORITY is unset.
    environment.insert(QStringLiteral("ICEAUTHORITY"),
                       m_home.filePath(QStringLiteral(".ICEauthority")));
    return environment;
}

bool XsmSession::checkpoint()
{
    return clickMainButton(false) && confirm(QStringLiteral("Checkpoint"));
}

bool XsmSession::shutdown()
{
    return clickMainButton(true) && confirm(QStringLiteral("Shutdown"));
}

// Its dialog stays, greyed, until every client has saved.
bool XsmSession::saving()
{
    return shownWindow(QStringLiteral("Checkpoint")) || shownWindow(QStringLiteral("Shutdown"));
}

QByteArray XsmSession::savedSession() const
{
    // The session file is .XSM- followed by the session's name, here .XSM-Essai, in the temporary
    // home.
    return fileBytes(m_home.filePath(QStringLiteral(".XSM-") + QLatin1String(Name)));
}

bool XsmSession::ends()
{
    // True only if xsm exits within Patience.
    return m_xsm.waitForFinished(Patience);
}

// "Checkpoint" at the bottom left; "Shutdown" at the bottom right, a menu whose first
// entry is "With Checkpoint".
bool XsmSession::clickMainButton(bool shutdown)
{
    // A save in progress greys the buttons, so this waits up to Patience for its dialog to go.
    if (!QTest::qWaitFor([] { return !saving(); }, Patience))
        return false;
    const QRect button = bottomButton(m_window, shutdown);
    if (button.isEmpty() || !XDoTool::moveTo(button.center()))
        return false;
    if (!shutdown)
        return XDoTool::click();
    // Windows mapped before the press are noted, so the menu shows up as a newly mapped top-level
    // window.
    QList<quint32> shownBefore;
    for (const X11Probe::Window &window : X11Probe::topLevelWindows()) {
        if (window.mapped)
            shownBefore.append(window.id);
    }
    // Held down, the button keeps its menu open until the release, which picks the entry under the
    // pointer.
    if (!XDoTool::press())
        return false;
    // The menu drops from the button.
    QRect menu;
    // Looks 8 pixels below the button's bottom edge, with qWaitFor's default timeout rather than
    // Patience. A quarter of the menu's height is the middle of its first entry: for a menu at top
    // 300 and 40 high, the pointer goes to y 310.
    const bool shown = QTest::qWaitFor([&] {
        for (const X11Probe::Window &window : X11Probe::topLevelWindows()) {
            if (window.mapped && !shownBefore.contains(window.id) &&
                window.geometry.contains(button.center().x(), button.bottom() + 8))
                menu = window.geometry;
        }
        return !menu.isEmpty();
    });
    // Two entries of one height.
    return shown && XDoTool::moveTo({button.center().x(), menu.top() + menu.height() / 4}) &&
           XDoTool::release();
}

// Names the session in the dialog, which xsm asks for before its first save, and confirms
// with the button at its bottom left.
bool XsmSession::confirm(const QString &popupCaption)
{
    quint32 popup = 0;
    // Stored on each poll, so the id that ends the wait is the one used.
    if (!QTest::qWaitFor([&] { return (popup = shownWindow(popupCaption)) != 0; }, Patience))
        return false;
    const QString id = QString::number(popup);
    // ctrl+a then ctrl+k go to the start of the field and delete to its end, clearing any earlier
    // name before Name is typed.
    return XDoTool::run({"windowfocus", "--sync", id, "key", "ctrl+a", "ctrl+k", "type", Name}) &&
           clickAt(bottomButton(popup, false).center());
}
