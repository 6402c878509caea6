/*
 * Keeps laid-out single lines of text in one process-wide cache, keyed by font, elide width and
 * text, and paints or measures them from it. laidOut looks the key up and, on a miss, elides the
 * text if asked, prepares a QStaticText for the font and stores it with its size. draw and width
 * both go through laidOut, so a text that is measured and later drawn unelided shares one entry.
 */
#include "views/widgets/CachedText.h"

#include <QCache>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

namespace {

struct LaidOut {
    QStaticText text;
    QSizeF size;
};

// Enough for every row and card of a few screens full of text.
constexpr int kKeptTexts = 6000;

QCache<QString, LaidOut> &laidOutTexts()
{
    // Function-local static built on first use. QCache counts each insert here as cost 1, so at
    // most kKeptTexts entries stay, and the least recently used go first.
    static QCache<QString, LaidOut> texts(kKeptTexts);
    return texts;
}

QString cachedTextKey(const QFont &font, int elideWidth, const QString &text)
{
    return font.key() + QChar(0x1f) + QString::number(elideWidth) + QChar(0x1f) + text;
}

const LaidOut *laidOut(const QFont &font, int elideWidth, const QString &text)
{
    const QString key = cachedTextKey(font, elideWidth, text);
    QCache<QString, LaidOut> &texts = laidOutTexts();
    if (const LaidOut *known = texts.object(key))
        return known;
    const QString shown = elideWidth >= 0 ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, elideWidth) : text;
    auto *entry = new LaidOut;
    entry->text.setText(shown);
    entry->text.setTextFormat(Qt::PlainText);
    entry->text.setPerformanceHint(QStaticText::ModerateCaching);
    entry->text.prepare(QTransform(), font);
    entry->size = entry->text.size();
    texts.insert(key, entry);
    // The entry stays owned by the cache. Callers use the pointer at once, before any later insert
    // can evict it.
    return texts.object(key);
}

} // namespace

void CachedText::draw(QPainter &painter, const QRectF &rect, int alignment, const QString &text, bool elide)
{
    if (text.isEmpty())
        return;
    const LaidOut *line = laidOut(painter.font(), elide ? int(rect.width()) : -1, text);
    if (!line)
        return;
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x += (rect.width() - line->size.width()) / 2;
    else if (alignment & Qt::AlignRight)
        x += rect.width() - line->size.width();
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - line->size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - line->size.height();
    painter.drawStaticText(QPointF(x, y), line->text);
}

qreal CachedText::width(const QFont &font, const QString &text)
{
    const LaidOut *line = laidOut(font, -1, text);
    return line ? line->size.width() : 0;
}
