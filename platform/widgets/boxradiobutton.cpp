#include "platform/widgets/boxradiobutton.h"

#include "platform/widgets/wholeboxclickstyle.h"

#include <QKeyEvent>

BoxRadioButton::BoxRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    setStyle(WholeBoxClickStyle::instance());
}

QList<QRadioButton *> BoxRadioButton::group() const
{
    QList<QRadioButton *> buttons;
    if (!parentWidget())
        return buttons;
    for (QRadioButton *button :
         parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
        if (button == this ||
            (button->autoExclusive() && button->isVisibleTo(parentWidget()) && button->isEnabled()))
            buttons.append(button);
    }
    return buttons;
}

// Qt looks for the next button in the arrow's direction on the screen and stops at the
// last one; here the group is a ring, whatever the buttons' places.
void BoxRadioButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const QList<QRadioButton *> buttons = group();
    const qsizetype count = buttons.size();
    QRadioButton *next = buttons.at((buttons.indexOf(this) + step + count) % count);
    if (next == this)
        return;
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->click();
}
