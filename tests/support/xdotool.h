#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// Real X input and window searches, as a user's, through the xdotool program.
namespace XDoTool {

// True when xdotool ended in time with exit code 0.
bool run(const QStringList &arguments, int timeoutMs = 30000);
// Keys as xdotool names them ("Return", "alt+F4"), to the window given the focus first.
bool pressKeys(quint32 window, const QString &keys);
// The pointer to that point of the screen, in the server's own pixels, once it is there.
bool moveTo(QPoint native);
// A button held down or let go where the pointer is (1 left, 3 right).
bool press(int button = 1);
bool release(int button = 1);
bool click(int button = 1);
// The shown windows of exactly that caption, framed by a window manager or not.
QList<quint32> shownWindows(const QString &caption);

} // namespace XDoTool
