/*
 * Passes events on to a caller-supplied delivery function, substituting a non-spontaneous copy for
 * a spontaneous press or double click of any button but the left.
 */
#include "platform/widgets/leftbuttonfocus.h"

#include <QMouseEvent>

namespace {

bool wouldGiveFocus(const QObject *receiver, const QEvent *event)
{
    // Synthetic events and events for objects that are not widgets pass unchanged.
    if (!event->spontaneous() || !receiver->isWidgetType())
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton;
}

} // namespace

bool LeftButtonFocus::deliver(QObject *receiver, QEvent *event, const Delivery &deliver)
{
    if (!wouldGiveFocus(receiver, event))
        return deliver(receiver, event);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    // A QMouseEvent built here is not spontaneous, although it carries the same positions,
    // buttons, modifiers and device.
    QMouseEvent copy(mouse->type(), mouse->position(), mouse->scenePosition(),
                     mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                     mouse->pointingDevice());
    // The copy carries the original timestamp, so timing-based handling sees the press's real
    // time.
    copy.setTimestamp(mouse->timestamp());
    const bool delivered = deliver(receiver, &copy);
    // The caller's event reports what the receiver did with the copy.
    event->setAccepted(copy.isAccepted());
    return delivered;
}
