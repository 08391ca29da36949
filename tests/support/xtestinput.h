#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

struct xcb_connection_t;

// Real keyboard and pointer input, as a user's, sent through the XTest extension on a
// connection of its own: the X server delivers it like a device's, grabs and focus
// included, and hundreds of events cost no program start each.
class XTestInput
{
public:
    // Key symbols of the keys a test presses by name.
    enum Key : quint32 {
        BackSpace = 0xff08,
        Tab = 0xff09,
        Return = 0xff0d,
        Escape = 0xff1b,
        Home = 0xff50,
        Left = 0xff51,
        Up = 0xff52,
        Right = 0xff53,
        Down = 0xff54,
        PageUp = 0xff55,
        PageDown = 0xff56,
        End = 0xff57,
        Insert = 0xff63,
        Menu = 0xff67,
        KeypadEnter = 0xff8d,
        F1 = 0xffbe,
        F4 = 0xffc1,
        F10 = 0xffc7,
        Shift = 0xffe1,
        Control = 0xffe3,
        Alt = 0xffe9,
        Delete = 0xffff,
    };

    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    // False when the display or its XTest extension cannot be had.
    bool isValid() const { return m_valid; }

    void moveTo(QPoint root);
    void press(int button);
    void release(int button);
    // A key symbol held down while the others are pressed and let go, in order: a chord
    // such as {Control, 'v'}.
    void chord(const QList<quint32> &keysyms);
    // Each character as the key that makes it, with Shift where the keyboard wants it;
    // a character that no key makes is put on a spare key first.
    void type(const QString &text);
    // Returns once the server has taken every event sent before.
    void sync();

private:
    struct Stroke
    {
        quint8 keycode = 0;
        bool shifted = false;
    };
    void readKeyboardMapping();
    Stroke strokeFor(quint32 keysym);
    void key(quint8 keycode, bool down);
    void button(int button, bool down);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    bool m_valid = false;
    quint8 m_minKeycode = 0;
    quint8 m_keysymsPerKeycode = 0;
    QHash<quint32, Stroke> m_strokes;
    QList<quint8> m_spareKeycodes; // keys of no symbol, lent in turn to other characters
    int m_nextSpare = 0;
};
