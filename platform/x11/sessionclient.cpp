#include "platform/x11/sessionclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr char AddressVariable[] = "SESSION_MANAGER";

SmcConn smc(void *connection)
{
    return static_cast<SmcConn>(connection);
}

// libICE's own handler ends the process when the manager goes away; the program goes on
// without it.
void ignoreIoError(IceConn) {}

void setManagerProperty(SmcConn connection, const char *name, const char *type,
                        QList<QByteArray> values)
{
    QList<SmPropValue> propertyValues;
    for (QByteArray &value : values)
        propertyValues.append({int(value.size()), value.data()});
    SmProp property{const_cast<char *>(name), const_cast<char *>(type), int(propertyValues.size()),
                    propertyValues.data()};
    SmProp *properties[] = {&property};
    SmcSetProperties(connection, 1, properties);
}

QByteArray userName()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QByteArray(entry->pw_name) : QByteArray::number(::geteuid());
}

} // namespace

struct SessionClient::Callbacks
{
    static SessionClient *client(SmPointer data) { return static_cast<SessionClient *>(data); }

    static void saveYourself(SmcConn, SmPointer data, int, Bool shutdown, int interactStyle, Bool)
    {
        client(data)->saveYourself(shutdown, interactStyle == SmInteractStyleAny);
    }
    // The question runs a loop of its own: not inside libICE's message processing.
    static void interact(SmcConn, SmPointer data)
    {
        QMetaObject::invokeMethod(client(data), &SessionClient::askThenAnswer,
                                  Qt::QueuedConnection);
    }
    static void die(SmcConn, SmPointer data) { emit client(data)->sessionEnds(); }
    static void saveComplete(SmcConn, SmPointer) {}
    static void shutdownCancelled(SmcConn, SmPointer data) { client(data)->shutdownCancelled(); }
};

QByteArray SessionClient::takeManagerAddress()
{
    const QByteArray address = qgetenv(AddressVariable);
    qunsetenv(AddressVariable);
    return address;
}

SessionClient::SessionClient(const QByteArray &managerAddress, const MayEnd &mayEnd,
                             QObject *parent)
    : QObject(parent), m_mayEnd(mayEnd)
{
    if (managerAddress.isEmpty())
        return;
    IceSetIOErrorHandler(&ignoreIoError);
    SmcCallbacks callbacks{};
    callbacks.save_yourself = {&Callbacks::saveYourself, this};
    callbacks.die = {&Callbacks::die, this};
    callbacks.save_complete = {&Callbacks::saveComplete, this};
    callbacks.shutdown_cancelled = {&Callbacks::shutdownCancelled, this};
    QByteArray address = managerAddress; // libSM takes it writable
    char *clientId = nullptr;
    char error[256] = "";
    m_connection = SmcOpenConnection(address.data(), nullptr, SmProtoMajor, SmProtoMinor,
                                     SmcSaveYourselfProcMask | SmcDieProcMask |
                                         SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                     &callbacks, nullptr, &clientId, sizeof error, error);
    std::free(clientId);
    // A manager that cannot be reached leaves the program as it is without one.
    if (!m_connection)
        return;
    setProperties();
    m_notifier = new QSocketNotifier(IceConnectionNumber(SmcGetIceConnection(smc(m_connection))),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionClient::processMessages);
}

SessionClient::~SessionClient()
{
    closeConnection();
}

// The program reads no command line: it is restarted or cloned by its path alone.
void SessionClient::setProperties()
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    setManagerProperty(smc(m_connection), SmProgram, SmARRAY8, {program});
    setManagerProperty(smc(m_connection), SmUserID, SmARRAY8, {userName()});
    setManagerProperty(smc(m_connection), SmRestartCommand, SmLISTofARRAY8, {program});
    setManagerProperty(smc(m_connection), SmCloneCommand, SmLISTofARRAY8, {program});
}

void SessionClient::processMessages()
{
    if (IceProcessMessages(SmcGetIceConnection(smc(m_connection)), nullptr, nullptr) ==
        IceProcessMessagesIOError)
        closeConnection();
}

// A checkpoint, or an end that leaves no room to ask, is done at once: there is nothing
// to save.
void SessionClient::saveYourself(bool shutdown, bool mayInteract)
{
    if (shutdown && mayInteract && m_mayEnd &&
        SmcInteractRequest(smc(m_connection), SmDialogNormal, &Callbacks::interact, this))
        m_saving = Saving::WaitingToInteract;
    else
        saveDone();
}

void SessionClient::askThenAnswer()
{
    if (m_saving != Saving::WaitingToInteract)
        return;
    m_saving = Saving::Interacting;
    const bool agrees = m_mayEnd();
    // The manager may have gone, ended the session or cancelled the shutdown while the
    // user was asked.
    if (!m_connection || m_saving != Saving::Interacting)
        return;
    SmcInteractDone(smc(m_connection), !agrees);
    saveDone();
}

// The save still owes its done, but an interaction's end is not told to a manager that
// has left the shutdown: it awaits none.
void SessionClient::shutdownCancelled()
{
    switch (m_saving) {
    case Saving::No:
        break;
    case Saving::WaitingToInteract: // its turn to ask will not come
        saveDone();
        break;
    case Saving::Interacting:
        saveDone();
        emit shutdownWithdrawn();
        break;
    }
}

void SessionClient::saveDone()
{
    m_saving = Saving::No;
    SmcSaveYourselfDone(smc(m_connection), True);
}

void SessionClient::closeConnection()
{
    if (!m_connection)
        return;
    // Possibly called from the notifier's own signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    SmcCloseConnection(smc(m_connection), 0, nullptr);
    m_connection = nullptr;
    m_saving = Saving::No;
}
