#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <array>

class QPainter;

struct BoxShadow final {
    QColor colour;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
};

using BoxShadowPair = std::array<BoxShadow, 2>;

// The raised look of buttons and tiles: a dark shadow below-right and a light one above-left,
// both blurred and spread by the distance.
BoxShadowPair setBoxShadow(qreal distance, const QColor &light, const QColor &dark = QColor(0, 0, 0, 97));

// Paints the shadows of a rounded face; the face itself is painted afterwards by the caller.
void paintBoxShadows(QPainter &painter, const QRectF &face, qreal radius, const BoxShadowPair &shadows);
