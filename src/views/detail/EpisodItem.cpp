/*
 * Paints one episode row of a list view, using the EpisodListModel behind the index, and gives
 * every row the same fixed height. The delegate owns a ThumbnailCache sized to the still's box,
 * and that cache's callback repaints the view's viewport. Each paint asks the cache again for the
 * image at the episode's icon address. The amber outline comes from the model's selected row, not
 * the view's selection, so the model's setSelected drives it.
 */
#include "views/detail/EpisodItem.h"

#include "views/detail/SeasonEpisodModels.h"
#include "views/images/ThumbnailCache.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/ContentDefaultImage.h"
#include "views/widgets/TextLines.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kRadius = 4;

} // namespace

// The thumbnail box is the still's width by the card's height, which is the row height less both
// margins (100 - 2×5 = 90).
EpisodItem::EpisodItem(QAbstractItemView *view, ImageCache *images)
    : QStyledItemDelegate(view),
      m_thumbnails(new ThumbnailCache(
          images, QSize(kThumbWidth, kHeight - 2 * kMargin), [view] { view->viewport()->update(); }, this))
{
}

int EpisodItem::progressWidth(double progress)
{
    // Clamped to 0..1 before scaling, so progress out of range never runs past the still: 0.5
    // gives 70, 1.3 gives 140 and -0.2 gives 0.
    return qRound(kThumbWidth * std::clamp(progress, 0.0, 1.0));
}

void EpisodItem::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Rows under any other model, and rows past the model's end, paint nothing.
    const auto *model = qobject_cast<const EpisodListModel *>(index.model());
    const auto episod = model ? model->at(index.row()) : nullptr;
    if (!episod)
        return;
    const bool selected = model->selected() == index.row();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QRectF card = QRectF(option.rect).adjusted(kMargin, kMargin, -kMargin, -kMargin);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    painter->fillPath(shape, hovered ? AppColors::white(24) : AppColors::white(10));

    // A second save keeps the clip to the rounded card limited to the still and the progress bar;
    // restoring drops it before the text.
    painter->save();
    painter->setClipPath(shape);
    const QRectF thumb(card.left(), card.top(), kThumbWidth, card.height());
    const QImage image = m_thumbnails->image(episod->icon.toString());
    if (image.isNull())
        ContentDefaultImage::paint(*painter, thumb);
    else
        painter->drawImage(thumb, image);
    // A width of zero, when nothing is watched, draws no bar at all.
    const int bar = progressWidth(episod->progress);
    if (bar > 0)
        painter->fillRect(QRectF(thumb.left(), thumb.bottom() - kProgressHeight, bar, kProgressHeight), Qt::red);
    painter->restore();

    // The text box starts 15 pixels right of the still and 10 below the card's top.
    const QRectF text = card.adjusted(kThumbWidth + 15, 10, -10, -8);
    QFont font = painter->font();
    font.setFamily(AppFonts::family());
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QFontMetricsF titleMetrics(font);
    painter->drawText(QRectF(text.left(), text.top(), text.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(episod->title, Qt::ElideRight, text.width()));
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(AppColors::white(70));
    // The overview is limited to two lines in a 40-pixel-high box, starting 6 pixels under the
    // title.
    TextLines::draw(*painter, QRectF(text.left(), text.top() + titleMetrics.height() + 6, text.width(), 40),
                    episod->overview, 2);

    if (selected) {
        painter->setPen(QPen(AppColors::kAmber, 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the card's edge.
        painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    painter->restore();
}

QSize EpisodItem::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width follows the view, and the height stays fixed whatever the text.
    return {option.rect.width(), kHeight};
}
