#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class VideoPlayer;

// One recording of a live channel into an MPEG-TS file: what the player's cache holds from a
// point on (the live edge, or the start of the back buffer), then every packet as it arrives,
// until stop(). The file is watched while it grows: past the size limit, with the disk nearly
// full, or when the file or its folder goes away, the recording stops with a message and what
// was written is kept (the player closes the file properly). Widget-free.
class LiveRecording final : public QObject {
    Q_OBJECT
public:
    enum class State { idle, recording, finished, failed };
    struct Limits {
        // Largest file; 0: no limit but the disk.
        qint64 maxBytes = 0;
        // Free space the disk must keep; below it the recording stops as if the disk were full.
        qint64 reserveBytes = qint64(256) << 20;
    };

    LiveRecording(VideoPlayer *player, QString path, Limits limits, QObject *parent = nullptr);
    ~LiveRecording() override;

    // Starts at fromSeconds of the player's clock (its buffer start, or its live edge); false
    // when the player cannot record now (nothing playing, another recording on it).
    bool start(double fromSeconds);
    // Ends the file cleanly; the state becomes finished once the player has closed it (ended()).
    void stop();

    State state() const { return m_state; }
    bool isRecording() const { return m_state == State::recording; }
    QString path() const { return m_path; }
    VideoPlayer *player() const { return m_player; }
    // Why it stopped on its own; empty after stop().
    QString message() const { return m_message; }
    qint64 bytes() const { return m_bytes; }
    // Seconds since it started (frozen once it ended).
    double elapsedSeconds() const;
    // "● 01:23 · 12.4 MB" as the player's bar shows it.
    static QString progressText(double seconds, qint64 bytes);

    static constexpr const char *kDiskFullText = "The disk is full: the recording stopped";
    static constexpr const char *kFolderGoneText = "The recording's folder is gone: the recording stopped";
    static constexpr const char *kWriteFailedText = "The recording could not be written: %1";
    static constexpr int kCheckMs = 500;

signals:
    void progress();
    // The recording ended (stopped, or failed with message()).
    void ended();

private:
    void check();
    void fail(const QString &message);
    void onDumpEnded(bool ok, const QString &error);
    void requestEnd(State target, const QString &message);
    QString writeFailure(const QString &error) const;
    void complete();

    QPointer<VideoPlayer> m_player;
    QString m_path;
    Limits m_limits;
    State m_state = State::idle;
    State m_target = State::finished;
    bool m_ending = false;
    QString m_message;
    qint64 m_bytes = 0;
    QElapsedTimer m_clock;
    qint64 m_endedMs = -1;
    QTimer m_checkTimer;
};
