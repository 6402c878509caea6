#include "views/player/NosignalWidget.h"

#include "views/widgets/AssetImages.h"

#include <QPainter>

NosignalWidget::NosignalWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NosignalWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int width = std::min(kWidth, this->width());
    const QPixmap picture =
        AssetImages::scaledToWidth(QStringLiteral("no_signal.png"), width, QColor(), devicePixelRatioF());
    const QSizeF size = picture.deviceIndependentSize();
    p.drawPixmap(
        QRectF((this->width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()),
        picture, picture.rect());
}
