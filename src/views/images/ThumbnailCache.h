#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>

class ImageCache;

// Pictures for list delegates that paint small thumbnails (episode stills, strip cards): each URL
// is asked of the image cache once, at the target size; answers are kept in memory, failures are
// remembered, and `changed` runs when an awaited picture arrives so the list can repaint.
class ThumbnailCache final : public QObject {
    Q_OBJECT
public:
    // Without a cache no picture is had.
    ThumbnailCache(ImageCache *cache, QSize target, std::function<void()> changed, QObject *parent = nullptr);

    // A new size drops what is held and asks again.
    void setTarget(QSize target);
    QSize target() const { return m_target; }

    // The picture when it is here; a null image while it loads or when it failed.
    QImage image(const QString &url);

private:
    QPointer<ImageCache> m_cache;
    QSize m_target;
    std::function<void()> m_changed;
    QCache<QString, QImage> m_images; // cost in KiB
    QSet<QString> m_failed;
    QSet<QString> m_pending;
    QObject *m_owner = nullptr; // owner of the requests in flight; replaced on a new size
};
