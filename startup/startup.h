#pragma once

#include <functional>
#include <memory>

class Principale;

// The program's start-up and run loop: the application object from the program name
// alone, its title and help file, the main window built from its design, the instance
// check, the main window's creation, the loop, the exit code (0 also when the instance
// check stops a second instance). A failure that escapes all this outside the main
// window's creation handler gets the last-chance report and exit code 1.
namespace Startup {

// Builds the main window from its design alone (Principale::Step::DesignOnly).
using MainWindowFactory = std::function<std::unique_ptr<Principale>()>;

int run(char *programName, const MainWindowFactory &buildMainWindow);

} // namespace Startup
