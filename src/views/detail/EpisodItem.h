#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class ImageCache;
class ThumbnailCache;

// Paints an episode card 100 high: the still (140 wide, stretched; the placeholder while it loads
// or when it fails) with a red bar along its bottom as long as the part watched, then the title
// on one line above the overview on two. Amber border when selected; lighter under the mouse.
class EpisodItem final : public QStyledItemDelegate {
    Q_OBJECT
public:
    EpisodItem(QAbstractItemView *view, ImageCache *images);
    static constexpr int kHeight = 100;
    static constexpr int kMargin = 5;
    static constexpr int kThumbWidth = 140;
    static constexpr int kProgressHeight = 5;

    // The progress bar's width for a fraction watched.
    static int progressWidth(double progress);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ThumbnailCache *m_thumbnails;
};
