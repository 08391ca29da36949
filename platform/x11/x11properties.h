#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The properties of X11 top-level windows by which the program marks its windows:
// caption, window class and the Motif hints; and the 32-bit values of any property.
namespace X11Properties {

enum { CaptionBufferSize = 256 }; // captions and class names are read with this room

void setCaption(quint32 window, const QString &caption);
// WM_NAME, cut to CaptionBufferSize - 1 characters; empty when unreadable.
QString caption(quint32 window);

void setWindowClass(quint32 window, const QByteArray &instanceName, const QByteArray &className);
// The class part of WM_CLASS, cut like a caption; empty when unreadable.
QByteArray className(quint32 window);

// The 32-bit values of a property of the given type, at most maxCount of them; none when
// the window has no such property.
QList<quint32> values(quint32 window, quint32 name, quint32 type, quint32 maxCount);

// The Motif hints: which functions the window manager offers (move, minimise, close)
// and which decorations it draws (border, caption, system menu), all others withheld.
enum MotifFunction : quint32 { MoveFunction = 4, MinimiseFunction = 8, CloseFunction = 32 };
enum MotifDecoration : quint32 { BorderDecoration = 2, CaptionDecoration = 8, MenuDecoration = 16 };
void setMotifHints(quint32 window, quint32 functions, quint32 decorations);

} // namespace X11Properties
