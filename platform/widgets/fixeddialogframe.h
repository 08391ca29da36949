#pragma once

#include <Qt>

class QWidget;

// The fixed dialog frame of the program's windows: not resizable, a system menu and a
// close box, no minimise or maximise box; and their placement centred on the screen by
// their outer size.
namespace FixedDialogFrame {

enum class Placement { CentredOnScreen, ByToolkit };

Qt::WindowFlags flags(Qt::WindowType type);
// Asks the window manager for the fixed frame before each mapping; a window placed
// centred is centred at its first showing only, and from then on stays where it is
// moved.
void install(QWidget *window, Placement placement = Placement::CentredOnScreen);
// A modal box stays with the window that it blocks, whatever window manager runs:
// transient for it, so that the box is never put away alone; where a window manager
// still offers to minimise the box, the two are minimised and come back together.
void keepWith(QWidget *box, QWidget *owner);
// Left and top are (screen - window) / 2, each raised to 0 when negative, for the
// window with the frame that the window manager will give it.
void centreOnScreen(QWidget *window);

} // namespace FixedDialogFrame
