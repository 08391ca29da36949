#pragma once

#include "support/x11probe.h"

#include <QString>

// The windows of a started copy of the program, as a user sees them on the X server.
namespace ProgramWindows {

constexpr int Patience = 60000;

// The main window, once the program shows it.
X11Probe::Window waitForMain();
// The one shown window of that caption that is not `besides`, or 0.
quint32 waitFor(const QString &caption, quint32 besides = 0);
// Asks the program to close and answers the question with "&Oui".
bool confirmClose(const X11Probe::Window &main);

} // namespace ProgramWindows
