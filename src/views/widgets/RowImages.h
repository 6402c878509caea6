#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class ImageCache;

// Pictures for the cards of a row, wanted when a card is painted (that is, for cards in view),
// asked of the image cache right after that paint and kept decoded at the card's size. The
// viewport repaints when one arrives; a card whose picture cannot be had keeps the stand-in it is
// painted with while it loads.
class RowImages final : public QObject {
    Q_OBJECT
public:
    // Without a cache no picture is had.
    RowImages(ImageCache *cache, QWidget *viewport, QObject *parent = nullptr);

    // The picture at the size, or null while it loads or when it cannot be had.
    QImage image(const QString &url, QSize size);
    // Drops what is kept (the card size changed) and withdraws the requests in flight.
    void clear();
    // Turns each arriving picture into what the cards paint (its final size and shape), once per
    // picture, so that painting a card is a plain copy; without it pictures are kept as decoded.
    using Prepare = std::function<QImage(const QImage &decoded, QSize size)>;
    void setPrepare(Prepare prepare) { m_prepare = std::move(prepare); }

private:
    struct Ask {
        QString key;
        QString url;
        QSize pixels;
        qreal dpr = 1.0;
    };
    void askQueued();
    QImage prepared(const QImage &decoded, QSize pixels, qreal dpr) const;

    QPointer<ImageCache> m_cache;
    QPointer<QWidget> m_viewport;
    QCache<QString, QImage> m_images; // cost in KiB
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    std::vector<Ask> m_toAsk; // asked for after the paint that wanted them
    QObject *m_owner = nullptr;
    Prepare m_prepare;
};
