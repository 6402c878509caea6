#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing shared by the cards of the detail, cast and search rows.
namespace CardPainting {
// The image scaled to cover the rectangle, its overflow cropped evenly on both sides.
void drawCovered(QPainter &painter, const QRectF &rect, const QImage &image);
// The image stretched over the rectangle.
void drawStretched(QPainter &painter, const QRectF &rect, const QImage &image);
// Text wrapped to at most maxLines lines, centred horizontally in the box and vertically when
// centreVertically; the last line ends with an ellipsis when the text is cut.
void drawLines(QPainter &painter, const QRectF &box, const QString &text, int maxLines, bool centreVertically = false);
} // namespace CardPainting
