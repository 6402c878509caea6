/*
 * Carries out the playback service. It builds each stream address from a playback item, as the
 * playlist's own address for M3U or the repository's play URL otherwise. It opens streams with
 * per-kind network options and tracks every player and session it made through guarded pointers,
 * so that styling, progress saving, time-shift rules and connection counting reach only live
 * objects. Recordings start from a player's back buffer or its live edge. Background recordings
 * use a silent, invisible player that starts recording at its first buffered data and is released
 * when the recording ends. The recording schedule is created on first use and takes the current
 * connection limit each time it is asked for.
 */
#include "player/PlaybackService.h"

#include "player/StreamOptions.h"
#include "store/Settings.h"

#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "models/ContentModel.h"
#include "models/EpisodModel.h"
#include "models/ProgramModel.h"
#include "player/PlaybackSession.h"
#include "player/PlayerRepository.h"
#include "player/RecordingSchedule.h"
#include "player/ScreenSaverInhibitor.h"
#include "player/StreamOptions.h"

#include "repositories/content/m3u/CatchupUrl.h"
#include "repositories/util/UtilRepository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

QString PlaybackItem::progressKey() const
{
    // A kind whose pointer is null yields an empty key, and an empty key turns off resume saving.
    // Example: series "12" with episode "7" gives "12:7".
    if (kind == ContentsType::movie && movie)
        return movie->id;
    if (kind == ContentsType::episod && episod)
        return episod->seriesId + QLatin1Char(':') + episod->id;
    return {};
}

PlaybackService::PlaybackService(std::shared_ptr<PlayerRepository> repository, VideoPlayer::Config config,
                                 QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_config(std::move(config)),
      m_screenSaver(new ScreenSaverInhibitor(QCoreApplication::applicationName(), this))
{
    // The subtitle style is read once here; without a repository it stays at its default until
    // setSubtitleStyle.
    if (m_repository)
        m_subtitleStyle = m_repository->getSubtitleStyle();
    // Closing the window or Exit ends the event loop; the resume points are saved before it does.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PlaybackService::saveAllProgress);
}

PlaybackService::~PlaybackService() = default;

VideoPlayer *PlaybackService::makePlayer(QObject *parent)
{
    auto *player = new VideoPlayer(m_config, parent);
    player->setSubtitleStyle(m_subtitleStyle);
    // Destroyed players leave null QPointers; they are pruned here so the list does not grow with
    // every player made.
    m_players.removeAll(nullptr);
    m_players.append(player);
    return player;
}

PlaybackSession *PlaybackService::makeSession(VideoPlayer *player, QObject *parent)
{
    auto *session = new PlaybackSession(this, player, parent);
    // Same pruning as in makePlayer, for sessions destroyed since.
    m_sessions.removeAll(nullptr);
    m_sessions.append(session);
    return session;
}

QString PlaybackService::streamUrl(const PlaybackItem &item) const
{
    const PlayerRepository *repository = m_repository.get();
    // Without a repository the playlist counts as non-M3U, so every provider address below comes
    // out empty.
    const bool m3u = repository && repository->values().isM3uPlaylist;
    switch (item.kind) {
    case ContentsType::file:
        return item.filePath;
    case ContentsType::movie:
        if (!item.movie)
            return {};
        if (m3u)
            return item.movie->m3uUrl.toString();
        return repository ? repository->getPlayUrl(QStringLiteral("movie"), item.movie->id, item.movie->extension)
                          : QString();
    case ContentsType::episod:
        if (!item.episod)
            return {};
        if (m3u)
            return item.episod->m3uUrl.toString();
        return repository ? repository->getPlayUrl(QStringLiteral("series"), item.episod->id, item.episod->extension)
                          : QString();
    case ContentsType::channel:
        if (!item.channel)
            return {};
        if (m3u)
            return item.channel->m3uUrl.toString();
        return repository
                   ? repository->getPlayUrl(QStringLiteral("live"), item.channel->id, item.channel->containerExtension)
                   : QString();
    case ContentsType::program:
        if (!item.channel)
            return {};
        // M3U catch-up is built from the channel's own catch-up rules at the current time, not
        // through the repository.
        if (m3u)
            return m3uCatchUpUrl(item, QDateTime::currentSecsSinceEpoch());
        // Provider catch-up needs a chosen programme; a channel without one gives an empty
        // address.
        return repository && item.program ? repository->getProgramPlayUrl(item.channel->id, *item.program) : QString();
    default:
        return {};
    }
}

QString PlaybackService::m3uCatchUpUrl(const PlaybackItem &item, qint64 now)
{
    if (!item.channel || !item.program || !item.channel->stream)
        return {};
    bool startOk = false;
    bool stopOk = false;
    // Programme times are kept as text. Both must parse as integer epoch seconds, or no address is
    // built.
    const qint64 start = item.program->startTimestamp.toLongLong(&startOk);
    const qint64 stop = item.program->stopTimestamp.toLongLong(&stopOk);
    if (!startOk || !stopOk)
        return {};
    return catchupAddress(item.channel->stream->catchup, item.channel->m3uUrl.toString(),
                          CatchupProgramme{start, stop, item.program->catchupId}, now)
        .url;
}

StreamHeaders PlaybackService::headersOf(const PlaybackItem &item)
{
    // Only channel and programme items carry headers, and only when their channel has a stream
    // entry.
    const bool channelKind = item.kind == ContentsType::channel || item.kind == ContentsType::program;
    return channelKind && item.channel && item.channel->stream ? item.channel->stream->headers : StreamHeaders{};
}

void PlaybackService::open(VideoPlayer &player, const QString &url, ContentsType kind, double startSeconds,
                           const StreamHeaders &headers, StreamView view)
{
    // An empty address opens nothing, so the player keeps whatever it had.
    if (url.isEmpty())
        return;
    // The network options of the kind of stream: an on-demand item recovers from a dropped
    // connection but its end of file is its real end; a live stream reconnects at its end.
    StreamKind stream = StreamKind::movie;
    if (kind == ContentsType::channel)
        stream = StreamKind::live;
    else if (kind == ContentsType::program)
        stream = StreamKind::catchUp;
    else if (kind == ContentsType::episod)
        stream = StreamKind::episode;
    StreamOptions options = streamOptionsFor(stream, url, view);
    options.headers = headers;
    // The one time-shifted channel player keeps a window of its live stream on disk.
    if (kind == ContentsType::channel) {
        // Only a player given a buffer by enableTimeShift gets disk buffering, and only when the
        // buffer asks for a positive size. The folder is created first because the player writes
        // into it.
        if (TimeShiftBuffer *buffer = timeShiftOf(&player)) {
            const qint64 bytes = buffer->startBytes();
            if (bytes > 0) {
                QDir().mkpath(m_timeShift.folder);
                options.bufferFolder = m_timeShift.folder;
                options.bufferBytes = bytes;
            }
        }
    }
    // Local files open without the stream options, so headers and disk buffering never apply to
    // them.
    if (kind == ContentsType::file)
        player.openAt({url}, 0, startSeconds);
    else
        player.openAt({url}, 0, startSeconds, options);
    // Live and catch-up streams start without subtitles (the viewer may pick a track); files and
    // on-demand items show their own when they have any.
    const bool live = kind == ContentsType::channel || kind == ContentsType::program;
    player.setSubtitleTrack(live ? MediaTrack::noTrack() : MediaTrack::autoTrack());
}

void PlaybackService::setTileFocus(VideoPlayer &player, bool focused)
{
    // m_hardwareSeen only ever turns on. Once any player with an open stream decodes on hardware,
    // it stays set even after that player closes.
    for (const QPointer<VideoPlayer> &other : std::as_const(m_players))
        if (!m_hardwareSeen && other && other->hasOpenStream() && other->usesHardwareDecoding())
            m_hardwareSeen = true;
    StreamOptions options;
    applyStreamView(options, focused ? StreamView::focusedTile : StreamView::backgroundTile);
    player.applyDecoding(options, m_hardwareSeen);
}

int PlaybackService::openStreamCount() const
{
    int count = 0;
    for (const QPointer<VideoPlayer> &player : m_players)
        if (player && player->hasOpenStream())
            ++count;
    return count;
}

QString PlaybackService::refuseAnotherStream(int alsoOpening) const
{
    const ConnectionLimit limit = connectionLimit();
    // A limit of zero or less means none is known, so any number of streams is allowed.
    if (limit.max <= 0)
        return {};
    // Example: limit 2, one stream open here, none pending and one used elsewhere gives open = 2.
    // Since 2 + 1 > 2, the refusal names 2 and 2.
    const int open = openStreamCount() + std::max(0, alsoOpening) + std::max(0, limit.usedElsewhere);
    if (open + 1 <= limit.max)
        return {};
    return QString::fromLatin1(kLimitText).arg(limit.max).arg(open);
}

void PlaybackService::setSubtitleStyle(const SubtitleStyle &style)
{
    m_subtitleStyle = style;
    // Pruning first matters because the loop calls through each pointer without a null check.
    m_players.removeAll(nullptr);
    for (const QPointer<VideoPlayer> &player : std::as_const(m_players))
        player->setSubtitleStyle(style);
}

void PlaybackService::followSettings(const std::shared_ptr<Settings> &settings)
{
    if (!settings)
        return;
    // Stored for the recording schedule, which is created later in schedule().
    m_settings = settings;
    // The whole style is read back from the repository, so the four setting signals can share one
    // handler.
    const auto restyle = [this] {
        if (m_repository)
            setSubtitleStyle(m_repository->getSubtitleStyle());
    };
    connect(settings.get(), &Settings::subtitleEnabledChanged, this, restyle);
    connect(settings.get(), &Settings::subtitleSizeChanged, this, restyle);
    connect(settings.get(), &Settings::subtitleColorChanged, this, restyle);
    connect(settings.get(), &Settings::subtitleBackgroundChanged, this, restyle);
}

double PlaybackService::pictureWidth() const
{
    // Falls back to a width of 400 and corner 0 without a repository; setting a corner then does
    // nothing.
    return m_repository ? m_repository->getPictureSize() : 400.0;
}

int PlaybackService::pictureCorner() const
{
    return m_repository ? m_repository->getPicturePostion() : 0;
}

void PlaybackService::setPictureCorner(int corner)
{
    if (m_repository)
        m_repository->setPicturePostion(corner);
}

std::optional<double> PlaybackService::continueFraction(double position, double duration)
{
    // Both values are truncated to whole seconds. Position 59.9 of 1000.7 gives 59/1000 = 0.059,
    // which is saved; position 30 gives 0.03, which is at or below 0.05 and is not.
    const qint64 whole = qint64(duration);
    if (whole <= 0)
        return std::nullopt;
    const double fraction = double(qint64(position)) / double(whole);
    if (fraction > 0.05 && fraction < 0.99)
        return fraction;
    return std::nullopt;
}

bool PlaybackService::isWatchedToEnd(double position, double duration)
{
    // The 0.99 bound matches continueFraction's upper bound, so a place near the end counts as
    // finished rather than saved as a fraction.
    return duration > 0 && position / duration >= 0.99;
}

void PlaybackService::saveAllProgress()
{
    // Pruned first because the loop dereferences each session unchecked.
    m_sessions.removeAll(nullptr);
    for (const QPointer<PlaybackSession> &session : std::as_const(m_sessions))
        session->saveProgress();
}

void PlaybackService::saveProgress(ContentsType kind, const QString &key, double fraction)
{
    // Without a sink, or with an empty key, the point is dropped.
    if (m_progressSink && !key.isEmpty())
        m_progressSink(kind, key, fraction);
}

void PlaybackService::setAwake(PlaybackSession *session, bool awake)
{
    // Removing before appending keeps each session listed at most once. The screen saver is held
    // while at least one session is awake.
    m_awake.removeAll(session);
    if (awake)
        m_awake.append(session);
    m_screenSaver->setHeld(!m_awake.isEmpty());
}

void PlaybackService::setTimeShift(const TimeShiftConfig &config)
{
    // Before the first player plays, whatever is in the buffer's folder is a crashed run's.
    if (!m_timeShiftSet && !config.folder.isEmpty())
        TimeShift::clearFolder(config.folder);
    // Setting the flag here limits the folder clearing above to the first call.
    m_timeShiftSet = true;
    m_timeShift = config;
    m_players.removeAll(nullptr);
    // Buffers already attached take the new rules; players without one are skipped.
    for (const QPointer<VideoPlayer> &player : std::as_const(m_players))
        if (TimeShiftBuffer *buffer = timeShiftOf(player))
            buffer->setConfig(config);
}

TimeShiftBuffer *PlaybackService::enableTimeShift(VideoPlayer *player)
{
    if (!player)
        return nullptr;
    // Repeated calls return the existing buffer, so a player never gets two. The buffer is a
    // QObject child of the player and is destroyed with it.
    if (TimeShiftBuffer *buffer = timeShiftOf(player))
        return buffer;
    return new TimeShiftBuffer(player, m_timeShift, player);
}

TimeShiftBuffer *PlaybackService::timeShiftOf(const VideoPlayer *player) const
{
    // The buffer is found as a direct child of the player, which is where enableTimeShift attaches
    // it.
    return player ? player->findChild<TimeShiftBuffer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void PlaybackService::clearTimeShift()
{
    // Only while no time-shifted player still has a stream open (its files are in use).
    m_players.removeAll(nullptr);
    // Any time-shifted player that is not disposed and still reports buffered bytes keeps the
    // folder in place.
    for (const QPointer<VideoPlayer> &player : std::as_const(m_players))
        if (timeShiftOf(player) && !player->isDisposed() && player->state().bufferBytes > 0)
            return;
    TimeShift::clearFolder(m_timeShift.folder);
}

QString PlaybackService::recordingFolder() const
{
    if (!m_recordingFolder.isEmpty())
        return m_recordingFolder;
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Falls back to the home folder when the system reports no movies location.
    if (videos.isEmpty())
        videos = QDir::homePath();
    return videos + QStringLiteral("/Tavrel");
}

QString PlaybackService::recordingFileName(const QString &channel, const QDateTime &at)
{
    // The channel name is collapsed to single spaces first. Example: "News: 24/7" becomes "News_
    // 24_7" before the time stamp and ".ts" are appended.
    QString name = channel.simplified();
    // Characters no file system of the desktops takes, and control characters.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Leading dots are stripped so the file is not hidden on Unix-like systems. A name left empty
    // becomes a fixed default.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Recording");
    // Truncation happens before the suffix, so the time stamp and extension are always kept.
    name.truncate(120);
    return name + QLatin1Char(' ') + at.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QStringLiteral(".ts");
}

LiveRecording *PlaybackService::startRecording(VideoPlayer &player, const QString &channel, bool fromBufferStart,
                                               const QDateTime &at, QObject *parent)
{
    // A disposed player, or one already dumping its cache, cannot start another recording.
    if (player.isDisposed() || player.isDumpingCache())
        return nullptr;
    const QString folder = recordingFolder();
    QDir().mkpath(folder);
    const QString name = recordingFileName(channel, at);
    QString path = folder + QLatin1Char('/') + name;
    // Two recordings of a channel in the same second get numbered names.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + name.chopped(3) + QStringLiteral(" (%1).ts").arg(n);
    const PlayerState &state = player.state();
    // The live edge is the later of the buffer's end and the play position.
    const double from = fromBufferStart ? state.bufferStart : std::max(state.bufferEnd, state.position);
    auto *recording = new LiveRecording(&player, path, m_recordingLimits, parent ? parent : this);
    if (!recording->start(from)) {
        // A recording that fails to start is deleted here, so the caller only ever receives a
        // running one.
        delete recording;
        return nullptr;
    }
    return recording;
}

void PlaybackService::continueRecording(LiveRecording *recording, const QString &url, const QString &channel,
                                        const QDateTime &at)
{
    if (!recording)
        return;
    // The new file starts with the new connection's first data and the old one ends right after,
    // so the two overlap rather than leave a gap.
    QPointer<LiveRecording> first(recording);
    // The callback ignores the new recording; it only stops the old one, and only if it still
    // exists.
    recordInBackground(url, channel, at, [first](LiveRecording *) {
        if (first)
            first->stop();
    });
}

void PlaybackService::recordInBackground(const QString &url, const QString &channel, const QDateTime &at,
                                         std::function<void(LiveRecording *)> started)
{
    // An empty address reports failure through started at once, and no player is made.
    if (url.isEmpty()) {
        if (started)
            started(nullptr);
        return;
    }
    VideoPlayer::Config config = m_config;
    // Null outputs keep the background player silent and invisible.
    config.videoOutput = QStringLiteral("null");
    config.audioOutput = QStringLiteral("null");
    auto *player = new VideoPlayer(config, this);
    // The shared flag lets only the first buffer or error signal act; later ones are ignored.
    auto done = std::make_shared<bool>(false);
    const auto release = [player] {
        player->dispose();
        player->deleteLater();
    };
    connect(player, &VideoPlayer::bufferChanged, player, [this, player, channel, at, release, started, done] {
        // Recording waits until the buffer holds data (end past start), then records from the
        // buffer's start.
        if (*done || player->state().bufferEnd <= player->state().bufferStart)
            return;
        *done = true;
        LiveRecording *next = startRecording(*player, channel, true, at, this);
        if (next) {
            m_background.removeAll(nullptr);
            m_background.append(next);
            // The player is released when the recording ends. If the recording could not start,
            // the player is released just below.
            connect(next, &LiveRecording::ended, player, release);
        }
        if (started)
            started(next);
        if (!next)
            release();
    });
    connect(player, &VideoPlayer::errorOccurred, player, [release, started, done] {
        if (*done)
            return;
        *done = true;
        if (started)
            started(nullptr);
        release();
    });
    // Opened as a live channel, so live reconnect options apply and no buffer is attached.
    open(*player, url, ContentsType::channel);
}

QList<LiveRecording *> PlaybackService::backgroundRecordings() const
{
    QList<LiveRecording *> list;
    // Ended or destroyed recordings are left out.
    for (const QPointer<LiveRecording> &recording : m_background)
        if (recording && recording->isRecording())
            list.append(recording);
    return list;
}

RecordingSchedule *PlaybackService::schedule()
{
    // Created with the wall clock and whatever settings followSettings had stored by this first
    // call.
    if (!m_schedule)
        m_schedule = new RecordingSchedule(
            this, [] { return QDateTime::currentDateTime(); }, m_settings, this);
    // The account may have changed since (another playlist, a limit set by hand): the clashes
    // shown and told follow the one in force.
    m_schedule->setConnectionLimit(connectionLimit().max);
    return m_schedule;
}

QString PlaybackService::scheduleRecording(const QString &channel, const QString &url, const QString &programme,
                                           const QDateTime &start, const QDateTime &end)
{
    // With the account's limit as it stands now (the user's own for the playlist, else the
    // provider's).
    RecordingSchedule *recordings = schedule();
    ScheduledRecording recording;
    recording.channel = channel;
    recording.url = url;
    recording.programme = programme;
    recording.start = start;
    recording.end = end;
    // An empty id means the schedule refused the entry.
    const QString id = recordings->add(recording);
    if (id.isEmpty())
        return UtilRepository::getText(QStringLiteral("recording_unavailable"),
                                       QStringLiteral("This programme cannot be recorded"));
    // The new entry is looked up by id to get its clash text; if it is no longer listed, an empty
    // text is returned.
    for (const ScheduledRecording &entry : recordings->entries()) {
        if (entry.id != id)
            continue;
        const QString clash = recordings->clashText(entry);
        const QString scheduled =
            UtilRepository::getText(QStringLiteral("recording_scheduled"), QStringLiteral("Recording scheduled: %1"))
                .arg(programme);
        return clash.isEmpty() ? scheduled : scheduled + QStringLiteral(" (") + clash + QLatin1Char(')');
    }
    return {};
}
