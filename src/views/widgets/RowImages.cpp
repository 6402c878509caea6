/*
 * Serves card pictures by URL and logical size from three sources in turn: its own decoded QCache,
 * the image cache's memory, or a load queued for after the current paint. image() only ever
 * returns what it already has; askQueued() runs on the next event-loop turn and starts the loads,
 * and each arrival is prepared, stored and answered with a viewport repaint. m_images, m_pending
 * and m_failed share one key; a key leaves m_pending before it enters m_failed or m_images from a
 * load, and clear() empties all of them.
 */
#include "views/widgets/RowImages.h"

#include "views/images/ImageCache.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {
// The cache counts cost in KiB, so this is 24 MiB of decoded pictures.
constexpr int kBudgetKiB = 24 * 1024;

QString keyOf(const QString &url, QSize size)
{
    // The size leads the key, so one URL wanted at two card sizes is kept twice, e.g. "320x180 "
    // followed by the URL.
    return QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + url;
}
} // namespace

RowImages::RowImages(ImageCache *cache, QWidget *viewport, QObject *parent)
    : QObject(parent), m_cache(cache), m_viewport(viewport)
{
    m_images.setMaxCost(kBudgetKiB);
}

QImage RowImages::image(const QString &url, QSize size)
{
    if (url.isEmpty() || size.isEmpty() || !m_cache)
        return {};
    const QString key = keyOf(url, size);
    // A failed key is not asked for again until clear().
    if (m_failed.contains(key))
        return {};
    if (const QImage *kept = m_images.object(key))
        return *kept;
    if (m_pending.contains(key))
        return {};
    const qreal dpr = m_viewport ? m_viewport->devicePixelRatioF() : 1.0;
    // Logical size times the device pixel ratio: 100x50 at ratio 2 asks for 200x100 pixels.
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    // A picture the cache holds decoded is painted at once.
    const QImage held = m_cache->inMemory(QUrl(url), pixels);
    if (!held.isNull()) {
        const QImage ready = prepared(held, pixels, dpr);
        if (ready.isNull()) {
            m_failed.insert(key);
            return {};
        }
        // The cost rounds up and is never zero: 80000 bytes costs 78 + 1 = 79 KiB.
        m_images.insert(key, new QImage(ready), int(ready.sizeInBytes() / 1024) + 1);
        return ready;
    }
    // The others are asked for once the paint is over: starting downloads (and reading the disk
    // cache's records) is no work for the frame that shows new cards.
    m_pending.insert(key);
    m_toAsk.push_back(Ask{key, url, pixels, dpr});
    // Only the first ask of a batch schedules the timer; later asks from the same paint join that
    // batch.
    if (m_toAsk.size() == 1)
        QTimer::singleShot(0, this, &RowImages::askQueued);
    return {};
}

QImage RowImages::prepared(const QImage &decoded, QSize pixels, qreal dpr) const
{
    // With no prepare function the decoded image is kept as is, without a device pixel ratio set.
    if (decoded.isNull() || !m_prepare)
        return decoded;
    QImage ready = m_prepare(decoded, pixels);
    ready.setDevicePixelRatio(dpr);
    return ready;
}

void RowImages::askQueued()
{
    // The queue is emptied before loading, so an image() call from now on starts a new batch.
    const std::vector<Ask> asks = std::exchange(m_toAsk, {});
    if (!m_cache)
        return;
    if (!m_owner)
        m_owner = new QObject(this);
    // The callback checks this pointer, so an arrival after this object is destroyed does nothing.
    QPointer<RowImages> self(this);
    for (const Ask &ask : asks) {
        if (!m_pending.contains(ask.key))
            continue; // dropped by clear() meanwhile
        m_cache->load(QUrl(ask.url), ask.pixels, m_owner, [self, ask](const QImage &arrived) {
            // remove() fails for a key dropped by clear(), so a load started before clear() is
            // ignored.
            if (!self || !self->m_pending.remove(ask.key))
                return;
            const QImage ready = self->prepared(arrived, ask.pixels, ask.dpr);
            if (ready.isNull()) {
                // The card keeps the stand-in it shows while loading: nothing to draw again.
                self->m_failed.insert(ask.key);
                return;
            }
            self->m_images.insert(ask.key, new QImage(ready), int(ready.sizeInBytes() / 1024) + 1);
            // The card that got a null picture paints again and now finds it in m_images.
            if (self->m_viewport)
                self->m_viewport->update();
        });
    }
}

void RowImages::clear()
{
    // Deletes the owner given to every load in flight; the next askQueued() makes a new one.
    delete m_owner;
    m_owner = nullptr;
    m_images.clear();
    m_pending.clear();
    m_toAsk.clear();
    m_failed.clear();
}
