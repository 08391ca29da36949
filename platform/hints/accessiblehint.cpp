/*
 * Stores a hint on a widget or menu action and refreshes the accessible name and description of
 * that widget and of each descendant that inherits the hint rather than carrying its own. For a
 * QAction, it installs the menu-item accessibility factory instead, which reads the stored hint
 * whenever it is asked.
 */
#include "platform/hints/accessiblehint.h"

#include "platform/hints/accessiblemenuitem.h"
#include "platform/hints/hinttext.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>

namespace {

// A label is read by its text even while that is empty, so that the name follows it.
bool showsCaption(const QWidget *widget)
{
    if (qobject_cast<const QLabel *>(widget))
        return true;
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && !button->text().isEmpty();
}

void describe(QWidget *widget)
{
    // The inherited hint is empty only when no widget up to the window has one; such a widget
    // keeps its current accessible texts.
    const QString hint = HintText::inherited(widget);
    if (hint.isEmpty())
        return;
    const bool captioned = showsCaption(widget);
    if (!captioned)
        widget->setAccessibleName(HintText::shortPart(hint));
    QString description = HintText::longPart(hint);
    const QString own = HintText::of(widget);
    // Without a '|', longPart returns the whole hint, so this fallback is reached only when the
    // hint ends in '|' and the widget has a caption and its own hint.
    if (description.isEmpty() && captioned && !own.isEmpty())
        description = HintText::shortPart(own);
    widget->setAccessibleDescription(description);
}

void describeTree(QWidget *widget)
{
    describe(widget);
    for (QObject *child : widget->children()) {
        auto *inner = qobject_cast<QWidget *>(child);
        // The descent stops at separate windows and at widgets that have their own hint, since
        // their subtrees follow that hint instead.
        if (inner && !inner->isWindow() && HintText::of(inner).isEmpty())
            describeTree(inner);
    }
}

} // namespace

void AccessibleHint::set(QObject *object, const QString &hint)
{
    HintText::store(object, hint);
    if (auto *widget = qobject_cast<QWidget *>(object))
        describeTree(widget);
    else if (qobject_cast<QAction *>(object))
        AccessibleMenuItem::install();
}
