/*
 * Waits on the X server for the program's windows, all with the shared patience: the main window
 * by class and caption, and others by caption through xdotool. confirmClose() drives the quit
 * question.
 */
#include "support/programwindows.h"

#include "support/programfacts.h"
#include "support/xdotool.h"

#include <QTest>

X11Probe::Window ProgramWindows::waitForMain()
{
    return X11Probe::waitForMapped(ProgramFacts::MainWindowClass, ProgramFacts::Name, Patience);
}

quint32 ProgramWindows::waitFor(const QString &caption, quint32 besides)
{
    quint32 found = 0;
    const auto look = [&] {
        for (quint32 window : XDoTool::shownWindows(caption)) {
            if (window != besides)
                found = window;
        }
        return found != 0;
    };
    // QTRY_VERIFY returns from its enclosing function on failure, so it runs inside a lambda; on a
    // time-out waitFor then returns 0, and with several matches the last one wins.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(look(), Patience); }();
    return found;
}

bool ProgramWindows::confirmClose(const X11Probe::Window &main)
{
    X11Probe::sendDeleteRequest(main.id);
    const quint32 question = waitFor(ProgramFacts::QuestionCaption);
    return question && XDoTool::pressKeys(question, QStringLiteral("Return"));
}
