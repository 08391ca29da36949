/*
 * Runs a session manager inside the test process on libSM and libICE, driven by Qt's event loop
 * rather than a blocking ICE loop. start() registers Callbacks::newClient with this as its data
 * and opens listening sockets, each watched by a QSocketNotifier. A readable listener leads to
 * accept() and watch(), whose notifier feeds each connection's messages to IceProcessMessages and
 * so to the static callbacks. Those callbacks keep m_clients in step with the connected clients
 * and append to m_log. shutdown(), cancelShutdown() and die() broadcast to whoever is in m_clients
 * at the time.
 */
#include "support/scriptedsessionmanager.h"

#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdlib>

namespace {

SmsConn sms(void *client)
{
    return static_cast<SmsConn>(client);
}

// Any local program may connect: the test starts its clients itself.
Bool anyHost(char *)
{
    return True;
}

// libICE's own handler ends the process when a client goes away.
void ignoreIoError(IceConn) {}

} // namespace

// These are static members because libSM takes plain function pointers; each one gets the manager
// back from its data pointer, which is the this passed to SmsInitialize.
struct ScriptedSessionManager::Callbacks
{
    static ScriptedSessionManager *manager(SmPointer data)
    {
        return static_cast<ScriptedSessionManager *>(data);
    }

    // Called for each new client: it subscribes to every client message with the same data
    // pointer, then records the client so that broadcasts reach it. Returning 1 accepts the
    // client.
    static Status newClient(SmsConn client, SmPointer data, unsigned long *mask,
                            SmsCallbacks *callbacks, char **)
    {
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
                SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask |
                SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        callbacks->register_client = {&registerClient, data};
        callbacks->interact_request = {&interactRequest, data};
        callbacks->interact_done = {&interactDone, data};
        callbacks->save_yourself_request = {&saveYourselfRequest, data};
        callbacks->save_yourself_phase2_request = {&saveYourselfPhase2Request, data};
        callbacks->save_yourself_done = {&saveYourselfDone, data};
        callbacks->close_connection = {&closeConnection, data};
        callbacks->set_properties = {&setProperties, data};
        callbacks->delete_properties = {&deleteProperties, data};
        callbacks->get_properties = {&getProperties, data};
        manager(data)->m_clients.append(client);
        return 1;
    }
    static Status registerClient(SmsConn client, SmPointer data, char *previousId)
    {
        // Any previous id is freed and ignored, so every registration gets a freshly generated id.
        std::free(previousId);
        char *id = SmsGenerateClientID(client);
        // Registration fails when no id could be generated or the reply fails; the log line is
        // written either way.
        const Status registered = id && SmsRegisterClientReply(client, id);
        std::free(id);
        manager(data)->m_log.append(QStringLiteral("registered"));
        return registered;
    }
    static void interactRequest(SmsConn client, SmPointer data, int)
    {
        manager(data)->m_log.append(QStringLiteral("interact request"));
        // Interaction is granted at once, without any step from the test.
        SmsInteract(client);
    }
    static void interactDone(SmsConn, SmPointer data, Bool cancelShutdown)
    {
        manager(data)->m_log.append(cancelShutdown ? QStringLiteral("interact done, cancel")
                                                   : QStringLiteral("interact done"));
    }
    static void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
    static void saveYourselfPhase2Request(SmsConn client, SmPointer)
    {
        // Phase 2 is granted immediately, so the client can finish its save.
        SmsSaveYourselfPhase2(client);
    }
    static void saveYourselfDone(SmsConn, SmPointer data, Bool success)
    {
        manager(data)->m_log.append(success ? QStringLiteral("save done")
                                            : QStringLiteral("save failed"));
    }
    static void closeConnection(SmsConn client, SmPointer data, int count, char **reasons)
    {
        // The client leaves m_clients before SmsCleanUp, so no later broadcast reaches the
        // released connection.
        SmFreeReasons(count, reasons);
        manager(data)->m_log.append(QStringLiteral("closed"));
        manager(data)->m_clients.removeAll(client);
        SmsCleanUp(client);
    }
    // Properties are freed without being stored, so getProperties always answers with none.
    static void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
    {
        for (int i = 0; i < count; ++i)
            SmFreeProperty(properties[i]);
        std::free(properties);
    }
    static void deleteProperties(SmsConn, SmPointer, int count, char **names)
    {
        for (int i = 0; i < count; ++i)
            std::free(names[i]);
        std::free(names);
    }
    static void getProperties(SmsConn client, SmPointer)
    {
        SmsReturnProperties(client, 0, nullptr);
    }
};

ScriptedSessionManager::ScriptedSessionManager() = default;

ScriptedSessionManager::~ScriptedSessionManager()
{
    // Notifiers are deleted first, so no socket event reaches a connection while it is being
    // closed.
    qDeleteAll(findChildren<QSocketNotifier *>());
    for (void *client : std::as_const(m_clients)) {
        // The ICE connection is read before SmsCleanUp, which releases the SmsConn it comes from.
        IceConn connection = SmsGetIceConnection(sms(client));
        SmsCleanUp(sms(client));
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, static_cast<IceListenObj *>(m_listeners));
}

QString ScriptedSessionManager::start()
{
    // The folder holds the ICEauthority path that is handed to clients, so start() needs it.
    if (!m_home.isValid())
        return QStringLiteral("no folder for the session's authority file");
    IceSetIOErrorHandler(&ignoreIoError);
    char error[256] = "";
    if (!SmsInitialize("Morphocalcule tests", "1", &Callbacks::newClient, this, &anyHost,
                       sizeof error, error))
        return QStringLiteral("libSM: ") + QString::fromLocal8Bit(error);
    int count = 0;
    IceListenObj *listeners = nullptr;
    // Zero listeners also counts as failure, since no client could connect.
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0)
        return QStringLiteral("libICE: ") + QString::fromLocal8Bit(error);
    m_listeners = listeners;
    m_listenerCount = count;
    // Each listener admits any host and gets a read notifier; a pending connection makes the
    // socket readable, and accept() is then called with that listener.
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], &anyHost);
        auto *notifier = new QSocketNotifier(IceGetListenConnectionNumber(listeners[i]),
                                             QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, listener = listeners[i]] { accept(listener); });
    }
    // libICE allocates the id list that clients receive as SESSION_MANAGER, so the list is copied
    // into m_address and then freed.
    char *address = IceComposeNetworkIdList(count, listeners);
    m_address = address;
    std::free(address);
    return {};
}

QProcessEnvironment ScriptedSessionManager::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLocal8Bit(m_address));
    // No authority file: the manager lets in any local program without one.
    environment.insert(QStringLiteral("ICEAUTHORITY"),
                       m_home.filePath(QStringLiteral(".ICEauthority")));
    return environment;
}

void ScriptedSessionManager::accept(void *listener)
{
    IceAcceptStatus status = IceAcceptFailure;
    IceConn connection = IceAcceptConnection(static_cast<IceListenObj>(listener), &status);
    if (connection && status == IceAcceptSuccess)
        watch(connection);
}

// The connection's set-up, and then the client's messages, come in through its socket.
void ScriptedSessionManager::watch(void *iceConnection)
{
    auto connection = static_cast<IceConn>(iceConnection);
    auto *notifier =
        new QSocketNotifier(IceConnectionNumber(connection), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, connection, notifier] {
        // Any result but an I/O error keeps the connection watched; an I/O error means the client
        // is gone.
        if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesIOError)
            return;
        // The notifier is disabled at once so it cannot fire again before deleteLater removes it,
        // because this lambda runs inside its signal.
        notifier->setEnabled(false);
        notifier->deleteLater();
        // The loop breaks right after the removal, so iteration never continues over the changed
        // list.
        for (void *client : std::as_const(m_clients)) {
            if (SmsGetIceConnection(sms(client)) == connection) {
                m_clients.removeAll(client);
                SmsCleanUp(sms(client));
                break;
            }
        }
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    });
}

void ScriptedSessionManager::shutdown()
{
    // Asks for a local save with shutdown set, any interaction style and fast unset, so clients
    // may ask to interact before they answer.
    for (void *client : std::as_const(m_clients))
        SmsSaveYourself(sms(client), SmSaveLocal, True, SmInteractStyleAny, False);
}

void ScriptedSessionManager::cancelShutdown()
{
    for (void *client : std::as_const(m_clients))
        SmsShutdownCancelled(sms(client));
}

void ScriptedSessionManager::die()
{
    // A client that then closes its connection reaches closeConnection, which logs it and drops it
    // from m_clients.
    for (void *client : std::as_const(m_clients))
        SmsDie(sms(client));
}
