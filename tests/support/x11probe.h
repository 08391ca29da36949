#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

// What a test needs to see of other clients' windows on the X server it runs on.
class X11Probe
{
public:
    struct Window
    {
        quint32 id = 0;
        QByteArray className;
        QString caption;
        bool mapped = false;
        QRect geometry;                // in root coordinates
        bool overrideRedirect = false; // menus and bubbles, which no window manager frames
        QByteArray type;               // the first of _NET_WM_WINDOW_TYPE, without its prefix
    };

    static QList<Window> topLevelWindows();
    // The top-level windows (or their first-level children, under a window manager)
    // with this class and caption.
    static QList<Window> find(const QByteArray &className, const QString &caption);
    // The one window of that class and caption once it is mapped; an id of 0 when there
    // is none by the time limit.
    static Window waitForMapped(const QByteArray &className, const QString &caption, int timeoutMs);
    // The innermost windows inside a window, in root coordinates: the buttons and fields
    // of toolkits that give each its own window.
    static QList<Window> innermostWindows(quint32 window);
    // The top-level windows that the same client as this window made (framed ones as the
    // client's own window), bottom of the stacking order first.
    static QList<Window> windowsOfClient(quint32 window);
    // Whether the window's client answers a ping (_NET_WM_PING) within the time, as a
    // window manager asks whether a program still responds; stillWorth, when given, is
    // asked while waiting and ends the wait when false.
    static bool answersPing(quint32 window, int timeoutMs,
                            const std::function<bool()> &stillWorth = {});
    // Returns once the window manager has dealt with every event that reached it before,
    // as it answers a request for frame extents after them; false after the time without
    // an answer.
    static bool syncWithWindowManager(int timeoutMs);
    static QSize screenSize();
    // The frame that the window manager drew around a window (_NET_FRAME_EXTENTS).
    static QMargins frameExtents(quint32 window);
    // Whether the window manager has minimised the window (WM_STATE iconic).
    static bool iconic(quint32 window);
    // The names of the actions that the window manager allows (_NET_WM_ALLOWED_ACTIONS).
    static QList<QByteArray> allowedActions(quint32 window);
    // _NET_WM_NAME, the caption that window managers show.
    static QString shownCaption(quint32 window);
    // The first image of the window's _NET_WM_ICON, the icon that task bars show.
    static QImage icon(quint32 window);
    // The pointer's shape as the X server shows it now, and its hot spot.
    struct Cursor
    {
        QImage image;
        QPoint hotSpot;
    };
    static Cursor cursor();
    // Asks a window to close, as its close box does.
    static void sendDeleteRequest(quint32 window);
    // Asks the window manager to close a window, as a task bar or pager does
    // (_NET_CLOSE_WINDOW); nothing happens without a window manager.
    static void sendCloseRequestToWindowManager(quint32 window);
    // Asks the window manager to activate or to close a window, as a task bar does; without
    // a window manager the window gets the keyboard focus.
    static void requestActivation(quint32 window);
    static void requestClose(quint32 window);
    // The window that has the keyboard focus, and the one a window manager calls active.
    static quint32 inputFocus();
    static quint32 activeWindow();
};
