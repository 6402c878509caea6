/*
 * Paints card images and wrapped card text. drawCovered crops the image's centre to the
 * rectangle's aspect ratio. drawLines breaks text with QTextLayout, keeps the line lists in a
 * function-static cache and draws each line through CachedText. drawInBands copies a picture in
 * horizontal strips of kBandRows logical rows.
 */
#include "views/widgets/CardPainting.h"

#include "views/widgets/CachedText.h"

#include <QCache>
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
    // The larger ratio makes the image fill both sides. Example: a 300x200 rect and a 600x600
    // image give scale 0.5, shown 600x400 and source rect (0, 100, 600, 400), so 100 rows are cut
    // at the top and at the bottom.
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

namespace {

constexpr int kBandRows = 48;

// The lines a text breaks into, at most maxLines, the last elided when the text is cut.
QStringList breakIntoLines(const QFont &font, qreal width, const QString &text, int maxLines)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    int lastStart = 0;
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastStart = line.textStart();
        lines << text.mid(lastStart, line.textLength());
    }
    layout.endLayout();
    // lastStart is where the last kept line begins. If that line ends before the text does, the
    // rest of the text from that point is elided into it.
    if (!lines.isEmpty() && lastStart + lines.last().size() < text.size())
        lines.last() = metrics.elidedText(text.mid(lastStart), Qt::ElideRight, width);
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

QStringList cachedLines(const QFont &font, qreal width, const QString &text, int maxLines)
{
    // At most 4000 line lists are kept. Callers get a copy, so evicting an entry never touches a
    // list already returned.
    static QCache<QString, QStringList> known(4000);
    const QString key = font.key() + u'|' + QString::number(width) + u'|' + QString::number(maxLines) + u'|' + text;
    if (const QStringList *lines = known.object(key))
        return *lines;
    QStringList lines = breakIntoLines(font, width, text, maxLines);
    known.insert(key, new QStringList(lines));
    return lines;
}

} // namespace

void CardPainting::drawLines(QPainter &painter, const QRectF &box, const QString &text, int maxLines,
                             bool centreVertically)
{
    const QFontMetricsF metrics(painter.font());
    const QStringList lines = cachedLines(painter.font(), box.width(), text, maxLines);
    const qreal total = metrics.height() * lines.size();
    // Example: a line height of 20 and two lines in a 100-high box give a total of 40 and a first
    // line at top + 30. The lines are already elided, so CachedText draws them without eliding.
    qreal y = centreVertically ? box.top() + (box.height() - total) / 2 : box.top();
    for (const QString &line : lines) {
        CachedText::draw(painter, QRectF(box.left(), y, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                         line);
        y += metrics.height();
    }
}

void CardPainting::drawInBands(QPainter &painter, QPointF at, const QPixmap &picture)
{
    const qreal dpr = picture.devicePixelRatio();
    const int rows = picture.height();
    // band counts device rows. At a device pixel ratio of 2 it is 96 rows, which is 48 logical
    // rows, so a 250-row picture goes in strips at 0, 96 and 192, the last one 58 high. max keeps
    // band at 1 or more for tiny ratios.
    const int band = std::max(1, int(kBandRows * dpr));
    for (int y = 0; y < rows; y += band) {
        const int h = std::min(band, rows - y);
        painter.drawPixmap(QPointF(at.x(), at.y() + y / dpr), picture, QRectF(0, y, picture.width(), h));
    }
}

void CardPainting::drawInBands(QPainter &painter, QPointF at, const QImage &picture)
{
    const qreal dpr = picture.devicePixelRatio();
    const int rows = picture.height();
    const int band = std::max(1, int(kBandRows * dpr));
    for (int y = 0; y < rows; y += band) {
        const int h = std::min(band, rows - y);
        painter.drawImage(QPointF(at.x(), at.y() + y / dpr), picture, QRectF(0, y, picture.width(), h));
    }
}
