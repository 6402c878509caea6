#pragma once

#include "views/widgets/ContentItem.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QStyledItemDelegate>
#include <QTimer>

class ImageCache;
class ContentGridView;

// Paints ContentItemModel rows as poster tiles in cells of a fixed size. Posters are asked of the
// image cache only when a tile is painted, that is for tiles in view; once scrolling settles, the
// downloads of tiles that left the view are dropped so the ones in view come first.
class ContentItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Without an image cache the tiles show their placeholders.
    ContentItemDelegate(ContentGridView *view, ImageCache *images);

    void setCell(QSize cell, const ContentItem::Look &look);
    QSize cell() const { return m_cell; }
    const ContentItem::Look &look() const { return m_look; }

    // Poster URLs asked for so far and still awaited; for tests and figures.
    int pendingPosters() const { return int(m_pending.size()); }
    int requestedPosters() const { return m_requestCount; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QImage poster(const QString &url) const;
    void dropOutOfView();

    QPointer<ContentGridView> m_view;
    QPointer<ImageCache> m_images;
    QSize m_cell{160, 240};
    ContentItem::Look m_look;
    QTimer m_settle;
    // Mutable: painting fills the caches.
    mutable QCache<QString, QImage> m_posters; // cost in KiB
    mutable QSet<QString> m_failed;
    mutable QSet<QString> m_pending;    // urls asked for and not answered yet
    mutable QObject *m_owner = nullptr; // owner of the requests in flight
    mutable int m_requestCount = 0;
};
