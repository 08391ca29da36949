/*
 * Each shown step repaints only its area of the panel, synchronously.
 */
#include "platform/widgets/toolkitrollcanvas.h"

#include <QWidget>

ToolkitRollCanvas::ToolkitRollCanvas(QWidget *panel) : m_panel(panel) {}

void ToolkitRollCanvas::showStep(const QRect &area, int, int)
{
    m_panel->repaint(area);
}
