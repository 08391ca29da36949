#pragma once

#include "platform/speedbar/buttonbar.h"
#include "platform/speedbar/docking.h"

#include <QCursor>
#include <QPixmap>
#include <QPointer>
#include <optional>

class DragFrame;
class SpeedItem;
class SpeedbarSection;

// A tool bar docked to an edge of its parent: sections of items, each item a flat
// button with a picture above its caption, over a tiled wallpaper. Its background can
// be dragged to another edge of the parent; a frame shows where it will dock, and
// Escape cancels the drag.
class SpeedBar : public ButtonBar
{
    Q_OBJECT

public:
    // A press on the background becomes a drag once the pointer has moved further.
    enum { DragThreshold = 4 };

    explicit SpeedBar(QWidget *parent = nullptr);
    ~SpeedBar() override;

    QPixmap wallpaper() const { return m_wallpaper; }
    void setWallpaper(const QPixmap &wallpaper);
    void setDragCursor(const QCursor &cursor) { m_dragCursor = cursor; }

    QList<SpeedbarSection *> sections() const;
    QList<SpeedItem *> items() const;

    Docking::Edge edge() const { return m_edge; }
    // Docks the bar to `edge` of its parent: a change of orientation turns the bar and
    // its buttons' places; the bar then spans the edge's free length, in front.
    void dockTo(Docking::Edge edge);
    // Where the bar would lie docked to `edge`.
    QRect dockedRect(Docking::Edge edge) const;
    bool isDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintWallpaper(QPainter &painter) const;
    void startDrag();
    void endDrag();
    void placeButtons() override;

    QPixmap m_wallpaper;
    QCursor m_dragCursor;
    Docking::Edge m_edge = Docking::Edge::Top;
    std::optional<QPoint> m_pressPosition; // global, while the left button is held
    bool m_dragging = false;
    Docking::Edge m_target = Docking::Edge::Top;
    QPointer<DragFrame> m_frame; // a child of the parent, which may delete it first
};
