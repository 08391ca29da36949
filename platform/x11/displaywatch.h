#pragma once

#include <QString>

struct xcb_connection_t;
class QWidget;

// The X server watched from the program's display check to its end, so that losing it
// is never a crash nor the toolkit's English on standard error. Until the main window
// shows, a lost server ends the start as one that does not answer: its sentence and exit
// code 1, also when the toolkit fails or crashes on the broken connection. Once the
// window has shown, it ends the session as a logout does: a short line and exit code 0,
// without the closing steps, so the settings file stays as it was. While starting, the
// toolkit's own messages are held back and passed on once the window shows.
// One per process.
class DisplayWatch
{
public:
    // Keeps the display check's connection open while starting: the server closing it
    // is how a lost server is told from the toolkit's other failures. `startFailure` is
    // the line for a start that fails so, `sessionEnd` the one for a display lost later.
    DisplayWatch(xcb_connection_t *check, const QString &startFailure, const QString &sessionEnd);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch &) = delete;
    DisplayWatch &operator=(const DisplayWatch &) = delete;

    // The start is over once that window is exposed on the screen; nothing when no
    // watch runs.
    static void startIsOverWhenShown(QWidget *window);
};
