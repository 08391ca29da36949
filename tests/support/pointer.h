#pragma once

#include <QCursor>
#include <QPoint>
#include <QWidget>

// Moves of the X server's real pointer, warped through Qt: the program sees them as a
// user's, without a button or a key.
namespace Pointer {

// Far from the centred windows: outside every window of the program.
inline constexpr QPoint Outside(5, 5);

inline void moveTo(const QWidget *widget, QPoint local)
{
    QCursor::setPos(widget->mapToGlobal(local));
}

inline void moveOutside()
{
    QCursor::setPos(Outside);
}

} // namespace Pointer
