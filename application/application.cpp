#include "application/application.h"

#include "application/instanceguard.h"
#include "platform/help/helpkeyfilter.h"
#include "platform/hints/hinttracker.h"
#include "platform/pixelart/cursorresource.h"
#include "platform/widgets/designfont.h"
#include "platform/widgets/leftbuttonfocus.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11toplevels.h"
#include "platform/x11/x11windowmanager.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
    // Every window is drawn in the design font. As the default, it is also the font that a
    // line edit lays its text out in before it takes its own, so the toolkit's default
    // font is never loaded at all.
    setFont(DesignFont::sansSerif(11));
    // Until the title is set, the application window is named after the executable.
    m_title = QFileInfo(applicationFilePath()).completeBaseName();
    m_instanceGuard = std::make_unique<InstanceGuard>(m_title);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &Application::idle);
    installEventFilter(new HelpKeyFilter([this](int context) { helpContext(context); }, this));
    createHintTracker();
    // The program's own pictures and cursors; the tool bar's drag cursor is in the
    // cursor table before any window exists.
    setCursor(DragCursor, CursorResource::load(QStringLiteral(":/SB_DRAG"), QPoint(15, 16)));
    connect(this, &QGuiApplication::focusWindowChanged, this, [this] {
        if (QWidget *active = activeWindow())
            m_lastActiveWindow = active;
    });
    connect(m_instanceGuard.get(), &InstanceGuard::activationRequested, this,
            &Application::bringForward);
}

void Application::createHintTracker()
{
    m_hintTracker = std::make_unique<HintTracker>(this);
    m_hintTracker->setHint(m_hint);
    connect(m_hintTracker.get(), &HintTracker::hintChanged, this, &Application::setHint);
    connect(this, &Application::hintChanged, m_hintTracker.get(),
            [this] { m_hintTracker->setHint(m_hint); });
    m_hintTracker->setTooltipsEnabled(m_showHint);
    connect(this, &Application::showHintChanged, m_hintTracker.get(),
            &HintTracker::setTooltipsEnabled);
    connect(this, &Application::idle, m_hintTracker.get(), &HintTracker::update);
}

// The application window goes first, while the connection to the X server is still open.
Application::~Application()
{
    m_instanceGuard.reset();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::title() const
{
    return X11Connection::available() ? m_instanceGuard->caption() : m_title;
}

void Application::setTitle(const QString &title)
{
    // Not Qt's display name: Qt would append it to every other window's caption.
    m_title = title;
    m_instanceGuard->setCaption(title);
}

void Application::setMainWindow(QWidget *window)
{
    if (!m_mainWindow)
        m_mainWindow = window;
}

void Application::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged();
}

void Application::setShowHint(bool on)
{
    if (on == m_showHint)
        return;
    m_showHint = on;
    emit showHintChanged(on);
}

bool Application::helpCommand(HelpCommand command, int data)
{
    if (m_helpFile.isEmpty() || !m_helpEngine)
        return false;
    return m_helpEngine(m_mainWindow, m_helpFile, command, data);
}

// An open modal window blocks all others, so it is the one to come forward.
QWidget *Application::windowToActivate() const
{
    if (QWidget *modal = activeModalWidget())
        return modal;
    if (m_lastActiveWindow && m_lastActiveWindow->isVisible())
        return m_lastActiveWindow;
    return m_mainWindow;
}

void Application::bringForward()
{
    QWidget *target = windowToActivate();
    if (!target || !target->isVisible())
        return;
    for (QWidget *window : {m_mainWindow.data(), target}) {
        if (window && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    if (m_mainWindow && m_mainWindow != target)
        m_mainWindow->raise();
    target->raise();
    target->activateWindow();
    // Without a window manager to ask, Qt sets the focus with the time of the last event
    // it saw, which the server ignores once another client has moved the focus since.
    if (!X11WindowManager::activates())
        X11TopLevels::setInputFocus(quint32(target->winId()));
}

int Application::run()
{
    if (m_terminated)
        return 0;
    if (m_mainWindow)
        m_mainWindow->show();
    return exec();
}

void Application::terminate()
{
    m_terminated = true;
    exit(0);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return LeftButtonFocus::deliver(receiver, event, [this](QObject *to, QEvent *what) {
            return QApplication::notify(to, what);
        });
    } catch (const std::exception &error) {
        ErrorReport::show(error, *this);
        return true;
    }
}
