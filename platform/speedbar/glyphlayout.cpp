/*
 * Places a picture above a caption inside a content size, each centred horizontally, with the pair
 * centred vertically.
 */
#include "platform/speedbar/glyphlayout.h"

GlyphLayout GlyphLayout::compute(QSize content, QSize picture, QSize caption, int spacing)
{
    // An empty size, zero or negative in either dimension, counts as absent.
    if (picture.isEmpty() || caption.isEmpty())
        spacing = 0;
    if (picture.isEmpty())
        picture = QSize(0, 0);
    if (caption.isEmpty())
        caption = QSize(0, 0);
    const int blockHeight = picture.height() + spacing + caption.height();
    // Example: content 40 high, picture 16, spacing 1, caption 13 gives a block of 30, so the top
    // is 20−15=5 and the caption's y is 22. A block taller than the content gives a negative top.
    const int top = content.height() / 2 - blockHeight / 2;
    GlyphLayout layout;
    layout.picture = QPoint(content.width() / 2 - picture.width() / 2, top);
    layout.caption =
        QPoint(content.width() / 2 - caption.width() / 2, top + picture.height() + spacing);
    return layout;
}
