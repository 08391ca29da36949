#pragma once

#include "support/programwindows.h"

#include <QProcess>

// The built program as a test starts it: ended at the latest with the test, by a kill
// when it still runs (it may be asking before it closes, and the test needed only what
// it showed).
class StartedProgram : public QProcess
{
public:
    static constexpr int Patience = ProgramWindows::Patience;

    StartedProgram() = default;
    ~StartedProgram() override { stop(); }

    // Kills it if it still runs and waits for the end.
    void stop();
    // Ended within patience, on its own, with code 0.
    bool endsWithCodeZero();
    // Sends the signal (a session end's SIGTERM, a terminal's SIGHUP...) and waits for
    // the orderly end.
    bool endsOnSignal(int signal);
};
