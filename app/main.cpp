#include "app/startup.h"
#include "platform/x11/x11display.h"
#include "ui/main/principale.h"

#include <cstdio>

// The command line is never read; only the program name is passed on.
int main(int, char **argv)
{
    X11Display::useX11Platform();
    if (const QString failure = X11Display::connectionFailure(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    return Startup::run(argv[0], [] { return std::make_unique<Principale>(); });
}
