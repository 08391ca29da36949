/*
 * Paints a push button with the style drawing only its frame and focus from a copy of the options
 * that has no text or icon; the glyph and caption are then placed by hand as one centred row,
 * separated by the button's spacing and shifted with the style's offset while pressed or checked.
 */
#include "platform/widgets/bitmapbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

BitmapButton::BitmapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
}

void BitmapButton::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void BitmapButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption and glyph are kept before the option is emptied, so the style's drawControl
    // paints neither and they are not drawn twice.
    const QString caption = option.text;
    const QIcon glyph = option.icon;
    // The style draws the frame and the focus; the glyph and the caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QSize glyphSize = glyph.isNull() ? QSize(0, 0) : iconSize();
    const int captionWidth = fontMetrics().horizontalAdvance(caption);
    // No gap when either the glyph or the caption is missing, so a lone item stays centred.
    const int spacing = glyph.isNull() || caption.isEmpty() ? 0 : m_spacing;
    QPoint shift;
    if (isDown() || isChecked())
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    // Example: a 100-pixel button with a 16-pixel glyph, spacing 4 and a 40-pixel caption gives
    // left = (100 - 60) / 2 = 20.
    const int left = (width() - (glyphSize.width() + spacing + captionWidth)) / 2 + shift.x();

    if (!glyph.isNull()) {
        const QRect place(QPoint(left, (height() - glyphSize.height()) / 2 + shift.y()), glyphSize);
        glyph.paint(&painter, place, Qt::AlignCenter,
                    isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    const int textHeight = fontMetrics().height();
    const QRect text(left + glyphSize.width() + spacing, (height() - textHeight) / 2 + shift.y(),
                     captionWidth, textHeight);
    // TextShowMnemonic underlines the character after an ampersand rather than drawing the
    // ampersand.
    painter.drawItemText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::ButtonText);
}
