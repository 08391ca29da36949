#include "support/memoryusage.h"
#include "support/programcopy.h"
#include "support/programfacts.h"
#include "support/programwindows.h"
#include "support/startedprogram.h"
#include "support/windowmanager.h"
#include "support/x11probe.h"
#include "support/xtestinput.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// How the run is set, from the environment.
struct Options
{
    quint64 seed = 0;       // MONKEY_SEED, else a new one, printed either way
    int seconds = 30;       // MONKEY_SECONDS
    bool neverQuit = false; // MONKEY_NEVER_QUIT: one process, every quit question refused
    QString samplesPath;    // MONKEY_SAMPLES: a file for the memory and open file samples
    bool trace = false;     // MONKEY_TRACE: every step told on standard error as it is taken

    static Options fromEnvironment()
    {
        Options options;
        bool given = false;
        options.seed = qEnvironmentVariable("MONKEY_SEED").toULongLong(&given);
        if (!given)
            options.seed = QRandomGenerator::system()->generate64() % 1000000000;
        options.seconds = qEnvironmentVariableIntValue("MONKEY_SECONDS", &given);
        if (!given)
            options.seconds = 30;
        options.neverQuit = qEnvironmentVariableIntValue("MONKEY_NEVER_QUIT") != 0;
        options.samplesPath = qEnvironmentVariable("MONKEY_SAMPLES");
        options.trace = qEnvironmentVariableIsSet("MONKEY_TRACE");
        return options;
    }
};

constexpr int AnswerPatience = 30000; // ms for the program to take what it was sent
constexpr int SettleEvery = 20000;    // ms between two closings of every window but the main one
constexpr int SampleEvery = 10000;    // ms between two readings of memory and open files
constexpr int QuestionMemory = 30;    // steps for which a quit question seen allows an end
constexpr int LoggedSteps = 60;       // steps told again when something breaks

// The choices of one step, drawn from the seed and the step's number alone, so that a
// replay with the same seed makes the same choices even where the timing differs.
class Dice
{
public:
    Dice(quint64 seed, quint64 step)
    {
        std::seed_seq sequence{quint32(seed), quint32(seed >> 32), quint32(step),
                               quint32(step >> 32)};
        m_engine.seed(sequence);
    }

    // 0 for a range of one value or none, as an empty window's.
    int below(int n)
    {
        const quint64 drawn = m_engine();
        return n > 1 ? int(drawn % quint64(n)) : 0;
    }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::mt19937_64 m_engine;
};

enum class Kind { Main, About, Question, Help, Dialog, Popup, Bubble };

Kind kindOf(const X11Probe::Window &window)
{
    // Qt leaves its menus of the type "NORMAL"; no window manager frames them.
    if (window.overrideRedirect)
        return window.type == "TOOLTIP" ? Kind::Bubble : Kind::Popup;
    if (window.className == "TPrincipale")
        return Kind::Main;
    if (window.className == "TAboutBox")
        return Kind::About;
    if (window.caption == u"Confirmation")
        return Kind::Question;
    return window.type == "DIALOG" ? Kind::Dialog : Kind::Help;
}

QString nameOf(Kind kind)
{
    static const char *const names[] = {"main window", "about box",  "quit question", "help window",
                                        "message box", "popup menu", "bubble"};
    return QString::fromLatin1(names[int(kind)]);
}

QString describe(const X11Probe::Window &window)
{
    return QStringLiteral("%1 \"%2\" (class %3, type %4, 0x%5)")
        .arg(nameOf(kindOf(window)), window.caption, QString::fromLatin1(window.className),
             QString::fromLatin1(window.type))
        .arg(window.id, 0, 16);
}

// A key or chord, and its name in the log.
struct Keys
{
    QList<quint32> keysyms;
    QString name;
    bool answersYes = false; // would end the program in the quit question
};

QList<Keys> keyTable()
{
    using K = XTestInput;
    QList<Keys> keys{
        {{K::Tab}, "Tab"},
        {{K::Shift, K::Tab}, "Shift+Tab"},
        {{K::Left}, "Left"},
        {{K::Right}, "Right"},
        {{K::Up}, "Up"},
        {{K::Down}, "Down"},
        {{K::PageUp}, "Page Up"},
        {{K::PageDown}, "Page Down"},
        {{K::Home}, "Home"},
        {{K::End}, "End"},
        {{K::Return}, "Return", true},
        {{K::KeypadEnter}, "keypad Enter", true},
        {{' '}, "Space", true},
        {{K::Escape}, "Escape"},
        {{K::F1}, "F1"},
        {{K::Shift, K::F10}, "Shift+F10"},
        {{K::Menu}, "Menu"},
        {{K::BackSpace}, "BackSpace"},
        {{K::Delete}, "Delete"},
        {{K::Alt, K::F4}, "Alt+F4", true},
        {{K::Control, 'c'}, "Ctrl+C"},
        {{K::Control, 'v'}, "Ctrl+V"},
        {{K::Control, 'x'}, "Ctrl+X"},
        {{K::Control, 'a'}, "Ctrl+A"},
        {{K::Control, 'z'}, "Ctrl+Z"},
        {{K::Control, 'y'}, "Ctrl+Y"},
        {{K::Shift, K::Insert}, "Shift+Insert"},
        {{K::Control, K::Insert}, "Ctrl+Insert"},
        {{K::Shift, K::Delete}, "Shift+Delete"},
    };
    // The access letters of the quit question and of the popup menu, alone and with Alt.
    for (const char letter : {'o', 'n', 'a', 'c', 'i', 'q'}) {
        keys.append({{quint32(letter)}, QString(QChar(letter)), letter == 'o'});
        keys.append(
            {{K::Alt, quint32(letter)}, QStringLiteral("Alt+") + QChar(letter), letter == 'o'});
    }
    return keys;
}

// Texts a user might type or paste: heights, separators, junk, and very long ones.
QString randomText(Dice &dice)
{
    static const QString junk = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !\"#$%&'()*+,-./:;<=>?@"
        "[\\]^_`{|}~éèàçùâœßµ°²§¤€½«»¿日本語ΩЖ😀");
    const auto fromPool = [&dice](const QString &pool, int length) {
        const QList<uint> characters = pool.toUcs4();
        QString text;
        for (int i = 0; i < length; ++i) {
            const char32_t c = characters.at(dice.below(int(characters.size())));
            text += QString::fromUcs4(&c, 1);
        }
        return text;
    };
    switch (dice.below(6)) {
    case 0:
        return QString::number(dice.between(0, 400)) +
               (dice.chance(50)
                    ? QString(dice.chance(50) ? u',' : u'.') + QString::number(dice.between(0, 99))
                    : QString());
    case 1:
        return fromPool(QStringLiteral("0123456789,.,.-+eE "), dice.between(1, 12));
    case 2:
        return fromPool(junk, dice.between(1, 30));
    case 3: // past the six-byte real: the overflow alert
        return QStringLiteral("1") + QString(dice.between(38, 400), u'0');
    case 4:
        return fromPool(QStringLiteral("0123456789"), dice.between(40, 600));
    default:
        return fromPool(junk, dice.between(100, 1000));
    }
}

// Waits until done() or the time is up; what follows looks again itself.
template <typename Done> void waitAtMost(Done done, int timeoutMs)
{
    static_cast<void>(QTest::qWaitFor(done, timeoutMs));
}

QPoint randomPointIn(Dice &dice, const QRect &rect)
{
    return {dice.between(rect.left(), rect.right()), dice.between(rect.top(), rect.bottom())};
}

struct Sample
{
    qint64 seconds;
    qint64 resident;
    int openFiles;
};

int openFiles(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

// The program writes nothing in ordinary use: any line it writes tells of a fault, a
// sanitizer's report, a failed assertion or one of Qt's warnings about misuse.
QStringList faultLines(const QByteArray &output)
{
    QStringList faults;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.trimmed().isEmpty())
            faults.append(QString::fromUtf8(line));
    }
    return faults;
}

} // namespace

// Random real input, for minutes or hours, in every window of the built program under a
// window manager: it must never crash, hang, report a sanitizer error or leave a window
// that no longer closes. A quit through the quit question ends a run of the program,
// and the next one starts.
class Monkey
{
public:
    Monkey(const Options &options, bool windowManager)
        : m_options(options), m_windowManager(windowManager)
    {
        // Qt wants a runtime folder of the user's alone, and says so when there is none.
        QDir().mkdir(m_runtimeDir);
        QFile::setPermissions(m_runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isValid() const { return m_dir.isValid(); }

    // Empty when every run of the program went well; else what broke and what led to it.
    QString run();
    // How many runs of the program, steps, and steps into each kind of window.
    QString coverage() const;
    QString memoryReport() const;

private:
    struct Target
    {
        X11Probe::Window window;
        Kind kind = Kind::Main;
    };

    QString startLife();
    bool programRuns();
    QString endedLife();
    QString failure(const QString &what);
    void faultWhileChoosing(const QString &what);
    QList<X11Probe::Window> programWindows();
    std::optional<Target> chooseTarget();
    void act(const Target &target, Dice &dice);
    void click(const Target &target, Dice &dice);
    void drag(const Target &target, Dice &dice);
    void dragCaption(const Target &target, Dice &dice);
    void typeText(Dice &dice);
    void pressKeys(Dice &dice);
    QString afterAction();
    QString settle();
    QString finish();
    void sample();
    void log(const QString &line);

    const Options m_options;
    const bool m_windowManager;
    QTemporaryDir m_dir;
    const QString m_runtimeDir = m_dir.filePath(QStringLiteral("runtime"));
    const QList<Keys> m_keys = keyTable();
    XTestInput m_input;
    StartedProgram m_program;
    QString m_outputPath;
    int m_life = 0;
    quint64 m_step = 0;
    quint64 m_questionSeen = 0;
    quint32 m_main = 0;
    bool m_mainShown = false;
    bool m_settingsBlocked = false;
    bool m_finishing = false; // the one quit that a run without quits makes at its end
    QElapsedTimer m_lifeClock;
    QElapsedTimer m_hiddenQuestion;
    QStringList m_shownNames;
    QStringList m_log;
    QList<Sample> m_samples;
    QMap<Kind, int> m_stepsInto;
    QString m_choiceFault;
};

void Monkey::log(const QString &line)
{
    m_log.append(QStringLiteral("run %1, step %2: %3").arg(m_life).arg(m_step).arg(line));
    if (m_options.trace)
        std::fprintf(stderr, "%s\n", qPrintable(m_log.last()));
    if (m_log.size() > LoggedSteps)
        m_log.removeFirst();
}

QString Monkey::failure(const QString &what)
{
    QFile output(m_outputPath);
    output.open(QIODevice::ReadOnly);
    QStringList windows;
    if (m_main) {
        for (const X11Probe::Window &window : X11Probe::windowsOfClient(m_main)) {
            if (window.mapped || kindOf(window) == Kind::Question)
                windows.append(describe(window) + (window.mapped ? "" : " (not mapped)"));
        }
    }
    // What the screen showed, and where the program stood, for whoever reads the failure.
    const QString screenshot =
        QDir::current().absoluteFilePath(QStringLiteral("monkey-failure.png"));
    QProcess::execute(QStringLiteral("import"), {"-window", "root", screenshot});
    QString stack;
    if (programRuns()) {
        QProcess gdb;
        gdb.start(QStringLiteral("gdb"),
                  {"-p", QString::number(m_program.processId()), "-batch", "-ex", "bt 40"});
        gdb.waitForFinished(60000);
        stack = QString::fromLocal8Bit(gdb.readAllStandardOutput());
        stack = stack.mid(stack.indexOf(u"\n#0"));
    }
    return QStringLiteral("%1 (MONKEY_SEED=%2, run %3 of the program, step %4)\n"
                          "Last steps:\n  %5\nShown: %6; active 0x%7, focus 0x%8; screen in %9\n"
                          "What the program wrote:\n%10%11")
        .arg(what)
        .arg(m_options.seed)
        .arg(m_life)
        .arg(m_step)
        .arg(m_log.join(QStringLiteral("\n  ")), windows.join(QStringLiteral(", ")))
        .arg(X11Probe::activeWindow(), 0, 16)
        .arg(X11Probe::inputFocus(), 0, 16)
        .arg(screenshot, QString::fromUtf8(output.readAll()),
             stack.isEmpty() ? QString() : QStringLiteral("\nWhere it stands:") + stack);
}

// A fault found while looking for the next target ends the run as any other.
void Monkey::faultWhileChoosing(const QString &what)
{
    m_choiceFault = failure(what);
}

// Each run of the program starts in a state drawn from the seed: with or without its
// help file, with a settings file that can be written or not.
QString Monkey::startLife()
{
    ++m_life;
    Dice dice(m_options.seed, ~quint64(m_life));
    const QString program = ProgramCopy::in(m_dir, QStringLiteral(MORPHO_EXECUTABLE));
    const QString help = m_dir.filePath(QStringLiteral("Corpidex.hlp"));
    QFile::remove(help);
    const bool withHelp = dice.chance(80);
    if (withHelp)
        QFile::copy(QStringLiteral(MORPHO_HELP_FILE), help);
    const QString settings = m_dir.filePath(QStringLiteral("morphocalcule.INI"));
    QDir().rmdir(settings);
    // A folder in the settings file's place: it cannot be written, and every start and
    // confirmed close says so.
    m_settingsBlocked = !m_options.neverQuit && dice.chance(10);
    if (m_settingsBlocked) {
        QFile::remove(settings);
        QDir().mkdir(settings);
    }
    m_log.clear();
    log(QStringLiteral("start, %1 help file, settings %2")
            .arg(withHelp ? "with its" : "without a",
                 m_settingsBlocked ? "that cannot be written" : "writable"));

    m_outputPath = m_dir.filePath(QStringLiteral("run-%1.log").arg(m_life));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::MergedChannels);
    m_program.setStandardOutputFile(m_outputPath);
    m_program.start(program, {});
    if (!m_program.waitForStarted())
        return failure(QStringLiteral("The program did not start"));
    m_lifeClock.start();
    m_mainShown = false;
    m_main = 0;
    m_hiddenQuestion.invalidate();
    m_shownNames.clear();
    // The figures are those of one process.
    m_samples.clear();
    // The main window exists, unmapped, before anything that start-up may show.
    const bool built = QTest::qWaitFor(
        [this] {
            const QList<X11Probe::Window> main =
                X11Probe::find(ProgramFacts::MainWindowClass, ProgramFacts::Name);
            m_main = main.isEmpty() ? 0 : main.first().id;
            return m_main != 0 || !programRuns();
        },
        ProgramWindows::Patience);
    if (!m_main)
        return programRuns() || !built ? failure(QStringLiteral("The main window did not come"))
                                       : endedLife();
    return {};
}

bool Monkey::programRuns()
{
    return m_program.state() != QProcess::NotRunning && !m_program.waitForFinished(0);
}

// The program is no longer there: a fault, unless it ended with code 0 through the quit
// question and wrote nothing.
QString Monkey::endedLife()
{
    m_main = 0;
    QFile outputFile(m_outputPath);
    outputFile.open(QIODevice::ReadOnly);
    const QStringList output = faultLines(outputFile.readAll());
    if (m_program.exitStatus() == QProcess::CrashExit)
        return failure(QStringLiteral("The program crashed"));
    if (m_program.exitCode() != 0)
        return failure(QStringLiteral("The program ended with code %1").arg(m_program.exitCode()));
    if (!output.isEmpty())
        return failure(QStringLiteral("The program wrote what it should not have"));
    if (m_options.neverQuit && !m_finishing)
        return failure(QStringLiteral("The program ended though every quit question was refused"));
    if (m_step > m_questionSeen + QuestionMemory)
        return failure(QStringLiteral("The program ended without the quit question"));
    log(QStringLiteral("ended with code 0"));
    return {};
}

// The program's windows that a user sees, bottom of the stacking order first; the quit
// question as soon as it exists, so that no random key may answer it unseen.
QList<X11Probe::Window> Monkey::programWindows()
{
    QList<X11Probe::Window> shown;
    for (const X11Probe::Window &window : X11Probe::windowsOfClient(m_main)) {
        if (window.mapped || kindOf(window) == Kind::Question)
            shown.append(window);
        if (window.id == m_main && window.mapped)
            m_mainShown = true;
        if (kindOf(window) == Kind::Question)
            m_questionSeen = m_step;
    }
    return shown;
}

// Whatever window is active, with the program's modal windows and menus first, which
// hold the input anyway.
std::optional<Monkey::Target> Monkey::chooseTarget()
{
    QList<X11Probe::Window> windows = programWindows();
    const auto mainShown = [&windows, this] {
        return std::any_of(windows.cbegin(), windows.cend(),
                           [this](const X11Probe::Window &w) { return w.id == m_main; });
    };
    if (m_mainShown && !mainShown()) {
        // Between a confirmed quit and the end of the process.
        waitAtMost([this] { return !programRuns(); }, 5000);
        if (!programRuns())
            return std::nullopt;
        windows = programWindows();
        if (!mainShown()) {
            faultWhileChoosing(QStringLiteral("The main window is gone while the program runs"));
            return std::nullopt;
        }
    }
    QStringList names;
    for (const X11Probe::Window &window : windows) {
        if (kindOf(window) != Kind::Bubble)
            names.append(nameOf(kindOf(window)) + (window.mapped ? "" : " (not mapped)"));
    }
    if (names != m_shownNames) {
        m_shownNames = names;
        log(QStringLiteral("now shown: ") + names.join(QStringLiteral(", ")));
    }
    // A question that Qt shows and the screen does not: nothing can be done any more.
    const bool hiddenQuestion =
        std::any_of(windows.cbegin(), windows.cend(), [](const X11Probe::Window &w) {
            return kindOf(w) == Kind::Question && !w.mapped;
        });
    if (!hiddenQuestion)
        m_hiddenQuestion.invalidate();
    else if (!m_hiddenQuestion.isValid())
        m_hiddenQuestion.start();
    else if (m_hiddenQuestion.elapsed() > 5000) {
        faultWhileChoosing(
            QStringLiteral("The quit question waits for an answer but is not shown"));
        return std::nullopt;
    }
    std::optional<Target> modal;
    std::optional<Target> popup;
    std::optional<Target> active;
    std::optional<Target> main;
    const quint32 activeId = X11Probe::activeWindow();
    for (const X11Probe::Window &window : windows) {
        const Kind kind = kindOf(window);
        if (kind == Kind::Popup)
            popup = Target{window, kind};
        else if (kind == Kind::Question || kind == Kind::About || kind == Kind::Dialog)
            modal = Target{window, kind};
        if (window.id == activeId && kind != Kind::Bubble)
            active = Target{window, kind};
        if (kind == Kind::Main)
            main = Target{window, kind};
    }
    if (popup && !(modal && modal->kind == Kind::Question))
        return popup;
    if (modal)
        return modal;
    if (active)
        return active;
    if (main)
        return main;
    // Start-up has not shown anything yet.
    QTest::qWait(50);
    return std::nullopt;
}

void Monkey::act(const Target &target, Dice &dice)
{
    // On the bare X server nothing gives a window the focus: the keys go where the user
    // looks.
    if (!m_windowManager && !target.window.overrideRedirect &&
        X11Probe::inputFocus() != target.window.id)
        X11Probe::requestActivation(target.window.id);
    if (target.kind == Kind::Question && m_options.neverQuit) {
        // Every way of saying "&Non", and help on the way.
        static const QList<Keys> refusals{{{XTestInput::Escape}, "Escape"},
                                          {{'n'}, "n"},
                                          {{XTestInput::Alt, 'n'}, "Alt+n"},
                                          {{XTestInput::F1}, "F1"},
                                          {{'a'}, "a"}};
        const Keys &keys = dice.pick(refusals);
        log(QStringLiteral("%1: %2").arg(nameOf(target.kind), keys.name));
        m_input.chord(keys.keysyms);
        return;
    }
    const int roll = dice.below(100);
    if (roll < 32)
        click(target, dice);
    else if (roll < 44)
        drag(target, dice);
    else if (roll < 47)
        dragCaption(target, dice);
    else if (roll < 60)
        typeText(dice);
    else if (roll < 92)
        pressKeys(dice);
    else if (roll < 94 && !(m_options.neverQuit && target.kind == Kind::Question)) {
        log(QStringLiteral("%1: close request").arg(nameOf(target.kind)));
        X11Probe::requestClose(target.window.id);
    } else if (roll < 97) {
        const QString text = randomText(dice);
        log(QStringLiteral("clipboard: %1 characters").arg(text.size()));
        QGuiApplication::clipboard()->setText(text);
    } else {
        const int pause = dice.between(200, 1500);
        log(QStringLiteral("pause of %1 ms").arg(pause));
        QTest::qWait(pause);
    }
}

void Monkey::click(const Target &target, Dice &dice)
{
    QRect area = target.window.geometry;
    // The picture that starts the roll, and the tool bar's buttons, more often than chance.
    if (target.kind == Kind::About && dice.chance(30))
        area = QRect(area.topLeft() + QPoint(16, 14), QSize(50, 50));
    else if (target.kind == Kind::Main && dice.chance(20))
        area = QRect(area.topLeft() + QPoint(3, 3), QSize(421, 54));
    else if (dice.chance(5))
        area.adjust(-20, -20, 20, 20);
    const QPoint point = randomPointIn(dice, area);
    const int roll = dice.below(100);
    const int button = roll < 45   ? 1
                       : roll < 70 ? 3
                       : roll < 80 ? 2
                       : roll < 90 ? dice.between(4, 5)
                                   : 1;
    const bool twice = roll >= 90;
    log(QStringLiteral("%1: %2 %3 at %4, %5")
            .arg(nameOf(target.kind), twice ? "double click of" : "click of")
            .arg(button)
            .arg(point.x() - target.window.geometry.x())
            .arg(point.y() - target.window.geometry.y()));
    m_input.moveTo(point);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        m_input.press(button);
        m_input.release(button);
    }
}

void Monkey::drag(const Target &target, Dice &dice)
{
    const QRect area = target.window.geometry;
    // From the tool bar's background, between "Aide" and "Quitter", half of the time.
    const QPoint from =
        target.kind == Kind::Main && dice.chance(50)
            ? randomPointIn(dice, QRect(area.topLeft() + QPoint(170, 4), QSize(195, 52)))
            : randomPointIn(dice, area);
    const QPoint to = randomPointIn(dice, area.adjusted(-30, -30, 30, 30));
    const int button = dice.chance(80) ? 1 : dice.between(2, 3);
    const int steps = dice.between(1, 8);
    log(QStringLiteral("%1: drag with button %2 from %3, %4 to %5, %6")
            .arg(nameOf(target.kind))
            .arg(button)
            .arg(from.x() - area.x())
            .arg(from.y() - area.y())
            .arg(to.x() - area.x())
            .arg(to.y() - area.y()));
    m_input.moveTo(from);
    m_input.press(button);
    for (int step = 1; step <= steps; ++step) {
        m_input.moveTo(from + (to - from) * step / steps);
        m_input.sync();
        QTest::qWait(dice.between(0, 30));
    }
    m_input.release(button);
}

// The window moved by its caption, as far as the screen allows.
void Monkey::dragCaption(const Target &target, Dice &dice)
{
    const QMargins frame = X11Probe::frameExtents(target.window.id);
    if (target.window.overrideRedirect || frame.top() <= 0)
        return click(target, dice);
    const QRect area = target.window.geometry;
    const QPoint from(dice.between(area.left(), area.right()), area.top() - frame.top() / 2);
    const QRect screen(QPoint(0, 0), X11Probe::screenSize());
    const QPoint to(qBound(0, from.x() + dice.between(-200, 200), screen.width() - 1),
                    qBound(0, from.y() + dice.between(-150, 150), screen.height() - 1));
    log(QStringLiteral("%1: caption dragged by %2, %3")
            .arg(nameOf(target.kind))
            .arg(to.x() - from.x())
            .arg(to.y() - from.y()));
    m_input.moveTo(from);
    m_input.press(1);
    for (int step = 1; step <= 4; ++step) {
        m_input.moveTo(from + (to - from) * step / 4);
        m_input.sync();
        QTest::qWait(10);
    }
    m_input.release(1);
}

void Monkey::typeText(Dice &dice)
{
    QString text = randomText(dice);
    // The keys that would answer "&Oui" to a question opening meanwhile.
    if (m_options.neverQuit)
        text.remove(QRegularExpression(QStringLiteral("[oO ]")));
    log(QStringLiteral("typed %1 characters: %2").arg(text.size()).arg(text.left(60)));
    m_input.type(text);
}

void Monkey::pressKeys(Dice &dice)
{
    const Keys &keys = dice.pick(m_keys);
    if (m_options.neverQuit && keys.answersYes)
        return;
    log(keys.name);
    m_input.chord(keys.keysyms);
}

// The program took the step's input and still answers, or it ended as it may.
QString Monkey::afterAction()
{
    m_input.sync();
    // Keys and close requests that the window manager takes pass through it first.
    X11Probe::syncWithWindowManager(1000);
    // Qt answers a ping as soon as it reads it, but hands the input read with it to the
    // widgets only on its next turn: the second answer comes once they had it.
    const auto answers = [this] {
        return X11Probe::answersPing(m_main, AnswerPatience, [this] {
            QCoreApplication::processEvents();
            return programRuns();
        });
    };
    const bool answered = answers() && answers();
    if (!programRuns())
        return endedLife();
    if (!answered) {
        const QList<X11Probe::Window> windows = programWindows();
        if (std::none_of(windows.cbegin(), windows.cend(),
                         [this](const X11Probe::Window &w) { return w.id == m_main; })) {
            return failure(QStringLiteral("The main window is gone while the program runs"));
        }
        return failure(QStringLiteral("The program stopped answering"));
    }
    return {};
}

// Every window but the main one is closed as a user would close it; one that stays is
// a window the program no longer answers for. Tooltips go when the pointer leaves.
QString Monkey::settle()
{
    log(QStringLiteral("closing every window but the main one"));
    const auto lingering = [this](bool withBubbles) {
        QList<X11Probe::Window> windows;
        for (const X11Probe::Window &window : programWindows()) {
            if (window.id != m_main && (withBubbles || kindOf(window) != Kind::Bubble))
                windows.append(window);
        }
        return windows;
    };
    // The window manager passes keys and close requests on in its own time, and a closed
    // window may open another: the count holds once nothing has come for a while.
    for (int round = 0, quiet = 0; round < 30 && quiet < 3; ++round) {
        if (!programRuns())
            return endedLife();
        const QList<X11Probe::Window> open = lingering(false);
        if (open.isEmpty()) {
            ++quiet;
            QTest::qWait(100);
            continue;
        }
        quiet = 0;
        const bool menu = std::any_of(open.cbegin(), open.cend(), [](const X11Probe::Window &w) {
            return kindOf(w) == Kind::Popup;
        });
        const X11Probe::Window &top = open.last();
        if (menu) {
            m_input.chord({XTestInput::Escape});
        } else if (kindOf(top) == Kind::Question) {
            X11Probe::requestActivation(top.id);
            waitAtMost([&] { return X11Probe::inputFocus() == top.id; }, 1000);
            m_input.chord({XTestInput::Escape});
        } else {
            X11Probe::sendDeleteRequest(top.id);
        }
        if (const QString fault = afterAction(); !fault.isEmpty() || !m_main)
            return fault;
        QTest::qWait(50);
    }
    m_input.moveTo({1, 1});
    m_input.sync();
    QList<X11Probe::Window> left;
    waitAtMost([&] { return (left = lingering(true)).isEmpty() || !programRuns(); }, 10000);
    if (!programRuns())
        return endedLife();
    if (!left.isEmpty()) {
        QStringList names;
        for (const X11Probe::Window &window : left)
            names.append(describe(window));
        return failure(QStringLiteral("Windows stay open after they were asked to close: ") +
                       names.join(QStringLiteral(", ")));
    }
    return {};
}

void Monkey::sample()
{
    const qint64 pid = m_program.processId();
    const std::optional<qint64> resident = MemoryUsage::statusField("VmRSS", pid);
    if (!resident)
        return;
    const Sample sample{m_lifeClock.elapsed() / 1000, *resident, openFiles(pid)};
    m_samples.append(sample);
    if (m_options.samplesPath.isEmpty())
        return;
    QFile file(m_options.samplesPath);
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QStringLiteral("%1 %2 %3 %4\n")
                       .arg(m_life)
                       .arg(sample.seconds)
                       .arg(sample.resident / 1024)
                       .arg(sample.openFiles)
                       .toLatin1());
}

QString Monkey::coverage() const
{
    QStringList into;
    for (auto it = m_stepsInto.cbegin(); it != m_stepsInto.cend(); ++it)
        into.append(QStringLiteral("%1 %2").arg(it.value()).arg(nameOf(it.key())));
    return QStringLiteral("%1 runs of the program, %2 steps: %3")
        .arg(m_life)
        .arg(m_step)
        .arg(into.join(QStringLiteral(", ")));
}

QString Monkey::memoryReport() const
{
    if (m_samples.isEmpty())
        return QStringLiteral("no samples");
    const auto mib = [](qint64 bytes) { return QString::number(bytes / 1048576.0, 'f', 1); };
    const Sample *atOneMinute = &m_samples.first();
    qint64 highest = 0;
    int mostFiles = 0;
    for (const Sample &sample : m_samples) {
        if (sample.seconds <= 60)
            atOneMinute = &sample;
        highest = std::max(highest, sample.resident);
        mostFiles = std::max(mostFiles, sample.openFiles);
    }
    const Sample &last = m_samples.last();
    return QStringLiteral("resident memory at %1 s: %2 MiB, at %3 s: %4 MiB, highest %5 MiB; "
                          "open files at %1 s: %6, at %3 s: %7, most %8")
        .arg(atOneMinute->seconds)
        .arg(mib(atOneMinute->resident))
        .arg(last.seconds)
        .arg(mib(last.resident), mib(highest))
        .arg(atOneMinute->openFiles)
        .arg(last.openFiles)
        .arg(mostFiles);
}

// The end of the run: every window but the main one closed, then "&Oui" to the quit
// question, and the program ends clean. A close that the random input asked for may
// still be on its way: its failed save is closed like any message box, and asked again.
QString Monkey::finish()
{
    m_finishing = true;
    if (m_settingsBlocked)
        QDir().rmdir(m_dir.filePath(QStringLiteral("morphocalcule.INI")));
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (const QString fault = settle(); !fault.isEmpty() || !m_main)
            return fault;
        log(QStringLiteral("\"&Oui\" to the quit question"));
        m_questionSeen = m_step;
        X11Probe::sendDeleteRequest(m_main);
        std::optional<X11Probe::Window> question;
        const auto shown = [&] {
            for (const X11Probe::Window &window : programWindows()) {
                if (kindOf(window) == Kind::Question && window.mapped)
                    question = window;
            }
            return question.has_value();
        };
        waitAtMost([&] { return shown() || !programRuns(); }, ProgramWindows::Patience);
        if (!programRuns())
            return endedLife();
        if (!question)
            continue;
        X11Probe::requestActivation(question->id);
        waitAtMost([&] { return X11Probe::inputFocus() == question->id; }, AnswerPatience);
        m_input.chord({XTestInput::Return});
        m_input.sync();
        if (m_program.waitForFinished(AnswerPatience))
            return endedLife();
    }
    return failure(QStringLiteral("The program would not end through its quit question"));
}

QString Monkey::run()
{
    if (!m_input.isValid())
        return QStringLiteral("No XTest extension on the display");
    QElapsedTimer clock;
    clock.start();
    qint64 nextSettle = SettleEvery;
    qint64 nextSample = 0;
    while (clock.elapsed() < qint64(m_options.seconds) * 1000) {
        if (!m_main) {
            if (const QString fault = startLife(); !fault.isEmpty())
                return fault;
            nextSample = 0;
            continue;
        }
        ++m_step;
        QString fault;
        const std::optional<Target> target = chooseTarget();
        if (!m_choiceFault.isEmpty())
            return m_choiceFault;
        if (!target) {
            if (m_main && !programRuns() && !(fault = endedLife()).isEmpty())
                return fault;
            continue;
        }
        Dice dice(m_options.seed, m_step);
        ++m_stepsInto[target->kind];
        act(*target, dice);
        if (!(fault = afterAction()).isEmpty())
            return fault;
        if (!m_main)
            continue;
        if (m_lifeClock.elapsed() >= nextSample) {
            sample();
            nextSample += SampleEvery;
        }
        if (clock.elapsed() >= nextSettle) {
            if (!(fault = settle()).isEmpty())
                return fault;
            nextSettle = clock.elapsed() + SettleEvery;
        }
    }
    if (!m_main)
        return {};
    return finish();
}

// Random input to every window of the program.
class TestMonkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomInputNeverBreaksIt();

private:
    Options m_options;
    std::unique_ptr<WindowManager> m_windowManager;
};

void TestMonkey::initTestCase()
{
    m_options = Options::fromEnvironment();
    qInfo("MONKEY_SEED=%llu MONKEY_SECONDS=%d%s", m_options.seed, m_options.seconds,
          m_options.neverQuit ? " MONKEY_NEVER_QUIT=1" : "");
    // MONKEY_WINDOW_MANAGER=none: the bare X server, where windows map without a window
    // manager's say.
    if (qEnvironmentVariable("MONKEY_WINDOW_MANAGER") == u"none")
        return;
    m_windowManager = std::make_unique<WindowManager>(
        QStringLiteral("openbox"),
        QStringList{QStringLiteral("--config-file"), QStringLiteral(MORPHO_MONKEY_OPENBOX_CONFIG)});
    const QString failure = m_windowManager->start();
    // Whole, as Qt Test cuts its messages short.
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure.section(u'\n', 0, 0)));
}

void TestMonkey::cleanupTestCase()
{
    m_windowManager.reset();
}

void TestMonkey::randomInputNeverBreaksIt()
{
    Monkey monkey(m_options, m_windowManager != nullptr);
    QVERIFY(monkey.isValid());
    const QString failure = monkey.run();
    qInfo("%s", qPrintable(monkey.coverage()));
    if (m_options.neverQuit)
        qInfo("%s", qPrintable(monkey.memoryReport()));
    // Whole, as Qt Test cuts its messages short.
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    QVERIFY2(failure.isEmpty(), qPrintable(failure.section(u'\n', 0, 0)));
}

int main(int argc, char *argv[])
{
    // The one test runs for as long as it is told, past Qt Test's five minutes.
    const int seconds = Options::fromEnvironment().seconds;
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((qint64(seconds) + 600) * 1000));
    QGuiApplication app(argc, argv);
    TestMonkey test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_monkey.moc"
