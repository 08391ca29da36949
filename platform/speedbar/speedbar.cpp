/*
 * A bar that lays out its items' buttons, paints wallpaper and bevel, and can be dragged to
 * another edge of its parent. A press records the global position. A move beyond the threshold
 * starts the drag: the frame, the override cursor and an application-wide event filter. Each later
 * move picks a target edge and shows the frame there. Release ends the drag and docks; Escape or
 * losing the window ends it without docking.
 */
#include "platform/speedbar/speedbar.h"

#include "platform/speedbar/dragframe.h"
#include "platform/speedbar/speedbarsection.h"
#include "platform/speedbar/speeditem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SpeedBar::SpeedBar(QWidget *parent) : ButtonBar(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Set from the start so that sibling bars count this one when they dock.
    Docking::setEdge(this, m_edge);
}

SpeedBar::~SpeedBar()
{
    // A bar destroyed mid-drag would otherwise leave the override cursor and the application event
    // filter in place.
    endDrag();
}

void SpeedBar::setWallpaper(const QPixmap &wallpaper)
{
    m_wallpaper = wallpaper;
    update();
}

QList<SpeedbarSection *> SpeedBar::sections() const
{
    return findChildren<SpeedbarSection *>(Qt::FindDirectChildrenOnly);
}

QList<SpeedItem *> SpeedBar::items() const
{
    QList<SpeedItem *> all;
    for (const SpeedbarSection *section : sections())
        all += section->findChildren<SpeedItem *>(Qt::FindDirectChildrenOnly);
    return all;
}

void SpeedBar::placeButtons()
{
    for (SpeedItem *item : items())
        item->placeButton();
}

void SpeedBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintWallpaper(painter);
    paintBevel(painter);
}

// Tiles from the inside's top-left corner at natural size, clipped to the inside.
void SpeedBar::paintWallpaper(QPainter &painter) const
{
    // The bevel is cut off each side: a 100×30 bar with bevel 2 tiles 96×26 from (2,2).
    const QRect inside = rect().adjusted(bevelWidth(), bevelWidth(), -bevelWidth(), -bevelWidth());
    if (m_wallpaper.isNull() || inside.isEmpty())
        return;
    painter.drawTiledPixmap(inside, m_wallpaper);
}

void SpeedBar::resizeEvent(QResizeEvent *event)
{
    // Each item's visibility depends on whether its place still meets the new bar rectangle.
    placeButtons();
    BevelPanel::resizeEvent(event);
}

QRect SpeedBar::dockedRect(Docking::Edge edge) const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return geometry();
    // The thickness is measured across the current edge: a Top bar 30 high docked Left becomes 30
    // wide.
    const int thickness = Docking::isHorizontal(m_edge) ? height() : width();
    return Docking::dockedRect(edge, parent->rect(), Docking::dockedSiblings(this), geometry(),
                               thickness);
}

void SpeedBar::dockTo(Docking::Edge edge)
{
    if (edge == m_edge)
        return;
    // Computed before m_edge changes, so the thickness still comes from the old orientation.
    const QRect place = dockedRect(edge);
    const bool turning = Docking::isHorizontal(edge) != Docking::isHorizontal(m_edge);
    m_edge = edge;
    Docking::setEdge(this, edge);
    if (turning)
        transposeButtonSize();
    for (SpeedItem *item : items()) {
        // Turning swaps x and y: a button at (40,2) on a Top bar goes to (2,40) on a Left bar.
        QPoint position = turning ? item->position().transposed() : item->position();
        if (Docking::isHorizontal(edge))
            position.setY(qMax(position.y(), buttonOffset().y()));
        else
            position.setX(qMax(position.x(), buttonOffset().x()));
        item->setPosition(position);
    }
    setGeometry(place);
    // setGeometry triggers resizeEvent only when the size changes, so the buttons are placed here
    // as well.
    placeButtons();
    raise();
}

void SpeedBar::mousePressEvent(QMouseEvent *event)
{
    // The ignored press goes on to the parent. Since no position is recorded, the later moves and
    // release are ignored too.
    if (event->button() != Qt::LeftButton || !options().testFlag(AllowDrag) || !parentWidget()) {
        event->ignore();
        return;
    }
    m_pressPosition = event->globalPosition().toPoint();
}

void SpeedBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition) {
        event->ignore();
        return;
    }
    if (!m_dragging) {
        const QPoint moved = event->globalPosition().toPoint() - *m_pressPosition;
        // With DragThreshold 4, a move of 4 in both directions is still a press; 5 in either
        // starts the drag.
        if (qAbs(moved.x()) <= DragThreshold && qAbs(moved.y()) <= DragThreshold)
            return;
        startDrag();
        // Moves come merged: the one that starts the drag may already be over another edge.
    }
    const QWidget *parent = parentWidget();
    // The edge is chosen in the parent's coordinates, since the bar docks within the parent's
    // area.
    m_target = Docking::edgeAt(parent->mapFromGlobal(event->globalPosition()), parent->size());
    m_frame->showAt(dockedRect(m_target));
}

void SpeedBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressPosition) {
        event->ignore();
        return;
    }
    // Read before endDrag clears it. A press that never became a drag does not dock.
    const bool dropped = m_dragging;
    // The frame, cursor and filter go before the bar changes its geometry.
    endDrag();
    if (dropped)
        dockTo(m_target);
}

void SpeedBar::startDrag()
{
    m_dragging = true;
    // Created once as a child of the parent; the QPointer turns null if the parent deletes it.
    m_target = m_edge;
    if (!m_frame)
        m_frame = new DragFrame(parentWidget());
    m_frame->showAt(geometry());
    QGuiApplication::setOverrideCursor(m_dragCursor);
    // While dragging, the bar alone answers the mouse: no other button, no popup menu.
    qApp->installEventFilter(this);
}

void SpeedBar::endDrag()
{
    // Reset even without a drag, so a plain press stops tracking at release.
    m_pressPosition.reset();
    // The guard pairs each startDrag with exactly one filter removal and one cursor restore.
    if (!m_dragging)
        return;
    m_dragging = false;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    if (m_frame)
        m_frame->hide();
}

bool SpeedBar::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Left-button events pass so the release still reaches the bar; presses of other buttons
        // are swallowed application-wide.
        return static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton;
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress:
        // Escape drops nothing: the frame goes and the bar stays where it was.
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // m_pressPosition is now cleared, so the coming release is ignored and nothing docks.
        endDrag();
        return true;
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // A drag that loses its window ends without a drop, so that no frame stays behind.
        if (watched == window())
            endDrag();
        // A Hide or deactivation of any other object does not end the drag.
        return false;
    default:
        return false;
    }
}
