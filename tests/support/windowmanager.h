#pragma once

#include <QProcess>
#include <QString>

// A window manager from Debian, started on the test's X server: openbox, or metacity
// under a D-Bus session bus of its own; arguments of its own follow its name.
class WindowManager
{
public:
    explicit WindowManager(const QString &name, const QStringList &arguments = {})
        : m_name(name), m_arguments(arguments)
    {
    }
    ~WindowManager();
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    // Empty once the window manager runs and manages windows; else what went wrong, a
    // missing tool included (the setup script installs them).
    QString start();
    // Ends it as a crash would, at once: the X server hands its windows back to the
    // root. start() brings it back.
    void kill();

private:
    QString m_name;
    QStringList m_arguments;
    QProcess m_process;
};
