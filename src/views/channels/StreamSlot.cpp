/*
 * Embeds a VideoView on the shared player and points that player at the chosen channel's live
 * stream. setChannel stores the channel, then apply opens its URL and plays or pauses. A
 * left-click released on the slot emits activated.
 */
#include "views/channels/StreamSlot.h"

#include "core/AppValues.h"
#include "player/PlayerRepository.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"

#include <QMouseEvent>
#include <QVBoxLayout>

StreamSlot::StreamSlot(const Args &args, std::shared_ptr<PlayerRepository> urls, QWidget *parent)
    : LiveVideoSlot(parent), m_player(args.player), m_urls(std::move(urls))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a player there is no view, and apply returns early for every channel.
    if (m_player) {
        m_view = new VideoView(m_player, this);
        if (m_urls)
            m_view->setSubtitleStyle(m_urls->getSubtitleStyle());
        // The view ignores the mouse so that releases land on this slot and emit activated.
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(m_view);
    }
    setChannel(args.channel, args.play);
}

QString StreamSlot::streamUrl(const PlayerRepository *urls, const ChannelModel &channel)
{
    if (AppValues::instance().isM3uPlaylist)
        return channel.m3uUrl;
    return urls ? urls->getPlayUrl(QStringLiteral("live"), channel.id, channel.containerExtension) : QString();
}

void StreamSlot::setChannel(const std::shared_ptr<ChannelModel> &channel, bool play)
{
    m_channel = channel;
    apply(play);
}

void StreamSlot::apply(bool play)
{
    if (!m_player || m_player->isDisposed() || !m_channel)
        return;
    const QString url = streamUrl(m_urls.get(), *m_channel);
    const PlayerState &state = m_player->state();
    // A paused player reports playing as false, so the stream is reopened even when the URL is the
    // same. An empty URL (no repository and not M3U) skips the open but still plays or pauses.
    const bool samePlaying = state.playing && !state.playlist.isEmpty() && state.playlist.first() == url;
    if (!samePlaying && !url.isEmpty()) {
        m_player->open({url}, 0);
        m_player->setSubtitleTrack(MediaTrack::noTrack());
    }
    if (play)
        m_player->play();
    else
        m_player->pause();
}

void StreamSlot::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit activated();
    QWidget::mouseReleaseEvent(event);
}
