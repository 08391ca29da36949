/*
 * Keeps each docked widget's edge in a dynamic property and reads it back for the widget's visible
 * siblings. It also works out which edge a drop point falls on and the rectangle a control takes
 * once docked there. edgeAt and dockedRect are pure geometry on the values passed in. A sibling
 * counts as docked only after setEdge has been called on it.
 */
#include "platform/speedbar/docking.h"

#include <QVariant>
#include <QWidget>

namespace {

// Holds the edge as an int; a widget without this property is not docked.
constexpr char EdgeProperty[] = "morphoDockEdge";

// How far a rectangle lies from an edge of the client area.
int distanceFrom(Docking::Edge edge, const QRect &client, const QRect &rect)
{
    // Zero when the rectangle touches the edge, and larger the further inside it lies: with a
    // client area whose top is 0, a Top bar at y 30 gives 30.
    switch (edge) {
    case Docking::Edge::Top:
        return rect.top() - client.top();
    case Docking::Edge::Bottom:
        return client.bottom() - rect.bottom();
    case Docking::Edge::Left:
        return rect.left() - client.left();
    case Docking::Edge::Right:
        return client.right() - rect.right();
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

} // namespace

void Docking::setEdge(QWidget *widget, Edge edge)
{
    widget->setProperty(EdgeProperty, int(edge));
}

std::optional<Docking::Edge> Docking::edgeOf(const QWidget *widget)
{
    const QVariant edge = widget->property(EdgeProperty);
    if (!edge.isValid())
        return std::nullopt;
    return Edge(edge.toInt());
}

QList<Docking::Docked> Docking::dockedSiblings(const QWidget *widget)
{
    QList<Docked> docked;
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return docked;
    // Only direct children of the same parent count; visibility is judged against that parent, so
    // a hidden window does not remove every sibling.
    for (const QObject *child : parent->children()) {
        if (child == widget || !child->isWidgetType())
            continue;
        const auto *sibling = static_cast<const QWidget *>(child);
        if (const std::optional<Edge> edge = edgeOf(sibling); edge && sibling->isVisibleTo(parent))
            docked.append({*edge, sibling->geometry()});
    }
    return docked;
}

Docking::Edge Docking::edgeAt(QPointF point, QSize client)
{
    const double w = client.width();
    const double h = client.height();
    // An empty area would divide by zero below.
    if (w <= 0 || h <= 0)
        return Edge::Top;
    // The main diagonal runs from (0,0) to (w,h) and the other from (0,h) to (w,0). For a 200×100
    // area, (20,50) is below y=10 and above y=90, so it is Left; (100,10) is below neither line
    // but above the other, so it is Top. The centre (100,50) satisfies neither test and gives
    // Right.
    const bool belowMainDiagonal = point.y() > h / w * point.x();
    const bool aboveOtherDiagonal = point.y() < h * (1 - point.x() / w);
    if (belowMainDiagonal)
        return aboveOtherDiagonal ? Edge::Left : Edge::Bottom;
    return aboveOtherDiagonal ? Edge::Top : Edge::Right;
}

QRect Docking::dockedRect(Edge target, const QRect &client, const QList<Docked> &others,
                          const QRect &current, int thickness)
{
    QRect room = client;
    for (const Docked &other : others) {
        // Enumerator order is the docking order: Top and Bottom bars take the full width, and Left
        // and Right fit between them. A bar on the same edge takes room first only when it lies
        // nearer that edge than `current`.
        const bool before = int(other.edge) < int(target);
        const bool outside = other.edge == target && distanceFrom(target, client, other.geometry) <
                                                         distanceFrom(target, client, current);
        if (!before && !outside)
            continue;
        switch (other.edge) {
        case Edge::Top:
            // The whole thickness of the other bar is taken off, wherever along the edge it lies.
            room.setTop(room.top() + other.geometry.height());
            break;
        case Edge::Bottom:
            room.setBottom(room.bottom() - other.geometry.height());
            break;
        case Edge::Left:
            room.setLeft(room.left() + other.geometry.width());
            break;
        case Edge::Right:
            room.setRight(room.right() - other.geometry.width());
            break;
        }
    }
    // Example: a client area 0..99 high with a 30-high Top bar and a 20-high Bottom bar leaves
    // rows 30..79, so a 40-thick Left control gets (0,30)-(39,79).
    switch (target) {
    case Edge::Top:
        room.setHeight(thickness);
        break;
    case Edge::Bottom:
        // QRect's bottom is inclusive: with bottom 79 and thickness 20, the top becomes 60, giving
        // exactly 20 rows.
        room.setTop(room.bottom() + 1 - thickness);
        break;
    case Edge::Left:
        room.setWidth(thickness);
        break;
    case Edge::Right:
        room.setLeft(room.right() + 1 - thickness);
        break;
    }
    return room;
}
