/*
 * A named group whose bar is also its QObject parent.
 */
#include "platform/speedbar/speedbarsection.h"

#include "platform/speedbar/buttonbar.h"

SpeedbarSection::SpeedbarSection(const QString &caption, ButtonBar *bar)
    : QObject(bar), m_bar(bar), m_caption(caption)
{
}
