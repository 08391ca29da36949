#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class QSocketNotifier;

// The program's client of the X session manager (XSMP, over libSM). A checkpoint is
// answered at once as done: the program keeps no session state. Before a shutdown or a
// logout that lets clients interact, it asks `mayEnd` and cancels the shutdown when the
// answer is no; a shutdown cancelled while the answer is awaited is reported by
// shutdownWithdrawn(), and that answer is then not given. The session's end itself is
// reported by sessionEnds().
//
// The toolkit has a client of its own but tells its users nothing of whether a save
// request comes with a shutdown, so it must not connect: takeManagerAddress() keeps the
// address from it.
class SessionClient : public QObject
{
    Q_OBJECT

public:
    using MayEnd = std::function<bool()>;

    // SESSION_MANAGER, taken out of the environment; call before the application object
    // is created.
    static QByteArray takeManagerAddress();

    // Not connected when the address is empty or the manager does not answer.
    SessionClient(const QByteArray &managerAddress, const MayEnd &mayEnd,
                  QObject *parent = nullptr);
    ~SessionClient() override;

signals:
    void sessionEnds();
    // The shutdown that `mayEnd` is being asked about is no more: its question may go.
    void shutdownWithdrawn();

private:
    struct Callbacks; // libSM's, in the source file
    friend struct Callbacks;

    enum class Saving { No, WaitingToInteract, Interacting };

    void setProperties();
    void processMessages();
    void saveYourself(bool shutdown, bool mayInteract);
    void askThenAnswer();
    void shutdownCancelled();
    void saveDone();
    void closeConnection();

    void *m_connection = nullptr; // libSM's SmcConn, kept out of this header
    QSocketNotifier *m_notifier = nullptr;
    MayEnd m_mayEnd;
    Saving m_saving = Saving::No;
};
