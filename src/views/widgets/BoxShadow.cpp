/*
 * Builds a pair of offset shadows and paints them behind a rounded face.
 */
#include "views/widgets/BoxShadow.h"

#include <QPainter>
#include <QtMath>

BoxShadowPair setBoxShadow(qreal distance, const QColor &light, const QColor &dark)
{
    // The dark shadow falls to the lower right and the light one to the upper left, each with blur
    // and spread equal to the distance; the dark one is painted first.
    return {BoxShadow{dark, QPointF(distance, distance), distance, distance},
            BoxShadow{light, QPointF(-distance, -distance), distance, distance}};
}

void paintBoxShadows(QPainter &painter, const QRectF &face, qreal radius, const BoxShadowPair &shadows)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const BoxShadow &shadow : shadows) {
        if (shadow.colour.alpha() == 0 || (shadow.offset.isNull() && shadow.spreadRadius <= 0))
            continue;
        const QRectF base =
            face.translated(shadow.offset)
                .adjusted(-shadow.spreadRadius, -shadow.spreadRadius, shadow.spreadRadius, shadow.spreadRadius);
        // A blur is approximated by rings of falling opacity around the spread rectangle.
        const int steps = qMax(1, qCeil(shadow.blurRadius));
        for (int i = steps; i >= 0; --i) {
            QColor c = shadow.colour;
            c.setAlphaF(shadow.colour.alphaF() / (steps + 1));
            painter.setBrush(c);
            // With blur 4 there are five rings of a fifth of the alpha each, growing by 2, 1, 0,
            // -1 and -2. They are drawn largest first, so the opacity builds up toward the middle
            // and thins out at the edges.
            const qreal grow = i - steps / 2.0;
            painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
    }
    painter.restore();
}
