/*
 * Supplies the data and the painting for the search screen's result rows. SearchRowModel holds a
 * whole catalogue list and a vector of positions into it, so each shown row maps through m_rows to
 * a record. When a search stopped early, m_more lets fetchMore scan further and append positions
 * as the view scrolls. SearchCardDelegate asks the model for the record at a row, places a card in
 * the cell, copies a cached face pixmap built by searchCardFace, and then draws the picture
 * prepared by RowImages and the title on top. The selection is stored in the model, and
 * setSelectedRow repaints only the old and new rows, which the delegate places and colours
 * differently.
 */
#include "views/search/SearchItems.h"

#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/AssetImages.h"
#include "views/widgets/CachedText.h"
#include "views/widgets/CardPainting.h"
#include "views/widgets/ContentDefaultImage.h"
#include "views/widgets/ContentItem.h"
#include "views/widgets/RowImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>

// m_kind decides which lookup answers: channelAt for channel rows, and contentAt for movie and
// series rows.
SearchRowModel::SearchRowModel(ContentsType kind, QObject *parent) : QAbstractListModel(parent), m_kind(kind)
{
}

// The list, the positions and the continuation are replaced inside one reset, so a view never sees
// positions pointing into the old list. A more with null titles means rows is the whole answer.
void SearchRowModel::setChannels(ChannelList all, std::vector<int> rows, More more)
{
    beginResetModel();
    m_channels = std::move(all);
    m_rows = std::move(rows);
    m_more = std::move(more);
    endResetModel();
}

void SearchRowModel::setContents(ContentList all, std::vector<int> rows, More more)
{
    beginResetModel();
    m_contents = std::move(all);
    m_rows = std::move(rows);
    m_more = std::move(more);
    endResetModel();
}

bool SearchRowModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top-level list grows, and only while a continuation exists and its next position
    // lies inside the titles. Once a scan reaches the end, from equals size() and this turns
    // false.
    return !parent.isValid() && m_more.titles && m_more.from < m_more.titles->size();
}

void SearchRowModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<int> found;
    // The scan goes on from m_more.from for kMoreRows more matches and returns where to continue.
    // The new position is stored before the empty check, so a scan that found nothing still moves
    // on.
    m_more.from = m_more.titles->scan(m_more.lowered, m_more.from, kMoreRows, found);
    if (found.empty())
        return;
    // New positions go after the shown ones. For example, 60 shown rows and 120 found insert rows
    // 60 to 179.
    const int first = count();
    beginInsertRows(QModelIndex(), first, first + int(found.size()) - 1);
    m_rows.insert(m_rows.end(), found.begin(), found.end());
    endInsertRows();
}

void SearchRowModel::clear()
{
    // The continuation is dropped even when no rows are shown, so canFetchMore is false
    // afterwards. The reset is skipped when the view already shows nothing.
    m_more = {};
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

std::shared_ptr<ChannelModel> SearchRowModel::channelAt(int row) const
{
    // A row outside 0..count()-1 or a model of the other kind gives null, so titleAt and the
    // delegate can try both lookups.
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
    // The old and new rows are repainted only when they differ. A value of -1 means no selection,
    // and the bounds check skips it along with any row at or past count().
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
    // Only the title is offered, for display and accessibility; the delegate reads the records
    // directly for everything else.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return titleAt(index.row());
    return {};
}

void SearchCardDelegate::setTall(bool tall)
{
    if (tall == m_tall)
        return;
    // Pictures prepared at the old card size are dropped. sizeHintChanged then makes the view lay
    // its items out again.
    m_tall = tall;
    m_images->clear();
    emit sizeHintChanged(QModelIndex());
}

int SearchCardDelegate::rowHeight(ContentsType kind, bool tall)
{
    // These heights leave room under the card for the lift of the selected card. For example, a
    // tall channel card is 210 high in a 240 row.
    if (kind == ContentsType::channel)
        return tall ? 240 : 210;
    return tall ? 280 : 230;
}

QSize SearchCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The cell is the card plus 20 in width, because placeCard puts the card 10 in from the cell's
    // left, leaving 10 on the right.
    return {cardWidth(m_tall) + 20, rowHeight(m_kind, m_tall)};
}

namespace {

constexpr int kCardGlow = 4; // how far the soft white glow reaches around a card

int channelLogoArea(bool tall)
{
    // The logo box is inset by 20 on each side of this area, hence the added 40.
    return (tall ? 100 : 80) + 40;
}
int channelTitleArea(bool tall)
{
    return tall ? 60 : 55;
}
int contentPosterHeight(bool tall)
{
    return tall ? 180 : 140;
}
int contentTitleArea(bool tall)
{
    return tall ? 60 : 50;
}

QSize searchCardSize(ContentsType kind, bool tall)
{
    // A channel card has 5 of padding above and below its logo and title areas; tall, that gives
    // 5+140+60+5 = 210 high by 200 wide. A content card has no padding: a short one is 140+50 =
    // 190 high.
    const int width = SearchCardDelegate::cardWidth(tall);
    if (kind == ContentsType::channel)
        return {width, 5 + channelLogoArea(tall) + channelTitleArea(tall) + 5};
    return {width, contentPosterHeight(tall) + contentTitleArea(tall)};
}

// The card face shared by both kinds: its colour, rounded corners and a soft white shadow.
void paintFace(QPainter &painter, const QRectF &card, bool selected)
{
    painter.setPen(Qt::NoPen);
    // Rings are drawn from the outermost (i = 4) inward, each one pixel smaller with its radius to
    // match. The translucent white layers overlap more near the card, so the glow is brightest at
    // its edge.
    for (int i = kCardGlow; i > 0; --i) {
        painter.setBrush(QColor(255, 255, 255, selected ? 16 : 9));
        painter.drawRoundedRect(card.adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
    painter.setBrush(selected ? AppColors::argb(0xFF373674) : AppColors::argb(0xFF492041));
    painter.drawRoundedRect(card, 6, 6);
}

// The program's logo fitted in the logo box of a channel card that has no logo of its own.
void paintAppLogo(QPainter &painter, const QRectF &logoBox)
{
    const QPixmap appLogo = AssetImages::pixmap(QStringLiteral("logo.png"));
    // If the asset doesn't load, the logo box stays empty.
    if (appLogo.isNull())
        return;
    // The logo is fitted within the box width and at most 80 high, keeping its shape, then centred
    // on the box.
    const QSizeF shown = QSizeF(appLogo.size()).scaled(QSizeF(logoBox.width(), 80), Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(logoBox.center().x() - shown.width() / 2, logoBox.center().y() - shown.height() / 2,
                              shown.width(), shown.height()),
                       appLogo, appLogo.rect());
}

// Everything of a card but its picture and texts, with the stand-in picture when `bare`: the
// same for every card of a kind and look, so it is painted once (antialiased rounded shapes,
// translucent layers) and then only copied. The card lies kCardGlow in from the top left.
QPixmap searchCardFace(ContentsType kind, bool tall, bool selected, bool bare, qreal dpr)
{
    // The key holds every input that changes the pixels. The ratio is stored as a percentage, so
    // for example 1.25 and 1.5 get separate entries (125 and 150).
    const QString key = QStringLiteral("search-card:%1:%2:%3:%4:%5")
                            .arg(int(kind == ContentsType::channel))
                            .arg(tall)
                            .arg(selected)
                            .arg(bare)
                            .arg(qRound(dpr * 100));
    QPixmap face;
    // QPixmapCache may evict entries, so a miss just paints the face again.
    if (QPixmapCache::find(key, &face))
        return face;
    const QSize size = searchCardSize(kind, tall);
    // The pixmap is the card plus the glow on every side, in device pixels. For example, a short
    // content card of 160x190 at dpr 2 becomes (168x198)*2 = 336x396.
    face = QPixmap((size + QSize(2 * kCardGlow, 2 * kCardGlow)) * dpr);
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card(kCardGlow, kCardGlow, size.width(), size.height());
    paintFace(painter, card, selected);
    if (kind == ContentsType::channel) {
        const QRectF area(card.left() + 5, card.top() + 5, card.width() - 10, channelLogoArea(tall));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::argb(0xFF33253C));
        painter.drawRoundedRect(area, 4, 4);
        if (bare)
            paintAppLogo(painter, area.adjusted(20, 20, -20, -20));
    } else if (bare) {
        QPainterPath rounded;
        rounded.addRoundedRect(card, 6, 6);
        painter.setClipPath(rounded);
        ContentDefaultImage::paint(painter, QRectF(card.left(), card.top(), card.width(), contentPosterHeight(tall)));
    }
    painter.end();
    QPixmapCache::insert(key, face);
    return face;
}

// A poster made ready for its card once, when it arrives: stretched to the poster area with the
// card's rounded top corners.
QImage searchPoster(const QImage &decoded, QSize pixels, qreal radius)
{
    // Premultiplied ARGB on a transparent fill, so the corners cut off by the clip stay
    // see-through over the card face.
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath top;
    // The clip runs 2*radius below the image, so only the top corners are rounded and the bottom
    // meets the title area square.
    top.addRoundedRect(QRectF(0, 0, pixels.width(), pixels.height() + 2 * radius), radius, radius);
    painter.setClipPath(top);
    // The picture is stretched to fill pixels exactly, without keeping its aspect ratio.
    painter.drawImage(QRect(QPoint(0, 0), pixels), decoded);
    return out;
}

// A channel logo made ready once: fitted to its box, keeping its shape.
QImage searchLogo(const QImage &decoded, QSize pixels)
{
    // If fitting the logo would give its own size, it already fits and only its format changes,
    // with no resampling.
    if (decoded.size() == decoded.size().scaled(pixels, Qt::KeepAspectRatio))
        return decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return decoded.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Places a card of the size in the cell, on whole pixels: centred above the bottom margin when
// selected, resting on it otherwise.
QRect placeCard(const QRect &cell, QSize size, bool selected, int selectedBottom, int bottom)
{
    // Take a tall channel card (210 high) in a 240 cell. Selected, room = 240-10-15 = 215 and its
    // top is 10+(215-210)/2 = 12 below the cell top. Otherwise it rests 5 above the bottom, with
    // its top at 25.
    const int left = cell.left() + 10;
    if (selected) {
        const int room = cell.height() - 10 - selectedBottom;
        return QRect(QPoint(left, cell.top() + 10 + (room - size.height()) / 2), size);
    }
    return QRect(QPoint(left, cell.bottom() + 1 - bottom - size.height()), size);
}

} // namespace

SearchCardDelegate::SearchCardDelegate(ContentsType kind, ImageCache *images, QWidget *viewport, QObject *parent)
    : QStyledItemDelegate(parent), m_kind(kind), m_images(new RowImages(images, viewport, this))
{
    // Pictures are brought to their painted size and shape once, as they arrive.
    if (kind == ContentsType::channel) {
        m_images->setPrepare(searchLogo);
    } else {
        // The corner radius grows with the prepared width: 6 at card width, or 12 when pixels are
        // twice as wide at dpr 2. m_tall is read as each picture arrives.
        m_images->setPrepare([this](const QImage &decoded, QSize pixels) {
            return searchPoster(decoded, pixels, 6.0 * pixels.width() / cardWidth(m_tall));
        });
    }
}

void SearchCardDelegate::prepare(qreal dpr) const
{
    for (const bool selected : {false, true}) {
        for (const bool bare : {false, true})
            searchCardFace(m_kind, m_tall, selected, bare, dpr);
    }
}

void SearchCardDelegate::prepareFonts(qreal dpr)
{
    // Glyphs are rendered once per font and kept by the font engine: draw the letters titles
    // are mostly made of, in the fonts cards use, on an opaque picture like the window's.
    static const QString letters = [] {
        QString out;
        for (char16_t c = 0x20; c < 0x7f; ++c)
            out += QChar(c);
        for (char16_t c = 0xc0; c <= 0xff; ++c)
            out += QChar(c);
        return out;
    }();
    // The picture is as wide as a tall card, 40 high, at the screen's ratio. It is discarded on
    // return; only what the font engine keeps is of use.
    QImage scratch(QSize(cardWidth(true), 40) * dpr, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(dpr);
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    // 15 and 12 are the sizes the cards use for titles and for the rating badge.
    for (const int size : {15, 12}) {
        painter.setFont(AppFonts::textDarkTheme(size == 15 ? AppFonts::Style::BodyLarge : AppFonts::Style::BodySmall)
                            .withSize(size)
                            .font());
        painter.drawText(QPointF(0, 20), letters);
    }
}

void SearchCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Indexes from any other model draw nothing.
    auto *model = qobject_cast<const SearchRowModel *>(index.model());
    if (!model)
        return;
    const bool selected = model->selectedRow() == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A row out of range answers neither lookup, so the cell stays empty.
    if (const auto channel = model->channelAt(index.row()))
        paintChannel(*painter, option.rect, *channel, selected);
    else if (const auto item = model->contentAt(index.row()))
        paintContent(*painter, option.rect, *item, selected);
    painter->restore();
}

void SearchCardDelegate::paintChannel(QPainter &painter, const QRect &cell, const ChannelModel &channel,
                                      bool selected) const
{
    // A selected channel card is centred above a 15-pixel bottom margin; the others rest 5 above
    // the cell bottom.
    const QRect card = placeCard(cell, searchCardSize(ContentsType::channel, m_tall), selected, 15, 5);
    const int logoArea = channelLogoArea(m_tall);
    const QRect area(card.left() + 5, card.top() + 5, card.width() - 10, logoArea);
    const QRect logoBox = area.adjusted(20, 20, -20, -20);
    // A null image selects the bare face, which carries the program's logo in place of a logo not
    // yet at hand.
    const QImage logo = m_images->image(channel.icon.toString(), logoBox.size());
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The face has the card kCardGlow in from its top left, so it is drawn that far up and left to
    // land the card on card.
    CardPainting::drawInBands(painter, card.topLeft() - QPoint(kCardGlow, kCardGlow),
                              searchCardFace(ContentsType::channel, m_tall, selected, logo.isNull(), dpr));
    if (!logo.isNull()) {
        // Fitted to the box when it arrived; centred on whole pixels.
        const QSizeF shown = logo.deviceIndependentSize();
        CardPainting::drawInBands(painter,
                                  QPointF(std::round(logoBox.left() + (logoBox.width() - shown.width()) / 2),
                                          std::round(logoBox.top() + (logoBox.height() - shown.height()) / 2)),
                                  logo);
    }
    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(15).font());
    painter.setPen(Qt::white);
    // The title is limited to two lines in the area under the logo, inset 8 on each side.
    CardPainting::drawLines(
        painter, QRectF(card.left() + 8, area.top() + area.height(), card.width() - 16, channelTitleArea(m_tall)),
        channel.title, 2, true);
}

void SearchCardDelegate::paintContent(QPainter &painter, const QRect &cell, const ContentModel &item,
                                      bool selected) const
{
    // Content cards use bottom margins of 20 when selected and 10 otherwise.
    const QRect card = placeCard(cell, searchCardSize(m_kind, m_tall), selected, 20, 10);
    const int posterHeight = contentPosterHeight(m_tall);
    const QRect poster(card.left(), card.top(), card.width(), posterHeight);
    const QImage image = m_images->image(item.icon.toString(), poster.size());
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    CardPainting::drawInBands(painter, card.topLeft() - QPoint(kCardGlow, kCardGlow),
                              searchCardFace(m_kind, m_tall, selected, image.isNull(), dpr));
    if (!image.isNull())
        CardPainting::drawInBands(painter, poster.topLeft(), image);

    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).withSize(15).font());
    painter.setPen(Qt::white);
    CardPainting::drawLines(
        painter, QRectF(card.left() + 8, poster.top() + posterHeight, card.width() - 16, contentTitleArea(m_tall)),
        item.title, 2, true);

    // The badge is 30x20, 5 in from the card's right. On a short card its top is 190-60-20 = 110,
    // inside the 140 poster; tall, it is 240-70-20 = 150 within 180.
    const QRectF badge(card.left() + card.width() - 5 - 30, card.top() + card.height() - (m_tall ? 70 : 60) - 20, 30,
                       20);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::kBlueAccent);
    painter.drawRoundedRect(badge, 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(AppFonts::textDarkTheme(AppFonts::Style::BodySmall).withSize(12).font());
    CachedText::draw(painter, badge, Qt::AlignCenter, ContentItem::ratingText(item.rating));
}
