/*
 * Turns the menu and pointer state into the current hint and feeds the tooltip tracker. update
 * relies on PointerWatch to say whether what lies under the pointer may have changed since the
 * last call.
 */
#include "platform/hints/hinttracker.h"

#include "platform/hints/hinttext.h"
#include "platform/hints/tooltiptracker.h"
#include "platform/x11/pointerwatch.h"
#include "platform/x11/widgetunderpointer.h"

#include <QApplication>
#include <QMenu>

HintTracker::HintTracker(QObject *parent)
    : QObject(parent), m_tooltips(new TooltipTracker(this)), m_pointer(new PointerWatch(this))
{
}

void HintTracker::setHint(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged(m_hint);
}

void HintTracker::setTooltipsEnabled(bool on)
{
    m_tooltips->setEnabled(on);
    // The change is marked so that the next update looks up the widget under the pointer again,
    // even if the pointer has not moved.
    m_pointer->markChanged();
}

void HintTracker::update()
{
    // A menu item's hint is shown whole; a separator has none.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        m_menuShown = true;
        setHint(HintText::of(menu->activeAction()));
        // While a menu is open, no control is tracked, so no tooltip is pending or showing.
        m_tooltips->track(nullptr);
        return;
    }
    if (m_menuShown) {
        // The highlight leaves the items as the menu closes.
        m_menuShown = false;
        setHint(QString());
        m_pointer->markChanged();
    }
    if (!m_pointer->takeChange())
        return;

    QWidget *underMouse = WidgetUnderPointer::find();
    const QString hint = HintText::inherited(underMouse);
    // The hint is also announced again when someone else has set it since: m_hint then differs
    // from the long part last shown, so the hint under the pointer takes over again.
    if (hint != m_lastHint || m_hint != m_lastLongPart) {
        m_lastHint = hint;
        m_lastLongPart = HintText::longPart(hint);
        setHint(m_lastLongPart);
    }
    m_tooltips->track(underMouse);
}
