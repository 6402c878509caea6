#include "player/LiveRecovery.h"

#include "player/VideoPlayer.h"

#include <algorithm>

namespace {

constexpr int kWatchdogMs = 250;

} // namespace

LiveRecovery::LiveRecovery(VideoPlayer *player, QObject *parent) : LiveRecovery(player, Config{}, parent)
{
}

LiveRecovery::LiveRecovery(VideoPlayer *player, const Config &config, QObject *parent)
    : QObject(parent), m_player(player), m_config(config)
{
    m_watchdog.setInterval(kWatchdogMs);
    connect(&m_watchdog, &QTimer::timeout, this, &LiveRecovery::checkStall);
    m_reopenTimer.setSingleShot(true);
    connect(&m_reopenTimer, &QTimer::timeout, this, &LiveRecovery::open);
    if (!m_player)
        return;
    connect(m_player, &VideoPlayer::positionChanged, this, &LiveRecovery::onProgress);
    connect(m_player, &VideoPlayer::errorOccurred, this, &LiveRecovery::onFailure);
    connect(m_player, &VideoPlayer::playingChanged, this, &LiveRecovery::onPlayerPlaying);
    connect(m_player, &VideoPlayer::completedChanged, this, [this](bool completed) {
        if (!completed || m_state == State::idle)
            return;
        // A live channel has no end: reaching one is a drop, even before the first frame.
        if (m_kind == StreamKind::live)
            onFailure();
        else
            setState(State::ended);
    });
}

int LiveRecovery::backoffMs(const Config &config, int attempt)
{
    if (attempt <= 1)
        return config.firstDelayMs;
    const int shift = std::min(attempt - 1, 20);
    return static_cast<int>(std::min<qint64>(qint64(config.firstDelayMs) << shift, config.maxDelayMs));
}

QString LiveRecovery::stateName(State state)
{
    switch (state) {
    case State::idle:
        return QStringLiteral("idle");
    case State::opening:
        return QStringLiteral("opening");
    case State::playing:
        return QStringLiteral("playing");
    case State::reconnecting:
        return QStringLiteral("reconnecting");
    case State::failed:
        return QStringLiteral("failed");
    case State::ended:
        return QStringLiteral("ended");
    }
    return {};
}

void LiveRecovery::play(const QString &url, StreamKind kind)
{
    m_reopenTimer.stop();
    m_url = url;
    m_kind = kind;
    m_attempts = 0;
    m_totalReopens = 0;
    if (!m_player || m_player->isDisposed() || url.isEmpty()) {
        stop();
        return;
    }
    open();
}

void LiveRecovery::stop()
{
    m_reopenTimer.stop();
    m_watchdog.stop();
    setState(State::idle);
}

void LiveRecovery::open()
{
    if (!m_player || m_player->isDisposed()) {
        stop();
        return;
    }
    // Positions until the first report of the new stream belong to the old one.
    m_baselineSet = false;
    m_sinceOpen.start();
    m_sinceProgress.start();
    setState(m_attempts > 0 ? State::reconnecting : State::opening);
    // Opening starts with the player's own track choice; a reopen keeps the viewer's.
    const MediaTrack audio = m_player->state().audioTrack;
    const MediaTrack subtitle = m_player->state().subtitleTrack;
    const bool reopen = m_attempts > 0;
    // A channel paused (or covered by another page) stays paused when it is opened again.
    const bool paused = reopen && m_player->isPaused();
    if (m_opener)
        m_opener(*m_player, m_url, m_kind);
    else
        m_player->open({m_url}, 0, streamOptionsFor(m_kind, m_url));
    if (!m_player || m_player->isDisposed())
        return;
    if (paused)
        m_player->pause();
    if (reopen && audio.id != QLatin1String("auto"))
        m_player->setAudioTrack(audio);
    if (reopen && subtitle.id != QLatin1String("auto"))
        m_player->setSubtitleTrack(subtitle);
    m_watchdog.start();
}

void LiveRecovery::onProgress(double position)
{
    if (m_state == State::idle || m_state == State::failed || m_state == State::ended)
        return;
    // The first report after an open is where the stream starts; only a change from it is a
    // new frame. open() itself reports 0 for the stream it replaces.
    if (!m_baselineSet) {
        if (position == 0 && m_player && !m_player->state().playing)
            return;
        m_baselineSet = true;
        m_baseline = position;
        return;
    }
    if (position == m_baseline)
        return;
    m_baseline = position;
    m_sinceProgress.start();
    // The network layer may take a stream up again by itself while a reopen waits: the stream
    // plays, so the reopen is called off.
    m_reopenTimer.stop();
    if (m_state != State::playing) {
        const bool wasReconnecting = m_attempts > 0;
        m_attempts = 0;
        setState(State::playing);
        if (wasReconnecting)
            emit recovered();
    }
}

void LiveRecovery::onPlayerPlaying(bool playing)
{
    // A pause (or a resume) starts the stall clock again: a paused picture is no stall.
    if (playing)
        m_sinceProgress.start();
}

void LiveRecovery::onFailure()
{
    if (m_state == State::idle || m_state == State::failed || m_state == State::ended)
        return;
    if (m_kind != StreamKind::live) {
        m_watchdog.stop();
        setState(State::failed);
        return;
    }
    scheduleReopen();
}

void LiveRecovery::checkStall()
{
    if (!m_player || m_player->isDisposed()) {
        stop();
        return;
    }
    if (m_reopenTimer.isActive() || m_kind != StreamKind::live)
        return;
    if (m_player->isPaused()) {
        m_sinceProgress.start();
        return;
    }
    if (m_sinceProgress.elapsed() >= m_config.stallMs)
        scheduleReopen();
}

void LiveRecovery::scheduleReopen()
{
    if (m_reopenTimer.isActive())
        return;
    if (m_config.retryLimit > 0 && m_attempts >= m_config.retryLimit) {
        m_watchdog.stop();
        setState(State::failed);
        return;
    }
    ++m_attempts;
    ++m_totalReopens;
    // Back-off, and never two opens within the minimum interval whatever the player reported.
    const qint64 sinceOpen = m_sinceOpen.isValid() ? m_sinceOpen.elapsed() : m_config.minOpenIntervalMs;
    const int delay = std::max<int>(backoffMs(m_config, m_attempts),
                                    static_cast<int>(std::max<qint64>(0, m_config.minOpenIntervalMs - sinceOpen)));
    m_reopenTimer.start(delay);
    setState(State::reconnecting);
    emit reconnecting(m_attempts);
    if (m_attempts % kRoundAttempts == 0)
        emit roundFailed(m_attempts / kRoundAttempts);
}

void LiveRecovery::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
