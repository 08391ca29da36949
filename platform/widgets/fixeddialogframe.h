#pragma once

#include <Qt>

class QWidget;

// The fixed dialog frame of the program's windows: not resizable, a system menu and a
// close box, no minimise or maximise box; and their placement centred on the screen by
// their outer size.
class FixedDialogFrame
{
public:
    static Qt::WindowFlags flags(Qt::WindowType type);
    // Asks the window manager for the fixed frame before each mapping, and centres the
    // window at its first showing only; from then on it stays where it is moved.
    static void install(QWidget *window);
    // Left and top are (screen - window) / 2, each raised to 0 when negative, for the
    // window with the frame that the window manager will give it.
    static void centreOnScreen(QWidget *window);
};
