/*
 * Benchmarks a program against a floor program on a given X server. run alternates warm-up and
 * counted rounds; each round measures both programs natively (map and first frame, memory, idle
 * cost with the window inactive then active, the credits roll where there is one) and, in the
 * first instructionRounds counted rounds, under callgrind. Each launch runs a fresh copy from its
 * own folder, which Launch removes after stopping the process, and finish waits for the windows to
 * go so that the next copy's instance check finds nothing. Only counted rounds reach Results.
 */
#include "bench.h"

#include "callgrind.h"
#include "procstats.h"
#include "programprocess.h"
#include "textfile.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Where the about box is opened and its roll started, in the windows' own coordinates.
constexpr int PopupX = 400; // bare background below the panels, right of the result
constexpr int PopupY = 195;
constexpr uint32_t AboutItemMnemonic = 'a'; // "&A propos"
constexpr int PictureX = 16;
constexpr int PictureY = 14;
constexpr int PictureSize = 50;
// Relative to the about box's origin, like the picture's position and size above.
const Rect CreditsText{4, 6, 290, 176};
constexpr const char *AboutBoxClass = "TAboutBox";
// With the subject's own class and the about box's, the classes whose top-levels must all be gone
// before the next launch.
constexpr const char *ApplicationClass = "TApplication";

// The roll steps every 50 ms: this many separate updates of its text prove it runs.
constexpr DrawingEvidence RollDrawing{5, 20ms, 150ms, 3s};

// Both programs have their line edit here, the first control to take the focus when the
// window becomes active; its text cursor then blinks every 500 ms.
const Rect EditField{36, 110, 73, 21};
// Three updates at least 300 ms apart spanning 900 ms, within 5 s: a 500 ms blink gives updates at
// 0, 500 and 1000 ms, while redraws less than 300 ms apart count once.
constexpr DrawingEvidence BlinkDrawing{3, 300ms, 900ms, 5s};
// Qt's coarse timers, the cursor's blink among them, settle on whole and half seconds of
// the monotonic clock within 5 s of being started; the measure takes the settled state.
constexpr auto BlinkSettling = 5s;

// Under callgrind: the event loop sleeps when its main thread waits in poll() and the
// process has used next to no CPU for several samples in a row.
constexpr auto IdleSample = 10ms;
// Five quiet samples of 10 ms in a row: at least 50 ms of quiet before a dump.
constexpr int IdleSamples = 5;
// Under 1 ms of CPU in a 10 ms sample, that is under a tenth of a core.
constexpr auto IdleCpuPerSample = 1ms;
constexpr auto IdleWait = 300s;
// The second callgrind dump covers exactly this stretch of idle.
constexpr auto CallgrindIdleWindow = 10s;

constexpr auto NativeStartWait = 30s;
// A start under callgrind may take 600 s, twenty times the native 30 s.
constexpr auto CallgrindStartWait = 600s;
constexpr auto PopupWait = 5s;
constexpr auto AboutBoxWait = 10s;
constexpr auto WindowsGoneWait = 10s;
// Lines of the inclusive profile kept, from the first counted round's dump only.
constexpr int ProfileLines = 25;

double mebibytes(long long kibibytes)
{
    // The /proc figures are in KiB: 2048 KiB gives 2.00 MiB.
    return double(kibibytes) / 1024;
}

double milliseconds(std::chrono::nanoseconds duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentOfCore(std::chrono::nanoseconds cpu, Clock::duration elapsed)
{
    // CPU time as a share of one core over the wall time: 15 ms of CPU in 3 s is 0.5 %.
    return 100.0 * double(cpu.count()) /
           double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

std::string readTail(const std::filesystem::path &path, size_t bytes)
{
    const std::string all = readText(path);
    // Only the last bytes, enough to show why the program ended without flooding the error
    // message.
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

} // namespace

// One started copy: its own folder, the process, its mapped main window with the window's current
// geometry, and the times of mapping and of the first drawing.
struct Bench::Launch
{
    std::filesystem::path folder;
    std::unique_ptr<ProgramProcess> process;
    xcb_window_t window = XCB_NONE;
    Rect rect;
    Clock::time_point mapped;
    Clock::time_point painted;

    ~Launch()
    {
        // The process is stopped first so that nothing still runs from the folder when it is
        // removed; a failed removal is ignored.
        process.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Bench::Bench(XServer &server, const BenchOptions &options, const std::filesystem::path &workFolder,
             Results &results)
    : m_server(server), m_options(options), m_workFolder(workFolder), m_results(results)
{
    std::filesystem::create_directories(m_workFolder / "home");
    std::filesystem::create_directories(m_workFolder / "runtime");
    // Mode 0700, as the XDG base directory rules require of the runtime directory.
    chmod((m_workFolder / "runtime").c_str(), 0700);
}

Bench::~Bench() = default;

// The same for both programs. No session bus: the address leads nowhere, so that
// neither starts one on its own (D-Bus autolaunch) and the runs stay alike.
std::vector<std::string> Bench::environment() const
{
    return {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + (m_workFolder / "home").string(),
        "XDG_RUNTIME_DIR=" + (m_workFolder / "runtime").string(),
        "LC_ALL=C.UTF-8",
        "DISPLAY=" + m_server.display(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (m_workFolder / "no-session-bus").string(),
    };
}

void Bench::run(const ProgramUnderTest &program, const ProgramUnderTest &floor)
{
    // Warm-up rounds come first and measure exactly like counted ones; record drops their values.
    const int total = m_options.warmupRounds + m_options.rounds;
    for (int index = 0; index < total; ++index) {
        // Negative during warm-up: with 2 warm-ups and 5 rounds, index 3 is counted round 2/5.
        const int countedIndex = index - m_options.warmupRounds;
        const bool counted = countedIndex >= 0;
        const std::string round = counted ? "round " + std::to_string(countedIndex + 1) + "/" +
                                                std::to_string(m_options.rounds)
                                          : "warm-up " + std::to_string(index + 1) + "/" +
                                                std::to_string(m_options.warmupRounds);
        measure(program, counted, round);
        measure(floor, counted, round);
        // Callgrind runs only in the first instructionRounds counted rounds, and the profile is
        // kept from the first of them.
        if (counted && countedIndex < m_options.instructionRounds) {
            measureInstructions(program, counted, countedIndex == 0, round);
            measureInstructions(floor, counted, countedIndex == 0, round);
        }
    }
}

void Bench::record(bool counted, Subject subject, Measure measure, double value)
{
    if (counted)
        m_results.add(subject, measure, value);
}

void Bench::movePointerAway()
{
    m_server.movePointer(m_server.width() - 1, m_server.height() - 1);
}

// Starts a fresh copy and follows it until its main window is mapped and then drawn
// into. The damage watch exists before the exec, so no frame can be missed.
std::unique_ptr<Bench::Launch> Bench::launch(const ProgramUnderTest &subject, bool underCallgrind,
                                             std::chrono::seconds timeout)
{
    auto run = std::make_unique<Launch>();
    // A new numbered folder per launch, so each copy starts with its own files and its own
    // callgrind output.
    run->folder = m_workFolder / ("start-" + std::to_string(++m_launchCount));
    std::filesystem::create_directory(run->folder);
    const std::filesystem::path copy = run->folder / subject.executable.filename();
    std::filesystem::copy_file(subject.executable, copy);

    std::vector<std::string> arguments;
    // %p makes callgrind put the process id in the file name, which dumpPath rebuilds with the
    // dump number.
    if (underCallgrind)
        arguments = {m_options.valgrind, "--tool=callgrind",
                     "--callgrind-out-file=" + (run->folder / "callgrind.out.%p").string()};
    arguments.push_back(copy.string());

    movePointerAway();
    const uint32_t damage = m_server.createDamage();
    run->process = std::make_unique<ProgramProcess>(arguments, environment(), run->folder,
                                                    run->folder / "output.log");
    bool mapped = false;
    // The deadline counts from the exec, not from now, so the setup before it is not charged to
    // the timeout; the exit descriptor ends the wait early when the program ends.
    const XServer::Wait result = m_server.waitEvents(
        run->process->execTime() + timeout,
        [&](const xcb_generic_event_t &event, Clock::time_point received) {
            // First phase: the first MapNotify of a window of the subject's class; maps of other
            // classes are skipped.
            if (!mapped) {
                if (!m_server.isMapNotify(event))
                    return false;
                const auto &map = reinterpret_cast<const xcb_map_notify_event_t &>(event);
                if (m_server.windowClass(map.window) != subject.windowClass)
                    return false;
                mapped = true;
                run->mapped = received;
                run->window = map.window;
                // A missing geometry leaves an empty rectangle, which no damage intersects until a
                // ConfigureNotify for the window arrives.
                run->rect = m_server.geometry(map.window).value_or(Rect{});
                return false;
            }
            // The high bit marks events sent with SendEvent; masking it lets synthetic configures
            // count too.
            if ((event.response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto &configure =
                    reinterpret_cast<const xcb_configure_notify_event_t &>(event);
                if (configure.window == run->window)
                    run->rect = {configure.x, configure.y, configure.width, configure.height};
                return false;
            }
            // Second phase: only damage from this launch's damage object that overlaps the window
            // is the first frame.
            const std::optional<Rect> area = m_server.damageArea(event, damage);
            if (!area || !area->intersects(run->rect))
                return false;
            run->painted = received;
            return true;
        },
        run->process->exitFd());
    // Watching every drawing costs the X server work: none of it may fall in a measure.
    m_server.destroyDamage(damage);
    // The exit descriptor became readable first: the program ended, and programEnded throws with
    // its output.
    if (result == XServer::Wait::FdReady)
        programEnded(subject, *run);
    if (result == XServer::Wait::TimedOut)
        throw std::runtime_error(subject.name +
                                 (mapped ? " painted nothing in its window" : " mapped no window") +
                                 " of class " + subject.windowClass + " within " +
                                 std::to_string(timeout.count()) + " s");
    return run;
}

void Bench::programEnded(const ProgramUnderTest &subject, const Launch &run)
{
    // Always throws, so no measure goes on with an ended process.
    throw std::runtime_error(subject.name +
                             " ended in the middle of its measurement; its output:\n" +
                             readTail(run.folder / "output.log", 2000));
}

void Bench::measure(const ProgramUnderTest &subject, bool counted, const std::string &round)
{
    const std::unique_ptr<Launch> run = launch(subject, false, NativeStartWait);
    const pid_t pid = run->process->pid();
    const int exitFd = run->process->exitFd();
    // Both times count from the exec, so a slow start of the waiting does not shorten them.
    const double mapMs = millisecondsBetween(run->process->execTime(), run->mapped);
    const double paintMs = millisecondsBetween(run->process->execTime(), run->painted);
    record(counted, subject.subject, Measure::Map, mapMs);
    record(counted, subject.subject, Measure::FirstPaint, paintMs);

    // Memory is read a fixed delay after the map, not after the first frame.
    if (m_server.pause(run->mapped + m_options.memoryDelay, exitFd) == XServer::Wait::FdReady)
        programEnded(subject, *run);
    const ProcStats::Memory memory = ProcStats::memory(pid);
    record(counted, subject.subject, Measure::Rss, mebibytes(memory.rssKiB));
    record(counted, subject.subject, Measure::PrivateDirty, mebibytes(memory.privateDirtyKiB));

    const IdleCost idle = measureIdle(subject, *run);
    record(counted, subject.subject, Measure::IdleCpu, idle.cpuMilliseconds);
    record(counted, subject.subject, Measure::IdleWakeups, double(idle.wakeups));
    record(counted, subject.subject, Measure::IdleServerCpu, idle.serverMilliseconds);

    // The second idle measure runs with the window focused and the caret blinking, so its
    // difference from the first is the cost of an active window.
    activate(*run);
    const IdleCost active = measureIdle(subject, *run);
    record(counted, subject.subject, Measure::ActiveIdleCpu, active.cpuMilliseconds);
    record(counted, subject.subject, Measure::ActiveIdleWakeups, double(active.wakeups));
    record(counted, subject.subject, Measure::ActiveIdleServerCpu, active.serverMilliseconds);

    char line[1024];
    std::snprintf(line, sizeof line,
                  "%s, %s: map %.1f ms, first frame %.1f ms, VmRSS %.2f MiB, Private_Dirty %.2f "
                  "MiB; idle: CPU %.2f ms, %lld wakeups (%s), X server %.2f ms; window active: "
                  "CPU %.2f ms, %lld wakeups (%s), X server %.2f ms",
                  round.c_str(), subject.name.c_str(), mapMs, paintMs, mebibytes(memory.rssKiB),
                  mebibytes(memory.privateDirtyKiB), idle.cpuMilliseconds, idle.wakeups,
                  idle.wakeupsByThread.c_str(), idle.serverMilliseconds, active.cpuMilliseconds,
                  active.wakeups, active.wakeupsByThread.c_str(), active.serverMilliseconds);
    std::string progress = line;
    if (subject.hasCreditsRoll) {
        if (const std::optional<RollCost> roll = measureCreditsRoll(*run)) {
            // Idle CPU as a share of a core over the idle window: 30 ms over 3000 ms gives 1 %,
            // which is taken off the roll's share.
            const double idlePercent = idle.cpuMilliseconds /
                                       double(std::chrono::milliseconds(m_options.idle).count()) *
                                       100.0;
            const double aboveIdle = roll->programPercent - idlePercent;
            record(counted, subject.subject, Measure::RollCpu, roll->programPercent);
            record(counted, subject.subject, Measure::RollCpuAboveIdle, aboveIdle);
            record(counted, subject.subject, Measure::RollServerCpu, roll->serverPercent);
            std::snprintf(line, sizeof line,
                          "; credits roll: CPU %.3f %% (%.3f %% above idle), X server %.3f %%",
                          roll->programPercent, aboveIdle, roll->serverPercent);
            progress += line;
        }
    }
    std::cerr << progress << std::endl;
    finish(subject, *run);
}

// The program's CPU time and wakeups, and the X server's CPU time, over the idle window.
Bench::IdleCost Bench::measureIdle(const ProgramUnderTest &subject, const Launch &run)
{
    const pid_t pid = run.process->pid();
    // The server's CPU counts all its work meanwhile, for every client it serves.
    const auto cpuBefore = ProcStats::cpuTime(pid);
    const ProcStats::Wakeups wakeupsBefore = ProcStats::voluntarySwitches(pid);
    const auto serverBefore = ProcStats::cpuTime(m_server.pid());
    if (m_server.pause(Clock::now() + m_options.idle, run.process->exitFd()) ==
        XServer::Wait::FdReady)
        programEnded(subject, run);
    const ProcStats::Wakeups wakeupsAfter = ProcStats::voluntarySwitches(pid);
    // Wakeups are voluntary context switches, totalled and broken down by thread.
    return {milliseconds(ProcStats::cpuTime(pid) - cpuBefore),
            ProcStats::total(wakeupsAfter) - ProcStats::total(wakeupsBefore),
            ProcStats::wakeupsByThread(wakeupsBefore, wakeupsAfter),
            milliseconds(ProcStats::cpuTime(m_server.pid()) - serverBefore)};
}

// The window becomes active as under a window manager, the pointer staying outside; the
// line edit takes the focus and its cursor blinks.
void Bench::activate(Launch &run)
{
    m_server.focus(run.window);
    // EditField is relative to the window, so it is shifted by the window's position.
    const Rect field{run.rect.x + EditField.x, run.rect.y + EditField.y, EditField.width,
                     EditField.height};
    const int exitFd = run.process->exitFd();
    if (!keepsDrawing(field, BlinkDrawing, exitFd))
        throw std::runtime_error("no text cursor blinks in the line edit of the active window");
    // Waits out the timers' settling so that the idle measure that follows sees the blink in its
    // settled state.
    if (m_server.pause(Clock::now() + BlinkSettling, exitFd) == XServer::Wait::FdReady)
        throw std::runtime_error("the program ended once its window was active");
}

std::optional<Bench::RollCost> Bench::measureCreditsRoll(Launch &run)
{
    // After one failed attempt, later rounds neither try again nor repeat the notice.
    if (m_toldNoAboutBox)
        return std::nullopt;
    Rect about;
    if (!openAboutBox(run, about)) {
        m_toldNoAboutBox = true;
        std::cerr << "No about box (class " << AboutBoxClass << ") opened from the popup item "
                  << "\"&A propos\": the credits roll is not measured in this run." << std::endl;
        return std::nullopt;
    }
    // A left click at the picture's centre: 16 + 25 and 14 + 25 pixels from the box's corner.
    m_server.click(about.x + PictureX + PictureSize / 2, about.y + PictureY + PictureSize / 2, 1);
    // Away from the box, so that no tooltip comes and goes during the measure.
    movePointerAway();
    const Rect text{about.x + CreditsText.x, about.y + CreditsText.y, CreditsText.width,
                    CreditsText.height};
    const pid_t pid = run.process->pid();
    const int exitFd = run.process->exitFd();
    // Proof that the roll runs before the measure, and again after it, so the measure covered a
    // running roll.
    if (!keepsDrawing(text, RollDrawing, exitFd))
        throw std::runtime_error(
            "the credits do not roll after a click on the about box's picture");

    const auto cpuBefore = ProcStats::cpuTime(pid);
    const auto serverBefore = ProcStats::cpuTime(m_server.pid());
    const auto start = Clock::now();
    if (m_server.pause(start + m_options.roll, exitFd) == XServer::Wait::FdReady)
        throw std::runtime_error("the program ended while its credits were rolling");
    // Elapsed time is measured rather than taken as the roll option, so a late return from pause
    // does not inflate the percentage.
    const auto elapsed = Clock::now() - start;
    const RollCost cost{percentOfCore(ProcStats::cpuTime(pid) - cpuBefore, elapsed),
                        percentOfCore(ProcStats::cpuTime(m_server.pid()) - serverBefore, elapsed)};
    if (!keepsDrawing(text, RollDrawing, exitFd))
        throw std::runtime_error("the credits stopped rolling during the measure");
    return cost;
}

// The about box opens from the popup menu, which opens where the right button is
// released anywhere on the main window; its item is chosen by its mnemonic.
bool Bench::openAboutBox(Launch &run, Rect &aboutBox)
{
    const int exitFd = run.process->exitFd();
    const uint32_t damage = m_server.createDamage();
    // A right click at PopupX, PopupY inside the main window; the popup opens on its release.
    m_server.click(run.rect.x + PopupX, run.rect.y + PopupY, 3);
    XServer::Wait result = m_server.waitEvents(
        Clock::now() + PopupWait,
        [&](const xcb_generic_event_t &event, Clock::time_point) {
            // Any map counts as the popup; its class is not checked.
            return m_server.isMapNotify(event);
        },
        exitFd);
    // When no popup maps, the key is not typed and result stays as the first wait left it.
    if (result == XServer::Wait::Handled) {
        m_server.typeKey(AboutItemMnemonic);
        bool mapped = false;
        result = m_server.waitEvents(
            Clock::now() + AboutBoxWait,
            [&](const xcb_generic_event_t &event, Clock::time_point) {
                if (!mapped) {
                    if (!m_server.isMapNotify(event))
                        return false;
                    const auto &map = reinterpret_cast<const xcb_map_notify_event_t &>(event);
                    if (m_server.windowClass(map.window) != AboutBoxClass)
                        return false;
                    mapped = true;
                    aboutBox = m_server.geometry(map.window).value_or(Rect{});
                    return false;
                }
                // Drawn, so ready for the click on its picture.
                const std::optional<Rect> area = m_server.damageArea(event, damage);
                // The box counts as ready only once it has drawn inside its own rectangle.
                return area && area->intersects(aboutBox);
            },
            exitFd);
    }
    // Destroyed before any throw, so no damage object outlives the attempt.
    m_server.destroyDamage(damage);
    if (result == XServer::Wait::FdReady)
        throw std::runtime_error("the program ended while its about box was being opened");
    return result == XServer::Wait::Handled;
}

bool Bench::keepsDrawing(const Rect &area, const DrawingEvidence &evidence, int watchFd)
{
    const uint32_t damage = m_server.createDamage();
    std::vector<Clock::time_point> updates;
    const XServer::Wait result = m_server.waitEvents(
        Clock::now() + evidence.wait,
        [&](const xcb_generic_event_t &event, Clock::time_point received) {
            const std::optional<Rect> damaged = m_server.damageArea(event, damage);
            if (!damaged || !damaged->intersects(area))
                return false;
            // Damage closer than gap to the last counted update folds into it: with a 20 ms gap,
            // the drawing of one roll step counts once.
            if (updates.empty() || received - updates.back() >= evidence.gap)
                updates.push_back(received);
            // Done with enough updates spanning enough time: for RollDrawing, 5 updates from first
            // to last over at least 150 ms.
            return int(updates.size()) >= evidence.updates &&
                   updates.back() - updates.front() >= evidence.span;
        },
        watchFd);
    m_server.destroyDamage(damage);
    return result == XServer::Wait::Handled;
}

void Bench::measureInstructions(const ProgramUnderTest &subject, bool counted, bool profile,
                                const std::string &round)
{
    const std::unique_ptr<Launch> run = launch(subject, true, CallgrindStartWait);
    waitUntilIdle(*run);
    // Dump 1 holds every instruction from the exec to the first idle, recorded in millions; the
    // idle count below is in thousands.
    const unsigned long long toIdle = dumpInstructions(subject, *run, 1);
    record(counted, subject.subject, Measure::Instructions, double(toIdle) / 1e6);
    if (profile && counted)
        m_results.setProfile(subject.subject,
                             Callgrind::topInclusive(dumpPath(*run, 1), ProfileLines));
    // Each dump starts the count again: the second holds the idle window alone.
    if (m_server.pause(Clock::now() + CallgrindIdleWindow, run->process->exitFd()) ==
        XServer::Wait::FdReady)
        throw std::runtime_error("the program ended under callgrind while idle");
    const unsigned long long idle = dumpInstructions(subject, *run, 2);
    record(counted, subject.subject, Measure::IdleInstructions, double(idle) / 1e3);
    std::cerr << round << ", " << subject.name << " under callgrind: " << double(toIdle) / 1e6
              << " M instructions to the first idle, " << double(idle) / 1e3 << " k in "
              << CallgrindIdleWindow.count() << " s of idle" << std::endl;
    finish(subject, *run);
}

std::filesystem::path Bench::dumpPath(const Launch &run, int dumpNumber) const
{
    const pid_t pid = run.process->pid();
    return run.folder / ("callgrind.out." + std::to_string(pid) + "." + std::to_string(dumpNumber));
}

unsigned long long Bench::dumpInstructions(const ProgramUnderTest &subject, const Launch &run,
                                           int dumpNumber)
{
    // Asks the running callgrind for a numbered dump; its output is thrown away and only the exit
    // status counts.
    const std::string command = m_options.callgrindControl + " --dump " +
                                std::to_string(run.process->pid()) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("callgrind_control could not dump the profile of " + subject.name);
    const std::filesystem::path dump = dumpPath(run, dumpNumber);
    // A dump without a total is an error, not a zero count.
    const std::optional<unsigned long long> total = Callgrind::total(readText(dump));
    if (!total)
        throw std::runtime_error("no instruction count in " + dump.string());
    return *total;
}

// Sampling /proc only decides when to take the dump; the count itself does not depend
// on when that happens as long as the program sleeps in its event loop meanwhile.
void Bench::waitUntilIdle(Launch &run)
{
    const pid_t pid = run.process->pid();
    const auto deadline = Clock::now() + IdleWait;
    auto lastCpu = ProcStats::cpuTime(pid);
    int quietSamples = 0;
    // Any busy sample sets the count back to zero, so only five quiet samples in a row end the
    // wait.
    while (quietSamples < IdleSamples) {
        if (Clock::now() > deadline)
            throw std::runtime_error("the program did not go idle under callgrind");
        if (m_server.pause(Clock::now() + IdleSample, run.process->exitFd()) ==
            XServer::Wait::FdReady)
            throw std::runtime_error("the program ended under callgrind before going idle");
        const auto cpu = ProcStats::cpuTime(pid);
        // Quiet means both: under 1 ms of CPU since the last sample, and the main thread waiting
        // in poll.
        const bool quiet =
            cpu - lastCpu < IdleCpuPerSample && ProcStats::mainThreadSleepsInPoll(pid);
        quietSamples = quiet ? quietSamples + 1 : 0;
        lastCpu = cpu;
    }
}

// Ends the program and waits until the X server has dropped its windows, so that the
// next copy finds no running instance.
void Bench::finish(const ProgramUnderTest &subject, Launch &run)
{
    run.process->stop();
    const auto deadline = Clock::now() + WindowsGoneWait;
    // Checked again after each DestroyNotify, since it may be for any window; the deadline is
    // shared by every wait, not reset per event.
    while (m_server.hasTopLevelOfClass({subject.windowClass, ApplicationClass, AboutBoxClass})) {
        const XServer::Wait result =
            m_server.waitEvents(deadline, [](const xcb_generic_event_t &event, Clock::time_point) {
                return (event.response_type & 0x7f) == XCB_DESTROY_NOTIFY;
            });
        if (result == XServer::Wait::TimedOut)
            throw std::runtime_error("windows of " + subject.name + " remain after it ended");
    }
}
