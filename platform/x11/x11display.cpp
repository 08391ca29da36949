#include "platform/x11/x11display.h"

#include <QtGlobal>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A stopped X server takes the connection but never answers it, and xcb waits for the
// answer with no limit of its own.
constexpr auto AnswerDeadline = std::chrono::seconds(5);

// Shared with the thread that connects, which may outlive the wait for it.
struct Attempt
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    xcb_connection_t *connection = nullptr;
};

} // namespace

void X11Display::useX11Platform()
{
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QString X11Display::name()
{
    return QString::fromLocal8Bit(qgetenv("DISPLAY"));
}

xcb_connection_t *X11Display::connect(Failure &failure)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        failure = Failure::NoDisplaySet;
        return nullptr;
    }
    // Qt would end the program with an abort on this failure, or wait for ever; a trial
    // connection first lets the program say why and end with exit code 1.
    const auto attempt = std::make_shared<Attempt>();
    std::thread([attempt, display] {
        xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
        if (!xcb_connection_has_error(c))
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            xcb_disconnect(c);
            return;
        }
        attempt->connection = c;
        attempt->done = true;
        attempt->finished.notify_one();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    if (!attempt->finished.wait_for(lock, AnswerDeadline, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        failure = Failure::NotAnswering;
        return nullptr;
    }
    if (xcb_connection_has_error(attempt->connection)) {
        xcb_disconnect(attempt->connection);
        failure = Failure::NotAnswering;
        return nullptr;
    }
    return attempt->connection;
}
