#include "platform/x11/displaywatch.h"
#include "platform/x11/x11display.h"
#include "startup/displaymessages.h"
#include "startup/startup.h"
#include "ui/main/principale.h"

#include <cstdio>

// The command line is never read; only the program name is passed on.
int main(int, char **argv)
{
    X11Display::useX11Platform();
    auto failure = X11Display::Failure::NotAnswering;
    xcb_connection_t *check = X11Display::connect(failure);
    if (!check) {
        std::fprintf(stderr, "%s\n",
                     DisplayMessages::startFailure(failure).toLocal8Bit().constData());
        return 1;
    }
    // A display lost while starting is one that does not answer.
    const DisplayWatch displayWatch(
        check, DisplayMessages::startFailure(X11Display::Failure::NotAnswering),
        DisplayMessages::sessionEnd());
    return Startup::run(argv[0],
                        [] { return std::make_unique<Principale>(Principale::Step::DesignOnly); });
}
