#include "platform/x11/x11atoms.h"

#include "platform/x11/x11connection.h"
#include "platform/x11/x11reply.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct AtomCache
{
    QMutex mutex;
    xcb_connection_t *connection = nullptr;
    QHash<QByteArray, xcb_atom_t> atoms;
};

// Plain data, no QObject: it may outlive the application harmlessly.
AtomCache &cache()
{
    static AtomCache instance;
    return instance;
}

} // namespace

quint32 X11Atoms::atom(const char *name)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return XCB_ATOM_NONE;
    AtomCache &atoms = cache();
    const QMutexLocker lock(&atoms.mutex);
    // A new connection may be to another server, where atoms have other numbers.
    if (atoms.connection != c) {
        atoms.atoms.clear();
        atoms.connection = c;
    }
    const QByteArray key(name);
    if (const auto known = atoms.atoms.constFind(key); known != atoms.atoms.cend())
        return *known;
    const auto reply =
        X11Reply::take(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), xcb_intern_atom_reply);
    if (!reply)
        return XCB_ATOM_NONE;
    atoms.atoms.insert(key, reply->atom);
    return reply->atom;
}
