#pragma once

#include "models/ChannelStream.h"
#include "models/ContentsType.h"
#include "views/player/PlayerServices.h"
#include "views/widgets/LiveVideoSlot.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PlaybackSession;
class LiveRecording;
class LiveRecovery;
class PlayerControlBar;
class VideoPlayer;
class VideoView;
struct ChannelModel;

// The video of a live channel (kind channel) or of a past programme from the channel's archive
// (kind program), with the control bar on top. The host keeps one per page and calls the setters
// whenever its own inputs change; each setter is a rebuild: the stream is opened again unless the
// player already plays the same URL, and play/pause is applied again.
//
// The channels screen passes its shared player and keeps it on back; the catch-up page passes
// none (the view then makes and owns its own) and sets disposeOnBack.
//
// As the channels screen's video area (see liveFactory) a preview lets clicks through to itself
// and reports them as activated(); at full size the control bar takes them.
class ChannelPlayer final : public LiveVideoSlot {
    Q_OBJECT
public:
    struct Options {
        VideoPlayer *player = nullptr; // null: the view makes its own
        ContentsType kind = ContentsType::channel;
        bool play = true;
        std::shared_ptr<ChannelModel> channel;
        bool disposeOnBack = false;
        std::function<void()> onBack;          // called on the next turn of the event loop, once
        std::function<void(bool next)> onSkip; // live kind only
        // Called when the control bar asks for a reload; the view then rebuilds itself. Without
        // it the bar's reload requests change nothing.
        std::function<void()> onRefresh;
        // The previous-channel button (live kind); null: no button.
        std::function<void()> onPrevious;
        // Reopens in a row after which a live channel is given up (the no-signal picture); 0: it
        // is reopened for as long as it stays selected. Unset: the user's setting, followed
        // while the channel plays.
        std::optional<int> reconnectLimit;
    };

    ChannelPlayer(Options options, PlayerServices services, QWidget *parent = nullptr);
    ~ChannelPlayer() override;

    void setChannel(const std::shared_ptr<ChannelModel> &channel);
    // A new channel and play flag at once, with one rebuild.
    void setChannel(const std::shared_ptr<ChannelModel> &channel, bool play) override;
    // True plays, false pauses (for instance while the page is covered).
    void setPlay(bool play);
    // Rebuild with the current inputs.
    void rebuild();

    VideoPlayer *player() const { return m_player; }
    PlaybackSession *session() const { return m_session; }
    VideoView *videoView() const { return m_view; }
    PlayerControlBar *controlBar() const { return m_controlBar; }
    // Keeps a live channel going; null for catch-up.
    LiveRecovery *recovery() const { return m_recovery; }
    // A live channel kept on disk (pause, rewind, record).
    bool hasTimeShift() const { return m_timeShift; }
    // Starts recording the channel (from the start of the buffer, or from now), or stops the
    // recording under way.
    void toggleRecording();
    void startRecording(bool fromBufferStart);
    LiveRecording *recording() const;
    // The entry whose stream plays: the channel, or another source of it after a switch.
    std::shared_ptr<ChannelModel> source() const { return m_source ? m_source : m_options.channel; }
    // Plays the next other source of the channel (same name or guide id in the playlist); false
    // when there is none.
    bool switchToOtherSource();
    std::shared_ptr<ChannelModel> channel() const override { return m_options.channel; }
    std::shared_ptr<ChannelModel> previousChannel() const override;
    bool isPlaying() const { return m_options.play; }
    bool isCatchUp() const { return m_options.kind == ContentsType::program; }
    // The URL this view plays for its inputs now; empty when there is none (no programme chosen).
    QString streamUrl() const;
    // The request headers of the channel being played (its playlist entry's).
    StreamHeaders channelHeaders() const;

    // Live players for the channels screen on its shared player (kind channel, kept on back):
    // the preview takes clicks as activated(), full screen shows the controls.
    static LiveVideoSlot::Factory liveFactory(PlayerServices services);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPreview(bool preview);
    void setFullScreen(bool fullScreen, std::function<void()> onBack) override;

    void openStream();
    void backAction();
    void skipAction(bool next);
    void onProgramSkip(bool next);
    QList<std::shared_ptr<ChannelModel>> otherSources() const;
    void onRoundFailed(int rounds);
    // Asks whether the recording goes on after the switch to channel, then switches.
    void confirmSwitchWhileRecording(const std::shared_ptr<ChannelModel> &channel);
    void applyChannel(const std::shared_ptr<ChannelModel> &channel);

    Options m_options;
    PlayerServices m_services;
    QPointer<VideoPlayer> m_player;
    PlaybackSession *m_session = nullptr;
    bool m_ownsPlayer = false;
    VideoView *m_view = nullptr;
    PlayerControlBar *m_controlBar = nullptr;
    LiveRecovery *m_recovery = nullptr;
    std::shared_ptr<ChannelModel> m_source; // another source played instead of the channel
    bool m_backSent = false;
    bool m_waitingForView = false;
    bool m_preview = false;
    bool m_timeShift = false;
    QPointer<LiveRecording> m_recording;
    bool m_confirmingSwitch = false;
};
