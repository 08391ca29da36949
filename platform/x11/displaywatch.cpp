#include "platform/x11/displaywatch.h"

#include "platform/x11/x11connection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h> // last: its macros would clash with Qt's names
#undef Expose         // an X event type there, Qt's here

namespace {

enum class Phase { Off, Starting, Running };

// What the signal handlers read is set before they are installed.
std::atomic<Phase> phase{Phase::Off};
std::atomic<int> checkFd{-1};
std::atomic<int> toolkitFd{-1};
std::atomic<xcb_connection_t *> toolkitConnection{nullptr};
xcb_connection_t *checkConnection = nullptr;
// Made once before the watch starts, so that the paths that end the program on a lost
// display write them without allocating.
QByteArray notAnsweringLine; // clazy:exclude=non-pod-global-static
QByteArray closedLine;       // clazy:exclude=non-pod-global-static

QtMessageHandler previousMessageHandler = nullptr;
struct sigaction previousPipeAction;
XIOErrorHandler previousIoErrorHandler = nullptr;

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction previousCrashActions[std::size(CrashSignals)];
bool crashGuardOn = false;

// How long a failure waits to learn whether the server went away: its sockets close one
// after the other as it dies, and a live server answers in far less.
constexpr int SettleMs = 200;
std::mutex checkMutex; // the check's connection is asked from any thread that reports

struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};
// Process-wide, as the toolkit's message handler that fills them is.
QMutex heldMutex;              // clazy:exclude=non-pod-global-static
std::vector<HeldMessage> held; // clazy:exclude=non-pod-global-static

bool peerClosed(int fd, int waitMs)
{
    if (fd < 0)
        return false;
    pollfd watched = {fd, POLLRDHUP, 0};
    return ::poll(&watched, 1, waitMs) > 0 &&
           (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool toolkitLost()
{
    // The connection error that the toolkit ends on; its other errors are faults of ours.
    if (xcb_connection_t *c = toolkitConnection; c && xcb_connection_has_error(c) == XCB_CONN_ERROR)
        return true;
    return peerClosed(toolkitFd, 0);
}

// One round trip on the check's connection, waited for a little: a server that went away
// closes it, a live one answers, a stopped one is not taken for gone.
bool serverGone()
{
    const std::lock_guard lock(checkMutex);
    xcb_connection_t *c = checkConnection;
    if (!c)
        return false;
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    xcb_flush(c);
    pollfd watched = {xcb_get_file_descriptor(c), POLLIN | POLLRDHUP, 0};
    if (!xcb_connection_has_error(c) && ::poll(&watched, 1, SettleMs) <= 0)
        return false;
    void *reply = nullptr;
    xcb_generic_error_t *error = nullptr;
    xcb_poll_for_reply(c, cookie.sequence, &reply, &error);
    std::free(reply);
    std::free(error);
    return xcb_connection_has_error(c) != 0;
}

// Async-signal-safe: write(2) and _exit(2) only.
[[noreturn]] void endForLostDisplay()
{
    const bool starting = phase != Phase::Running;
    const QByteArray &line = starting ? notAnsweringLine : closedLine;
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::_exit(starting ? 1 : 0);
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (previousMessageHandler)
        previousMessageHandler(type, context, text);
}

const char *orNull(const QByteArray &text)
{
    return text.isNull() ? nullptr : text.constData();
}

void releaseHeld()
{
    std::vector<HeldMessage> messages;
    {
        const QMutexLocker lock(&heldMutex);
        messages.swap(held);
    }
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line,
                                         orNull(message.function), orNull(message.category));
        passOn(message.type, context, message.text);
    }
}

// Qt says why it gives up on a broken connection (then exits with 1) or on one it could
// not make (then aborts): the place to end as the program means to.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool fatal = type == QtFatalMsg;
    // Until the application object has its connection, only the check's can tell.
    const bool unsure =
        phase == Phase::Starting && !toolkitConnection && type != QtDebugMsg && type != QtInfoMsg;
    if (toolkitLost() || (unsure ? serverGone() : peerClosed(checkFd, 0)))
        endForLostDisplay();
    {
        const QMutexLocker lock(&heldMutex);
        if (phase == Phase::Starting && !fatal) {
            held.push_back({type, QByteArray(context.file), context.line,
                            QByteArray(context.function), QByteArray(context.category), text});
            return;
        }
    }
    releaseHeld();
    passOn(type, context, text);
}

// Xlib's own ending, for a connection that breaks while Qt opens it, before Qt puts its
// handler in place.
int onXlibIoError(Display *)
{
    endForLostDisplay();
}

void setCrashGuard(bool on);

// Qt's start-up reads replies that a broken connection never gave. A crash of any other
// kind goes on to the handler that was there before, or to the core dump.
void onCrashSignal(int number, siginfo_t *info, void *)
{
    if (toolkitLost() || peerClosed(checkFd, SettleMs))
        endForLostDisplay();
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        if (CrashSignals[i] == number)
            ::sigaction(number, &previousCrashActions[i], nullptr);
    }
    // A fault comes back by itself on return; a signal that was sent is sent again.
    if (info->si_code <= 0)
        ::raise(number);
}

void setCrashGuard(bool on)
{
    if (on == crashGuardOn)
        return;
    crashGuardOn = on;
    for (std::size_t i = 0; i < std::size(CrashSignals); ++i) {
        if (on) {
            struct sigaction action = {};
            action.sa_sigaction = &onCrashSignal;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            ::sigaction(CrashSignals[i], &action, &previousCrashActions[i]);
        } else {
            ::sigaction(CrashSignals[i], &previousCrashActions[i], nullptr);
        }
    }
}

void closeCheckConnection()
{
    const std::lock_guard lock(checkMutex);
    checkFd = -1;
    if (checkConnection)
        xcb_disconnect(checkConnection);
    checkConnection = nullptr;
}

// As soon as the application object has its connection, and until it lets it go.
void followToolkit()
{
    xcb_connection_t *c = X11Connection::connection();
    toolkitConnection = c;
    toolkitFd = c ? xcb_get_file_descriptor(c) : -1;
}

void forgetToolkit()
{
    toolkitConnection = nullptr;
}

void startIsOver()
{
    {
        const QMutexLocker lock(&heldMutex);
        phase = Phase::Running;
    }
    setCrashGuard(false);
    closeCheckConnection();
    releaseHeld();
}

// Shown means exposed: a window that the server mapped and the program was told of.
class FirstExpose : public QObject
{
public:
    explicit FirstExpose(QWidget *window) : QObject(QCoreApplication::instance()), m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window && watched == m_window->windowHandle() &&
            m_window->windowHandle()->isExposed()) {
            startIsOver();
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

DisplayWatch::DisplayWatch(xcb_connection_t *check, const QString &startFailure,
                           const QString &sessionEnd)
{
    notAnsweringLine = (startFailure + u'\n').toLocal8Bit();
    closedLine = (sessionEnd + u'\n').toLocal8Bit();
    checkConnection = check;
    checkFd = check ? xcb_get_file_descriptor(check) : -1;
    phase = Phase::Starting;
    qAddPreRoutine(&followToolkit);
    qAddPostRoutine(&forgetToolkit);
    previousIoErrorHandler = XSetIOErrorHandler(&onXlibIoError);
    previousMessageHandler = qInstallMessageHandler(&onMessage);
    setCrashGuard(true);
    // A write to a server that went away would end the program with SIGPIPE; ignored,
    // the write fails and the connection reports its error as for a read.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipeAction);
}

DisplayWatch::~DisplayWatch()
{
    ::sigaction(SIGPIPE, &previousPipeAction, nullptr);
    setCrashGuard(false);
    {
        const QMutexLocker lock(&heldMutex);
        phase = Phase::Off;
    }
    qInstallMessageHandler(previousMessageHandler);
    releaseHeld();
    // Qt may have put its own in place since.
    if (XIOErrorHandler current = XSetIOErrorHandler(previousIoErrorHandler);
        current != &onXlibIoError)
        XSetIOErrorHandler(current);
    closeCheckConnection();
    qRemovePostRoutine(&forgetToolkit);
    toolkitConnection = nullptr;
    toolkitFd = -1;
}

void DisplayWatch::startIsOverWhenShown(QWidget *window)
{
    if (phase == Phase::Starting && window && QCoreApplication::instance())
        new FirstExpose(window);
}
