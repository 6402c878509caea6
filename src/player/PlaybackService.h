#pragma once

#include "models/ChannelStream.h"
#include "player/PlaybackItem.h"
#include "player/SubtitleStyle.h"
#include "player/VideoPlayer.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PlaybackSession;
class PlayerRepository;
class Settings;
class ScreenSaverInhibitor;

// Playback policy for every screen that shows video. Screens ask it for a player and a session
// and show them; the service decides the stream address and format, how a stream is opened (the
// one place per-file options are set), the subtitle look of every live player, when resume
// points are saved, and when the screen saver is held off. It has no widgets.
class PlaybackService final : public QObject {
    Q_OBJECT
public:
    // Receives resume points: the item's kind, its progress key and the fraction watched. A
    // fraction of 0 takes the item off the continue-watching list (it was watched to the end).
    using ProgressSink = std::function<void(ContentsType kind, const QString &key, double fraction)>;

    explicit PlaybackService(std::shared_ptr<PlayerRepository> repository, VideoPlayer::Config config = {},
                             QObject *parent = nullptr);
    ~PlaybackService() override;

    void setProgressSink(ProgressSink sink) { m_progressSink = std::move(sink); }
    const std::shared_ptr<PlayerRepository> &repository() const { return m_repository; }
    const VideoPlayer::Config &playerConfig() const { return m_config; }

    // A new player with the service's configuration and the current subtitle style; the caller
    // owns it (through parent, or deletes it after dispose()).
    VideoPlayer *makePlayer(QObject *parent = nullptr);
    // A session that follows the player: reloads, failures, resume points, screen saver.
    PlaybackSession *makeSession(VideoPlayer *player, QObject *parent = nullptr);

    // The address to play the item at; empty when it has none (no programme chosen, no account).
    QString streamUrl(const PlaybackItem &item) const;
    // Opens the address on the player, startSeconds in. Live kinds start without subtitles,
    // on-demand kinds with the file's own choice.
    // `headers` go with the stream's requests (a channel's, see headersOf).
    void open(VideoPlayer &player, const QString &url, ContentsType kind, double startSeconds = 0,
              const StreamHeaders &headers = {});
    // The request headers of the item's stream: its channel's playlist entry's; none for others.
    static StreamHeaders headersOf(const PlaybackItem &item);
    // The catch-up address of the item's programme on an M3U channel at `now`; empty when the
    // channel or programme has none.
    static QString m3uCatchUpUrl(const PlaybackItem &item, qint64 now);

    // The subtitle look, applied at once to every live player (what plays is restyled).
    void setSubtitleStyle(const SubtitleStyle &style);
    // Restyles every live player whenever a subtitle setting changes, wherever it was changed
    // (the look is read back through the repository).
    void followSettings(const std::shared_ptr<Settings> &settings);
    const SubtitleStyle &subtitleStyle() const { return m_subtitleStyle; }

    // The stored picture-in-picture width and corner (0 bottom right, 1 top right, 2 top left,
    // 3 bottom left), and storing a new corner.
    double pictureWidth() const;
    int pictureCorner() const;
    void setPictureCorner(int corner);

    // The fraction to save for a position, when it is worth saving (0.05 < fraction < 0.99).
    static std::optional<double> continueFraction(double position, double duration);
    // Watched to 99 % or more: the item is finished and leaves the continue-watching list.
    static bool isWatchedToEnd(double position, double duration);
    static constexpr int kProgressSaveMs = 10000;
    // How often a moving place is saved while playing (kProgressSaveMs unless changed).
    void setProgressSaveInterval(int ms) { m_progressSaveMs = ms; }
    int progressSaveInterval() const { return m_progressSaveMs; }

    ScreenSaverInhibitor *screenSaver() const { return m_screenSaver; }
    // Saves the resume point of every session (the program is closing).
    void saveAllProgress();

private:
    friend class PlaybackSession;
    void saveProgress(ContentsType kind, const QString &key, double fraction);
    void setAwake(PlaybackSession *session, bool awake);

    std::shared_ptr<PlayerRepository> m_repository;
    VideoPlayer::Config m_config;
    SubtitleStyle m_subtitleStyle;
    ProgressSink m_progressSink;
    QList<QPointer<VideoPlayer>> m_players;
    QList<QPointer<PlaybackSession>> m_sessions;
    QList<PlaybackSession *> m_awake;
    ScreenSaverInhibitor *m_screenSaver = nullptr;
    int m_progressSaveMs = kProgressSaveMs;
};
