/*
 * Draws a grey placeholder with an asset image scaled to fit inside the padding, keeping its
 * aspect ratio and centred. The widget paints itself through the same static paint that list
 * delegates call without a widget.
 */
#include "views/widgets/ContentDefaultImage.h"

#include "views/theme/AppColors.h"
#include "views/widgets/AssetImages.h"

#include <QPainter>

ContentDefaultImage::ContentDefaultImage(const QString &imageName, int padding, QWidget *parent)
    : QWidget(parent), m_imageName(imageName), m_padding(padding)
{
}

void ContentDefaultImage::paint(QPainter &painter, const QRectF &rect, const QString &imageName, int padding)
{
    painter.fillRect(rect, AppColors::kPlaceholderGrey);
    const QRectF inner = rect.adjusted(padding, padding, -padding, -padding);
    const QPixmap source = AssetImages::pixmap(imageName);
    // A missing image, or padding that leaves no room, still leaves the grey fill.
    if (source.isNull() || inner.isEmpty())
        return;
    QSizeF size = source.size();
    size.scale(inner.size(), Qt::KeepAspectRatio);
    // A 100×50 image in an 80×80 area becomes 80×40, with 20 pixels above and below.
    const QRectF target(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, source, source.rect());
    painter.restore();
}

void ContentDefaultImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_imageName, m_padding);
}
