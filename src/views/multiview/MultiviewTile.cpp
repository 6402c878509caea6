#include "views/multiview/MultiviewTile.h"

#include "models/ChannelModel.h"
#include "player/PlaybackService.h"
#include "player/PlaybackSession.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "views/theme/AppColors.h"
#include "views/theme/AppFonts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kBorder = 4;

} // namespace

// Drawn over the picture: the focus border, the name band and the status in the middle. It takes
// no mouse or keys.
class MultiviewTile::Overlay final : public QWidget {
public:
    explicit Overlay(MultiviewTile *tile) : QWidget(nullptr), m_tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect area = rect();
        const QString status = m_tile->statusText();
        if (!status.isEmpty()) {
            p.fillRect(area, AppColors::black(55));
            QFont font = AppFonts::textDarkTheme(AppFonts::Style::BodyLarge).font();
            font.setPixelSize(std::clamp(area.height() / 16, 13, 22));
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(area.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, status);
        }
        if (m_tile->isFocused()) {
            // The name with now and next on a dark band at the foot of the tile.
            QFont title = AppFonts::textDarkTheme(AppFonts::Style::TitleMedium).font();
            title.setPixelSize(std::clamp(area.height() / 18, 13, 24));
            QFont line = title;
            line.setBold(false);
            line.setPixelSize(std::max(11, title.pixelSize() * 3 / 4));
            const QFontMetrics titleMetrics(title), lineMetrics(line);
            QStringList rows;
            if (!m_tile->guideNow().isEmpty())
                rows.append(m_tile->guideNow());
            if (!m_tile->guideNext().isEmpty())
                rows.append(m_tile->guideNext());
            const int bandHeight = 16 + titleMetrics.height() + int(rows.size()) * (lineMetrics.height() + 2);
            const QRect band(area.left(), area.bottom() - bandHeight + 1, area.width(), bandHeight);
            p.fillRect(band, AppColors::black(65));
            const int textWidth = band.width() - 2 * (kBorder + 12);
            int y = band.top() + 8;
            p.setFont(title);
            p.setPen(Qt::white);
            const QString name = m_tile->channel() ? m_tile->channel()->title : QString();
            p.drawText(QRect(band.left() + kBorder + 12, y, textWidth, titleMetrics.height()), Qt::AlignLeft,
                       titleMetrics.elidedText(name, Qt::ElideRight, textWidth));
            y += titleMetrics.height() + 2;
            p.setFont(line);
            for (int i = 0; i < rows.size(); ++i) {
                p.setPen(i == 0 ? AppColors::kAmber : QColor(Qt::white));
                p.drawText(QRect(band.left() + kBorder + 12, y, textWidth, lineMetrics.height()), Qt::AlignLeft,
                           lineMetrics.elidedText(rows[i], Qt::ElideRight, textWidth));
                y += lineMetrics.height() + 2;
            }
            p.setPen(QPen(AppColors::kAmber, kBorder));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(area).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
        }
    }

private:
    MultiviewTile *m_tile;
};

MultiviewTile::MultiviewTile(std::shared_ptr<ChannelModel> channel, std::shared_ptr<PlaybackService> playback,
                             QWidget *parent)
    : QWidget(parent), m_channel(std::move(channel)), m_playback(std::move(playback))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: black;"));
    m_player = m_playback ? m_playback->makePlayer(this) : new VideoPlayer(this);
    m_session = m_playback ? m_playback->makeSession(m_player, this) : new PlaybackSession(nullptr, m_player, this);
    // A page of live pictures is watched: the screen saver waits while any of them plays.
    m_session->setKeepAwake(true);
    m_session->setRecoveredElsewhere(true);
    m_recovery = new LiveRecovery(m_player, this);
    // Every open, the first and each reconnect, goes through the playback service with the
    // tile's current role, so a reconnect costs what the tile is worth at that moment.
    m_recovery->setOpener([this](VideoPlayer &player, const QString &url, StreamKind, const StreamHeaders &headers) {
        if (m_playback)
            m_playback->open(player, url, ContentsType::channel, 0, headers,
                             m_focused ? StreamView::focusedTile : StreamView::backgroundTile);
    });
    connect(m_recovery, &LiveRecovery::stateChanged, this, &MultiviewTile::onRecoveryState);
    connect(m_recovery, &LiveRecovery::reconnecting, this, [this] {
        // The session asks the server once why the stream failed (a refusal says 403 or 509).
        m_session->markFailed();
        emit statusChanged();
        m_overlay->update();
    });
    connect(m_session, &PlaybackSession::failureTextChanged, this, [this] {
        emit statusChanged();
        m_overlay->update();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new VideoView(m_player, this);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The page draws the tiles' frames together.
    m_view->setPacedRepaint(true);
    layout->addWidget(m_view);
    m_overlay = new Overlay(this);
    m_view->setControls(m_overlay);
    // The picture needs the view's drawing context: a stream opened before the view is on
    // screen would play without a picture, so the first open waits for the first frame.
    connect(m_view, &VideoView::framePresented, this, [this] {
        if (m_waitingForView) {
            m_waitingForView = false;
            start(m_focused);
        }
    });
}

MultiviewTile::~MultiviewTile()
{
    m_session->stop();
    m_recovery->stop();
    // The view frees its render context before the player goes.
    delete m_view;
    m_view = nullptr;
    if (m_player) {
        m_player->dispose();
        delete m_player.data();
    }
}

void MultiviewTile::start(bool focused)
{
    m_focused = focused;
    m_overlay->update();
    if (!m_refusal.isEmpty() || !m_player || m_player->isDisposed() || !m_channel)
        return;
    m_started = true;
    if (!m_view->isReady()) {
        m_waitingForView = true;
        return;
    }
    PlaybackItem item;
    item.kind = ContentsType::channel;
    item.channel = m_channel;
    const QString url = m_playback ? m_playback->streamUrl(item) : QString();
    if (url.isEmpty()) {
        refuse(QString::fromLatin1(PlaybackSession::kMissingText));
        return;
    }
    m_recovery->play(url, StreamKind::live);
    // Live pictures start without subtitles.
    m_player->setSubtitleTrack(MediaTrack::noTrack());
}

void MultiviewTile::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    if (m_playback && m_player && m_player->hasOpenStream())
        m_playback->setTileFocus(*m_player, focused);
    m_overlay->update();
}

void MultiviewTile::refuse(const QString &reason)
{
    m_refusal = reason;
    m_recovery->stop();
    if (m_player)
        m_player->stop();
    emit statusChanged();
    m_overlay->update();
}

void MultiviewTile::setGuide(const QString &now, const QString &next)
{
    m_now = now;
    m_next = next;
    m_overlay->update();
}

QString MultiviewTile::statusText() const
{
    if (!m_refusal.isEmpty())
        return m_refusal;
    if (m_recovery->state() != LiveRecovery::State::reconnecting)
        return {};
    const QString reason = m_session->failureText();
    const QString reconnecting = QStringLiteral("Reconnecting (%1)").arg(m_recovery->attempts());
    return reason.isEmpty() ? reconnecting : reason + QLatin1Char('\n') + reconnecting;
}

void MultiviewTile::onRecoveryState(LiveRecovery::State)
{
    emit statusChanged();
    m_overlay->update();
}
