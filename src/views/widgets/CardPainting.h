#pragma once

#include <QImage>
#include <QPixmap>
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
// The breaking of a text into lines is kept for the texts painted lately, so a repaint of the
// same cards lays out no text again.
void drawLines(QPainter &painter, const QRectF &box, const QString &text, int maxLines, bool centreVertically = false);
// A picture copied unscaled with its top left at `at`, in bands of a few dozen lines. The raster
// engine hands a blend of more than about a hundred lines to its thread pool and waits for it;
// for a card-sized picture the hand-over costs more than the copy and, on a busy machine, holds
// the UI thread for milliseconds per card.
void drawInBands(QPainter &painter, QPointF at, const QPixmap &picture);
void drawInBands(QPainter &painter, QPointF at, const QImage &picture);
} // namespace CardPainting
