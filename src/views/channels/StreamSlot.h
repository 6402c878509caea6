#pragma once

#include "views/channels/LiveVideoSlot.h"

#include <QPointer>

class PlayerRepository;
class VideoView;

// The slot that really plays: a VideoView on the shared player, opening the channel's stream
// unless that very URL already plays, subtitles off after each open.
class StreamSlot final : public LiveVideoSlot {
    Q_OBJECT
public:
    StreamSlot(const Args &args, std::shared_ptr<PlayerRepository> urls, QWidget *parent = nullptr);

    void setChannel(const std::shared_ptr<ChannelModel> &channel, bool play) override;
    std::shared_ptr<ChannelModel> channel() const override { return m_channel; }
    VideoView *view() const { return m_view; }

    // The URL a channel plays from: its own for an M3U playlist, else the account's live URL.
    static QString streamUrl(const PlayerRepository *urls, const ChannelModel &channel);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void apply(bool play);

    QPointer<VideoPlayer> m_player;
    std::shared_ptr<PlayerRepository> m_urls;
    std::shared_ptr<ChannelModel> m_channel;
    VideoView *m_view = nullptr;
};
