#include "player/VideoPlayer.h"

#include "player/StreamOptions.h"

#include <mpv/client.h>

#include <QByteArray>
#include <QMetaObject>
#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QFileInfo>
#endif

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Every libmpv property the player watches, in one place. The index in this table is the
// reply id of the observation.
enum Property {
    TimePos,
    Duration,
    Pause,
    PausedForCache,
    EofReached,
    Volume,
    Speed,
    TrackList,
    CacheState,
    PropertyCount
};
// Reply tags of the asynchronous sets whose answers are awaited (observed properties use 1..count).
constexpr uint64_t kVolumeSetReply = 1001;
constexpr uint64_t kSpeedSetReply = 1002;
// Reply tag of the cache dump command, which runs until it is aborted.
constexpr uint64_t kDumpReply = 1003;

struct PropertySpec {
    const char *name;
    mpv_format format;
};

constexpr std::array<PropertySpec, PropertyCount> kProperties{{
    {"time-pos", MPV_FORMAT_DOUBLE},
    {"duration", MPV_FORMAT_DOUBLE},
    {"pause", MPV_FORMAT_FLAG},
    {"paused-for-cache", MPV_FORMAT_FLAG},
    {"eof-reached", MPV_FORMAT_FLAG},
    {"volume", MPV_FORMAT_DOUBLE},
    {"speed", MPV_FORMAT_DOUBLE},
    {"track-list", MPV_FORMAT_NODE},
    {"demuxer-cache-state", MPV_FORMAT_NODE},
}};

// Fields of the cache state the player reads.
constexpr const char *kCacheRanges = "seekable-ranges";
constexpr const char *kCacheRangeStart = "start";
constexpr const char *kCacheRangeEnd = "end";
constexpr const char *kCacheFileBytes = "file-cache-bytes";

// Options applied before the core starts. Besides headless-friendly defaults (no scripts, no
// key bindings, no user configuration), these cut the time a live stream needs to show its
// first picture: the demuxer stops probing as soon as it knows the streams instead of reading
// seconds of data, and playback does not wait for the cache to fill before it starts.
struct OptionSpec {
    const char *name;
    const char *value;
};

constexpr OptionSpec kOptions[] = {
    {"config", "no"},
    {"terminal", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-scripts", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-cursor", "no"},
    {"idle", "yes"},
    // Stay on the last frame at the end so "completed" can be seen and a seek back resumes.
    {"keep-open", "yes"},
    {"keep-open-pause", "no"},
    {"volume-max", "200"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"gpu-hwdec-interop", "no"},
    {"cache-pause-initial", "no"},
    {"demuxer-lavf-analyzeduration", "0.5"},
    {"network-timeout", "15"},
    // The picture: stretched to the whole view on black, top-left aligned, with bilinear scaling,
    // which is plenty for a TV picture and keeps software rendering cheap.
    {"keepaspect", "no"},
    {"background", "color"},
    {"background-color", "#000000"},
    {"video-align-x", "0"},
    {"video-align-y", "0"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"cscale", "bilinear"},
    {"dither-depth", "no"},
    {"correct-downscaling", "no"},
    {"linear-downscaling", "no"},
    {"sigmoid-upscaling", "no"},
    // Subtitles are centred at the bottom without border or shadow; styled (ASS) tracks follow
    // the same look. Size, colours and margins come from the subtitle style.
    {"sub-border-size", "0"},
    {"sub-shadow-offset", "0"},
    {"sub-align-x", "center"},
    {"sub-align-y", "bottom"},
    {"sub-justify", "center"},
    {"sub-ass-override", "force"},
};

// The subtitle style's properties, set whenever the style changes.
constexpr const char *kSubVisibility = "sub-visibility";
constexpr const char *kSubFont = "sub-font";
constexpr const char *kSubFontSize = "sub-font-size";
constexpr const char *kSubColor = "sub-color";
constexpr const char *kSubBackColor = "sub-back-color";
constexpr const char *kSubMarginX = "sub-margin-x";
constexpr const char *kSubMarginY = "sub-margin-y";

// libmpv's colour form: "#AARRGGBB".
QString mpvColor(const QColor &color)
{
    return QStringLiteral("#%1").arg(color.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}
// Options that may be set for one file only (the loadfile command's per-file options).
constexpr const char *kFileOptionNetwork = "stream-lavf-o";
constexpr const char *kFileOptionNetworkTimeout = "network-timeout";
constexpr const char *kFileOptionStart = "start";
// Decoding and buffering, per file (StreamOptions) and, for the decoding, also at run time when a
// tile gains or loses the focus.
constexpr const char *kOptionHardwareDecoding = "hwdec";
constexpr const char *kHardwareDecodingOn = "auto-safe";
constexpr const char *kHardwareDecodingOff = "no";
constexpr const char *kHardwareDecodingCurrent = "hwdec-current";
constexpr const char *kAudioOutputRate = "audio-out-params/samplerate";
constexpr const char *kOptionHlsBitrate = "hls-bitrate";
constexpr const char *kHlsLowest = "min";
constexpr const char *kOptionSkipLoopFilter = "vd-lavc-skiploopfilter";
constexpr const char *kSkipLoopFilterAll = "all";
constexpr const char *kSkipLoopFilterNone = "default";
constexpr const char *kOptionCacheBytes = "demuxer-max-bytes";
constexpr const char *kOptionBackBufferBytes = "demuxer-max-back-bytes";
constexpr const char *kAudioTrack = "aid";
// The disk window of a time-shifted stream: the cache is on, kept in files in the folder (left
// on disk until the stream is closed, so the folder shows what it takes), can be sought in, and
// holds bufferBytes behind the picture and as much ahead of it.
constexpr const char *kFileOptionCache = "cache";
constexpr const char *kFileOptionCacheOnDisk = "cache-on-disk";
constexpr const char *kFileOptionCacheFolder = "cache-dir";
constexpr const char *kFileOptionCacheUnlink = "cache-unlink-files";
constexpr const char *kFileOptionSeekableCache = "demuxer-seekable-cache";
constexpr const char *kCommandDumpCache = "dump-cache";

QString playerErrorText(int error)
{
    switch (error) {
    case MPV_ERROR_UNKNOWN_FORMAT:
        return QStringLiteral("The media format is not recognised");
    case MPV_ERROR_NOTHING_TO_PLAY:
        return QStringLiteral("The media holds nothing to play");
    case MPV_ERROR_LOADING_FAILED:
        return QStringLiteral("The media could not be opened");
    default:
        return QString::fromUtf8(mpv_error_string(error));
    }
}

QString nodeString(const mpv_node &node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

} // namespace

VideoPlayer::VideoPlayer(QObject *parent) : VideoPlayer(Config{}, parent)
{
}

VideoPlayer::VideoPlayer(const Config &config, QObject *parent) : QObject(parent)
{
    m_positionTimer.setSingleShot(true);
    connect(&m_positionTimer, &QTimer::timeout, this, [this] { reportPosition(true); });
    m_mpv = mpv_create();
    if (!m_mpv)
        return;
    for (const OptionSpec &option : kOptions)
        mpv_set_option_string(m_mpv, option.name, option.value);
#ifdef Q_OS_WIN
    // Windows has no system certificate file libmpv's TLS can read: the package ships one beside
    // the program, and HTTPS streams are checked against it.
    const QString certificates = QCoreApplication::applicationDirPath() + QStringLiteral("/cacert.pem");
    if (QFileInfo::exists(certificates)) {
        setOption("tls-ca-file", certificates);
        mpv_set_option_string(m_mpv, "tls-verify", "yes");
    }
#endif
    setOption("vo", config.videoOutput);
    if (!config.audioOutput.isEmpty())
        setOption("ao", config.audioOutput);
    if (mpv_initialize(m_mpv) < 0) {
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    applySubtitleStyle();
    for (int i = 0; i < PropertyCount; ++i)
        mpv_observe_property(m_mpv, static_cast<uint64_t>(i) + 1, kProperties[i].name, kProperties[i].format);
    mpv_set_wakeup_callback(
        m_mpv,
        [](void *context) {
            // Runs on a libmpv thread: only posts, and only once until the queue has been drained.
            auto *self = static_cast<VideoPlayer *>(context);
            if (!self->m_wakeupPending.exchange(true))
                QMetaObject::invokeMethod(self, &VideoPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

VideoPlayer::~VideoPlayer()
{
    dispose();
}

void VideoPlayer::dispose()
{
    if (!m_mpv)
        return;
    emit aboutToDispose();
    mpv_handle *handle = m_mpv;
    // After this returns libmpv calls no wakeup any more; terminate joins every libmpv thread
    // and aborts a stream that is still opening.
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    m_mpv = nullptr;
    mpv_terminate_destroy(handle);
    m_positionTimer.stop();
    m_loaded = m_opening = m_pausedForCache = m_streamOpen = false;
    m_dumping = false;
    m_state.playing = false;
    m_state.buffering = false;
}

void VideoPlayer::open(const QStringList &playlist, int index)
{
    openWith(playlist, index, 0, nullptr);
}

void VideoPlayer::openAt(const QStringList &playlist, int index, double startSeconds)
{
    openWith(playlist, index, startSeconds, nullptr);
}

void VideoPlayer::open(const QStringList &playlist, int index, const StreamOptions &options)
{
    openWith(playlist, index, 0, &options);
}

void VideoPlayer::openAt(const QStringList &playlist, int index, double startSeconds, const StreamOptions &options)
{
    openWith(playlist, index, startSeconds, &options);
}

void VideoPlayer::openWith(const QStringList &playlist, int index, double startSeconds, const StreamOptions *options)
{
    if (!m_mpv || playlist.isEmpty())
        return;
    index = std::clamp(index, 0, static_cast<int>(playlist.size()) - 1);
    const PlayerState old = m_state;
    m_state = PlayerState{};
    m_state.playlistMode = old.playlistMode;
    m_state.volume = old.volume;
    m_state.rate = old.rate;
    m_state.playlist = playlist;
    m_state.playlistIndex = index;
    // What the listeners showed of the previous media is gone with it: a pause glyph, a
    // held display, a position or track list must not outlive it when this media fails.
    if (old.playing)
        emit playingChanged(false);
    if (old.completed)
        emit completedChanged(false);
    if (old.position != 0)
        emit positionChanged(0);
    if (old.duration != 0)
        emit durationChanged(0);
    if (old.audioTracks != m_state.audioTracks || old.subtitleTracks != m_state.subtitleTracks ||
        !(old.audioTrack == m_state.audioTrack) || !(old.subtitleTrack == m_state.subtitleTrack))
        emit tracksChanged();
    if (old.bufferEnd != 0 || old.bufferBytes != 0)
        emit bufferChanged();
    if (!m_mpv)
        return; // a listener disposed the player
    m_eofReached = false;
    m_live = false;
    m_reportedPosition = -1;
    m_positionTimer.stop();
    m_audioChoice = m_subtitleChoice = QStringLiteral("auto");
    // Media opened without sound (a tile beside the focused one) chooses no audio track at all.
    if (options && !options->audio)
        m_audioChoice = QStringLiteral("no");
    m_streamOpen = true;
    setProperty(kAudioTrack, m_audioChoice);
    setProperty("sid", m_subtitleChoice);
    setProperty("pause", QStringLiteral("no"));
    m_paused = false;
    m_opening = true;
    setBuffering(true);
    if (!m_mpv)
        return;
    setCompleted(false);
    if (!m_mpv)
        return;
    loadFile(playlist.at(index), startSeconds, options);
    // The other entries are kept for the caller only: one media plays at a time, and the
    // playlist mode repeats the current one.
}

void VideoPlayer::play()
{
    if (!m_mpv)
        return;
    if (m_state.completed)
        seek(0);
    setProperty("pause", QStringLiteral("no"));
    // Tracked at once: a pause and a play in quick succession leave the property where it
    // was, and libmpv then reports no change at all.
    m_paused = false;
    setPlaying(m_loaded && !m_eofReached);
}

void VideoPlayer::pause()
{
    if (!m_mpv)
        return;
    setProperty("pause", QStringLiteral("yes"));
    // See play(): an open followed by a pause may end where the property began.
    m_paused = true;
    setPlaying(false);
}

void VideoPlayer::playOrPause()
{
    if (m_state.playing)
        pause();
    else
        play();
}

void VideoPlayer::seek(double seconds)
{
    if (!m_mpv)
        return;
    seconds = std::max(0.0, seconds);
    command({QStringLiteral("seek"), QString::number(seconds, 'f', 3), QStringLiteral("absolute")});
}

void VideoPlayer::seekToLive()
{
    if (!m_mpv)
        return;
    // The newest packets may not make a whole picture yet: land a moment before them.
    constexpr double kLiveMargin = 0.5;
    double end = m_state.bufferEnd;
    mpv_node node{};
    if (mpv_get_property(m_mpv, kProperties[CacheState].name, MPV_FORMAT_NODE, &node) >= 0) {
        readCacheState(node);
        mpv_free_node_contents(&node);
        end = m_state.bufferEnd;
    }
    if (end > 0)
        seek(std::max(m_state.bufferStart, end - kLiveMargin));
}

void VideoPlayer::setBufferBytes(qint64 bytes)
{
    if (!m_mpv || bytes <= 0)
        return;
    setProperty(kOptionBackBufferBytes, QString::number(bytes));
    setProperty(kOptionCacheBytes, QString::number(bytes));
}

bool VideoPlayer::startCacheDump(const QString &path, double fromSeconds)
{
    if (!m_mpv || m_dumping || path.isEmpty())
        return false;
    const QByteArray file = path.toUtf8();
    const QByteArray start = QByteArray::number(std::max(0.0, fromSeconds), 'f', 3);
    // An end of "no" keeps the dump going with every packet that arrives.
    const char *args[] = {kCommandDumpCache, start.constData(), "no", file.constData(), nullptr};
    if (mpv_command_async(m_mpv, kDumpReply, args) < 0)
        return false;
    m_dumping = true;
    m_dumpStopped = false;
    return true;
}

void VideoPlayer::stopCacheDump()
{
    if (!m_mpv || !m_dumping)
        return;
    m_dumpStopped = true;
    // Aborting ends the dump and closes the file properly; the reply follows.
    mpv_abort_async_command(m_mpv, kDumpReply);
}

void VideoPlayer::setVolume(double volume)
{
    if (!m_mpv)
        return;
    volume = std::clamp(volume, 0.0, 200.0);
    setProperty("mute", QStringLiteral("no"));
    ++m_volumeSets;
    setProperty("volume", QString::number(volume, 'f', 2), kVolumeSetReply);
    // Known at once, so that steps pressed in quick succession add up.
    if (volume != m_state.volume) {
        m_state.volume = volume;
        emit volumeChanged(volume);
    }
}

void VideoPlayer::setRate(double rate)
{
    if (!m_mpv || rate <= 0)
        return;
    ++m_speedSets;
    setProperty("speed", QString::number(rate, 'f', 3), kSpeedSetReply);
    if (rate != m_state.rate) {
        m_state.rate = rate;
        emit rateChanged(rate);
    }
}

void VideoPlayer::setAudioTrack(const MediaTrack &track)
{
    if (!m_mpv || track.id.isEmpty())
        return;
    m_audioChoice = track.id;
    setProperty(kAudioTrack, track.id);
    applyCurrentTracks();
}

void VideoPlayer::setSubtitleTrack(const MediaTrack &track)
{
    if (!m_mpv || track.id.isEmpty())
        return;
    m_subtitleChoice = track.id;
    setProperty("sid", track.id);
    applyCurrentTracks();
}

void VideoPlayer::setPlaylistMode(PlaylistMode mode)
{
    if (!m_mpv)
        return;
    m_state.playlistMode = mode;
    setProperty("loop-file", mode == PlaylistMode::loop ? QStringLiteral("inf") : QStringLiteral("no"));
}

void VideoPlayer::setSubtitleStyle(const SubtitleStyle &style)
{
    m_subtitleStyle = style;
    applySubtitleStyle();
}

void VideoPlayer::applySubtitleStyle()
{
    if (!m_mpv)
        return;
    const SubtitleStyle &style = m_subtitleStyle;
    setProperty(kSubVisibility, style.enabled ? QStringLiteral("yes") : QStringLiteral("no"));
    setProperty(kSubFont, style.fontFamily);
    setProperty(kSubFontSize, QString::number(style.size, 'f', 1));
    setProperty(kSubColor, mpvColor(style.color));
    setProperty(kSubBackColor, mpvColor(style.background));
    setProperty(kSubMarginX, QString::number(style.marginX));
    setProperty(kSubMarginY, QString::number(style.marginBottom));
}

void VideoPlayer::stop()
{
    if (!m_mpv)
        return;
    m_streamOpen = false;
    command({QStringLiteral("stop")});
}

void VideoPlayer::applyDecoding(const StreamOptions &options, bool switchHardware)
{
    if (!m_mpv)
        return;
    // Sound first: it is what the viewer notices. The stream's first audio track is named: a
    // media opened without sound has its tracks listed all the same.
    MediaTrack audio = options.audio ? MediaTrack::autoTrack() : MediaTrack::noTrack();
    if (options.audio) {
        const auto first = std::find_if(m_state.audioTracks.cbegin(), m_state.audioTracks.cend(),
                                        [](const MediaTrack &track) { return !track.isSpecial(); });
        if (first != m_state.audioTracks.cend())
            audio = *first;
    }
    setAudioTrack(audio);
    setProperty(kOptionSkipLoopFilter,
                QString::fromLatin1(options.skipLoopFilter ? kSkipLoopFilterAll : kSkipLoopFilterNone));
    if (switchHardware)
        setProperty(kOptionHardwareDecoding,
                    QString::fromLatin1(options.hardwareDecoding ? kHardwareDecodingOn : kHardwareDecodingOff));
}

bool VideoPlayer::isSoundFlowing() const
{
    const QString rate = propertyText(QString::fromLatin1(kAudioOutputRate));
    return !rate.isEmpty() && rate != QLatin1String("0");
}

bool VideoPlayer::usesHardwareDecoding() const
{
    const QString current = propertyText(QString::fromLatin1(kHardwareDecodingCurrent));
    return !current.isEmpty() && current != QLatin1String(kHardwareDecodingOff);
}

void VideoPlayer::resumeVideoOutput()
{
    if (!m_mpv || m_state.playlist.isEmpty())
        return;
    if (propertyText(QStringLiteral("vid")) == QLatin1String("no"))
        command({QStringLiteral("cycle"), QStringLiteral("video")});
}

QString VideoPlayer::propertyText(const QString &name) const
{
    if (!m_mpv)
        return {};
    char *value = mpv_get_property_string(m_mpv, name.toUtf8().constData());
    const QString text = value ? QString::fromUtf8(value) : QString();
    mpv_free(value);
    return text;
}

VideoPlayer::EndKind VideoPlayer::classifyEnd(double position, double duration, bool live)
{
    if (live)
        return EndKind::cut;
    // Without a known length nothing tells an early end from the real one.
    if (!(duration > 0))
        return EndKind::finished;
    // The last frame shows a little before the length; more than a few seconds (or 1 % of a
    // long film) short of it is a stream that stopped delivering.
    const double slack = std::max(3.0, duration * 0.01);
    return duration - position > slack ? EndKind::cut : EndKind::finished;
}

void VideoPlayer::drainEvents()
{
    m_wakeupPending = false;
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        // A handler may dispose the player; the loop then stops at the check above.
        handleEvent(*event);
    }
}

void VideoPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        const int index = static_cast<int>(event.reply_userdata) - 1;
        if (index >= 0 && index < PropertyCount)
            handleProperty(index, property->data, property->format);
        break;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
        settled(event.reply_userdata);
        break;
    case MPV_EVENT_COMMAND_REPLY:
        if (event.reply_userdata == kDumpReply && m_dumping) {
            m_dumping = false;
            const bool ok = m_dumpStopped || event.error >= 0;
            emit cacheDumpEnded(ok, ok ? QString() : QString::fromUtf8(mpv_error_string(event.error)));
        }
        break;
    case MPV_EVENT_START_FILE:
        m_opening = true;
        setBuffering(true);
        break;
    case MPV_EVENT_FILE_LOADED: {
        // A live stream is one that can be sought only inside what the cache holds. Asked
        // directly, because the property reports may arrive after the first frame.
        int seekable = 0, partiallySeekable = 0;
        mpv_get_property(m_mpv, "seekable", MPV_FORMAT_FLAG, &seekable);
        mpv_get_property(m_mpv, "partially-seekable", MPV_FORMAT_FLAG, &partiallySeekable);
        m_live = !seekable || partiallySeekable;
        if (m_live && m_state.duration != 0) {
            m_state.duration = 0;
            emit durationChanged(0);
            if (!m_mpv)
                return;
        }
        m_loaded = true;
        setPlaying(!m_paused && !m_eofReached);
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        m_opening = false;
        setBuffering(m_pausedForCache);
        if (!m_mpv)
            return;
        reportPosition(true);
        if (!m_mpv)
            return;
        refreshEof();
        break;
    case MPV_EVENT_END_FILE: {
        // Read before anything is emitted: a listener may dispose the player, and with it the
        // event that libmpv handed out.
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        const int reason = end->reason;
        const int error = end->error;
        m_loaded = false;
        setPlaying(false);
        if (!m_mpv)
            return;
        if (reason == MPV_END_FILE_REASON_ERROR) {
            fail(playerErrorText(error));
        } else if (reason == MPV_END_FILE_REASON_EOF) {
            m_opening = false;
            setBuffering(false);
            if (!m_mpv)
                return;
            // Files stay open at their end, so this is a stream that could not stay open: when it
            // is live, the server dropped the channel, which is a failure for the viewer; a file
            // that stopped well before its length lost its connection.
            if (m_live)
                fail(QStringLiteral("The stream ended"));
            else
                endReached();
        }
        break;
    }
    default:
        break;
    }
}

void VideoPlayer::handleProperty(int index, const void *data, int format)
{
    const bool has = format != MPV_FORMAT_NONE && data != nullptr;
    const double number = has && format == MPV_FORMAT_DOUBLE ? *static_cast<const double *>(data) : 0.0;
    const bool flag = has && format == MPV_FORMAT_FLAG && *static_cast<const int *>(data) != 0;
    switch (index) {
    case TimePos:
        if (has) {
            m_state.position = std::max(0.0, number);
            reportPosition(false);
        }
        break;
    case Duration:
        // libmpv estimates a growing length for live streams from what it has buffered; a live
        // channel has none.
        if (!m_live && number != m_state.duration) {
            m_state.duration = number;
            emit durationChanged(number);
        }
        break;
    case Pause:
        m_paused = flag;
        setPlaying(m_loaded && !m_paused && !m_eofReached);
        if (!flag && m_mpv)
            refreshEof();
        break;
    case PausedForCache:
        m_pausedForCache = flag;
        setBuffering(m_opening || m_pausedForCache);
        break;
    case EofReached:
        applyEof(flag);
        break;
    case Volume:
        // While a set of ours is on its way, libmpv may still report the value before it: that
        // report is older than the state set here and would undo a step just taken.
        if (has && m_volumeSets == 0 && number != m_state.volume) {
            m_state.volume = number;
            emit volumeChanged(number);
        }
        break;
    case Speed:
        if (has && m_speedSets == 0 && number != m_state.rate) {
            m_state.rate = number;
            emit rateChanged(number);
        }
        break;
    case TrackList:
        if (has && format == MPV_FORMAT_NODE)
            readTrackList(*static_cast<const mpv_node *>(data));
        break;
    case CacheState:
        if (has && format == MPV_FORMAT_NODE)
            readCacheState(*static_cast<const mpv_node *>(data));
        break;
    default:
        break;
    }
}

void VideoPlayer::refreshEof()
{
    // libmpv re-reads "eof-reached" for its observers only when the core goes idle or busy;
    // resuming at the end after a seek there changes neither, so it is asked directly.
    int eof = 0;
    if (m_loaded && mpv_get_property(m_mpv, "eof-reached", MPV_FORMAT_FLAG, &eof) >= 0 && (eof != 0) != m_eofReached)
        applyEof(eof != 0);
}

void VideoPlayer::applyEof(bool reached)
{
    m_eofReached = reached;
    setPlaying(m_loaded && !m_paused && !m_eofReached);
    if (!m_mpv)
        return; // disposed by a listener of the change
    if (!reached) {
        setCompleted(false);
    } else if (!m_live) {
        endReached();
    } else {
        // A live channel has no end: reaching one means the server dropped it.
        fail(QStringLiteral("The stream ended"));
    }
}

void VideoPlayer::endReached()
{
    // The position reports may lag the end: ask where the picture stopped.
    double position = m_state.position;
    if (m_loaded && mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &position) >= 0)
        m_state.position = std::max(0.0, position);
    if (classifyEnd(m_state.position, m_state.duration, false) == EndKind::cut) {
        reportPosition(true);
        if (!m_mpv)
            return;
        emit streamCut(m_state.position);
        if (!m_mpv)
            return;
        fail(QString::fromLatin1(kStreamCutText));
        return;
    }
    if (m_state.duration > 0 && m_state.position < m_state.duration) {
        m_state.position = m_state.duration;
        reportPosition(true);
        if (!m_mpv)
            return;
    }
    setCompleted(true);
}

void VideoPlayer::readTrackList(const mpv_node &node)
{
    QList<MediaTrack> audio{MediaTrack::autoTrack(), MediaTrack::noTrack()};
    QList<MediaTrack> subtitles = audio;
    QString selectedAudio, selectedSubtitle;
    if (node.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < node.u.list->num; ++i) {
            const mpv_node &entry = node.u.list->values[i];
            if (entry.format != MPV_FORMAT_NODE_MAP)
                continue;
            MediaTrack track;
            QString type;
            bool selected = false;
            const mpv_node_list *map = entry.u.list;
            for (int k = 0; k < map->num; ++k) {
                const QByteArray key(map->keys[k]);
                const mpv_node &value = map->values[k];
                if (key == "id" && value.format == MPV_FORMAT_INT64)
                    track.id = QString::number(value.u.int64);
                else if (key == "type")
                    type = nodeString(value);
                else if (key == "lang")
                    track.language = nodeString(value);
                else if (key == "title")
                    track.title = nodeString(value);
                else if (key == "codec")
                    track.codec = nodeString(value);
                else if (key == "selected" && value.format == MPV_FORMAT_FLAG)
                    selected = value.u.flag != 0;
            }
            if (track.id.isEmpty())
                continue;
            if (type == QLatin1String("audio")) {
                audio.append(track);
                if (selected)
                    selectedAudio = track.id;
            } else if (type == QLatin1String("sub")) {
                subtitles.append(track);
                if (selected)
                    selectedSubtitle = track.id;
            }
        }
    }
    m_state.audioTracks = audio;
    m_state.subtitleTracks = subtitles;
    // The track list marks what libmpv actually shows; a choice of "auto" or "no" stands when
    // nothing is selected.
    auto current = [](const QList<MediaTrack> &tracks, const QString &selected, const QString &choice) {
        const QString id = selected.isEmpty() ? choice : selected;
        for (const MediaTrack &track : tracks)
            if (track.id == id)
                return track;
        return choice == QLatin1String("no") ? MediaTrack::noTrack() : MediaTrack::autoTrack();
    };
    m_state.audioTrack = current(audio, selectedAudio, m_audioChoice);
    m_state.subtitleTrack = current(subtitles, selectedSubtitle, m_subtitleChoice);
    emit tracksChanged();
}

void VideoPlayer::readCacheState(const mpv_node &node)
{
    double start = 0, end = 0;
    qint64 bytes = 0;
    if (node.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list *map = node.u.list;
        for (int k = 0; k < map->num; ++k) {
            const QByteArray key(map->keys[k]);
            const mpv_node &value = map->values[k];
            if (key == kCacheFileBytes && value.format == MPV_FORMAT_INT64) {
                bytes = value.u.int64;
            } else if (key == kCacheRanges && value.format == MPV_FORMAT_NODE_ARRAY) {
                // Several ranges after a seek outside the cache; the newest one is the live one.
                for (int i = 0; i < value.u.list->num; ++i) {
                    const mpv_node &range = value.u.list->values[i];
                    if (range.format != MPV_FORMAT_NODE_MAP)
                        continue;
                    double from = 0, to = 0;
                    for (int r = 0; r < range.u.list->num; ++r) {
                        const QByteArray name(range.u.list->keys[r]);
                        const mpv_node &number = range.u.list->values[r];
                        if (number.format != MPV_FORMAT_DOUBLE)
                            continue;
                        if (name == kCacheRangeStart)
                            from = number.u.double_;
                        else if (name == kCacheRangeEnd)
                            to = number.u.double_;
                    }
                    if (to >= end) {
                        start = from;
                        end = to;
                    }
                }
            }
        }
    }
    if (start == m_state.bufferStart && end == m_state.bufferEnd && bytes == m_state.bufferBytes)
        return;
    m_state.bufferStart = start;
    m_state.bufferEnd = end;
    m_state.bufferBytes = bytes;
    emit bufferChanged();
}

void VideoPlayer::applyCurrentTracks()
{
    // Shows the choice at once; the next track-list report confirms it with the real selection.
    auto pick = [](const QList<MediaTrack> &tracks, const QString &id) {
        for (const MediaTrack &track : tracks)
            if (track.id == id)
                return track;
        return MediaTrack::autoTrack();
    };
    m_state.audioTrack = pick(m_state.audioTracks, m_audioChoice);
    m_state.subtitleTrack = pick(m_state.subtitleTracks, m_subtitleChoice);
    emit tracksChanged();
}

void VideoPlayer::setPlaying(bool playing)
{
    if (m_state.playing == playing)
        return;
    m_state.playing = playing;
    emit playingChanged(playing);
}

void VideoPlayer::setBuffering(bool buffering)
{
    if (m_state.buffering == buffering)
        return;
    m_state.buffering = buffering;
    emit bufferingChanged(buffering);
}

void VideoPlayer::setCompleted(bool completed)
{
    if (m_state.completed == completed)
        return;
    m_state.completed = completed;
    emit completedChanged(completed);
}

void VideoPlayer::reportPosition(bool force)
{
    if (m_state.position == m_reportedPosition)
        return;
    if (!force && m_positionClock.isValid() && m_positionClock.elapsed() < positionReportMs) {
        // The last value of a burst (a seek while paused, the end) must still arrive.
        if (!m_positionTimer.isActive())
            m_positionTimer.start(positionReportMs - static_cast<int>(m_positionClock.elapsed()));
        return;
    }
    m_positionTimer.stop();
    m_positionClock.start();
    m_reportedPosition = m_state.position;
    emit positionChanged(m_state.position);
}

void VideoPlayer::fail(const QString &message)
{
    m_opening = false;
    // A listener may dispose the player at any of these; a released player reports nothing more.
    setBuffering(false);
    if (!m_mpv)
        return;
    setPlaying(false);
    if (!m_mpv)
        return;
    emit errorOccurred(message);
}

void VideoPlayer::setOption(const char *name, const QString &value)
{
    mpv_set_option_string(m_mpv, name, value.toUtf8().constData());
}

void VideoPlayer::setProperty(const char *name, const QString &value, uint64_t reply)
{
    // Asynchronous: the UI thread never waits for the core, which may be busy opening a stream.
    // libmpv copies the value before the call returns.
    const QByteArray bytes = value.toUtf8();
    const char *text = bytes.constData();
    if (mpv_set_property_async(m_mpv, reply, name, MPV_FORMAT_STRING, &text) < 0)
        settled(reply);
}

void VideoPlayer::settled(uint64_t reply)
{
    if (reply == kVolumeSetReply && m_volumeSets > 0)
        --m_volumeSets;
    else if (reply == kSpeedSetReply && m_speedSets > 0)
        --m_speedSets;
}

void VideoPlayer::command(const QStringList &args)
{
    std::vector<QByteArray> storage;
    storage.reserve(args.size());
    std::vector<const char *> argv;
    for (const QString &arg : args) {
        storage.push_back(arg.toUtf8());
        argv.push_back(storage.back().constData());
    }
    argv.push_back(nullptr);
    mpv_command_async(m_mpv, 0, argv.data());
}

void VideoPlayer::loadFile(const QString &url, double startSeconds, const StreamOptions *options)
{
    // Named arguments (positions changed between libmpv versions); the per-file options as a
    // map, so a value holding commas stays one value.
    const QByteArray urlBytes = url.toUtf8();
    std::vector<QByteArray> storage;
    std::vector<char *> optionKeys;
    std::vector<mpv_node> optionValues;
    if (options) {
        if (!options->network.isEmpty()) {
            optionKeys.push_back(const_cast<char *>(kFileOptionNetwork));
            storage.push_back(options->networkText().toUtf8());
        }
        if (options->networkTimeout > 0) {
            optionKeys.push_back(const_cast<char *>(kFileOptionNetworkTimeout));
            storage.push_back(QByteArray::number(options->networkTimeout, 'f', 1));
        }
        if (options->hardwareDecoding) {
            optionKeys.push_back(const_cast<char *>(kOptionHardwareDecoding));
            storage.push_back(kHardwareDecodingOn);
        }
        if (options->lowestVariant) {
            optionKeys.push_back(const_cast<char *>(kOptionHlsBitrate));
            storage.push_back(kHlsLowest);
        }
        if (options->skipLoopFilter) {
            optionKeys.push_back(const_cast<char *>(kOptionSkipLoopFilter));
            storage.push_back(kSkipLoopFilterAll);
        }
        if (options->cacheBytes > 0) {
            optionKeys.push_back(const_cast<char *>(kOptionCacheBytes));
            storage.push_back(QByteArray::number(options->cacheBytes));
        }
        if (options->backBufferBytes >= 0) {
            optionKeys.push_back(const_cast<char *>(kOptionBackBufferBytes));
            storage.push_back(QByteArray::number(options->backBufferBytes));
        }
        if (!options->bufferFolder.isEmpty() && options->bufferBytes > 0) {
            const QByteArray bytes = QByteArray::number(options->bufferBytes);
            const std::pair<const char *, QByteArray> buffer[] = {
                {kFileOptionCache, "yes"},
                {kFileOptionCacheOnDisk, "yes"},
                {kFileOptionCacheFolder, options->bufferFolder.toUtf8()},
                {kFileOptionCacheUnlink, "whendone"},
                {kFileOptionSeekableCache, "yes"},
                {kOptionBackBufferBytes, bytes},
                {kOptionCacheBytes, bytes},
            };
            for (const auto &[name, value] : buffer) {
                optionKeys.push_back(const_cast<char *>(name));
                storage.push_back(value);
            }
        }
    }
    if (startSeconds > 0) {
        optionKeys.push_back(const_cast<char *>(kFileOptionStart));
        storage.push_back(QByteArray::number(startSeconds, 'f', 3));
    }
    for (QByteArray &value : storage) {
        mpv_node node{};
        node.format = MPV_FORMAT_STRING;
        node.u.string = value.data();
        optionValues.push_back(node);
    }
    mpv_node_list optionList{static_cast<int>(optionValues.size()), optionValues.data(), optionKeys.data()};

    char nameKey[] = "name", urlKey[] = "url", flagsKey[] = "flags", optionsKey[] = "options";
    char loadfile[] = "loadfile", replace[] = "replace";
    char *keys[] = {nameKey, urlKey, flagsKey, optionsKey};
    mpv_node values[4]{};
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = loadfile;
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = const_cast<char *>(urlBytes.constData());
    values[2].format = MPV_FORMAT_STRING;
    values[2].u.string = replace;
    values[3].format = MPV_FORMAT_NODE_MAP;
    values[3].u.list = &optionList;
    mpv_node_list args{optionValues.empty() ? 3 : 4, values, keys};
    mpv_node root{};
    root.format = MPV_FORMAT_NODE_MAP;
    root.u.list = &args;
    mpv_command_node_async(m_mpv, 0, &root);
}
