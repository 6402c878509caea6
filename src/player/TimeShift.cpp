/*
 * Sizes and cleans up a live channel's disk back buffer. The free functions derive the budget, the
 * seek-bar text, step targets and the window share from PlayerState and the disk. TimeShiftBuffer
 * takes a budget from startBytes when a stream opens. On each bufferChanged it measures the byte
 * rate once 20 s are held, and it passes a size to the player through setBufferBytes when the size
 * moves by a tenth or more.
 */
#include "player/TimeShift.h"

#include "player/VideoPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cmath>

namespace {

// Below this much held the byte rate is too rough to size the window by.
constexpr double kRateSpanSeconds = 20;
// The window is sized with room for a rate that varies; a change under a tenth is not applied.
constexpr double kRateMargin = 1.25;
constexpr double kResizeShare = 0.1;

} // namespace

namespace TimeShift {

qint64 budgetBytes(const TimeShiftConfig &config, qint64 freeBytes, qint64 usedBytes, double bytesPerSecond)
{
    if (!config.enabled || config.maxBytes <= 0 || config.windowSeconds <= 0)
        return 0;
    qint64 bytes = config.maxBytes;
    if (bytesPerSecond > 0) {
        // E.g. 500000 B/s × 1800 s × 1.25 = 1125000000 bytes, under the 2 GiB default. The 9.0e18
        // cap keeps the cast inside qint64.
        const double window = bytesPerSecond * config.windowSeconds * kRateMargin;
        bytes = std::min<qint64>(bytes, static_cast<qint64>(std::min(window, 9.0e18)));
    }
    if (freeBytes >= 0) {
        // The buffer's own files count as room: they are what it would reuse. Behind and ahead
        // of the picture together may take twice the window.
        const qint64 room = freeBytes + std::max<qint64>(0, usedBytes) - kReserveBytes;
        // E.g. 10 GiB free, 1 GiB used, 512 MiB reserve: room is 10.5 GiB, so at most 5.25 GiB.
        bytes = std::min(bytes, room / 2);
    }
    return bytes >= kMinimumBytes ? bytes : 0;
}

QString behindText(double seconds)
{
    // The negated test also turns NaN into the empty text.
    if (!(seconds >= 1))
        return {};
    const qint64 whole = static_cast<qint64>(std::floor(seconds));
    const qint64 hours = whole / 3600;
    const qint64 minutes = (whole / 60) % 60;
    const qint64 secs = whole % 60;
    // E.g. 3723.6 s floors to 3723: "-1:02:03"; 252 s gives "-04:12".
    if (hours > 0)
        return QStringLiteral("-%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("-%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(secs, 2, 10, QLatin1Char('0'));
}

double stepTarget(const PlayerState &state, double delta)
{
    if (state.bufferEnd <= state.bufferStart)
        return -1;
    // The newest packets may not make a whole picture yet.
    constexpr double kLiveMargin = 0.5;
    // Taking the max keeps the clamp's upper bound from falling below its lower one when the
    // window is shorter than the margin.
    const double last = std::max(state.bufferStart, state.bufferEnd - kLiveMargin);
    return std::clamp(state.position + delta, state.bufferStart, last);
}

double windowShare(const PlayerState &state)
{
    const double span = state.bufferEnd - state.bufferStart;
    // Negated so that an empty, inverted or NaN span all count as no window.
    if (!(span > 0))
        return 1;
    return std::clamp((state.position - state.bufferStart) / span, 0.0, 1.0);
}

qint64 freeBytes(const QString &folder)
{
    QFileInfo at(folder);
    // Walks up to the nearest existing parent; at the root the path equals its own parent and the
    // loop stops.
    while (!at.exists() && !at.absolutePath().isEmpty() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo storage(at.absoluteFilePath());
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

bool clearFolder(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    QDir dir(folder);
    if (!dir.exists())
        return true;
    // Only files are removed; subfolders stay.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        QFile::remove(entry.absoluteFilePath());
    // Listed again so that a file that could not be removed yields false.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace TimeShift

TimeShiftBuffer::TimeShiftBuffer(VideoPlayer *player, TimeShiftConfig config, QObject *parent)
    : QObject(parent), m_player(player), m_config(std::move(config))
{
    if (m_player)
        connect(m_player, &VideoPlayer::bufferChanged, this, &TimeShiftBuffer::onBuffer);
}

void TimeShiftBuffer::setConfig(const TimeShiftConfig &config)
{
    m_config = config;
    // With no budget the stream plays without a buffer; the new limit waits for the next
    // startBytes.
    if (!m_player || m_bytes <= 0)
        return;
    // A new limit applies to the stream playing now.
    const qint64 bytes = TimeShift::budgetBytes(m_config, TimeShift::freeBytes(m_config.folder),
                                                m_player->state().bufferBytes, m_byteRate);
    if (bytes > 0 && bytes != m_bytes) {
        m_bytes = bytes;
        m_player->setBufferBytes(bytes);
    }
}

qint64 TimeShiftBuffer::startBytes()
{
    m_byteRate = 0;
    // A new stream's rate is unknown, so only the limit and the free disk count.
    m_bytes = TimeShift::budgetBytes(m_config, TimeShift::freeBytes(m_config.folder), 0, 0);
    return m_bytes;
}

double TimeShiftBuffer::behindLive() const
{
    if (!m_player)
        return 0;
    const PlayerState &state = m_player->state();
    if (state.bufferEnd <= 0)
        return 0;
    return std::max(0.0, state.bufferEnd - state.position);
}

void TimeShiftBuffer::onBuffer()
{
    if (!m_player || m_bytes <= 0)
        return;
    const PlayerState &state = m_player->state();
    const double span = state.bufferEnd - state.bufferStart;
    // E.g. 12 s held is too little to measure; 24 s holding 12000000 bytes gives 500000 B/s.
    if (span < kRateSpanSeconds || state.bufferBytes <= 0)
        return;
    m_byteRate = double(state.bufferBytes) / span;
    const qint64 bytes =
        TimeShift::budgetBytes(m_config, TimeShift::freeBytes(m_config.folder), state.bufferBytes, m_byteRate);
    // E.g. with 1000 MB applied, 950 MB is within a tenth and kept, while 850 MB is applied.
    if (bytes <= 0 || std::abs(double(bytes - m_bytes)) < kResizeShare * double(m_bytes))
        return;
    m_bytes = bytes;
    m_player->setBufferBytes(bytes);
}
