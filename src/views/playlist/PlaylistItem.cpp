/*
 * Paints a tile of the playlist grid as a button: a rounded purple card with a soft shadow. The
 * add tile holds a plus in a circle above an "Add Playlist" caption. A playlist tile holds its
 * title, its subtitle and, when connected, a rounded "Connected" badge. setFocused stores the
 * state and repaints. paintEvent reads m_focused and m_connected, and the pointer entering the
 * tile emits hovered.
 */
#include "views/playlist/PlaylistItem.h"

#include "repositories/playlist/PlaylistAddress.h"
#include "repositories/util/UtilRepository.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"
#include "views/widgets/BoxShadow.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr qreal kRadius = 8;
constexpr int kPadding = 10;

void drawText(QPainter &p, const QRectF &box, const QString &text, const AppFonts::TextStyle &style, int flags)
{
    p.setFont(style.font());
    p.setPen(style.colour);
    // The text is cut at the right to the box width, so a long title or address ends in an
    // ellipsis instead of spilling past the card.
    const QString shown = QFontMetrics(style.font()).elidedText(text, Qt::ElideRight, int(box.width()));
    p.drawText(box, flags, shown);
}
} // namespace

PlaylistItem::PlaylistItem(std::shared_ptr<PlayListModel> playlist, bool connected, QWidget *parent)
    : KeyPassButton(parent), m_playlist(std::move(playlist)), m_connected(connected)
{
    // The button text names the tile, the title or the add caption, even though paintEvent draws
    // everything itself.
    setText(m_playlist ? m_playlist->title
                       : UtilRepository::getText(QStringLiteral("add_playlist"), QStringLiteral("Add Playlist")));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PlaylistItem::setFocused(bool focused)
{
    m_focused = focused;
    update();
}

QString PlaylistItem::subtitle() const
{
    if (!m_playlist)
        return QString();
    // An account's password never shows; its user name and server do.
    return m_playlist->isProtected ? QStringLiteral("Protected") : PlaylistAddress::masked(m_playlist->url);
}

void PlaylistItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The focused card grows into its margin.
    const qreal margin = m_focused ? 0 : 5;
    const QRectF card = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    paintBoxShadows(p, card, kRadius, setBoxShadow(2, AppColors::white(24)));
    QColor fill = AppColors::kPurple;
    // A focused card is more transparent, with alpha 0.5 instead of 0.7.
    fill.setAlphaF(m_focused ? 0.5f : 0.7f);
    p.setBrush(fill);
    // Only the connected playlist gets an outline, 2 px in amber.
    p.setPen(m_connected ? QPen(AppColors::kAmber, 2) : Qt::NoPen);
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius, kRadius);

    const QRectF inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    if (!m_playlist) {
        // A 40 px square, centred across the tile and 12 px below the padding; a radius of 20
        // rounds it into a circle.
        const QRectF circle(inner.center().x() - 20, inner.top() + 12, 40, 40);
        QColor circleFill = AppColors::kPurple;
        circleFill.setAlphaF(0.5f);
        p.setPen(Qt::NoPen);
        p.setBrush(circleFill);
        p.drawRoundedRect(circle, 20, 20);
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(circle.center().x() - 10, circle.center().y()),
                   QPointF(circle.center().x() + 10, circle.center().y()));
        p.drawLine(QPointF(circle.center().x(), circle.center().y() - 10),
                   QPointF(circle.center().x(), circle.center().y() + 10));
        drawText(p, QRectF(inner.left(), circle.bottom() + 10, inner.width(), 24),
                 UtilRepository::getText(QStringLiteral("add_playlist"), QStringLiteral("Add Playlist")),
                 AppFonts::textDarkTheme(AppFonts::Style::BodyLarge), Qt::AlignHCenter | Qt::AlignTop);
        return;
    }
    // Rows stack down from the padded top: the title from 0 to 28 px, the subtitle from 33 to 55
    // px, and the badge from 62 px.
    const AppFonts::TextStyle title = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).withSize(20);
    drawText(p, QRectF(inner.left(), inner.top(), inner.width(), 28), m_playlist->title, title,
             Qt::AlignLeft | Qt::AlignVCenter);
    drawText(p, QRectF(inner.left(), inner.top() + 33, inner.width(), 22), subtitle(),
             AppFonts::textDarkTheme(AppFonts::Style::BodyLarge), Qt::AlignLeft | Qt::AlignVCenter);
    if (m_connected) {
        const AppFonts::TextStyle badgeStyle = AppFonts::textDarkTheme(AppFonts::Style::BodySmall).withSize(10);
        const QString label = UtilRepository::getText(QStringLiteral("connected"), QStringLiteral("Connected"));
        const QFontMetrics metrics(badgeStyle.font());
        // The badge is the label's width plus 20 px and the font height plus 6 px; a radius of
        // half the height gives it fully round ends.
        const QRectF badge(inner.left(), inner.top() + 62, metrics.horizontalAdvance(label) + 20, metrics.height() + 6);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::kBlueAccent);
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        drawText(p, badge, label, badgeStyle, Qt::AlignCenter);
    }
}

void PlaylistItem::enterEvent(QEnterEvent *event)
{
    // The base class handles the event first; hovered is then emitted each time the pointer
    // enters.
    QAbstractButton::enterEvent(event);
    emit hovered();
}
