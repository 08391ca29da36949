/*
 * Icon engine that keeps one picture and makes every pixmap by scaling it to the requested size,
 * nearest pixel first. paint asks pixmap for the size in device pixels and draws it in the logical
 * rect. Modes other than Normal are passed through the widget style.
 */
#include "platform/pixelart/pixelarticonengine.h"

#include "platform/pixelart/pixelart.h"
#include "platform/pixelart/pixelartfile.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

PixelArtIconEngine::PixelArtIconEngine(const QImage &art) : m_art(art) {}

QIcon PixelArtIconEngine::icon(const QString &path)
{
    return QIcon(new PixelArtIconEngine(PixelArtFile::read(path)));
}

void PixelArtIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State state)
{
    // A 16x16 rect on a painter of ratio 2 asks for a 32x32 pixmap, which is then marked ratio 2
    // so it covers 16x16 logical pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), picture);
}

QPixmap PixelArtIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    QPixmap picture = QPixmap::fromImage(PixelArt::scaled(m_art, size));
    // There is no widget style without a QApplication. A null picture, from unreadable art or an
    // empty size, is also returned unstyled.
    if (mode == QIcon::Normal || picture.isNull() || !qobject_cast<QApplication *>(qApp))
        return picture;
    // A disabled or selected icon looks as the style makes any icon look.
    QStyleOption option;
    option.palette = QApplication::palette();
    const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    return styled.isNull() ? picture : styled;
}

QSize PixelArtIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    // Any size can be drawn exactly, so the size asked for is the actual size.
    return size;
}

QList<QSize> PixelArtIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    // Qt asks for each size times the screen's pixel ratio, and gets it drawn sharp.
    if (m_art.isNull())
        return {};
    return {m_art.size()};
}

QIconEngine *PixelArtIconEngine::clone() const
{
    // The clone starts from the same art.
    return new PixelArtIconEngine(m_art);
}

QString PixelArtIconEngine::key() const
{
    return QStringLiteral("PixelArtIconEngine");
}

bool PixelArtIconEngine::isNull()
{
    return m_art.isNull();
}
