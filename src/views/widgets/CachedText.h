#pragma once

#include <QRectF>
#include <QString>

class QFont;
class QPainter;

// Text that rows and cards paint again at every redraw (titles, numbers, badges). Each text is
// laid out once per font (and cut to width, when asked) and the glyph run kept, so a repaint
// draws glyphs without shaping the text anew. One line each; for the UI thread only.
namespace CachedText {
// The text on one line in rect, placed by the horizontal and vertical flags of `alignment`;
// with `elide` the text is cut at the right, ending in an ellipsis, to fit the rectangle's width.
void draw(QPainter &painter, const QRectF &rect, int alignment, const QString &text, bool elide = false);
// Width of the text in the font.
qreal width(const QFont &font, const QString &text);
} // namespace CachedText
