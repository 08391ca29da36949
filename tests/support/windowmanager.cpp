#include "support/windowmanager.h"

#include "platform/x11/x11windowmanager.h"
#include "support/missingtool.h"

#include <QFile>
#include <QTest>

#include <csignal>

namespace {

constexpr int Patience = 20000; // ms

// The processes that a process started, read from /proc.
QList<pid_t> childrenOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<pid_t> children;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &id : file.readAll().split(' ')) {
            if (!id.trimmed().isEmpty())
                children.append(pid_t(id.trimmed().toLong()));
        }
    }
    return children;
}

} // namespace

QString WindowManager::start()
{
    QStringList command = QStringList{m_name, QStringLiteral("--sm-disable")} + m_arguments;
    // Metacity wants a session bus; the bus ends when metacity does.
    if (m_name == u"metacity")
        command = QStringList{QStringLiteral("dbus-run-session"), QStringLiteral("--")} + command;
    if (const QString missing = missingTool({command.first(), m_name}); !missing.isEmpty())
        return missing;
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(command.first(), command.mid(1));
    if (!m_process.waitForStarted())
        return m_name + QStringLiteral(" did not start");
    if (!QTest::qWaitFor([] { return X11WindowManager::activates(); }, Patience))
        return m_name + QStringLiteral(" did not announce itself on the root window");
    return {};
}

void WindowManager::kill()
{
    for (const pid_t child : childrenOf(m_process.processId()))
        ::kill(child, SIGKILL);
    m_process.kill();
    m_process.waitForFinished();
}

// The window manager itself is asked to end, so that a bus started for it ends too.
WindowManager::~WindowManager()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_name == u"metacity") {
        for (const pid_t child : childrenOf(m_process.processId()))
            ::kill(child, SIGTERM);
    } else {
        m_process.terminate();
    }
    if (!m_process.waitForFinished(Patience)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}
