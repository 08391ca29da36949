#pragma once

#include <QRect>

// Where the credits panel's roll shows its steps. The panel lays its lines out and draws
// them once into strips; a canvas shows a step from them.
class RollCanvas
{
public:
    virtual ~RollCanvas() = default;

    // One step over `area`, the lettered columns of the text rectangle in the panel's
    // coordinates: the strip's rows from `offset` on, and over its top `leadingRows` rows
    // those of the first line shown as it looks when it comes first.
    virtual void showStep(const QRect &area, int offset, int leadingRows) = 0;
};
