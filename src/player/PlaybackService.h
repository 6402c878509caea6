#pragma once

#include "models/ChannelStream.h"
#include "player/LiveRecording.h"
#include "player/PlaybackItem.h"
#include "player/StreamOptions.h"
#include "player/SubtitleStyle.h"
#include "player/TimeShift.h"
#include "player/VideoPlayer.h"
#include "player/ZapHistory.h"

#include <QDateTime>

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class PlaybackSession;
class RecordingSchedule;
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
    // on-demand kinds with the file's own choice. `headers` go with the stream's requests (a
    // channel's, see headersOf); view sets the decoding and buffering (a multiview tile's).
    void open(VideoPlayer &player, const QString &url, ContentsType kind, double startSeconds = 0,
              const StreamHeaders &headers = {}, StreamView view = StreamView::single);
    // The request headers of the item's stream: its channel's playlist entry's; none for others.
    static StreamHeaders headersOf(const PlaybackItem &item);
    // The catch-up address of the item's programme on an M3U channel at `now`; empty when the
    // channel or programme has none.
    static QString m3uCatchUpUrl(const PlaybackItem &item, qint64 now);
    // A multiview tile gains or loses the focus: the sound moves with it at once; the hardware
    // decoding too once a player of this service has been seen decoding on the hardware (where
    // there is none, switching would only restart the decoders); the buffering changes with the
    // tile's next open.
    void setTileFocus(VideoPlayer &player, bool focused);

    // What a provider allows at once: its limit (0: none known) and the connections it counted
    // elsewhere (other devices) when the account was checked.
    struct ConnectionLimit {
        int max = 0;
        int usedElsewhere = 0;
    };
    // Where the limit is read each time it is needed (the selected playlist's account and its
    // override); unset: no limit.
    void setConnectionLimitSource(std::function<ConnectionLimit()> source) { m_limitSource = std::move(source); }
    ConnectionLimit connectionLimit() const { return m_limitSource ? m_limitSource() : ConnectionLimit{}; }
    // Streams the program keeps open now, on every player it made (a preview counts).
    int openStreamCount() const;
    // Empty when one more stream may open besides alsoOpening others on their way (asked for,
    // not open yet); else why not, naming the limit.
    QString refuseAnotherStream(int alsoOpening = 0) const;
    static constexpr const char *kLimitText = "This account allows %1 streams at once, and %2 are open";

    // The subtitle look, applied at once to every live player (what plays is restyled).
    void setSubtitleStyle(const SubtitleStyle &style);
    // Restyles every live player whenever a subtitle setting changes, wherever it was changed
    // (the look is read back through the repository). The recording schedule made after this
    // keeps its list in the same settings.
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

    // ---- time-shift and recording ----
    // The back buffer's rules. Setting them the first time (at start-up, before any player
    // plays) also removes what a crashed run left in the buffer's folder.
    void setTimeShift(const TimeShiftConfig &config);
    const TimeShiftConfig &timeShift() const { return m_timeShift; }
    // Gives player a back buffer on disk for the live channels it opens from now on: the one
    // full-page channel player, never every player. Owned by the player.
    TimeShiftBuffer *enableTimeShift(VideoPlayer *player);
    // The player's buffer, or null when it has none.
    TimeShiftBuffer *timeShiftOf(const VideoPlayer *player) const;
    // The channel was left and its stream closed: the buffer's files go.
    void clearTimeShift();

    // Where recordings go: the user's video folder, "Tavrel" inside it.
    QString recordingFolder() const;
    void setRecordingFolder(const QString &folder) { m_recordingFolder = folder; }
    const LiveRecording::Limits &recordingLimits() const { return m_recordingLimits; }
    void setRecordingLimits(const LiveRecording::Limits &limits) { m_recordingLimits = limits; }
    // "<channel> <yyyy-MM-dd HH.mm.ss>.ts", with what a file name cannot hold replaced.
    static QString recordingFileName(const QString &channel, const QDateTime &at);
    // Starts recording what player plays (a live channel) into a new file named after the
    // channel and at: from the start of its back buffer, or from the live edge. Null when the
    // player cannot record now. The recording belongs to parent (or to the service).
    LiveRecording *startRecording(VideoPlayer &player, const QString &channel, bool fromBufferStart,
                                  const QDateTime &at, QObject *parent = nullptr);

    // Keeps recording a channel the page switches away from: a player of its own (no picture, no
    // sound, one more connection to the provider) opens url and records into a new file named
    // after channel and at; recording ends once the new file is being written (or at once when
    // the channel cannot be opened). The new recording is in backgroundRecordings().
    void continueRecording(LiveRecording *recording, const QString &url, const QString &channel, const QDateTime &at);
    QList<LiveRecording *> backgroundRecordings() const;
    // Records url on a player of its own (no picture, no sound, one more connection) into a new
    // file named after channel and at, from its first data on; started gets the recording, or
    // null when the channel could not be opened. The player goes when the recording ends.
    void recordInBackground(const QString &url, const QString &channel, const QDateTime &at,
                            std::function<void(LiveRecording *)> started);

    // The programmes to record ahead of time (on the wall clock), kept in the settings given to
    // followSettings (across restarts) and recorded while the program runs.
    RecordingSchedule *schedule();
    // Schedules the programme from start to end of a live channel (its stream at url); the text
    // to show: what was scheduled, with the clash with the account's connections when there is
    // one, or why it could not be.
    QString scheduleRecording(const QString &channel, const QString &url, const QString &programme,
                              const QDateTime &start, const QDateTime &end);

    // The live channels played last, on any player of the service (Backspace goes back).
    ZapHistory &zapHistory() { return m_zapHistory; }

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
    std::function<ConnectionLimit()> m_limitSource;
    bool m_hardwareSeen = false;
    TimeShiftConfig m_timeShift{false, 0, 0, {}};
    bool m_timeShiftSet = false;
    QString m_recordingFolder;
    LiveRecording::Limits m_recordingLimits;
    QList<QPointer<LiveRecording>> m_background;
    RecordingSchedule *m_schedule = nullptr;
    std::weak_ptr<Settings> m_settings;
    ZapHistory m_zapHistory;
};
