#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A desktop session: xsm, the X session manager of Debian's x11-session-utils, on the
// test's X server with a home folder of its own, driven through its own buttons as a
// user does. Its session is named when it first saves.
class XsmSession
{
public:
    static constexpr int Patience = 60000;
    static constexpr char Name[] = "Essai";

    XsmSession() = default;
    ~XsmSession();
    XsmSession(const XsmSession &) = delete;
    XsmSession &operator=(const XsmSession &) = delete;

    // Empty once xsm runs and its address is known; else what went wrong, a missing tool
    // included (the setup script installs them).
    QString start();
    // The environment that makes a program a client of this session.
    QProcessEnvironment clientEnvironment() const;

    // Each returns once its dialog is confirmed; the save goes on from there.
    // "Checkpoint": every client saves, interacting if it wants; the session goes on.
    bool checkpoint();
    // "Shutdown", "With Checkpoint": as a checkpoint, then the session ends unless a
    // client cancelled the shutdown.
    bool shutdown();
    // The session file that xsm writes once every client has saved; empty before.
    QByteArray savedSession() const;
    bool isRunning() const { return m_xsm.state() != QProcess::NotRunning; }
    // Ended on its own within patience.
    bool ends();
    // The session manager dies, without a word to its clients.
    void kill();

private:
    static bool saving();
    bool clickMainButton(bool shutdown);
    bool confirm(const QString &popupCaption);

    QTemporaryDir m_home;
    QProcess m_xsm;
    QByteArray m_address;
    quint32 m_window = 0;
};
