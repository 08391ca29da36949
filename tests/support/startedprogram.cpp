/*
 * Ends started programs. stop() kills and reaps a running process, and both end checks require a
 * normal exit with code 0 within the shared patience.
 */
#include "support/startedprogram.h"

#include <csignal>

void StartedProgram::stop()
{
    if (state() != NotRunning) {
        kill();
        waitForFinished();
    }
}

bool StartedProgram::endsWithCodeZero()
{
    return waitForFinished(Patience) && exitStatus() == NormalExit && exitCode() == 0;
}

bool StartedProgram::endsOnSignal(int signal)
{
    const qint64 pid = processId();
    return pid > 0 && ::kill(pid_t(pid), signal) == 0 && endsWithCodeZero();
}
