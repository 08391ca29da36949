/*
 * An item is a QObject child of its section. Its button is a child of the section's bar and is
 * deleted with the item. Setters forward to the button; position and visibility go through
 * placeButton, which sizes the button to the bar's buttonSize and shows it only where it meets the
 * bar. A default action, once set, drives the caption, hint and enabled state.
 */
#include "platform/speedbar/speeditem.h"

#include "platform/hints/accessiblehint.h"
#include "platform/hints/hinttext.h"
#include "platform/speedbar/buttonbar.h"
#include "platform/speedbar/speedbarbutton.h"
#include "platform/speedbar/speedbarsection.h"

#include <QAction>
#include <QCursor>
#include <QImage>

SpeedItem::SpeedItem(SpeedbarSection *section, const QPoint &position)
    : QObject(section), m_section(section), m_button(new SpeedbarButton(section->bar())),
      m_position(position)
{
    // Hidden until it has its place, so that it never shows anywhere else.
    m_button->hide();
    // The button's click is relayed as the item's own signal, which a default action then hooks
    // into.
    connect(m_button, &QAbstractButton::clicked, this, &SpeedItem::clicked);
    // The button goes by the item's name: it is the control a user sees of the item.
    connect(this, &QObject::objectNameChanged, m_button,
            [this](const QString &name) { m_button->setObjectName(name); });
    // Gives the button its geometry and visibility from the start.
    placeButton();
}

SpeedItem::~SpeedItem()
{
    // If the bar has already deleted the button, the QPointer is null and nothing is deleted.
    delete m_button;
}

void SpeedItem::setDefaultAction(QAction *action)
{
    // Both directions are cut, so the old action neither triggers from this item nor updates it.
    if (m_action) {
        disconnect(m_action, nullptr, this, nullptr);
        disconnect(this, nullptr, m_action, nullptr);
    }
    m_action = action;
    // A null action only breaks the link; caption, hint and enabled state stay as they were.
    if (!action)
        return;
    connect(this, &SpeedItem::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &SpeedItem::presentAction);
    // Shown at once, then again on each change of the action.
    presentAction();
}

void SpeedItem::presentAction()
{
    setCaption(m_action->iconText());
    // Built in the short|long form that hint and setHint use, with the icon text as the short
    // part.
    setHint(m_action->iconText() + u'|' + HintText::longPart(HintText::of(m_action)));
    setEnabled(m_action->isEnabled());
}

QString SpeedItem::caption() const
{
    return m_button->text();
}

void SpeedItem::setCaption(const QString &caption)
{
    m_button->setText(caption);
}

void SpeedItem::setGlyph(const QImage &glyph)
{
    m_button->setGlyph(glyph);
}

void SpeedItem::setNumGlyphs(int count)
{
    m_button->setNumGlyphs(count);
}

QString SpeedItem::hint() const
{
    // Read back from the button, where setHint stored it.
    return HintText::of(m_button);
}

void SpeedItem::setHint(const QString &hint)
{
    AccessibleHint::set(m_button, hint);
}

void SpeedItem::setSpacing(int spacing)
{
    m_button->setSpacing(spacing);
}

void SpeedItem::setCursor(const QCursor &cursor)
{
    m_button->setCursor(cursor);
}

void SpeedItem::setPosition(const QPoint &position)
{
    m_position = position;
    placeButton();
}

void SpeedItem::setVisible(bool visible)
{
    m_visible = visible;
    placeButton();
}

bool SpeedItem::isEnabled() const
{
    return m_button->isEnabled();
}

void SpeedItem::setEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
}

void SpeedItem::placeButton()
{
    const ButtonBar *bar = m_section->bar();
    // Every item takes the bar's button size: a position of (40,2) with a 23×22 size gives
    // (40,2)-(62,23).
    const QRect place(m_position, bar->buttonSize());
    m_button->setGeometry(place);
    // A place that overlaps the bar only partly still shows the button.
    m_button->setVisible(m_visible && bar->rect().intersects(place));
}
