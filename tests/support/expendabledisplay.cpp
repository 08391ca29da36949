/*
 * Runs a private Xvfb on a random high display number and keeps a connection of the test's own to
 * it. A test can kill, stop or resume the server while it inspects windows and pixels or reads the
 * server's audit log. start() must succeed before the queries find anything. find, painted and
 * answers return nothing, false or a zero id once that connection has failed. The destructor kills
 * the server and removes the lock and socket files left at its number.
 */
#include "support/expendabledisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>

namespace {

// XCB replies are allocated with malloc; this holder releases one with std::free when it leaves
// scope.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

QByteArray property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    // Reads at most 256 32-bit units of the property, of any type, without deleting it. A failed
    // request gives an empty array.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

} // namespace

ExpendableDisplay::~ExpendableDisplay()
{
    kill();
    if (m_connection)
        xcb_disconnect(m_connection);
    // What a killed server leaves behind, once no program may reach for it any more.
    if (!m_name.isEmpty()) {
        // m_name is ":N", so mid(1) gives N; for example ":12345" leads to /tmp/.X12345-lock.
        QFile::remove(QStringLiteral("/tmp/.X%1-lock").arg(m_name.mid(1)));
        QFile::remove(QStringLiteral("/tmp/.X11-unix/X%1").arg(m_name.mid(1)));
    }
}

QString ExpendableDisplay::start()
{
    // Who connects is in the server's audit, on standard error.
    m_server.setReadChannel(QProcess::StandardError);
    // Up to 20 numbers are tried. A number with a lock file is skipped, and a server that exits or
    // takes no connection within 20 s is killed before the next try.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Far above the numbers of servers that take the first free one: none of them
        // takes this one once the server is killed, while the program may still reach
        // for it.
        const QString number = QString::number(2000 + QRandomGenerator::global()->bounded(28000));
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        // -noreset keeps the server from resetting when its last client leaves. -audit 4 writes
        // the connection lines that connectionsFrom parses.
        m_server.start(QStringLiteral("Xvfb"), {u':' + number, "-screen", "0", "1280x1024x24",
                                                "-nolisten", "tcp", "-noreset", "-audit", "4"});
        if (!m_server.waitForStarted())
            return QStringLiteral("Xvfb did not start");
        const QByteArray name = ':' + number.toLatin1();
        QElapsedTimer timer;
        timer.start();
        // Ready once it takes a connection; gone when another server has that number.
        while (m_server.state() == QProcess::Running && !timer.hasExpired(20000)) {
            // After each refused connection, waitForFinished(10) waits up to 10 ms and also lets
            // the loop end as soon as the server exits.
            m_connection = xcb_connect(name.constData(), nullptr);
            if (!xcb_connection_has_error(m_connection)) {
                m_name = u':' + number;
                return {};
            }
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            m_server.waitForFinished(10);
        }
        kill();
    }
    return QStringLiteral("Xvfb found no free display: ") + m_server.readAllStandardError();
}

QProcessEnvironment ExpendableDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A forced platform or a Wayland display would take Qt away from this X server, so both are
    // removed.
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    return environment;
}

int ExpendableDisplay::connectionsFrom(qint64 pid)
{
    // The whole log is kept and rescanned, so the count also includes connections seen by earlier
    // calls.
    m_server.waitForReadyRead(1);
    m_log += m_server.readAllStandardError();
    static const QRegularExpression connected(QStringLiteral("connected from .* pid=(\\d+) "));
    int count = 0;
    for (auto match = connected.globalMatch(QString::fromLatin1(m_log)); match.hasNext();) {
        if (match.next().captured(1).toLongLong() == pid)
            ++count;
    }
    return count;
}

void ExpendableDisplay::kill()
{
    // processId() is 0 when nothing runs, and kill(0, …) would signal the test's own process
    // group.
    if (m_server.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_server.processId()), SIGKILL);
    m_server.waitForFinished();
}

void ExpendableDisplay::stop()
{
    ::kill(pid_t(m_server.processId()), SIGSTOP);
}

void ExpendableDisplay::resume()
{
    ::kill(pid_t(m_server.processId()), SIGCONT);
}

bool ExpendableDisplay::answers(int timeoutMs)
{
    xcb_connection_t *c = m_connection;
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    xcb_flush(c);
    pollfd readable = {xcb_get_file_descriptor(c), POLLIN, 0};
    // Waiting on the socket with poll means a stopped or grabbed server gives false after
    // timeoutMs, instead of blocking in the reply call.
    if (::poll(&readable, 1, timeoutMs) <= 0)
        return false;
    return Reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, cookie, nullptr),
                                              &std::free) != nullptr;
}

ExpendableDisplay::Window ExpendableDisplay::find(const QByteArray &className,
                                                  const QString &caption)
{
    Window found;
    if (!m_connection || xcb_connection_has_error(m_connection))
        return found;
    xcb_connection_t *c = m_connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr),
                                       &std::free);
    if (!tree)
        return found;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        // WM_CLASS holds the instance name and the class name, each ending in NUL, so the class is
        // at index 1. A missing property gives an empty class.
        const QList<QByteArray> names = property(c, children[i], XCB_ATOM_WM_CLASS).split('\0');
        if (names.value(1) != className ||
            (!caption.isEmpty() && property(c, children[i], XCB_ATOM_WM_NAME) != caption.toUtf8()))
            continue;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr),
            &std::free);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // The first match is kept until a mapped one turns up, and a mapped one is never replaced,
        // so a mapped window wins whatever the stacking order.
        if (!found.id || (mapped && !found.mapped))
            found = {children[i], mapped};
    }
    return found;
}

bool ExpendableDisplay::painted(quint32 window)
{
    xcb_connection_t *c = m_connection;
    if (!c || xcb_connection_has_error(c))
        return false;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    if (!geometry)
        return false;
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            nullptr),
        &std::free);
    if (!image || image->depth != 24)
        return false;
    const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(image.get()));
    const int count = xcb_get_image_data_length(image.get()) / 4;
    // Each pixel's low 24 bits are compared with the first pixel's. A single flat colour, or an
    // image of one pixel, reads as unpainted.
    for (int i = 1; i < count; ++i) {
        if ((pixels[i] & 0xffffff) != (pixels[0] & 0xffffff))
            return true;
    }
    return false;
}

void ExpendableDisplay::sendDeleteRequest(quint32 window)
{
    xcb_connection_t *c = m_connection;
    const auto atom = [c](const char *name) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW is sent with an empty event mask, so
    // it goes to the window's owner.
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // No reply is awaited here, so without the flush the request could stay in the buffer.
    xcb_flush(c);
}
