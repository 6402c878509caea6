/*
 * Lays the text out with QTextLayout and paints each line at one line spacing below the last,
 * starting at the area's top.
 */
#include "views/widgets/TextLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace TextLines {

void draw(QPainter &painter, const QRectF &area, const QString &text, int lines)
{
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    qreal y = area.top();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        QString part = text.mid(line.textStart(), line.textLength());
        // Only the last allowed line, and only when text remains after it, is replaced by the
        // whole rest elided to the width.
        if (i == lines - 1 && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, area.width());
        // Trimmed so the spaces at a line break are not drawn.
        painter.drawText(QPointF(area.left(), y + metrics.ascent()), part.trimmed());
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace TextLines
