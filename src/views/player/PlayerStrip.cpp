/*
 * Shows a horizontal, scrollable strip of cards, each a picture over a title, that lets the user
 * pick an item from a list. PlayerStripModel holds the cards, PlayerStripDelegate paints them from
 * the model with hover, current and full-screen sizes, and PlayerStrip wires them into a QListView
 * and handles keys, clicks and animated scrolling. A choice reaches the host through the one
 * Result callback, as the chosen index or -1 for close, and is reported at most once. Hover comes
 * from an event filter on the list's viewport, and the full-screen "tall" size is rechecked on
 * every resize.
 */
#include "views/player/PlayerStrip.h"

#include "views/base/AfterLayoutMixin.h"
#include "views/base/ScreenKeys.h"
#include "views/images/ThumbnailCache.h"
#include "views/player/PlayerGlyphButton.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/ContentDefaultImage.h"
#include "views/widgets/Popups.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kTallCardWidth = 200;
constexpr int kTallCardHeight = 180;
constexpr int kCardWidth = 180;
constexpr int kCardHeight = 110;
constexpr int kTallTitleHeight = 60;
constexpr int kTitleHeight = 50;
constexpr int kCornerRadius = 6;
const QColor kTitleBackground = AppColors::argb(0xFF573B38);

} // namespace

// ---- model ----------------------------------------------------------------------------------

void PlayerStripModel::setCards(QList<PlayerStripCard> cards)
{
    // A full reset makes the view drop every old row before it reads the new cards.
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

const PlayerStripCard *PlayerStripModel::at(int row) const
{
    // A null return for rows out of range is why data and paint check the card before use.
    return row >= 0 && row < m_cards.size() ? &m_cards[row] : nullptr;
}

int PlayerStripModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant PlayerStripModel::data(const QModelIndex &index, int role) const
{
    const PlayerStripCard *card = at(index.row());
    if (!card)
        return {};
    // The title serves as both text and tooltip; all drawing comes from the delegate, which reads
    // the card itself.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return card->title;
    return {};
}

// ---- delegate -------------------------------------------------------------------------------

PlayerStripDelegate::PlayerStripDelegate(QListView *view, ThumbnailCache *thumbnails)
    : QStyledItemDelegate(view), m_view(view), m_thumbnails(thumbnails)
{
}

QSize PlayerStripDelegate::cardSize() const
{
    // Full screen uses 200 by 180 cards, otherwise 180 by 110.
    return m_tall ? QSize(kTallCardWidth, kTallCardHeight) : QSize(kCardWidth, kCardHeight);
}

QSize PlayerStripDelegate::cellSize() const
{
    const QSize card = cardSize();
    // The cell is the card plus a 5 px margin on each side, plus kGap on the right; a normal cell
    // is 190 plus kGap wide and 120 high.
    return {card.width() + 10 + kGap, card.height() + 10};
}

QSize PlayerStripDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every cell has the same size, matching setUniformItemSizes on the list.
    return cellSize();
}

void PlayerStripDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The card is read straight from PlayerStripModel; with any other model nothing is painted.
    const auto *model = qobject_cast<const PlayerStripModel *>(index.model());
    const PlayerStripCard *card = model ? model->at(index.row()) : nullptr;
    if (!card)
        return;
    const QSize size = cardSize();
    // The painted cell leaves out kGap, so the gap to its right stays empty.
    const QRect cell(option.rect.topLeft(), QSize(size.width() + 10, size.height() + 10));
    // The hovered card grows into its spacing.
    const QRectF face = index.row() == m_hovered ? QRectF(cell) : QRectF(cell).adjusted(5, 5, -5, -5);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColors::white(8));
    // The faint halo is 2 px larger than the face, with a radius 2 px larger so its edge stays
    // concentric.
    painter->drawRoundedRect(face.adjusted(-2, -2, 2, 2), kCornerRadius + 2, kCornerRadius + 2);

    QPainterPath clip;
    clip.addRoundedRect(face, kCornerRadius, kCornerRadius);
    // Clipping to the rounded face rounds the corners of both the picture and the title band.
    painter->setClipPath(clip);
    const int titleHeight = m_tall ? kTallTitleHeight : kTitleHeight;
    // The picture takes the face height minus the title height, never less than 0. A normal card
    // at rest has a 180 by 110 face: a 60 px picture over a 50 px title; hovered, the face is 190
    // by 120 and the picture 70 px.
    const QRectF picture(face.left(), face.top(), face.width(), std::max(0.0, face.height() - titleHeight));
    const QRectF titleArea(face.left(), picture.bottom(), face.width(), face.height() - picture.height());

    // A card with no icon, or a null image from the thumbnail cache, gets the placeholder picture.
    const QImage image = card->icon.isEmpty() ? QImage() : m_thumbnails->image(card->icon);
    if (image.isNull()) {
        ContentDefaultImage::paint(*painter, picture, card->placeholder, card->placeholderPadding);
    } else {
        // Cover the picture area, cropping the middle.
        QSizeF scaled = image.size();
        // Scaling by expanding fills both sides. For example, 160 by 90 into 180 by 60 becomes 180
        // by 101.25, centred so about 20.6 px are cut from the top and from the bottom.
        scaled.scale(picture.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(picture.center().x() - scaled.width() / 2, picture.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter->save();
        // Intersecting with the rounded clip keeps the overflow of a cropped image off the title
        // band.
        painter->setClipRect(picture, Qt::IntersectClip);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
        painter->restore();
    }
    painter->fillRect(titleArea, kTitleBackground);
    QFont font = painter->font();
    font.setFamily(AppFonts::family());
    font.setPixelSize(m_tall ? 16 : 14);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QRectF textArea = titleArea.adjusted(6, 2, -6, -2);
    // At most two lines: the text is cut at the second line's end.
    const QFontMetricsF metrics(font);
    // The elide budget is two text-area widths less two average characters. On a normal card at
    // rest the text area is 168 px wide, so the budget is 336 px less that margin, before the text
    // wraps.
    const QString text =
        metrics.elidedText(card->title, Qt::ElideRight, textArea.width() * 2 - metrics.averageCharWidth() * 2);
    painter->drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, text);
    // Clipping is turned off so the amber outline is not cut by the rounded path.
    painter->setClipping(false);

    if (index.row() == m_current) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(AppColors::kAmber, 1));
        // A half-pixel inset keeps the 1 px stroke fully inside the face.
        painter->drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }
    painter->restore();
}

// ---- strip ----------------------------------------------------------------------------------

PlayerStrip::PlayerStrip(ImageCache *images, Result onResult, QWidget *parent)
    : QWidget(parent), m_onResult(std::move(onResult))
{
    // The strip takes keyboard focus itself, and the list refuses focus, so arrow keys reach
    // keyPressEvent instead of QListView's own navigation.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground, false);

    m_model = new PlayerStripModel(this);
    m_list = new QListView(this);
    // The thumbnail target is the picture area of a normal card, 180 by 60; refreshTall changes
    // it, and the callback repaints the viewport when images arrive.
    m_thumbnails = new ThumbnailCache(
        images, QSize(kCardWidth, kCardHeight - kTitleHeight), [this] { m_list->viewport()->update(); }, this);
    m_delegate = new PlayerStripDelegate(m_list, m_thumbnails);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No selection is used; the current card is marked by the delegate instead.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    // Mouse tracking makes the viewport send MouseMove without a pressed button, which the event
    // filter turns into hover.
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->installEventFilter(this);
    Popups::setScrollBehavior(m_list);
    // A click on a card chooses it and finishes at once.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });

    m_close = new PlayerGlyphButton(PlayerGlyphButton::Glyph::ListDown, 40, this);
    m_close->setFocusPolicy(Qt::NoFocus);
    connect(m_close, &QAbstractButton::clicked, this, [this] { finish(-1); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 0);
    column->setSpacing(0);
    column->addWidget(m_list, 1);
    column->addSpacing(5);
    column->addWidget(m_close, 0, Qt::AlignHCenter);

    // Scrolling animates the scroll bar's value, so moves glide instead of jumping.
    m_scroll = new QPropertyAnimation(m_list->horizontalScrollBar(), "value", this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::InOutCubic);

    // The initial scroll waits for the first layout, when the scroll bar's range is known.
    AfterFirstLayout::install(this, [this] { afterFirstLayout(); });
}

PlayerStrip::~PlayerStrip() = default;

int PlayerStrip::count() const
{
    return m_model->rowCount();
}

void PlayerStrip::setCards(QList<PlayerStripCard> cards)
{
    m_model->setCards(std::move(cards));
}

void PlayerStrip::setCurrent(int index)
{
    m_current = index;
    m_delegate->setCurrent(index);
    m_list->viewport()->update();
}

int PlayerStrip::scrollTarget() const
{
    const auto *bar = m_list->horizontalScrollBar();
    // While a scroll runs, its end value is returned, so callers see where the list is heading
    // rather than where it is.
    return m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt() : bar->value();
}

void PlayerStrip::afterFirstLayout()
{
    // A current card beyond index 5 is brought into view third from the left; for example, current
    // 8 scrolls to the start of card 6.
    if (m_current > 5)
        scrollToIndex(m_current - 2);
}

void PlayerStrip::scrollMove(int index)
{
    // A negative index keeps the current card; focusInEvent calls it that way just to scroll.
    if (index >= 0)
        setCurrent(index);
    // Scrolling keeps the current card third from the left; at index 2 or below the scroll
    // position stays as it is.
    if (m_current > 2)
        scrollToIndex(m_current - 2);
}

void PlayerStrip::scrollToIndex(int index)
{
    auto *bar = m_list->horizontalScrollBar();
    // The offset is the index times the cell width, kept within the scroll bar's range; index 4
    // scrolls to four cell widths.
    const int target = std::clamp(index * m_delegate->cellSize().width(), bar->minimum(), bar->maximum());
    // Stopping first and starting from the present value lets quick key presses chain without a
    // jump.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void PlayerStrip::choose(int index)
{
    // Indexes outside the cards are ignored and finish nothing.
    if (index < 0 || index >= count())
        return;
    setCurrent(index);
    finish(index);
}

void PlayerStrip::finish(int index)
{
    // The host hides the strip on the result; a second key or click on the way out counts once.
    if (m_finished)
        return;
    // m_finished is never cleared, so a strip reports one result in its life; an empty callback
    // simply drops it.
    m_finished = true;
    if (m_onResult)
        m_onResult(index);
}

void PlayerStrip::handleKeyboard(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        finish(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter report the current card, while Escape reports -1.
        finish(m_current);
        break;
    case Qt::Key_Right:
        // The arrow keys stay within the cards, so they do nothing at either end.
        if (m_current < count() - 1)
            scrollMove(m_current + 1);
        break;
    case Qt::Key_Left:
        if (m_current > 0)
            scrollMove(m_current - 1);
        break;
    default:
        break;
    }
}

void PlayerStrip::keyPressEvent(QKeyEvent *event)
{
    // Key presses go through ScreenKeys::pass, with handleKeyboard as the handler for the keys it
    // passes on.
    ScreenKeys::pass(event, ScreenKeys::Repeat::Horizontal, [this](int key) { handleKeyboard(key); });
}

void PlayerStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Gaining focus scrolls the current card into view.
    scrollMove();
}

void PlayerStrip::paintEvent(QPaintEvent *)
{
    // The list and its viewport are transparent, so this fill is the strip's whole background.
    QPainter(this).fillRect(rect(), AppColors::black(87));
}

void PlayerStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshTall();
}

void PlayerStrip::refreshTall()
{
    // Cards are tall only while Popups::isFullScreen holds for the strip; nothing changes unless
    // that result flips.
    const bool tall = Popups::isFullScreen(this);
    if (tall == m_tall)
        return;
    m_tall = tall;
    m_delegate->setTall(tall);
    const QSize card = m_delegate->cardSize();
    // The thumbnails are re-targeted to the new picture area: 200 by 120 when tall, 180 by 60
    // otherwise.
    m_thumbnails->setTarget(QSize(card.width(), card.height() - (tall ? kTallTitleHeight : kTitleHeight)));
    // The size hint change and the relayout make the list rebuild its cells at the new size.
    emit m_delegate->sizeHintChanged(QModelIndex());
    m_list->doItemsLayout();
}

bool PlayerStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // Over empty space indexAt gives an invalid index, whose row is -1, so nothing is
            // hovered.
            m_delegate->setHovered(m_list->indexAt(move->position().toPoint()).row());
            m_list->viewport()->update();
        } else if (event->type() == QEvent::Leave) {
            m_delegate->setHovered(-1);
            m_list->viewport()->update();
        }
    }
    // The event still goes on to the list, so clicks and scrolling keep working.
    return QWidget::eventFilter(watched, event);
}
