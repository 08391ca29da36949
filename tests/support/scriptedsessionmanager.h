#pragma once

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

// A session manager of the test's own, over libSM, for what xsm cannot be made to do:
// it sends its clients exactly the messages the test asks for, at the moment it asks,
// such as a shutdown cancelled while a client is interacting. Interaction is granted as
// soon as it is requested. What the clients send is logged, one line a message:
// "registered", "interact request", "interact done" or "interact done, cancel",
// "save done" or "save failed", "closed".
class ScriptedSessionManager : public QObject
{
    Q_OBJECT

public:
    ScriptedSessionManager();
    ~ScriptedSessionManager() override;

    // Empty once it listens; else what went wrong.
    QString start();
    // The environment that makes a program a client of this manager, and of no other.
    QProcessEnvironment clientEnvironment() const;

    // Sent to every client connected.
    void shutdown(); // a save before a shutdown, any interaction allowed
    void cancelShutdown();
    void die();

    QStringList log() const { return m_log; }

private:
    struct Callbacks; // libSM's, in the source file
    friend struct Callbacks;

    void accept(void *listener);
    void watch(void *iceConnection);

    QTemporaryDir m_home;
    QByteArray m_address;
    void *m_listeners = nullptr; // IceListenObj *
    int m_listenerCount = 0;
    QList<void *> m_clients; // SmsConn
    QStringList m_log;
};
