#include "platform/x11/x11atoms.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11servergrab.h"

#include <QGuiApplication>
#include <QTest>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <memory>
#include <poll.h>
#include <stdexcept>

namespace {

struct Disconnect
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Another client of the same server, whose requests a grab holds back.
Connection otherClient()
{
    Connection c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get()))
        return {};
    return c;
}

// Whether the other client's request is answered within the time.
bool answeredWithin(xcb_connection_t *c, xcb_get_input_focus_cookie_t cookie, int ms)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&fd, 1, ms) <= 0)
        return false;
    xcb_generic_error_t *error = nullptr;
    void *reply = nullptr;
    if (!xcb_poll_for_reply(c, cookie.sequence, &reply, &error))
        return false;
    std::free(reply);
    std::free(error);
    return true;
}

// The sequence number the program's connection gives its next request.
unsigned nextSequence()
{
    xcb_connection_t *c = X11Connection::connection();
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(c);
    std::free(xcb_get_input_focus_reply(c, cookie, nullptr));
    return cookie.sequence + 1;
}

} // namespace

// The X helpers on a real server: the grab and the atom cache.
class TestX11Helpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serverGrabEndsWithItsScope_data();
    void serverGrabEndsWithItsScope();
    void atomsAreAskedOnce();
};

void TestX11Helpers::initTestCase()
{
    QVERIFY2(X11Connection::available(), "the suite runs on an X server");
}

void TestX11Helpers::serverGrabEndsWithItsScope_data()
{
    QTest::addColumn<bool>("throws");
    QTest::newRow("scope left normally") << false;
    QTest::newRow("scope left by an exception") << true;
}

// A grab left held would freeze every other client of the desktop.
void TestX11Helpers::serverGrabEndsWithItsScope()
{
    QFETCH(bool, throws);
    const Connection other = otherClient();
    QVERIFY(other);
    xcb_get_input_focus_cookie_t cookie{};
    try {
        const X11ServerGrab grab;
        std::free(xcb_get_input_focus_reply(X11Connection::connection(),
                                            xcb_get_input_focus(X11Connection::connection()),
                                            nullptr));
        cookie = xcb_get_input_focus(other.get());
        xcb_flush(other.get());
        QVERIFY2(!answeredWithin(other.get(), cookie, 300), "the grab holds other clients");
        if (throws)
            throw std::runtime_error("failure inside the grab");
    } catch (const std::runtime_error &) {
    }
    QVERIFY2(answeredWithin(other.get(), cookie, 5000), "the grab is released");
}

void TestX11Helpers::atomsAreAskedOnce()
{
    const char name[] = "MORPHO_TEST_ATOM";
    unsigned before = nextSequence();
    const quint32 first = X11Atoms::atom(name);
    QVERIFY(first != XCB_ATOM_NONE);
    QCOMPARE(nextSequence(), before + 2); // the question, then the probe
    before = nextSequence();
    QCOMPARE(X11Atoms::atom(name), first);
    QCOMPARE(nextSequence(), before + 1); // the probe alone

    // The same atom as any other client of the server sees.
    const Connection other = otherClient();
    QVERIFY(other);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        other.get(), xcb_intern_atom(other.get(), 1, sizeof name - 1, name), nullptr);
    QVERIFY(reply);
    const quint32 seen = reply->atom;
    std::free(reply);
    QCOMPARE(seen, first);
}

QTEST_MAIN(TestX11Helpers)
#include "tst_x11helpers.moc"
