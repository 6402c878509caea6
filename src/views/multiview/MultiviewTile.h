#pragma once

#include "player/LiveRecovery.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class PlaybackService;
class PlaybackSession;
class VideoPlayer;
class VideoView;
struct ChannelModel;

// One channel of the multiview page: its own player (made by the playback service), the picture,
// and over it a border while it has the focus, the channel's name with the programmes on now and
// next while it has the focus, and what keeps it from playing (a provider's refusal, the
// connection limit, a reconnect under way). The channel recovers by itself; the service decides
// what the tile's stream costs, focused or not.
class MultiviewTile final : public QWidget {
    Q_OBJECT
public:
    MultiviewTile(std::shared_ptr<ChannelModel> channel, std::shared_ptr<PlaybackService> playback,
                  QWidget *parent = nullptr);
    ~MultiviewTile() override;

    // Opens the channel, with the focus or without. Nothing opens for a refusal (refuse()).
    void start(bool focused);
    // Moves the sound, the decoding and the border.
    void setFocused(bool focused);
    // The tile shows why it does not play and opens nothing.
    void refuse(const QString &reason);
    // The guide line shown with the name while focused ("now" and "next" rows, empty: none).
    void setGuide(const QString &now, const QString &next);

    std::shared_ptr<ChannelModel> channel() const { return m_channel; }
    bool isFocused() const { return m_focused; }
    bool isStarted() const { return m_started; }
    VideoPlayer *player() const { return m_player; }
    PlaybackSession *session() const { return m_session; }
    LiveRecovery *recovery() const { return m_recovery; }
    VideoView *videoView() const { return m_view; }
    // What the tile says over its picture now (empty while it plays): a refusal or a reconnect.
    QString statusText() const;
    QString guideNow() const { return m_now; }
    QString guideNext() const { return m_next; }

signals:
    // The text over the picture changed (a refusal arrived, the stream plays again).
    void statusChanged();

private:
    class Overlay;
    void onRecoveryState(LiveRecovery::State state);

    std::shared_ptr<ChannelModel> m_channel;
    std::shared_ptr<PlaybackService> m_playback;
    QPointer<VideoPlayer> m_player;
    PlaybackSession *m_session = nullptr;
    LiveRecovery *m_recovery = nullptr;
    VideoView *m_view = nullptr;
    Overlay *m_overlay = nullptr;
    bool m_focused = false;
    bool m_started = false;
    bool m_waitingForView = false;
    QString m_refusal;
    QString m_now;
    QString m_next;
};
