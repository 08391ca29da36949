#pragma once

#include "support/x11probe.h"

#include <QString>

// The windows of a started copy of the program, as a user sees them on the X server.
class ProgramWindows
{
public:
    static constexpr int Patience = 60000;

    // The main window, once the program shows it.
    static X11Probe::Window waitForMain();
    // The one shown window of that caption that is not `besides`, or 0.
    static quint32 waitFor(const QString &caption, quint32 besides = 0);
    // Asks the program to close and answers the question with "&Oui".
    static bool confirmClose(const X11Probe::Window &main);
};
