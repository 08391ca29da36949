#include "platform/speedbar/speedbarsection.h"

#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speeditem.h"

SpeedbarSection::SpeedbarSection(const QString &caption, SpeedBar *bar)
    : QObject(bar), m_bar(bar), m_caption(caption)
{
}

QList<SpeedItem *> SpeedbarSection::items() const
{
    return findChildren<SpeedItem *>(Qt::FindDirectChildrenOnly);
}
