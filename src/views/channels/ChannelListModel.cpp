/*
 * Keeps the channels screen's shown list as shared records and paints each row from them. The view
 * asks the delegate to paint only the rows in sight; each paint asks the model for that row's
 * logo, which starts a single request per URL through the image cache. The answer is stored by URL
 * and repaints the list. Selection and repaints are reported to the view as data changes, never as
 * resets, so only a new set of records resets the model.
 */
#include "views/channels/ChannelListModel.h"

#include "views/images/ImageCache.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CachedText.h"
#include "views/widgets/LikedWatchdWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QtMath>
#include <algorithm>

ChannelListModel::ChannelListModel(ImageCache *images, QObject *parent) : QAbstractListModel(parent), m_images(images)
{
}

void ChannelListModel::setChannels(ChannelList channels)
{
    // When the new list holds the same records the list is kept and only repainted, with no model
    // reset.
    if (sameRecords(channels, m_channels)) {
        refreshRows();
        return;
    }
    beginResetModel();
    m_channels = std::move(channels);
    // A row shows the playlist's number, or its place in the list when the channel has none.
    int widest = int(m_channels.size());
    for (const auto &channel : std::as_const(m_channels))
        widest = std::max(widest, channel ? channel->number : 0);
    // For example, 120 channels whose largest number is 1005 give "0000", four digits.
    m_widestNumber = QString(QString::number(widest).size(), QLatin1Char('0'));
    endResetModel();
}

std::shared_ptr<ChannelModel> ChannelListModel::at(int row) const
{
    // Any row out of range, -1 included, answers null.
    return row >= 0 && row < m_channels.size() ? m_channels[row] : nullptr;
}

void ChannelListModel::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    const int old = m_selectedRow;
    m_selectedRow = row;
    // Only the old and new rows repaint; the range check skips -1 and any row past the end.
    for (int r : {old, row}) {
        if (r >= 0 && r < m_channels.size())
            emit dataChanged(index(r), index(r));
    }
}

void ChannelListModel::refreshRows()
{
    // An empty list emits nothing, since there is no last index to name.
    if (!m_channels.isEmpty())
        emit dataChanged(index(0), index(int(m_channels.size()) - 1));
}

QImage ChannelListModel::logo(int row) const
{
    const auto channel = at(row);
    if (!channel || channel->icon.isEmpty())
        return {};
    const QString url = channel->icon.toString();
    // A stored image is returned even when it is null.
    if (auto it = m_logos.constFind(url); it != m_logos.constEnd())
        return *it;
    // m_requested keeps a pending URL from being asked for twice; the check on m_images also
    // covers a cache that has been destroyed.
    if (m_images && !m_requested.contains(url)) {
        m_requested.insert(url);
        // logo() is const because paint calls it, but the callback has to store into this model.
        auto *self = const_cast<ChannelListModel *>(this);
        m_images->load(QUrl(url), QSize(50, 40), self,
                       [self, url](const QImage &image) { self->logoArrived(url, image); });
    }
    return {};
}

void ChannelListModel::logoArrived(const QString &url, const QImage &image)
{
    m_logos.insert(url, image);
    // Only rows in view paint, and they ask for their logo when they do: one change over the
    // whole list repaints them, where looking for the rows of this logo walked every channel for
    // every logo that arrived.
    refreshRows();
}

int ChannelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_channels.size());
}

QVariant ChannelListModel::data(const QModelIndex &index, int role) const
{
    const auto channel = at(index.row());
    if (!index.isValid() || !channel)
        return {};
    // Every other role reads as empty.
    if (role == Qt::DisplayRole)
        return channel->title;
    return {};
}

namespace {

void paintClock(QPainter &painter, const QRectF &box)
{
    // Draws a circle inset by one pixel, with one hand pointing up and one pointing right.
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    const QPointF c = box.center();
    painter.drawLine(c, QPointF(c.x(), box.top() + 3.5));
    painter.drawLine(c, QPointF(box.right() - 4, c.y()));
}

} // namespace

void ChannelItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ChannelListModel *>(index.model());
    const auto channel = model ? model->at(index.row()) : nullptr;
    if (!channel)
        return;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool selected = index.row() == model->selectedRow();
    const int h = hovered ? 60 : 55;
    // The row keeps its slot but grows when hovered: in a 62-pixel slot a hovered row is 60 high,
    // starting 1 pixel down.
    const QRect rect(option.rect.left(), option.rect.top() + (option.rect.height() - h) / 2, option.rect.width(), h);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, AppColors::white(hovered ? 24 : 10));
    if (selected) {
        painter->setPen(QPen(AppColors::kAmber, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    const AppFonts::TextStyle style = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(hovered ? 18 : 17);
    painter->setFont(style.font());
    painter->setPen(Qt::white);
    int x = rect.left() + 15;
    // The playlist's own number; the place in the list for a channel that has none.
    const QString number = QString::number(channel->number > 0 ? channel->number : index.row() + 1);
    // The column is as wide as the widest number, so "7" and "1005" both leave the logo at the
    // same x.
    const int numberWidth = qCeil(std::max(CachedText::width(painter->font(), number),
                                           CachedText::width(painter->font(), model->widestNumber())));
    CachedText::draw(*painter, QRect(x, rect.top(), numberWidth, rect.height()), Qt::AlignVCenter, number);
    x += numberWidth + 20;

    const QImage logo = model->logo(index.row());
    const int cy = rect.center().y();
    if (!logo.isNull()) {
        painter->drawImage(QRect(x, cy - 10, 25, 20), logo);
    } else {
        // Without a logo, whether none is set or it has not come yet, the app's own image takes
        // its place.
        const QPixmap app = AssetImages::pixmap(QStringLiteral("logo.png"));
        painter->drawPixmap(QRect(x + 2, cy - 7, 20, 15), app);
    }
    x += 25 + 10;
    if (channel->tvArchive) {
        paintClock(*painter, QRectF(x, cy - 7.5, 15, 15));
        x += 15 + 10;
    }
    // The title stops before the star when the channel is liked, and 10 pixels from the edge when
    // it is not.
    const int starSpace = channel->liked ? 22 + 15 : 10;
    const QRect titleRect(x, rect.top(), std::max(0, rect.right() - starSpace - x), rect.height());
    painter->setPen(Qt::white);
    CachedText::draw(*painter, titleRect, Qt::AlignVCenter | Qt::AlignLeft, channel->title, true);
    if (channel->liked)
        LikedWatchdWidget::paintStar(*painter, QRectF(rect.right() - 22 - 10, cy - 11, 22, 22), AppColors::kAmber);
    painter->restore();
}

QSize ChannelItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // A fixed height, so a hovered row grows inside its slot and the list is never laid out again.
    return {option.rect.width(), kSlotHeight};
}
