#include "platform/widgets/fixeddialogframe.h"

#include "platform/widgets/screencentre.h"
#include "platform/x11/x11properties.h"
#include "platform/x11/x11windowmanager.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Qt cannot ask for a window that can be minimised without a minimise box, nor withhold
// resizing from the window manager, so the Motif hints are written over Qt's own, on the
// Show event, which comes after Qt writes them and before the window is mapped.
void askForFixedFrame(QWidget *window)
{
    quint32 functions = X11Properties::MoveFunction | X11Properties::CloseFunction;
    // The task bar may still put the main window away.
    if (window->windowType() == Qt::Window)
        functions |= X11Properties::MinimiseFunction;
    X11Properties::setMotifHints(quint32(window->winId()), functions,
                                 X11Properties::BorderDecoration |
                                     X11Properties::CaptionDecoration |
                                     X11Properties::MenuDecoration);
}

class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget *window, FixedDialogFrame::Placement placement)
        : QObject(window), m_placement(placement)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        askForFixedFrame(window);
        if (!m_shown && m_placement == FixedDialogFrame::Placement::CentredOnScreen)
            FixedDialogFrame::centreOnScreen(window);
        m_shown = true;
        return false;
    }

private:
    const FixedDialogFrame::Placement m_placement;
    bool m_shown = false;
};

} // namespace

Qt::WindowFlags FixedDialogFrame::flags(Qt::WindowType type)
{
    return type | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void FixedDialogFrame::install(QWidget *window, Placement placement)
{
    window->installEventFilter(new FrameKeeper(window, placement));
}

// Without a transient parent of its own, Qt makes a dialog transient for the program's
// group, and a window manager then minimises the dialog alone, leaving its blocked owner
// on screen with nothing to answer. An owner not shown yet has no place to keep it with.
void FixedDialogFrame::keepWith(QWidget *box, QWidget *owner)
{
    if (!box || !owner || !owner->isVisible())
        return;
    box->winId();
    box->windowHandle()->setTransientParent(owner->window()->windowHandle());
}

void FixedDialogFrame::centreOnScreen(QWidget *window)
{
    // The frame is known before the window is mapped, so it opens in its place.
    const QMargins native = X11WindowManager::requestFrameExtents(quint32(window->winId()));
    const qreal ratio = window->devicePixelRatioF();
    const QMargins frame(qRound(native.left() / ratio), qRound(native.top() / ratio),
                         qRound(native.right() / ratio), qRound(native.bottom() / ratio));
    // Placed by its inner area: the window manager puts the frame around it.
    const QPoint inner = ScreenCentre::topLeft(window, frame) + QPoint(frame.left(), frame.top());
    window->setGeometry(QRect(inner, window->size()));
}
