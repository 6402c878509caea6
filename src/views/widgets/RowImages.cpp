#include "views/widgets/RowImages.h"

#include "views/images/ImageCache.h"

#include <QUrl>
#include <QWidget>

namespace {
constexpr int kBudgetKiB = 24 * 1024;

QString keyOf(const QString &url, QSize size)
{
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
    if (m_failed.contains(key))
        return {};
    if (const QImage *kept = m_images.object(key))
        return *kept;
    if (m_pending.contains(key))
        return {};
    if (!m_owner)
        m_owner = new QObject(this);
    m_pending.insert(key);
    // The cache may answer before load() returns; the picture is then painted at once.
    auto now = std::make_shared<QImage>();
    auto waiting = std::make_shared<bool>(true);
    QPointer<RowImages> self(this);
    const qreal dpr = m_viewport ? m_viewport->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    m_cache->load(QUrl(url), pixels, m_owner, [self, key, now, waiting, pixels, dpr](const QImage &arrived) {
        if (!self)
            return;
        self->m_pending.remove(key);
        QImage decoded = arrived;
        if (self->m_prepare && !arrived.isNull()) {
            decoded = self->m_prepare(arrived, pixels);
            decoded.setDevicePixelRatio(dpr);
        }
        if (decoded.isNull()) {
            // The card keeps the stand-in it shows while loading: nothing to draw again.
            self->m_failed.insert(key);
            return;
        }
        self->m_images.insert(key, new QImage(decoded), int(decoded.sizeInBytes() / 1024) + 1);
        if (*waiting)
            *now = decoded;
        else if (self->m_viewport)
            self->m_viewport->update();
    });
    *waiting = false;
    return *now;
}

void RowImages::clear()
{
    delete m_owner;
    m_owner = nullptr;
    m_images.clear();
    m_pending.clear();
    m_failed.clear();
}
