#include "views/search/SearchItems.h"

#include "views/widgets/ContentItem.h"
#include "views/widgets/CardPainting.h"
#include "views/widgets/RowImages.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/ContentDefaultImage.h"

#include <QPainter>
#include <QPainterPath>

SearchRowModel::SearchRowModel(ContentsType kind, QObject *parent) : QAbstractListModel(parent), m_kind(kind)
{
}

void SearchRowModel::setChannels(ChannelList all, std::vector<int> rows)
{
    beginResetModel();
    m_channels = std::move(all);
    m_rows = std::move(rows);
    endResetModel();
}

void SearchRowModel::setContents(ContentList all, std::vector<int> rows)
{
    beginResetModel();
    m_contents = std::move(all);
    m_rows = std::move(rows);
    endResetModel();
}

void SearchRowModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

std::shared_ptr<ChannelModel> SearchRowModel::channelAt(int row) const
{
    if (m_kind != ContentsType::channel || row < 0 || row >= count())
        return nullptr;
    return m_channels.value(m_rows[size_t(row)]);
}

std::shared_ptr<ContentModel> SearchRowModel::contentAt(int row) const
{
    if (m_kind == ContentsType::channel || row < 0 || row >= count())
        return nullptr;
    return m_contents.value(m_rows[size_t(row)]);
}

QString SearchRowModel::titleAt(int row) const
{
    if (const auto channel = channelAt(row))
        return channel->title;
    if (const auto item = contentAt(row))
        return item->title;
    return {};
}

void SearchRowModel::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    const int old = m_selectedRow;
    m_selectedRow = row;
    for (int r : {old, row}) {
        if (r >= 0 && r < count())
            emit dataChanged(index(r), index(r));
    }
}

int SearchRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SearchRowModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return titleAt(index.row());
    return {};
}

SearchCardDelegate::SearchCardDelegate(ContentsType kind, ImageCache *images, QWidget *viewport, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind), m_images(new RowImages(images, viewport, this))
{
}

void SearchCardDelegate::setTall(bool tall)
{
    if (tall == m_tall)
        return;
    m_tall = tall;
    m_images->clear();
    emit sizeHintChanged(QModelIndex());
}

int SearchCardDelegate::rowHeight(ContentsType kind, bool tall)
{
    if (kind == ContentsType::channel)
        return tall ? 240 : 210;
    return tall ? 280 : 230;
}

QSize SearchCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {cardWidth(m_tall) + 20, rowHeight(m_kind, m_tall)};
}

namespace {

// The card face shared by both kinds: its colour, rounded corners and a soft white shadow.
void paintFace(QPainter &painter, const QRectF &card, bool selected)
{
    painter.setPen(Qt::NoPen);
    for (int i = 4; i > 0; --i) {
        painter.setBrush(QColor(255, 255, 255, selected ? 16 : 9));
        painter.drawRoundedRect(card.adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
    painter.setBrush(selected ? AppColors::argb(0xFF373674) : AppColors::argb(0xFF492041));
    painter.drawRoundedRect(card, 6, 6);
}

// Places a card of the height in the cell: centred above the bottom margin when selected,
// resting on it otherwise.
QRectF placeCard(const QRect &cell, int width, int height, bool selected, int selectedBottom, int bottom)
{
    const qreal left = cell.left() + 10;
    if (selected) {
        const qreal room = cell.height() - 10 - selectedBottom;
        return QRectF(left, cell.top() + 10 + (room - height) / 2, width, height);
    }
    return QRectF(left, cell.bottom() + 1 - bottom - height, width, height);
}

} // namespace

void SearchCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *model = qobject_cast<const SearchRowModel *>(index.model());
    if (!model)
        return;
    const bool selected = model->selectedRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (const auto channel = model->channelAt(index.row()))
        paintChannel(*painter, option.rect, *channel, selected);
    else if (const auto item = model->contentAt(index.row()))
        paintContent(*painter, option.rect, *item, selected);
    painter->restore();
}

void SearchCardDelegate::paintChannel(QPainter &painter, const QRect &cell, const ChannelModel &channel,
                                      bool selected) const
{
    const int width = cardWidth(m_tall);
    const int logoArea = (m_tall ? 100 : 80) + 40;
    const int titleArea = m_tall ? 60 : 55;
    const QRectF card = placeCard(cell, width, 5 + logoArea + titleArea + 5, selected, 15, 5);
    paintFace(painter, card, selected);

    const QRectF area(card.left() + 5, card.top() + 5, card.width() - 10, logoArea);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::argb(0xFF33253C));
    painter.drawRoundedRect(area, 4, 4);
    const QRectF logoBox = area.adjusted(20, 20, -20, -20);
    const QImage logo = m_images->image(channel.icon.toString(), logoBox.size().toSize());
    if (!logo.isNull()) {
        // Fitted to the height, centred, never wider than the box.
        QSizeF shown = QSizeF(logo.size()).scaled(logoBox.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(logoBox.center().x() - shown.width() / 2, logoBox.center().y() - shown.height() / 2,
                                 shown.width(), shown.height()),
                          logo);
    } else {
        const QPixmap appLogo = AssetImages::pixmap(QStringLiteral("logo.png"));
        if (!appLogo.isNull()) {
            const QSizeF shown = QSizeF(appLogo.size()).scaled(QSizeF(logoBox.width(), 80), Qt::KeepAspectRatio);
            painter.drawPixmap(QRectF(logoBox.center().x() - shown.width() / 2,
                                      logoBox.center().y() - shown.height() / 2, shown.width(), shown.height()),
                               appLogo, appLogo.rect());
        }
    }
    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(15).font());
    painter.setPen(Qt::white);
    CardPainting::drawLines(painter, QRectF(card.left() + 8, area.bottom(), card.width() - 16, titleArea),
                            channel.title, 2, true);
}

void SearchCardDelegate::paintContent(QPainter &painter, const QRect &cell, const ContentModel &item,
                                      bool selected) const
{
    const int width = cardWidth(m_tall);
    const int posterHeight = m_tall ? 180 : 140;
    const int titleArea = m_tall ? 60 : 50;
    const QRectF card = placeCard(cell, width, posterHeight + titleArea, selected, 20, 10);
    paintFace(painter, card, selected);

    const QRectF poster(card.left(), card.top(), card.width(), posterHeight);
    QPainterPath top;
    top.addRoundedRect(card, 6, 6);
    painter.save();
    painter.setClipPath(top);
    const QImage image = m_images->image(item.icon.toString(), poster.size().toSize());
    if (image.isNull())
        ContentDefaultImage::paint(painter, poster);
    else
        CardPainting::drawStretched(painter, poster, image);
    painter.restore();

    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(15).font());
    painter.setPen(Qt::white);
    CardPainting::drawLines(painter, QRectF(card.left() + 8, poster.bottom(), card.width() - 16, titleArea), item.title,
                            2, true);

    const QRectF badge(card.right() - 5 - 30, card.bottom() - (m_tall ? 70 : 60) - 20, 30, 20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::kBlueAccent);
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodySmall).withSize(12).font());
    painter.drawText(badge, Qt::AlignCenter, ContentItem::ratingText(item.rating));
}
