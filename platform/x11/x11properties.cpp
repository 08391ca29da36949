/*
 * Reads and writes the properties that mark X top-level windows: caption, window class, Motif
 * hints, and any list of 32-bit values. Text goes through readProperty and writeProperty in 8-bit
 * format, and reads ask for at most CaptionBufferSize bytes, so longer text arrives cut. Each
 * setter flushes at once, so its change does not wait in the queue for Qt's next flush. Each
 * function returns early, with nothing done or an empty value, when there is no connection or the
 * window is 0.
 */
#include "platform/x11/x11properties.h"

#include "platform/x11/x11atoms.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11reply.h"

namespace {

struct Property
{
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray bytes;
};

// A missing property, or one not in 8-bit format, gives a Property with no bytes and type
// XCB_ATOM_NONE.
Property readProperty(xcb_connection_t *c, quint32 window, xcb_atom_t name)
{
    // Lengths are in 32-bit units: 64 of them hold a 256-byte buffer.
    const auto reply =
        X11Reply::take(c,
                       xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                        X11Properties::CaptionBufferSize / 4),
                       xcb_get_property_reply);
    Property property;
    if (!reply || reply->format != 8)
        return property;
    property.type = reply->type;
    property.bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                xcb_get_property_value_length(reply.get()));
    return property;
}

// Replace mode drops any earlier value. In format 8 the length is a count of bytes.
void writeProperty(xcb_connection_t *c, quint32 window, xcb_atom_t name, xcb_atom_t type,
                   const QByteArray &bytes)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 8, uint32_t(bytes.size()),
                        bytes.constData());
}

} // namespace

void X11Properties::setCaption(quint32 window, const QString &caption)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return;
    const QByteArray utf8 = caption.toUtf8();
    // Interned even when WM_NAME goes out as Latin-1, because _NET_WM_NAME below always takes
    // UTF-8.
    const xcb_atom_t utf8String = X11Atoms::atom("UTF8_STRING");
    bool latin1 = true;
    // WM_NAME is typed STRING only when every UTF-16 unit is below 256. For example, "Café" goes
    // out as Latin-1 STRING, while a caption holding a Euro sign goes out as UTF8_STRING.
    for (QChar ch : caption)
        latin1 = latin1 && ch.unicode() < 256;
    if (latin1)
        writeProperty(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, caption.toLatin1());
    else
        writeProperty(c, window, XCB_ATOM_WM_NAME, utf8String, utf8);
    writeProperty(c, window, X11Atoms::atom("_NET_WM_NAME"), utf8String, utf8);
    xcb_flush(c);
}

QString X11Properties::caption(quint32 window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return {};
    const Property name = readProperty(c, window, XCB_ATOM_WM_NAME);
    // Any type other than STRING is decoded as UTF-8, including the empty Property of an
    // unreadable name.
    QString text = name.type == XCB_ATOM_STRING ? QString::fromLatin1(name.bytes)
                                                : QString::fromUtf8(name.bytes);
    // Cut to CaptionBufferSize - 1, that is 255 characters.
    return text.left(CaptionBufferSize - 1);
}

void X11Properties::setWindowClass(quint32 window, const QByteArray &instanceName,
                                   const QByteArray &className)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return;
    // WM_CLASS is two NUL-terminated strings, instance first: "app" and "App" give "app\0App\0".
    QByteArray value = instanceName;
    value += '\0';
    value += className;
    value += '\0';
    writeProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, value);
    xcb_flush(c);
}

QByteArray X11Properties::className(quint32 window)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return {};
    const QByteArray value = readProperty(c, window, XCB_ATOM_WM_CLASS).bytes;
    // The first NUL ends the instance name. With no NUL there is no class part, and nothing is
    // returned.
    const qsizetype separator = value.indexOf('\0');
    if (separator < 0)
        return {};
    QByteArray name = value.mid(separator + 1);
    // Drops the class's closing NUL, and anything after it if more strings follow.
    if (const qsizetype end = name.indexOf('\0'); end >= 0)
        name.truncate(end);
    return name.left(CaptionBufferSize - 1);
}

QList<quint32> X11Properties::values(quint32 window, quint32 name, quint32 type, quint32 maxCount)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return {};
    // maxCount is in 32-bit units, so it also bounds the number of values. A property of another
    // type comes back with no value, so the list is empty.
    const auto reply = X11Reply::take(c, xcb_get_property(c, 0, window, name, type, 0, maxCount),
                                      xcb_get_property_reply);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, four per value: 16 bytes give four values.
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

void X11Properties::setMotifHints(quint32 window, quint32 functions, quint32 decorations)
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !window)
        return;
    enum : quint32 { HasFunctions = 1, HasDecorations = 2 };
    // Flags, functions, decorations, input mode, status.
    const quint32 hints[5] = {HasFunctions | HasDecorations, functions, decorations, 0, 0};
    const xcb_atom_t name = X11Atoms::atom("_MOTIF_WM_HINTS");
    // The property's type is the _MOTIF_WM_HINTS atom itself, filled by five 32-bit items.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, name, 32, 5, hints);
    xcb_flush(c);
}
