/*
 * Drives one recording through the player's cache dump. start() begins the dump and a periodic
 * check of the file, its folder and the free space. Every requested end goes through requestEnd(),
 * which stores the target state and message, freezes the clock and asks the player to stop
 * dumping. complete() applies that state once the player reports cacheDumpEnded, or at once when
 * no dump is running. m_state stays recording until complete() runs, which turns later ends into
 * no-ops.
 */
#include "player/LiveRecording.h"

#include "player/TimeShift.h"
#include "player/VideoPlayer.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

LiveRecording::LiveRecording(VideoPlayer *player, QString path, Limits limits, QObject *parent)
    : QObject(parent), m_player(player), m_path(std::move(path)), m_limits(limits)
{
    m_checkTimer.setInterval(kCheckMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &LiveRecording::check);
    if (m_player) {
        connect(m_player, &VideoPlayer::cacheDumpEnded, this, &LiveRecording::onDumpEnded);
        // A player that goes away ends what it was writing.
        connect(m_player, &VideoPlayer::aboutToDispose, this, [this] { complete(); });
    }
}

LiveRecording::~LiveRecording()
{
    stop();
}

bool LiveRecording::start(double fromSeconds)
{
    // Only an idle recording starts, so an object records at most once.
    if (m_state != State::idle || !m_player || m_player->isDisposed())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!m_player->startCacheDump(m_path, fromSeconds))
        return false;
    m_state = State::recording;
    // The clock starts only after the dump is accepted, so a refused start leaves elapsedSeconds()
    // at 0.
    m_clock.start();
    m_checkTimer.start();
    return true;
}

void LiveRecording::stop()
{
    requestEnd(State::finished, QString());
}

double LiveRecording::elapsedSeconds() const
{
    if (!m_clock.isValid())
        return 0;
    // m_endedMs stays -1 until the end, after which the elapsed time stays frozen.
    return double(m_endedMs >= 0 ? m_endedMs : m_clock.elapsed()) / 1000.0;
}

QString LiveRecording::progressText(double seconds, qint64 bytes)
{
    // Example: 3725.6 s becomes 3725. (3725/60)%60 is 2 and 3725%60 is 5, giving "02:05", then
    // "1:02:05" because it is past an hour. Negative seconds become 0.
    const qint64 whole = static_cast<qint64>(std::max(0.0, std::floor(seconds)));
    QString time = QStringLiteral("%1:%2")
                       .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (whole >= 3600)
        time = QString::number(whole / 3600) + QLatin1Char(':') + time;
    // Example: 1610612736 bytes are 1536 MB, which is 1024 MB or more, so the text shows "1.50
    // GB".
    const double megabytes = double(bytes) / (1024.0 * 1024.0);
    const QString size = megabytes >= 1024 ? QStringLiteral("%1 GB").arg(megabytes / 1024.0, 0, 'f', 2)
                                           : QStringLiteral("%1 MB").arg(megabytes, 0, 'f', 1);
    return QStringLiteral("\u25CF %1 \u00B7 %2").arg(time, size);
}

void LiveRecording::check()
{
    if (m_state != State::recording)
        return;
    const QFileInfo file(m_path);
    if (!QFileInfo::exists(file.absolutePath()) || !QFileInfo::exists(m_path)) {
        fail(QString::fromLatin1(kFolderGoneText));
        return;
    }
    m_bytes = file.size();
    const qint64 free = TimeShift::freeBytes(file.absolutePath());
    // A maxBytes of 0 disables the cap. A negative free value means unknown and skips the reserve
    // test.
    if ((m_limits.maxBytes > 0 && m_bytes >= m_limits.maxBytes) || (free >= 0 && free < m_limits.reserveBytes)) {
        fail(QString::fromLatin1(kDiskFullText));
        return;
    }
    emit progress();
}

void LiveRecording::fail(const QString &message)
{
    requestEnd(State::failed, message);
}

void LiveRecording::onDumpEnded(bool ok, const QString &error)
{
    // A report that arrives after complete() has run, or before start(), is ignored.
    if (m_state != State::recording)
        return;
    // Either the end asked for, or the player stopped writing by itself: a write error, or its
    // stream went away.
    if (!m_ending) {
        // Only an end the player chose by itself picks its state here. A requested end keeps the
        // target and message that requestEnd stored.
        m_target = ok ? State::finished : State::failed;
        if (!ok)
            m_message = writeFailure(error);
    }
    complete();
}

QString LiveRecording::writeFailure(const QString &error) const
{
    // Told apart by what is left on disk: the player only says that writing failed.
    const QFileInfo file(m_path);
    if (!QFileInfo::exists(file.absolutePath()) || !file.exists())
        return QString::fromLatin1(kFolderGoneText);
    const qint64 free = TimeShift::freeBytes(file.absolutePath());
    if (free >= 0 && free < m_limits.reserveBytes)
        return QString::fromLatin1(kDiskFullText);
    return QString::fromLatin1(kWriteFailedText).arg(error);
}

void LiveRecording::requestEnd(State target, const QString &message)
{
    // A second stop or failure while the player closes the file is ignored, so the first reason
    // wins.
    if (m_state != State::recording || m_ending)
        return;
    m_ending = true;
    m_target = target;
    m_message = message;
    m_checkTimer.stop();
    // Frozen at the request, not at the player's later report.
    m_endedMs = m_clock.elapsed();
    // The player closes the file properly and then reports; ended() waits for that.
    if (m_player && m_player->isDumpingCache())
        m_player->stopCacheDump();
    else
        complete();
}

void LiveRecording::complete()
{
    // Runs once per recording. Leaving the recording state also silences a later aboutToDispose or
    // cacheDumpEnded.
    if (m_state != State::recording)
        return;
    m_checkTimer.stop();
    if (m_endedMs < 0)
        m_endedMs = m_clock.elapsed();
    m_state = m_target;
    const QFileInfo file(m_path);
    // The final size is read after the player has closed the file. progress is emitted before
    // ended, so listeners already have it.
    if (file.exists())
        m_bytes = file.size();
    emit progress();
    emit ended();
}
