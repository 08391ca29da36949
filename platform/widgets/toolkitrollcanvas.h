#pragma once

#include "platform/widgets/rollcanvas.h"

class QWidget;

// The roll shown through the toolkit: a step repaints its area at once, and the panel's
// paint event draws it from its off-screen buffer.
class ToolkitRollCanvas : public RollCanvas
{
public:
    explicit ToolkitRollCanvas(QWidget *panel);

    void showStep(const QRect &area, int offset, int leadingRows) override;

private:
    QWidget *const m_panel;
};
