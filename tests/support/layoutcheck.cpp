/*
 * Walks a widget tree depth first. At each level it tests every shown child against its parent's
 * rect, its own text room and every later sibling's geometry, adding one line per fault. Only
 * direct children that are not windows and are visible to their parent are tested. Sibling pairs
 * listed in designedOverlaps, in either order, are allowed.
 */
#include "support/layoutcheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

namespace {

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    // An unnamed widget is reported by its class name.
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

QList<const QWidget *> shownChildren(const QWidget *parent)
{
    QList<const QWidget *> children;
    for (const QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Visibility is judged relative to the parent, so a window that is not yet shown can be
        // checked.
        if (!child->isWindow() && child->isVisibleTo(parent))
            children.append(child);
    }
    return children;
}

// A label's text, or a button's with its box or frame, must have room in the widget.
bool textFits(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return true;
        const QRect room = label->contentsRect();
        // Without word wrap the text is measured on one line with '&' taken as a mnemonic. With
        // it, lines break at the label's width.
        const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextShowMnemonic;
        const QSize text = label->fontMetrics()
                               .boundingRect(QRect(0, 0, room.width(), 0), flags, label->text())
                               .size();
        // The line's spacing below the letters may reach two pixels past the box.
        return text.width() <= room.width() && text.height() <= room.height() + 2;
    }
    if (qobject_cast<const QRadioButton *>(widget) || qobject_cast<const QCheckBox *>(widget))
        return widget->sizeHint().width() <= widget->width();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // A push button's hint holds the style's minimum width, which a design may undercut:
        // only its picture and text must fit inside its frame.
        if (button->text().isEmpty())
            return true;
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // The 4 pixels are the gap beside the icon. A 16-pixel icon, 60-pixel text and a frame of
        // 2 need a button at least 84 pixels wide.
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return picture + button->fontMetrics().horizontalAdvance(button->text()) <=
               button->width() - 2 * frame;
    }
    return true;
}

void check(const QWidget *parent, const QSet<QString> &designedOverlaps, QStringList &faults)
{
    const QList<const QWidget *> children = shownChildren(parent);
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget *child = children[i];
        // geometry() is in the parent's coordinates, as is rect(), which starts at 0,0.
        if (!parent->rect().contains(child->geometry()))
            faults.append(nameOf(child) + QStringLiteral(" reaches out of ") + nameOf(parent));
        if (!textFits(child))
            faults.append(nameOf(child) + QStringLiteral(" cuts its text off"));
        // Starting after i tests each pair of siblings once.
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            const QWidget *other = children[j];
            const QString pair = nameOf(child) + u'|' + nameOf(other);
            const QString reversed = nameOf(other) + u'|' + nameOf(child);
            if (child->geometry().intersects(other->geometry()) &&
                !designedOverlaps.contains(pair) && !designedOverlaps.contains(reversed))
                faults.append(pair + QStringLiteral(" overlap"));
        }
        // Children are checked inside their own rect, with their own siblings.
        check(child, designedOverlaps, faults);
    }
}

} // namespace

QStringList LayoutCheck::faults(const QWidget *window, const QSet<QString> &designedOverlaps)
{
    QStringList found;
    check(window, designedOverlaps, found);
    return found;
}
