#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The X server's top-level windows: the program's own hidden one made and destroyed, all
// of them listed, one given the keyboard focus.
namespace X11TopLevels {

// A top-level window that is never mapped, placed at the centre of the screen.
quint32 createHidden(const QByteArray &instanceName, const QByteArray &className,
                     const QString &caption);
void destroy(quint32 window);

// Every top-level window, bottom of the stacking order first: the root's children, each
// followed by the client windows that a window manager has framed in it.
QList<quint32> all();

// Gives a mapped window the keyboard focus at the server's current time.
void setInputFocus(quint32 window);

} // namespace X11TopLevels
