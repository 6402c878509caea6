/*
 * Draws the favourite button as a ten-point star path, rebuilt on every paint. The star is filled
 * amber or outlined white by the checked state, and grows under the mouse or while
 * keyboard-highlighted. A highlight also adds a white ring.
 */
#include "views/detail/LikeStarBtn.h"

#include "views/theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

LikeStarBtn::LikeStarBtn(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("likeButton"));
    setCheckable(true);
    // No focus: the keyboard's choice is shown through setHighlighted, not through widget focus.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Needed so entering and leaving repaint the button and the larger star under the mouse shows.
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

void LikeStarBtn::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void LikeStarBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (m_highlighted) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const qreal outer = std::min(width(), height()) * (underMouse() || m_highlighted ? 0.46 : 0.42);
    QPainterPath star;
    // Even points lie on the outer radius and odd ones at 45% of it, 36 degrees apart starting
    // straight up, which gives five tips.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : outer * 0.45;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::kAmber);
    } else {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(star);
}
