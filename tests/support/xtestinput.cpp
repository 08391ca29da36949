#include "support/xtestinput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Latin-1 characters are their own key symbols; the rest of Unicode has symbols of its own.
quint32 keysymOf(char32_t character)
{
    if (character == U'\n')
        return XTestInput::Return;
    if (character == U'\t')
        return XTestInput::Tab;
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff))
        return character;
    return 0x01000000 | character;
}

} // namespace

XTestInput::XTestInput()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    Reply<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr),
        &std::free);
    if (!version)
        return;
    readKeyboardMapping();
    m_valid = true;
}

XTestInput::~XTestInput()
{
    if (m_valid) {
        // Nothing stays held down for the next user of the display.
        for (int button = 1; button <= 5; ++button)
            xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, quint8(button), XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
        for (quint32 modifier : {Shift, Control, Alt})
            key(strokeFor(modifier).keycode, false);
        sync();
    }
    xcb_disconnect(m_connection);
}

void XTestInput::readKeyboardMapping()
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_minKeycode = setup->min_keycode;
    const quint8 count = quint8(setup->max_keycode - setup->min_keycode + 1);
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr),
        &std::free);
    if (!mapping)
        return;
    m_keysymsPerKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    for (int i = 0; i < count; ++i) {
        const quint8 keycode = quint8(m_minKeycode + i);
        const xcb_keysym_t *row = keysyms + i * m_keysymsPerKeycode;
        bool empty = true;
        // The first two levels of the first group: plain and with Shift.
        for (int level = 0; level < m_keysymsPerKeycode; ++level) {
            if (row[level] == XCB_NO_SYMBOL)
                continue;
            empty = false;
            if (level < 2 && !m_strokes.contains(row[level]))
                m_strokes.insert(row[level], {keycode, level == 1});
        }
        if (empty)
            m_spareKeycodes.append(keycode);
    }
}

XTestInput::Stroke XTestInput::strokeFor(quint32 keysym)
{
    if (const auto known = m_strokes.constFind(keysym); known != m_strokes.cend())
        return *known;
    if (m_spareKeycodes.isEmpty() || m_keysymsPerKeycode == 0)
        return {};
    // The spare key takes the symbol on every level, so no modifier changes it.
    const quint8 keycode = m_spareKeycodes.at(m_nextSpare);
    m_nextSpare = (m_nextSpare + 1) % int(m_spareKeycodes.size());
    for (auto it = m_strokes.begin(); it != m_strokes.end();) {
        it = it->keycode == keycode ? m_strokes.erase(it) : std::next(it);
    }
    const QList<xcb_keysym_t> row(m_keysymsPerKeycode, keysym);
    xcb_change_keyboard_mapping(m_connection, 1, keycode, m_keysymsPerKeycode, row.constData());
    sync();
    const Stroke stroke{keycode, false};
    m_strokes.insert(keysym, stroke);
    return stroke;
}

void XTestInput::key(quint8 keycode, bool down)
{
    if (keycode)
        xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XTestInput::button(int button, bool down)
{
    xcb_test_fake_input(m_connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, quint8(button),
                        XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XTestInput::moveTo(QPoint root)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                        qint16(root.x()), qint16(root.y()), 0);
}

void XTestInput::press(int button)
{
    this->button(button, true);
}

void XTestInput::release(int button)
{
    this->button(button, false);
}

void XTestInput::chord(const QList<quint32> &keysyms)
{
    QList<Stroke> strokes;
    for (quint32 keysym : keysyms)
        strokes.append(strokeFor(keysym));
    const quint8 shift = strokeFor(Shift).keycode;
    for (const Stroke &stroke : strokes) {
        // The last key of a chord is the one that the Shift level may need.
        if (&stroke == &strokes.last() && stroke.shifted)
            key(shift, true);
        key(stroke.keycode, true);
    }
    for (auto stroke = strokes.crbegin(); stroke != strokes.crend(); ++stroke) {
        key(stroke->keycode, false);
        if (stroke == strokes.crbegin() && stroke->shifted)
            key(shift, false);
    }
}

void XTestInput::type(const QString &text)
{
    for (const char32_t character : text.toUcs4())
        chord({keysymOf(character)});
}

void XTestInput::sync()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}
