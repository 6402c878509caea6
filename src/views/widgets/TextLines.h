#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace TextLines {

// Draws `text` in the painter's font in at most `lines` lines of the area's width; when it does
// not fit, the last line is cut with an ellipsis, its line breaks and runs of spaces made one
// space so that the cut line stays one line.
void draw(QPainter &painter, const QRectF &area, const QString &text, int lines);

} // namespace TextLines
