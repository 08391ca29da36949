/*
 * Creates plain-text labels at fixed rectangles and sets a widget's own text colour through its
 * palette.
 */
#include "platform/widgets/designlabel.h"

QLabel *DesignLabel::create(QWidget *parent, const QString &text, const QRect &geometry,
                            Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    // Top alignment is added to the caller's alignment, so text starts at the label's top edge.
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

void DesignLabel::setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
    // Drawing with WindowText makes the colour set just above the one used.
    widget->setForegroundRole(QPalette::WindowText);
}
