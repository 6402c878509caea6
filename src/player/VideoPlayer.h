#pragma once

#include "player/SubtitleStyle.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>

struct StreamOptions;

struct mpv_handle;
struct mpv_event;
struct mpv_node;

// One audio or subtitle track as the screens see it. The two special tracks "auto" (the
// player's own choice) and "no" (off) carry no language.
struct MediaTrack {
    QString id;
    QString language;
    QString title;
    QString codec;

    static MediaTrack autoTrack() { return {QStringLiteral("auto"), {}, {}, {}}; }
    static MediaTrack noTrack() { return {QStringLiteral("no"), {}, {}, {}}; }
    bool isSpecial() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
    bool operator==(const MediaTrack &other) const = default;
};

enum class PlaylistMode { none, loop };

// Everything a screen may read from the player at any moment.
struct PlayerState {
    bool playing = false;
    bool completed = false;
    bool buffering = false;
    double position = 0; // seconds
    double duration = 0; // seconds; 0 while unknown (live streams)
    double volume = 100; // 0..200, 100 = unchanged level
    double rate = 1;
    // Each list starts with "auto" and "no", then the stream's tracks in stream order.
    QList<MediaTrack> audioTracks{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    QList<MediaTrack> subtitleTracks{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    MediaTrack audioTrack = MediaTrack::autoTrack();
    MediaTrack subtitleTrack = MediaTrack::autoTrack();
    QStringList playlist;
    int playlistIndex = -1;
    PlaylistMode playlistMode = PlaylistMode::none;
    // The span of the stream the cache holds and can seek in (seconds on the position's clock);
    // both 0 while there is none. bufferBytes: what the cache keeps on disk.
    double bufferStart = 0;
    double bufferEnd = 0;
    qint64 bufferBytes = 0;
};

// A media player over one libmpv handle. Commands go in from the UI thread; libmpv's events come
// back on the UI thread (the wakeup callback only posts) and update state() before the matching
// signal is emitted. After dispose() every call is ignored.
class VideoPlayer final : public QObject {
    Q_OBJECT
public:
    struct Config {
        // "libmpv" renders through a VideoView; "null" decodes without showing anything.
        QString videoOutput = QStringLiteral("libmpv");
        // Empty lets libmpv choose the system's audio output.
        QString audioOutput;
    };

    explicit VideoPlayer(QObject *parent = nullptr);
    explicit VideoPlayer(const Config &config, QObject *parent = nullptr);
    ~VideoPlayer() override;

    // Replaces whatever plays with the playlist and starts the item at index; playback starts
    // by itself.
    void open(const QStringList &playlist, int index = 0);
    // The same, starting startSeconds into the item (a stream reopened where it was cut).
    void openAt(const QStringList &playlist, int index, double startSeconds);
    // The same, with options that hold for this media only (the network layer's, a time-out).
    void open(const QStringList &playlist, int index, const StreamOptions &options);
    // Both: startSeconds into the item, with options for this media only.
    void openAt(const QStringList &playlist, int index, double startSeconds, const StreamOptions &options);
    void play();
    void pause();
    void playOrPause();
    void seek(double seconds);
    // To the newest picture the cache holds (the live edge of a stream kept on disk).
    void seekToLive();
    // Changes the disk window of the stream playing now (see StreamOptions::bufferBytes).
    void setBufferBytes(qint64 bytes);
    // Writes what the cache holds from fromSeconds on to path as MPEG-TS, and goes on writing
    // what arrives until stopCacheDump(). One at a time; cacheDumpEnded reports the end.
    bool startCacheDump(const QString &path, double fromSeconds);
    void stopCacheDump();
    bool isDumpingCache() const { return m_dumping; }
    // Unmutes first. The scale goes to 200.
    void setVolume(double volume);
    void setRate(double rate);
    void setAudioTrack(const MediaTrack &track);
    void setSubtitleTrack(const MediaTrack &track);
    void setPlaylistMode(PlaylistMode mode);
    // Restyles the subtitles at once, also of what plays now.
    void setSubtitleStyle(const SubtitleStyle &style);
    const SubtitleStyle &subtitleStyle() const { return m_subtitleStyle; }
    // Ends what plays and closes its connection; the player stays usable for the next open.
    void stop();
    // Whether a stream is open: from an open until stop() or dispose() (also while it is being
    // reconnected), the connection a provider counts.
    bool hasOpenStream() const { return m_mpv && m_streamOpen; }
    // Applies the sound and decoding fields of options to what plays now (a tile that gains or
    // loses the focus): the sound at once, the loop filter from the decoder's next start; the
    // buffering fields take effect at the next open. The hardware choice changes only with
    // switchHardware, since it restarts the decoder (a short freeze until the next keyframe).
    void applyDecoding(const StreamOptions &options, bool switchHardware);
    // Whether the picture is being decoded on the graphics hardware now.
    bool usesHardwareDecoding() const;
    // Whether decoded sound reaches the audio output now (its format is set up), as opposed to a
    // track that is merely chosen.
    bool isSoundFlowing() const;
    // A render context taking over a loaded file switches its video track back on (libmpv turns
    // it off when the previous context goes).
    void resumeVideoOutput();
    // A property's current value as libmpv's text ("" when unknown): what is really in force.
    QString propertyText(const QString &name) const;
    // Releases libmpv and every thread it started. Safe at any moment, also while opening.
    void dispose();

    const PlayerState &state() const { return m_state; }
    bool isDisposed() const { return m_mpv == nullptr; }
    // Paused on request (play() and pause()), as opposed to waiting for data.
    bool isPaused() const { return m_paused; }
    // For the video view's render context; null after dispose().
    mpv_handle *handle() const { return m_mpv; }

    // Shortest interval between two positionChanged reports while playing.
    static constexpr int positionReportMs = 250;

    // How a file that reached its end ended. A file that ends well before its known length was
    // cut off (the connection dropped), not finished; a live stream has no end, so reaching one
    // is a failure too.
    enum class EndKind { finished, cut };
    static EndKind classifyEnd(double position, double duration, bool live);
    static constexpr const char *kStreamCutText = "The connection to the stream was lost";

signals:
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void bufferingChanged(bool buffering);
    void volumeChanged(double volume);
    void rateChanged(double rate);
    void tracksChanged();
    void errorOccurred(const QString &message);
    // The file ended well before its length: the connection dropped at position seconds. Sent
    // before the matching errorOccurred; the position stays where the picture stopped.
    void streamCut(double position);
    // The span or size of the cache changed (state().bufferStart, bufferEnd, bufferBytes).
    void bufferChanged();
    // A cache dump ended: ok after stopCacheDump(), otherwise with the reason it stopped.
    void cacheDumpEnded(bool ok, const QString &error);
    // Emitted (directly) before libmpv is released, so a render context can be freed first.
    void aboutToDispose();

private:
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleProperty(int index, const void *data, int format);
    void readTrackList(const mpv_node &node);
    void readCacheState(const mpv_node &node);
    void refreshEof();
    void applyEof(bool reached);
    void applyCurrentTracks();
    void setPlaying(bool playing);
    void setBuffering(bool buffering);
    void setCompleted(bool completed);
    void reportPosition(bool force);
    void fail(const QString &message);
    void applySubtitleStyle();
    void endReached();
    void setOption(const char *name, const QString &value);
    // reply: the tag of the answer libmpv sends when the set is done (0: none awaited).
    void setProperty(const char *name, const QString &value, uint64_t reply = 0);
    void settled(uint64_t reply);
    void command(const QStringList &args);
    void openWith(const QStringList &playlist, int index, double startSeconds, const StreamOptions *options);
    void loadFile(const QString &url, double startSeconds, const StreamOptions *options);

    mpv_handle *m_mpv = nullptr;
    PlayerState m_state;
    std::atomic<bool> m_wakeupPending{false};
    bool m_loaded = false; // a file is loaded (between file-loaded and end-file)
    bool m_paused = false; // mpv's pause property
    bool m_pausedForCache = false;
    bool m_opening = false; // between open() and the first frame or a failure
    bool m_eofReached = false;
    bool m_live = false; // the length was unknown when the first frame showed
    bool m_streamOpen = false;
    QString m_audioChoice = QStringLiteral("auto");
    QString m_subtitleChoice = QStringLiteral("auto");
    SubtitleStyle m_subtitleStyle;
    QElapsedTimer m_positionClock;
    QTimer m_positionTimer; // delivers a position held back by the throttle
    double m_reportedPosition = -1;
    int m_volumeSets = 0; // volume sets sent and not yet answered
    int m_speedSets = 0;
    bool m_dumping = false;
    bool m_dumpStopped = false;
};
