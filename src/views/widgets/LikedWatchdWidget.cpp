/*
 * Paints the watched eye at the left and the liked star at the right of a rectangle, each
 * kMarkSize square and centred vertically. The static paint functions take a painter and a box, so
 * item delegates can draw the same marks, and the widget's paintEvent only calls paintMarks with
 * its own flags. A cleared flag is passed as a transparent colour, which the shape functions skip.
 * The widget ignores mouse events, so clicks reach whatever lies beneath it.
 */
#include "views/widgets/LikedWatchdWidget.h"

#include "views/theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

LikedWatchdWidget::LikedWatchdWidget(bool liked, bool watched, QWidget *parent)
    : QWidget(parent), m_liked(liked), m_watched(watched)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LikedWatchdWidget::setFlags(bool liked, bool watched)
{
    // An unchanged pair skips the repaint.
    if (liked == m_liked && watched == m_watched)
        return;
    m_liked = liked;
    m_watched = watched;
    update();
}

void LikedWatchdWidget::paintStar(QPainter &painter, const QRectF &box, const QColor &colour)
{
    if (colour.alpha() == 0)
        return;
    QPainterPath star;
    const QPointF c = box.center();
    const qreal outer = box.width() / 2;
    const qreal inner = outer * 0.42;
    // Ten points alternate between the outer and inner radius 36 degrees apart, starting straight
    // up, which gives five points; a 20 box has radii 10 and 4.2.
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    painter.fillPath(star, colour);
}

void LikedWatchdWidget::paintEye(QPainter &painter, const QRectF &box, const QColor &colour)
{
    if (colour.alpha() == 0)
        return;
    QPainterPath eye;
    // The box loses 1 pixel at each side and a fifth of its height at top and bottom; two
    // quadratic curves whose control points lie half a height beyond it form the lids.
    const QRectF b = box.adjusted(1, box.height() * 0.2, -1, -box.height() * 0.2);
    eye.moveTo(b.left(), b.center().y());
    eye.quadTo(b.center().x(), b.top() - b.height() * 0.5, b.right(), b.center().y());
    eye.quadTo(b.center().x(), b.bottom() + b.height() * 0.5, b.left(), b.center().y());
    painter.fillPath(eye, colour);
    // A dark pupil 55% of the eye's height, then a dot a quarter of that in the mark colour at its
    // centre.
    const qreal pupil = b.height() * 0.55;
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(b.center(), pupil / 2, pupil / 2);
    painter.setBrush(colour);
    painter.drawEllipse(b.center(), pupil / 4, pupil / 4);
}

void LikedWatchdWidget::paintMarks(QPainter &painter, const QRect &rect, bool liked, bool watched)
{
    // save and restore keep the render hint, brush and pen changes from leaking into a delegate's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int s = kMarkSize;
    const int y = rect.top() + (rect.height() - s) / 2;
    paintEye(painter, QRectF(rect.left(), y, s, s), watched ? AppColors::kAmber : Qt::transparent);
    // QRect::right is left + width - 1, hence the + 1: in a 60-wide rect at 0 the star starts at
    // 40 and ends flush with the edge.
    paintStar(painter, QRectF(rect.right() - s + 1, y, s, s), liked ? AppColors::kAmber : Qt::transparent);
    painter.restore();
}

void LikedWatchdWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintMarks(painter, rect(), m_liked, m_watched);
}
