/*
 * Composes a page background in layers: black, then the background picture scaled to the page, the
 * page gradient and a black veil at veilPercent. Results are cached under a key of size, veil and
 * device pixel ratio.
 */
#include "views/widgets/PageBackground.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>

QPixmap PageBackground::pixmap(QSize size, int veilPercent, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("page-background:%1x%2:%3:%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(veilPercent)
                            .arg(devicePixelRatio);
    QPixmap composed;
    if (QPixmapCache::find(key, &composed))
        return composed;
    // At 1280 by 720 and ratio 2, the pixmap holds 2560 by 1440 pixels but is painted in 1280 by
    // 720 logical coordinates.
    composed = QPixmap(size * devicePixelRatio);
    composed.setDevicePixelRatio(devicePixelRatio);
    composed.fill(Qt::black);
    QPainter painter(&composed);
    const QRect page(QPoint(0, 0), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(page, AssetImages::pixmap(QStringLiteral("background.png")));
    painter.fillRect(page, AppColors::pageGradient(page));
    painter.fillRect(page, AppColors::black(veilPercent));
    painter.end();
    QPixmapCache::insert(key, composed);
    return composed;
}
