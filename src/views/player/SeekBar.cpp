/*
 * Draws a playback position strip whose bar thickens and gains a thumb while hovered, and turns a
 * press, drag and release into one seek. Painting reads the player's state on each update, which
 * the player's position and duration signals request. During a drag m_dragPosition stands in for
 * the player's position, so the strip follows the mouse while the player seeks only on release.
 */
#include "views/player/SeekBar.h"

#include "player/VideoPlayer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

SeekBar::SeekBar(VideoPlayer *player, const SeekBarTheme &theme, QWidget *parent)
    : QWidget(parent), m_player(player), m_theme(theme)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    m_hover.setDuration(theme.hoverAnimationMs);
    // The animation drives m_hoverShare from 0 to 1, and paintEvent scales bar height and thumb
    // size by it.
    connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverShare = value.toDouble();
        update();
    });
    if (player) {
        connect(player, &VideoPlayer::positionChanged, this, qOverload<>(&QWidget::update));
        connect(player, &VideoPlayer::durationChanged, this, qOverload<>(&QWidget::update));
    }
}

double SeekBar::progress() const
{
    if (!m_player || m_player->state().duration <= 0)
        return 0;
    const double position = m_dragPosition >= 0 ? m_dragPosition : m_player->state().position;
    return std::clamp(position / m_player->state().duration, 0.0, 1.0);
}

double SeekBar::positionAt(double x) const
{
    if (!m_player || m_player->state().duration <= 0)
        return 0;
    // The span is the strip width without the side margins, at least 1 so a narrow widget never
    // divides by zero. Example: width 232 and margin 16 give span 200; x 116 gives 0.5, which is
    // 300 s of a 600 s duration.
    const double span = std::max(1, width() - 2 * m_theme.marginX);
    return std::clamp((x - m_theme.marginX) / span, 0.0, 1.0) * m_player->state().duration;
}

void SeekBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the default theme a half-finished hover gives 3.2 + 2.4 × 0.5 = 4.4 px.
    const double barHeight = m_theme.barHeight + (m_theme.hoverBarHeight - m_theme.barHeight) * m_hoverShare;
    const QRectF strip(m_theme.marginX, (height() - barHeight) / 2.0, width() - 2.0 * m_theme.marginX, barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(m_theme.unplayedColor);
    p.drawRoundedRect(strip, barHeight / 2, barHeight / 2);
    const double share = progress();
    QRectF played = strip;
    played.setWidth(strip.width() * share);
    p.setBrush(m_theme.playedColor);
    p.drawRoundedRect(played, barHeight / 2, barHeight / 2);
    if (m_hoverShare > 0 && m_player && m_player->state().duration > 0) {
        const double d = m_theme.thumbDiameter * m_hoverShare;
        p.setBrush(m_theme.thumbColor);
        p.drawEllipse(QPointF(played.right(), strip.center().y()), d / 2, d / 2);
    }
}

void SeekBar::mousePressEvent(QMouseEvent *event)
{
    // Without a known duration the press is passed on and no drag starts, so m_dragPosition stays
    // -1.
    if (!m_theme.seekOnClickAndDrag || !m_player || m_player->state().duration <= 0)
        return QWidget::mousePressEvent(event);
    m_dragPosition = positionAt(event->position().x());
    update();
}

void SeekBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragPosition >= 0) {
        m_dragPosition = positionAt(event->position().x());
        update();
    }
    // The control bar shows its controls on every move over the video, this strip included.
    event->ignore();
}

void SeekBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragPosition < 0)
        return QWidget::mouseReleaseEvent(event);
    // The target comes from the release point, and the drag is cleared before seeking so progress
    // reads the player again.
    const double target = positionAt(event->position().x());
    m_dragPosition = -1;
    if (m_player)
        m_player->seek(target);
    update();
}

void SeekBar::setHover(bool hover)
{
    m_hover.stop();
    // Starting from the current share lets a leave during the enter animation reverse smoothly
    // instead of jumping.
    m_hover.setStartValue(m_hoverShare);
    m_hover.setEndValue(hover ? 1.0 : 0.0);
    m_hover.start();
}

void SeekBar::enterEvent(QEnterEvent *event)
{
    setHover(true);
    QWidget::enterEvent(event);
}

void SeekBar::leaveEvent(QEvent *event)
{
    setHover(false);
    QWidget::leaveEvent(event);
}
