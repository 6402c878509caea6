/*
 * A list model of a cast member's movies plus a delegate that paints each one as a rounded poster
 * card with its title on a dark band. The model's selection works as in the cast list: a reset
 * clears it, and a change repaints only the old and new rows. The delegate reads the selection
 * through the model. setTall switches between two band heights and font sizes, clears the cached
 * images and asks the view to re-measure. Every cell takes cellSize().
 */
#include "views/detail/CastMovieItem.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/CardPainting.h"
#include "views/widgets/ContentDefaultImage.h"
#include "views/widgets/RowImages.h"

#include <QPainter>
#include <QPainterPath>

void CastMovieListModel::setMovies(QList<std::shared_ptr<CastMovieModel>> movies)
{
    beginResetModel();
    m_movies = std::move(movies);
    m_selectedRow = -1;
    endResetModel();
}

void CastMovieListModel::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    const int old = m_selectedRow;
    m_selectedRow = row;
    // Rows -1 and rows past the end are skipped, so only existing rows repaint.
    for (int r : {old, row}) {
        if (r >= 0 && r < m_movies.size())
            emit dataChanged(index(r), index(r));
    }
}

int CastMovieListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_movies.size());
}

QVariant CastMovieListModel::data(const QModelIndex &index, int role) const
{
    const auto movie = at(index.row());
    if (movie && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return movie->title;
    return {};
}

CastMovieItemDelegate::CastMovieItemDelegate(ImageCache *images, QWidget *viewport, QObject *parent)
    : QStyledItemDelegate(parent), m_images(new RowImages(images, viewport, this))
{
}

void CastMovieItemDelegate::setTall(bool tall)
{
    if (tall == m_tall)
        return;
    m_tall = tall;
    m_images->clear();
    // An invalid index tells the view that all size hints changed.
    emit sizeHintChanged(QModelIndex());
}

QSize CastMovieItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return cellSize();
}

void CastMovieItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *model = qobject_cast<const CastMovieListModel *>(index.model());
    const auto movie = model ? model->at(index.row()) : nullptr;
    if (!movie)
        return;
    const bool selected = model->selectedRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The card keeps 5 px clear inside the cell. Unselected cards shrink by another 5 px on each
    // side, so the selected one looks 10 px larger in each dimension.
    const QRectF outer = QRectF(option.rect).adjusted(5, 5, -5, -5);
    const QRectF card = selected ? outer : outer.adjusted(5, 5, -5, -5);
    QPainterPath shape;
    shape.addRoundedRect(card, 6, 6);
    painter->setClipPath(shape);
    // The poster is requested at the outer size in both states, so selection does not change the
    // requested size.
    const QImage poster = m_images->image(movie->posterImage, outer.size().toSize());
    if (poster.isNull())
        ContentDefaultImage::paint(*painter, card);
    else
        CardPainting::drawStretched(*painter, card, poster);
    // The title band is 50 px with a 15 px font when tall, otherwise 35 px with 13 px; titles take
    // at most two lines.
    const qreal band = m_tall ? 50 : 35;
    const QRectF strip(card.left(), card.bottom() - band, card.width(), band);
    painter->fillRect(strip, AppColors::black(54));
    painter->setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyMedium).withSize(m_tall ? 15 : 13).font());
    painter->setPen(Qt::white);
    CardPainting::drawLines(*painter, strip.adjusted(6, 0, -6, 0), movie->title, 2, true);
    // Clipping ends before the border, so the stroke is not cut by the card's shape.
    painter->setClipping(false);
    painter->setPen(QPen(selected ? AppColors::kAmber : QColor(0x20, 0x10, 0x28), 1));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset places the 1 px border on whole pixels.
    painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->restore();
}
