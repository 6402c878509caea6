#include "views/widgets/CardPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

void CardPainting::drawCovered(QPainter &painter, const QRectF &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QSizeF source = image.size();
    const qreal scale = std::max(rect.width() / source.width(), rect.height() / source.height());
    const QSizeF shown(rect.width() / scale, rect.height() / scale);
    const QRectF from((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    painter.drawImage(rect, image, from);
}

void CardPainting::drawStretched(QPainter &painter, const QRectF &rect, const QImage &image)
{
    if (!image.isNull())
        painter.drawImage(rect, image);
}

void CardPainting::drawLines(QPainter &painter, const QRectF &box, const QString &text, int maxLines,
                             bool centreVertically)
{
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(text, painter.font());
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        lastStart = line.textStart();
        lines << text.mid(lastStart, line.textLength());
    }
    layout.endLayout();
    if (!lines.isEmpty() && lastStart + lines.last().size() < text.size())
        lines.last() = metrics.elidedText(text.mid(lastStart), Qt::ElideRight, box.width());
    const qreal total = metrics.height() * lines.size();
    qreal y = centreVertically ? box.top() + (box.height() - total) / 2 : box.top();
    for (const QString &line : std::as_const(lines)) {
        painter.drawText(QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         line.trimmed());
        y += metrics.height();
    }
}
