/*
 * Keeps thumbnails of one target size in a memory-bounded QCache, and asks the image cache for a
 * URL only when it is not held, not pending and not failed. image() returns a held picture, or
 * starts a load and returns null; an answer that arrives later runs the changed callback so the
 * caller asks again. setTarget empties all three sets and withdraws in-flight requests by
 * replacing their owner object.
 */
#include "views/images/ThumbnailCache.h"

#include "views/images/ImageCache.h"

#include <QPointer>
#include <QUrl>

#include <memory>

namespace {
constexpr int kBudgetKiB = 16 * 1024;
}

ThumbnailCache::ThumbnailCache(ImageCache *cache, QSize target, std::function<void()> changed, QObject *parent)
    : QObject(parent), m_cache(cache), m_target(target), m_changed(std::move(changed)), m_owner(new QObject(this))
{
    m_images.setMaxCost(kBudgetKiB);
}

void ThumbnailCache::setTarget(QSize target)
{
    if (target == m_target)
        return;
    m_target = target;
    m_images.clear();
    m_failed.clear();
    m_pending.clear();
    // Requests still in flight were for the old size; dropping their owner withdraws them.
    delete m_owner;
    m_owner = new QObject(this);
}

QImage ThumbnailCache::image(const QString &url)
{
    if (url.isEmpty() || !m_cache || m_failed.contains(url))
        return {};
    if (const QImage *held = m_images.object(url))
        return *held;
    if (m_pending.contains(url))
        return {};
    m_pending.insert(url);
    // The image cache may answer before load() returns (a picture it holds in memory).
    auto synchronous = std::make_shared<bool>(true);
    auto immediate = std::make_shared<QImage>();
    QPointer<ThumbnailCache> self(this);
    m_cache->load(QUrl(url), m_target, m_owner, [self, url, synchronous, immediate](const QImage &img) {
        if (!self)
            return;
        self->m_pending.remove(url);
        if (img.isNull()) {
            self->m_failed.insert(url);
        } else {
            // Cost is in whole KiB, rounded up: a 100x100 ARGB32 image of 40000 bytes costs 39 + 1
            // = 40, and even a tiny image costs at least 1.
            self->m_images.insert(url, new QImage(img), int(img.sizeInBytes() / 1024) + 1);
        }
        if (*synchronous)
            *immediate = img;
        else if (self->m_changed)
            self->m_changed();
    });
    *synchronous = false;
    return *immediate;
}
