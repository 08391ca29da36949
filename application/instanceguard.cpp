#include "application/instanceguard.h"

#include "application/application.h"
#include "platform/x11/x11window.h"

InstanceGuard::InstanceGuard(QObject *owner) : QObject(owner)
{
    Application *app = Application::instance();
    const quint32 own = app ? app->applicationWindow() : 0;
    const QString ownCaption = X11Window::caption(own);
    const QByteArray ownClass = X11Window::className(own);

    // Two copies started together each see the other's mark and could both give way. The
    // server is grabbed around the scan, and a copy that gives way takes its mark away
    // before it lets go, so the copy that looks next finds it gone: the scan and the
    // decision are one atomic step. A selection would not do: taking it never fails, so it
    // cannot tell the second claimant that it came second. The grab and its release add no
    // round trip to the scan.
    X11Window::grabServer();
    int count = 0;
    quint32 found = 0;
    // The whole list is always looked through: the last other match is the one to bring
    // forward.
    for (const quint32 window : X11Window::topLevelWindows()) {
        const QByteArray className = X11Window::className(window);
        if (className.isEmpty() || className != ownClass)
            continue;
        const QString caption = X11Window::caption(window);
        if (caption.isEmpty() || caption != ownCaption)
            continue;
        ++count;
        if (window != own)
            found = window;
    }
    if (count <= 1) {
        X11Window::ungrabServer();
        return;
    }
    if (app)
        app->withdrawApplicationWindow();
    X11Window::ungrabServer();
    Application::requestActivation(found);
    throw AnotherInstanceRuns();
}
