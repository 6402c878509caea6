/*
 * Follows one player for one item at a time. play resets the per-item state, gets the address and
 * headers from the service and opens them, and a timer saves the resume point at the service's
 * interval. Player signals feed the reload policy, whose outcomes schedule reopens and status
 * changes; repeated cuts at the same place end in an error instead. On error the failure is
 * explained, for web addresses through a one-byte range request that is matched to the current
 * item by a generation counter. The session tells the service whether it keeps the screen awake.
 */
#include "player/PlaybackSession.h"

#include "player/PlaybackService.h"
#include "player/VideoPlayer.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <cmath>

namespace {

// "m:ss", or "h:mm:ss" from one hour on.
QString clockText(double seconds)
{
    // Negative input counts as zero. Example: 3725 s gives "2:05", padded to "02:05" and prefixed
    // with the hours to make "1:02:05".
    const qint64 whole = std::max<qint64>(0, qint64(seconds));
    const QString minutesSeconds =
        QStringLiteral("%1:%2").arg(whole / 60 % 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (whole < 3600)
        return minutesSeconds;
    return QStringLiteral("%1:%2").arg(whole / 3600).arg(minutesSeconds.rightJustified(5, QLatin1Char('0')));
}

} // namespace

PlaybackSession::PlaybackSession(PlaybackService *service, VideoPlayer *player, QObject *parent)
    : QObject(parent), m_service(service), m_player(player)
{
    // The constructor uses the default interval; play restarts the timer with the service's
    // current interval.
    m_saveTimer.setInterval(PlaybackService::kProgressSaveMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &PlaybackSession::saveProgress);
    // Without a player only the timer is wired, and every player-dependent method returns early.
    if (!m_player)
        return;
    connect(m_player, &VideoPlayer::playingChanged, this, &PlaybackSession::onPlaying);
    connect(m_player, &VideoPlayer::bufferingChanged, this,
            [this](bool buffering) { apply(m_reload.buffering(buffering, m_player && m_player->state().playing)); });
    connect(m_player, &VideoPlayer::errorOccurred, this, &PlaybackSession::onError);
    connect(m_player, &VideoPlayer::streamCut, this, [this](double position) {
        m_cut = true;
        // A stream that breaks again where it broke before will not get further by reopening.
        m_sameCuts = std::abs(position - m_lastCutAt) < kSameCutSeconds ? m_sameCuts + 1 : 1;
        m_lastCutAt = position;
        onPosition(position);
    });
    connect(m_player, &VideoPlayer::positionChanged, this, &PlaybackSession::onPosition);
    connect(m_player, &VideoPlayer::durationChanged, this, &PlaybackSession::onDuration);
    connect(m_player, &VideoPlayer::completedChanged, this, [this](bool completed) {
        if (completed && m_player)
            onPosition(m_player->state().position);
    });
    connect(m_player, &VideoPlayer::aboutToDispose, this, [this] {
        // Saved before disposal because saving reads the player's state. After this the session
        // stops reading it.
        saveProgress();
        m_playerGone = true;
        refreshAwake();
    });
}

PlaybackSession::~PlaybackSession()
{
    stop();
}

void PlaybackSession::play(const PlaybackItem &item, double startSeconds)
{
    // Switching to another item saves the previous item's place before its state is reset below.
    if (m_item.progressKey() != item.progressKey() || m_item.filePath != item.filePath)
        saveProgress();
    m_item = item;
    m_ownsOpening = true;
    m_reload.reset();
    m_reload.setCanReopen(true);
    m_cut = false;
    m_sameCuts = 0;
    m_lastCutAt = -1;
    m_lastPosition = startSeconds;
    m_duration = 0;
    m_savedPosition = -1;
    m_finishedSaved = false;
    // Bumping the generation makes any failure probe still running for the previous item ignore
    // its answer.
    ++m_probeGeneration;
    setFailureText({});
    // On-demand items turn keep-awake on; live ones leave it as setKeepAwake last set it.
    if (m_keepAwake == false && item.isOnDemand())
        m_keepAwake = true;
    if (!m_service || !m_player || m_player->isDisposed())
        return;
    m_url = m_service->streamUrl(item);
    if (m_url.isEmpty()) {
        setStatus(PlayerStatus::error);
        setFailureText(QString::fromLatin1(kMissingText));
        return;
    }
    m_service->open(*m_player, m_url, item.kind, startSeconds, PlaybackService::headersOf(item));
    // Items without a progress key, such as channels, programmes and files, run no save timer.
    if (item.progressKey().isEmpty())
        m_saveTimer.stop();
    else
        m_saveTimer.start(m_service->progressSaveInterval());
}

void PlaybackSession::setReopenHandler(std::function<void()> reopen)
{
    m_reopenHandler = std::move(reopen);
    // Reopening is possible when this session opened the stream itself or a handler takes over.
    m_reload.setCanReopen(m_ownsOpening || bool(m_reopenHandler));
}

void PlaybackSession::setKeepAwake(bool keepAwake)
{
    m_keepAwake = keepAwake;
    refreshAwake();
}

void PlaybackSession::stop()
{
    m_saveTimer.stop();
    saveProgress();
    m_keepAwake = false;
    refreshAwake();
}

void PlaybackSession::saveProgress()
{
    // The position reports are throttled: the player's own state is newer while it plays on.
    if (m_player && !m_playerGone && !m_cut && m_status != PlayerStatus::error && m_player->state().position > 0)
        m_lastPosition = m_player->state().position;
    const QString key = m_item.progressKey();
    if (!m_service || key.isEmpty() || m_duration <= 0)
        return;
    // A finished item is reported once with fraction 0; later saves do nothing until a place below
    // 99 % is saved again.
    if (PlaybackService::isWatchedToEnd(m_lastPosition, m_duration)) {
        if (!m_finishedSaved) {
            m_finishedSaved = true;
            m_savedPosition = m_lastPosition;
            m_service->saveProgress(m_item.kind, key, 0);
        }
        return;
    }
    // Only a place that moved is written again: the store keeps what it had otherwise.
    if (std::abs(m_lastPosition - m_savedPosition) < 1)
        return;
    const auto fraction = PlaybackService::continueFraction(m_lastPosition, m_duration);
    if (!fraction)
        return;
    m_savedPosition = m_lastPosition;
    m_finishedSaved = false;
    m_service->saveProgress(m_item.kind, key, *fraction);
}

void PlaybackSession::onPosition(double seconds)
{
    // An opening player reports 0 before it reaches the start position: that is no place.
    if (!m_player || seconds <= 0 || (m_player->state().buffering && !m_player->state().playing && !m_cut))
        return;
    m_lastPosition = seconds;
    // Reaching 99 % saves at once instead of waiting for the timer, so finishing just before
    // closing is not lost.
    if (m_duration > 0 && PlaybackService::isWatchedToEnd(seconds, m_duration) && !m_finishedSaved)
        saveProgress();
}

void PlaybackSession::onDuration(double seconds)
{
    if (seconds > 0)
        m_duration = seconds;
}

void PlaybackSession::onPlaying(bool playing)
{
    if (playing) {
        // Playing again clears the cut flag and any failure text.
        m_cut = false;
        setFailureText({});
    }
    apply(m_reload.playing(playing));
    refreshAwake();
}

void PlaybackSession::onError(const QString &message)
{
    m_playerError = message;
    // While m_recoveredElsewhere is set, the error is only recorded.
    if (m_recoveredElsewhere)
        return;
    // More than ReloadPolicy::kLimit cuts at one place go straight to error without asking the
    // reload policy.
    if (m_cut && m_sameCuts > ReloadPolicy::kLimit) {
        setStatus(PlayerStatus::error);
        refreshAwake();
        return;
    }
    apply(m_reload.failed());
    refreshAwake();
}

void PlaybackSession::markFailed()
{
    setStatus(PlayerStatus::error);
    refreshAwake();
}

void PlaybackSession::apply(const ReloadPolicy::Outcome &outcome)
{
    if (outcome.reopen) {
        // From the event loop: reopening from inside the player's own report would re-enter it.
        QTimer::singleShot(0, this, [this] {
            m_reload.reopenStarted();
            reopen();
        });
    }
    if (outcome.status)
        setStatus(*outcome.status);
}

void PlaybackSession::reopen()
{
    if (!m_player || m_player->isDisposed())
        return;
    // A reopen handler replaces the built-in reopen entirely.
    if (m_reopenHandler) {
        m_reopenHandler();
        return;
    }
    if (!m_ownsOpening || !m_service || m_url.isEmpty())
        return;
    // An on-demand item goes on where it stopped; a live one starts from now.
    const double start = m_item.isOnDemand() ? m_lastPosition : 0;
    m_service->open(*m_player, m_url, m_item.kind, start, PlaybackService::headersOf(m_item));
}

void PlaybackSession::setStatus(PlayerStatus status)
{
    // Repeated statuses emit nothing, so saving and explaining run once each time the status
    // becomes error.
    if (m_status == status)
        return;
    m_status = status;
    if (status == PlayerStatus::error) {
        // The place is kept: the item opens there next time.
        saveProgress();
        explainFailure();
    }
    emit statusChanged(status);
}

void PlaybackSession::setFailureText(const QString &text)
{
    if (m_failureText == text)
        return;
    m_failureText = text;
    emit failureTextChanged(text);
}

void PlaybackSession::explainFailure()
{
    if (m_cut) {
        setFailureText(QString::fromLatin1(kCutText).arg(clockText(m_lastPosition)));
        return;
    }
    // When no address was built, the player's first playlist entry is examined instead.
    const QString address = m_url.isEmpty() && m_player ? m_player->state().playlist.value(0) : m_url;
    const QUrl url = QUrl::fromUserInput(address);
    // For a local path, an existing file means it is no video; a missing one gets the missing
    // text.
    if (url.isLocalFile() || address.startsWith(QLatin1Char('/'))) {
        setFailureText(QString::fromLatin1(QFileInfo::exists(url.toLocalFile().isEmpty() ? address : url.toLocalFile())
                                               ? kNotVideoText
                                               : kMissingText));
        return;
    }
    // Schemes other than http and https show the player's own message when it gave one.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        setFailureText(m_playerError.isEmpty() ? QString::fromLatin1(kNotVideoText) : m_playerError);
        return;
    }
    // libmpv tells only that opening failed; one small request tells an unreachable address from
    // a server that refuses, and both from an answer that is no video.
    setFailureText(QString::fromLatin1(kUnreachableText));
    if (!m_probe)
        m_probe = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("Range", "bytes=0-0");
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_probe->get(request);
    const quint64 generation = m_probeGeneration;
    const auto answered = [this, reply, generation] {
        // Both metaDataChanged and finished call this; the property lets only the first call act.
        if (reply->property("answered").toBool())
            return;
        reply->setProperty("answered", true);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 together with an error means no HTTP answer arrived at all.
        const bool unreachable = status == 0 && reply->error() != QNetworkReply::NoError;
        // The answer is at most one byte: it ends by itself.
        disconnect(reply, nullptr, this, nullptr);
        // The reply deletes itself when it finishes, or at once if it already has.
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        if (reply->isFinished())
            reply->deleteLater();
        // A stale answer, for an earlier item or after the status left error, changes nothing.
        if (generation != m_probeGeneration || m_status != PlayerStatus::error)
            return;
        if (unreachable)
            setFailureText(QString::fromLatin1(kUnreachableText));
        else if (status >= 400)
            setFailureText(QString::fromLatin1(kRefusedText).arg(status));
        else
            setFailureText(QString::fromLatin1(kNotVideoText));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, answered);
    connect(reply, &QNetworkReply::finished, this, answered);
}

void PlaybackSession::refreshAwake()
{
    // Awake only while keep-awake is on and a live player is actually playing; the service is told
    // only on a change.
    const bool awake = m_keepAwake && m_player && !m_playerGone && m_player->state().playing;
    if (awake == m_awake)
        return;
    m_awake = awake;
    if (m_service)
        m_service->setAwake(this, awake);
}
