#include "app/startup.h"
#include "platform/x11/displaywatch.h"
#include "platform/x11/x11display.h"
#include "ui/main/principale.h"

#include <cstdio>

// The command line is never read; only the program name is passed on.
int main(int, char **argv)
{
    X11Display::useX11Platform();
    QString failure;
    xcb_connection_t *check = X11Display::connect(failure);
    if (!check) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    const DisplayWatch displayWatch(check);
    return Startup::run(argv[0], [] { return std::make_unique<Principale>(); });
}
