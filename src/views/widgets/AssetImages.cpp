/*
 * Loads packaged images from the resource path and keeps both the originals and their scaled,
 * tinted copies in the pixmap cache, under keys that start with "asset:".
 */
#include "views/widgets/AssetImages.h"

#include <QPainter>
#include <QPixmapCache>

QString AssetImages::path(const QString &fileName)
{
    return QStringLiteral(":/assets/images/") + fileName;
}

QPixmap AssetImages::pixmap(const QString &fileName)
{
    QPixmap pm;
    const QString key = QStringLiteral("asset:") + fileName;
    if (!QPixmapCache::find(key, &pm)) {
        pm.load(path(fileName));
        // A file that fails to load is cached too, as a null pixmap.
        QPixmapCache::insert(key, pm);
    }
    return pm;
}

QPixmap AssetImages::scaledToWidth(const QString &fileName, int width, const QColor &tint, qreal dpr)
{
    const QString key =
        QStringLiteral("asset:%1:%2:%3:%4").arg(fileName).arg(width).arg(tint.isValid() ? tint.rgba() : 0u).arg(dpr);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    const QPixmap source = pixmap(fileName);
    // An empty answer is not stored under the scaled key.
    if (source.isNull() || width <= 0)
        return {};
    // Scaling is done in device pixels: width 25 at ratio 2 gives 50 pixels, which draw as 25
    // logical ones once the ratio is set.
    pm = source.scaledToWidth(qRound(width * dpr), Qt::SmoothTransformation);
    if (tint.isValid()) {
        QPainter p(&pm);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pm.rect(), tint);
    }
    pm.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pm);
    return pm;
}
