/*
 * A fixed 25 by 25 button that never takes focus and paints the scaled back arrow at its top left.
 */
#include "views/widgets/BackBtn.h"

#include "views/widgets/AssetImages.h"

#include <QPainter>

BackBtn::BackBtn(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void BackBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0,
                 AssetImages::scaledToWidth(QStringLiteral("back_icon.png"), kWidth, QColor(), devicePixelRatioF()));
}
