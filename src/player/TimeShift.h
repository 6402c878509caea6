#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class VideoPlayer;
struct PlayerState;

// The rules of a live channel's back buffer: where it lives, how much of it is kept, and how it
// is cleaned up. The buffer holds windowSeconds of the stream, never more than maxBytes and never
// so much that less than kReserveBytes of the disk stays free.
struct TimeShiftConfig {
    bool enabled = true;
    int windowSeconds = 30 * 60;
    qint64 maxBytes = qint64(2) << 30;
    // The buffer's own folder (inside the program's cache folder); nothing else is kept there.
    QString folder;

    bool operator==(const TimeShiftConfig &other) const = default;
};

namespace TimeShift {

// Disk space that is never given to the buffer.
inline constexpr qint64 kReserveBytes = qint64(512) << 20;
// The smallest buffer worth keeping; below it a channel plays without one.
inline constexpr qint64 kMinimumBytes = qint64(16) << 20;

// The bytes to keep for a stream of bytesPerSecond (0 while unknown: the size limit alone),
// when the folder's disk has freeBytes available and the buffer already takes usedBytes of it.
// 0: not enough room for a buffer.
qint64 budgetBytes(const TimeShiftConfig &config, qint64 freeBytes, qint64 usedBytes, double bytesPerSecond);
// How far behind the live edge the picture is, as the seek bar shows it: "-04:12", "-1:02:03";
// empty when it is at the live edge (under a second behind).
QString behindText(double seconds);
// Where a step of delta seconds from the picture lands inside the buffer (never past the live
// edge); -1 when the player holds no window to step in.
double stepTarget(const PlayerState &state, double delta);
// The picture's place in the window, 0 (oldest) .. 1 (live edge); 1 without a window.
double windowShare(const PlayerState &state);
// Free bytes on the disk of folder (or of its nearest existing parent); -1 when unknown.
qint64 freeBytes(const QString &folder);
// Removes every file in folder (the leftovers of a channel left or of a crash); true when the
// folder is empty afterwards (or missing).
bool clearFolder(const QString &folder);

} // namespace TimeShift

// Keeps the back buffer of the one player that plays the full-page channel at the right size:
// once the stream's byte rate is known, the window shrinks to windowSeconds of it, within the
// limit and the free disk space. Widget-free; the playback service makes one per channel player.
class TimeShiftBuffer final : public QObject {
    Q_OBJECT
public:
    TimeShiftBuffer(VideoPlayer *player, TimeShiftConfig config, QObject *parent = nullptr);

    const TimeShiftConfig &config() const { return m_config; }
    void setConfig(const TimeShiftConfig &config);
    // The bytes the buffer may hold now (what the next stream opens with); 0: no buffer.
    qint64 currentBytes() const { return m_bytes; }
    // Bytes per second the stream brings, measured over what the buffer holds; 0 while unknown.
    double byteRate() const { return m_byteRate; }
    // Seconds the picture is behind the newest data of the buffer.
    double behindLive() const;
    // The budget for a new stream (limit and free disk only) and remembers it.
    qint64 startBytes();

private:
    void onBuffer();

    QPointer<VideoPlayer> m_player;
    TimeShiftConfig m_config;
    qint64 m_bytes = 0;
    double m_byteRate = 0;
};
