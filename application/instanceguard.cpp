#include "application/instanceguard.h"

#include "platform/x11/x11atoms.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11servergrab.h"
#include "platform/x11/x11toplevels.h"
#include "platform/x11/x11windowmanager.h"

#include <QCoreApplication>

namespace {

constexpr char ActivationRequest[] = "_MORPHOCALCULE_ACTIVATE";

} // namespace

InstanceGuard::InstanceGuard(const QString &caption, QObject *parent)
    : QObject(parent), m_applicationWindow(X11TopLevels::createHidden(caption.toLocal8Bit(),
                                                                      "TApplication", caption))
{
    if (m_applicationWindow) {
        m_activationRequest = X11Atoms::atom(ActivationRequest);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

InstanceGuard::~InstanceGuard()
{
    withdraw();
}

QString InstanceGuard::caption() const
{
    return X11Properties::caption(m_applicationWindow);
}

void InstanceGuard::setCaption(const QString &caption)
{
    X11Properties::setCaption(m_applicationWindow, caption);
}

// The mark by which other copies see this one.
void InstanceGuard::withdraw()
{
    X11TopLevels::destroy(m_applicationWindow);
    m_applicationWindow = 0;
}

bool InstanceGuard::anotherInstanceRuns()
{
    const quint32 own = m_applicationWindow;
    const QString ownCaption = X11Properties::caption(own);
    const QByteArray ownClass = X11Properties::className(own);

    // Two copies started together each see the other's mark and could both give way. The
    // server is grabbed around the scan, and a copy that gives way takes its mark away
    // before it lets go, so the copy that looks next finds it gone: the scan and the
    // decision are one atomic step. A selection would not do: taking it never fails, so it
    // cannot tell the second claimant that it came second. The grab and its release add no
    // round trip to the scan.
    quint32 found = 0;
    {
        const X11ServerGrab grab;
        int count = 0;
        // The whole list is always looked through: the last other match is the one to
        // bring forward.
        for (const quint32 window : X11TopLevels::all()) {
            const QByteArray className = X11Properties::className(window);
            if (className.isEmpty() || className != ownClass)
                continue;
            const QString caption = X11Properties::caption(window);
            if (caption.isEmpty() || caption != ownCaption)
                continue;
            ++count;
            if (window != own)
                found = window;
        }
        if (count <= 1)
            return false;
        withdraw();
    }
    X11WindowManager::sendClientMessage(found, X11Atoms::atom(ActivationRequest));
    return true;
}

bool InstanceGuard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" ||
        !X11WindowManager::isClientMessage(message, m_applicationWindow, m_activationRequest))
        return false;
    emit activationRequested();
    return true;
}
