#pragma once

#include "platform/x11/x11display.h"

#include <QString>

// What the user reads on standard error when the X display is missing or goes away.
namespace DisplayMessages {

// Why the program could not start.
QString startFailure(X11Display::Failure failure);
// The line that ends a session whose display went away.
QString sessionEnd();

} // namespace DisplayMessages
