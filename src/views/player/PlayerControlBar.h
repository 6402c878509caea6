#pragma once

#include "models/ContentsType.h"
#include "models/PlayerStatus.h"
#include "player/PlaybackSession.h"
#include "player/ReloadPolicy.h"
#include "views/platform/Platform.h"
#include "views/player/PlayerServices.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>

struct TrackChooserUi;

class LiveRecording;
class LiveRecovery;
class TimeShiftBar;
class LoadingWidget;
class NosignalWidget;
class PlayerBottomBar;
class PlayerSettingsDrawer;
class ProgramBanner;
class QLabel;
class QPushButton;
class VideoPlayer;
class VideoView;
class VolumeColumn;
class PlayerGlyphButton;

// The layer over every video: top bar (back, title, clock), volume column and picture button,
// bottom bar (programme banner for channels, seek bar, position, tracks, transport, loop,
// settings, full screen), the settings drawer, the buffering and no-signal layers and the
// keyboard. It also turns the window into a small always-on-top picture-in-picture window and
// back, and records the item as viewed when it is shown.
//
// Keys are watched for the whole window and never consumed, so the screens around the player
// still see them.
class PlayerControlBar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        VideoPlayer *player = nullptr;
        ContentsType kind = ContentsType::channel;
        PlayerContent content;
        std::function<void()> onBack;
        std::function<void(bool next)> onSkip;
        std::function<void()> onList; // may be empty: no list button (and no list key)
        // What the bar shows of the playback (status, failure, reloads). Null: the bar follows
        // the player with a session of its own, whose reloads call onRefresh.
        PlaybackSession *session = nullptr;
        std::function<void()> onRefresh; // own session only; may be empty: reloads do nothing
        // A live channel kept going by its recovery: the bar shows its reconnects and leaves the
        // reopening to it (the session's status and onRefresh are then not used for failures).
        LiveRecovery *recovery = nullptr;
        // Switches to another source of the channel; may be empty.
        std::function<void()> onOtherSource;
        // A live channel kept on disk: the time-shift row, Left/Right step inside the buffer,
        // End goes to the live edge, R (and the record button) call onRecord.
        bool timeShift = false;
        std::function<void()> onRecord;
        // A live channel: the previous-channel button (Backspace is the screen's); may be empty.
        std::function<void()> onPreviousChannel;
    };

    static constexpr int kHideMs = 7000;
    static constexpr int kReloadLimit = ReloadPolicy::kLimit;
    static constexpr int kNormalWidth = 1280;
    static constexpr int kNormalHeight = 720;
    static constexpr int kFourThreeWidth = 1080;
    static constexpr int kFourThreeHeight = 800;
    static constexpr double kRates[] = {0.2, 0.5, 1.0, 2.0, 5.0};
    // Seconds a Left or Right key steps inside a live channel's buffer.
    static constexpr double kTimeShiftStep = 10;

    PlayerControlBar(const Options &options, PlayerServices services, QWidget *parent = nullptr);
    ~PlayerControlBar() override;

    // A new item under the same bar (a channel switch): recorded as viewed when its id differs.
    void setContent(const PlayerContent &content);

    bool controlsVisible() const { return m_controlsVisible; }
    bool isCompact() const { return m_compact; }
    bool isPictureMode() const { return m_pictureMode; }
    bool isLooping() const { return m_loop; }
    PlayerStatus status() const { return m_status; }
    int reloadCount() const;
    PlaybackSession *session() const { return m_session; }
    // The no-signal picture's words (why the video failed); empty while none is shown.
    QString failureText() const;
    QString title() const { return m_title; }
    Platform::Corner pictureCorner() const { return m_pictureCorner; }
    QSize pictureSize() const { return m_pictureSize; }
    double rate() const { return m_rate; }
    int aspect() const { return m_aspect; }
    int titleBarHeight() const { return m_titleBarHeight; }
    bool isDrawerOpen() const;
    PlayerSettingsDrawer *settingsDrawer() const { return m_drawer; }
    ProgramBanner *banner() const { return m_banner; }
    QWidget *controlsLayer() const { return m_controls; }
    // Which back control the top bar shows: the "Back" button, or the leave-full-screen toggle.
    bool showsFullScreenBack() const;

    // Shows the controls (unless in picture mode) and hides them 7 s later.
    void showControls();
    void hideControls();
    void goBack();
    void setPictureMode(bool on);
    void toggleLoop();
    void openSettings();
    void closeSettings();
    void chooseRate(double rate);
    void chooseCorner(int corner);
    void chooseAspect(int aspect);
    void showSubtitleChooser();
    void showAudioChooser();
    void toggleFullScreen();
    // Shows or hides the "Try the other source" offer.
    void setOtherSourceOffered(bool offered);
    bool isOtherSourceOffered() const { return m_otherSourceOffered; }
    // The reconnect text over the picture; empty while none is shown.
    QString reconnectText() const;
    // The recording the time-shift row shows (null: none).
    void setRecording(LiveRecording *recording);
    TimeShiftBar *timeShiftBar() const { return m_timeShiftBar; }
    // While off, the bar's keys are left to whatever holds the focus (a list shown over the video).
    void setKeyboardEnabled(bool enabled) { m_keyboardEnabled = enabled; }
    bool isKeyboardEnabled() const { return m_keyboardEnabled; }

    // Corner number as stored: 0 bottom right (also anything unknown), 1 top right, 2 top left,
    // 3 bottom left.
    static Platform::Corner cornerFromNumber(int number);
    static int cornerNumber(Platform::Corner corner);

signals:
    void statusChanged(PlayerStatus status);
    void controlsVisibleChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayers();
    QWidget *buildTopBar();
    QWidget *buildMiddleBar();
    QWidget *buildBottomBar();
    void recordViewed();
    void refreshLayout();
    void refreshTitle();
    void refreshTitleBar();
    void refreshVolume();
    void refreshLoopButton();
    void placeHint();
    void setStatus(PlayerStatus status);
    void onCompleted(bool completed);
    void onRecoveryState();
    void handleKeyboard(int key, Qt::KeyboardModifiers modifiers);
    void goBackAction();
    void restoreWindow();

    Options m_options;
    PlayerServices m_services;
    QPointer<VideoPlayer> m_player;

    bool m_controlsVisible = false;
    bool m_compact = false;
    bool m_pictureMode = false;
    bool m_loop = false;
    PlayerStatus m_status = PlayerStatus::none;
    int m_titleBarHeight = 0;
    QPointer<PlaybackSession> m_session;
    bool m_keyboardEnabled = true;
    QString m_title;
    QString m_recordedId;
    Platform::Corner m_pictureCorner = Platform::Corner::BottomRight;
    QSize m_pictureSize{300, 300};
    double m_rate = 1;
    int m_aspect = 0;

    QTimer m_hideTimer;
    LoadingWidget *m_loading = nullptr;
    NosignalWidget *m_nosignal = nullptr;
    QLabel *m_reconnect = nullptr;
    QPushButton *m_otherSource = nullptr;
    bool m_otherSourceOffered = false;
    QLabel *m_pictureHint = nullptr;
    QWidget *m_controls = nullptr;
    QWidget *m_backButton = nullptr;
    QWidget *m_fullScreenBack = nullptr;
    QLabel *m_titleLabel = nullptr;
    VolumeColumn *m_volume = nullptr;
    ProgramBanner *m_banner = nullptr;
    PlayerBottomBar *m_bottomBar = nullptr;
    TimeShiftBar *m_timeShiftBar = nullptr;
    PlayerSettingsDrawer *m_drawer = nullptr;
};
