/*
 * Paints ContentItemModel rows through ContentItem::paint and supplies their posters from the
 * image cache. poster() checks a cost-limited QCache, a set of failed URLs and a set of pending
 * ones, and calls ImageCache::load only when all three miss. The reply may come during that call,
 * and is then painted at once, or later, when it is stored and the viewport repainted. A
 * single-shot timer restarted by every scroll-bar change runs dropOutOfView once scrolling pauses,
 * and setCell empties the caches whenever the poster size changes.
 */
#include "views/contents/ContentItemDelegate.h"

#include "views/contents/ContentGridView.h"
#include "views/contents/ContentItemModel.h"
#include "views/images/ImageCache.h"

#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include <memory>

namespace {
// QCache costs here are KiB, so the poster cache holds about 32 MiB.
constexpr int kPosterBudgetKiB = 32 * 1024;
constexpr int kSettleMs = 150;
} // namespace

ContentItemDelegate::ContentItemDelegate(ContentGridView *view, ImageCache *images)
    : QStyledItemDelegate(view), m_view(view), m_images(images)
{
    m_posters.setMaxCost(kPosterBudgetKiB);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ContentItemDelegate::dropOutOfView);
    // Each scroll restarts the 150 ms timer, so dropOutOfView runs only after scrolling has paused
    // that long.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, &m_settle, qOverload<>(&QTimer::start));
}

void ContentItemDelegate::setCell(QSize cell, const ContentItem::Look &look)
{
    // Compared before m_cell and m_look are overwritten; cached posters were prepared at the old
    // size and would no longer fit.
    const bool posterSizeChanged =
        ContentItem::posterSize(cell, look) != ContentItem::posterSize(m_cell, m_look) || look.tall != m_look.tall;
    m_cell = cell;
    m_look = look;
    if (posterSizeChanged) {
        m_posters.clear();
        m_failed.clear();
    }
    // An invalid index tells the view that every size hint changed.
    emit sizeHintChanged(QModelIndex());
}

QSize ContentItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

QImage ContentItemDelegate::poster(const QString &url) const
{
    // A URL that failed is not asked for again until setCell clears m_failed.
    if (url.isEmpty() || !m_images || m_failed.contains(url))
        return {};
    if (const QImage *cached = m_posters.object(url))
        return *cached;
    // A request is already in flight; the tile shows its placeholder until the reply repaints the
    // viewport.
    if (m_pending.contains(url))
        return {};

    const QSize target = ContentItem::posterSize(m_cell, m_look);
    // The owner is made lazily as a child of the delegate and made anew after dropOutOfView
    // deletes it.
    if (!m_owner)
        m_owner = new QObject(const_cast<ContentItemDelegate *>(this));
    QObject *owner = m_owner;
    m_pending.insert(url);
    ++m_requestCount;
    // The cache answers at once when it holds the image in memory; the tile then paints it now.
    struct Answer {
        bool waiting = true;
        QImage image;
    };
    // The shared answer lets the callback tell whether it runs inside load (waiting still true)
    // and hand the image straight back; after load returns, it repaints the viewport instead.
    auto answer = std::make_shared<Answer>();
    // The guard lets a reply that arrives after the delegate is destroyed do nothing.
    QPointer<const ContentItemDelegate> self(this);
    m_images->load(QUrl(url), target, owner, [self, url, answer, target](const QImage &decoded) {
        if (!self)
            return;
        auto *delegate = const_cast<ContentItemDelegate *>(self.data());
        delegate->m_pending.remove(url);
        // A poster that arrives after the cells changed size is dropped; its tile asks again.
        if (target != ContentItem::posterSize(delegate->m_cell, delegate->m_look)) {
            if (!answer->waiting && delegate->m_view)
                delegate->m_view->viewport()->update();
            return;
        }
        const QImage image = ContentItem::preparePoster(decoded, target, delegate->m_look);
        if (image.isNull()) {
            delegate->m_failed.insert(url);
        } else {
            // Cost is the image's KiB plus one, so even a tiny poster counts; e.g. 150 by 210 at 4
            // bytes a pixel is 126000 bytes, 123 KiB, cost 124.
            delegate->m_posters.insert(url, new QImage(image), int(image.sizeInBytes() / 1024) + 1);
        }
        if (answer->waiting)
            answer->image = image;
        else if (delegate->m_view)
            delegate->m_view->viewport()->update();
    });
    // From here on, any reply comes after load has returned and goes through the repaint branch.
    answer->waiting = false;
    return answer->image;
}

void ContentItemDelegate::dropOutOfView()
{
    if (!m_view || m_pending.isEmpty())
        return;
    auto *model = qobject_cast<ContentItemModel *>(m_view->model());
    QSet<QString> inView;
    // With no visible rows the span is {-1, -1}, the loop does not run, and every pending URL
    // counts as stale.
    const auto [first, last] = m_view->visibleRows();
    for (int row = first; model && row >= 0 && row <= last; ++row) {
        if (const auto item = model->at(row))
            inView.insert(item->icon.toString());
    }
    bool stale = false;
    for (const QString &url : std::as_const(m_pending))
        stale = stale || !inView.contains(url);
    if (!stale)
        return;
    // All requests share one owner: deleting it withdraws them at once (the image cache aborts a
    // download nobody waits for any more); the tiles in view ask again when they repaint.
    delete m_owner;
    m_owner = nullptr;
    m_pending.clear();
    m_view->viewport()->update();
}

void ContentItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *model = qobject_cast<const ContentItemModel *>(index.model());
    const auto item = model ? model->at(index.row()) : nullptr;
    if (!item)
        return;
    ContentItem::Look look = m_look;
    // Focus comes from the model per row, so only a copy of the shared look is changed.
    look.focused = model->focusedRow() == index.row();
    ContentItem::paint(*painter, option.rect, *item, poster(item->icon.toString()), look);
}
