/*
 * Funnels three ways of ending into endNow, which calls Application::terminate or, without an
 * application object, exits with 0: SIGTERM or SIGHUP, the session client's sessionEnds, and a
 * Quit event sent to the application object. Signals use a self-pipe: the handler writes one byte
 * and the notifier drains the pipe in the event loop. The pipe is file-level, which is why one
 * instance per process is the rule.
 */
#include "application/sessionend.h"

#include "application/application.h"
#include "platform/x11/sessionclient.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int EndingSignals[] = {SIGTERM, SIGHUP};
int signalPipe[2] = {-1, -1};

} // namespace

SessionEnd::SessionEnd(const QByteArray &sessionManager)
{
    // The signal handler only writes a byte; the ending itself runs in the event loop.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            // The pipe is non-blocking, so the loop stops once it is empty; several signals that
            // arrive before the loop wakes end the program once.
            char drained[64];
            while (::read(signalPipe[0], drained, sizeof drained) > 0) {
            }
            endNow();
        });
        struct sigaction action = {};
        action.sa_handler = &SessionEnd::onSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART keeps system calls interrupted by the signal from failing with EINTR
        // elsewhere in the program.
        action.sa_flags = SA_RESTART;
        for (int number : EndingSignals)
            ::sigaction(number, &action, nullptr);
    }
    auto *sessionClient = new SessionClient(
        sessionManager,
        [] {
            Application *app = Application::instance();
            // With no application object there is no question to ask, so the session may end.
            return !app || app->mayEndSession();
        },
        this);
    connect(sessionClient, &SessionClient::sessionEnds, this, &SessionEnd::endNow);
    if (Application *app = Application::instance())
        connect(sessionClient, &SessionClient::shutdownWithdrawn, app,
                &Application::sessionEndWithdrawn);
    // On a quit event Qt would first try to close the windows, which would run the
    // closing steps.
    QCoreApplication::instance()->installEventFilter(this);
}

SessionEnd::~SessionEnd()
{
    // The default dispositions come back before the pipe is closed, so a late signal never reaches
    // the handler with a closed descriptor.
    for (int number : EndingSignals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    for (int &fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SessionEnd::onSignal(int)
{
    // write can change errno under the interrupted code, so it is restored; a failed write on a
    // full pipe is ignored, since a byte is already waiting there.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        endNow();
        return true;
    }
    return false;
}

void SessionEnd::endNow()
{
    if (Application *app = Application::instance())
        app->terminate();
    else
        QCoreApplication::exit(0);
}
