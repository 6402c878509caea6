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
#include "player/ScreenSaverInhibitor.h"
#include "player/StreamOptions.h"

#include "repositories/content/m3u/CatchupUrl.h"

#include <QCoreApplication>
#include <QDateTime>

QString PlaybackItem::progressKey() const
{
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
    m_players.removeAll(nullptr);
    m_players.append(player);
    return player;
}

PlaybackSession *PlaybackService::makeSession(VideoPlayer *player, QObject *parent)
{
    auto *session = new PlaybackSession(this, player, parent);
    m_sessions.removeAll(nullptr);
    m_sessions.append(session);
    return session;
}

QString PlaybackService::streamUrl(const PlaybackItem &item) const
{
    const bool m3u = AppValues::instance().isM3uPlaylist;
    const PlayerRepository *repository = m_repository.get();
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
        if (m3u)
            return m3uCatchUpUrl(item, QDateTime::currentSecsSinceEpoch());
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
    const bool channelKind = item.kind == ContentsType::channel || item.kind == ContentsType::program;
    return channelKind && item.channel && item.channel->stream ? item.channel->stream->headers : StreamHeaders{};
}

void PlaybackService::open(VideoPlayer &player, const QString &url, ContentsType kind, double startSeconds,
                           const StreamHeaders &headers)
{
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
    if (kind == ContentsType::file) {
        player.openAt({url}, 0, startSeconds);
    } else {
        StreamOptions options = streamOptionsFor(stream, url);
        options.headers = headers;
        player.openAt({url}, 0, startSeconds, options);
    }
    // Live and catch-up streams start without subtitles (the viewer may pick a track); files and
    // on-demand items show their own when they have any.
    const bool live = kind == ContentsType::channel || kind == ContentsType::program;
    player.setSubtitleTrack(live ? MediaTrack::noTrack() : MediaTrack::autoTrack());
}

void PlaybackService::setSubtitleStyle(const SubtitleStyle &style)
{
    m_subtitleStyle = style;
    m_players.removeAll(nullptr);
    for (const QPointer<VideoPlayer> &player : std::as_const(m_players))
        player->setSubtitleStyle(style);
}

void PlaybackService::followSettings(const std::shared_ptr<Settings> &settings)
{
    if (!settings)
        return;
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
    return duration > 0 && position / duration >= 0.99;
}

void PlaybackService::saveAllProgress()
{
    m_sessions.removeAll(nullptr);
    for (const QPointer<PlaybackSession> &session : std::as_const(m_sessions))
        session->saveProgress();
}

void PlaybackService::saveProgress(ContentsType kind, const QString &key, double fraction)
{
    if (m_progressSink && !key.isEmpty())
        m_progressSink(kind, key, fraction);
}

void PlaybackService::setAwake(PlaybackSession *session, bool awake)
{
    m_awake.removeAll(session);
    if (awake)
        m_awake.append(session);
    m_screenSaver->setHeld(!m_awake.isEmpty());
}
