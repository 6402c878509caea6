#pragma once

#include "player/StreamOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class VideoPlayer;

// Keeps a live channel playing through dropped connections, stalled servers and short outages.
// It opens the stream on a VideoPlayer with the options of its kind and watches it: when the
// stream fails, ends, or shows no new frame for stallMs while not paused, it reopens it after a
// back-off (1 s doubling to 30 s) for as long as the channel stays selected, never asking a
// server more than once a second. The count of reopens in a row resets at the first new frame.
//
// Reopens come in rounds of kRoundAttempts; a host with another source for the channel offers
// it after the first failed round and switches after the second (roundFailed tells it when).
// With a limit set, the stream is given up after that many reopens in a row (state failed).
class LiveRecovery final : public QObject {
    Q_OBJECT
public:
    enum class State { idle, opening, playing, reconnecting, failed, ended };

    struct Config {
        int stallMs = 10000;
        int firstDelayMs = 1000;
        int maxDelayMs = 30000;
        // Shortest time between two opens: a server that is down hears from us at most this often.
        int minOpenIntervalMs = 1000;
        // Reopens in a row before giving up; 0: never give up while the channel is selected.
        int retryLimit = 0;
    };
    static constexpr int kRoundAttempts = 3;

    explicit LiveRecovery(VideoPlayer *player, QObject *parent = nullptr);
    LiveRecovery(VideoPlayer *player, const Config &config, QObject *parent = nullptr);

    // Opens url as a stream of kind and watches it. Live streams are recovered; other kinds only
    // report their state (an end is their real end).
    void play(const QString &url, StreamKind kind = StreamKind::live);
    // The channel was left: nothing is reopened any more. The player is not touched.
    void stop();
    void setRetryLimit(int reopens) { m_config.retryLimit = reopens; }
    // Opens the stream on the player, every time (the first open and each reopen); by default
    // with the options of its kind. A host that adds options of its own (a multiview tile's)
    // opens through its playback service here.
    using Opener = std::function<void(VideoPlayer &player, const QString &url, StreamKind kind)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    State state() const { return m_state; }
    // Reopens in a row since the last new frame (the n of "Reconnecting (n)").
    int attempts() const { return m_attempts; }
    // Reopens since play(), frames or not.
    int totalReopens() const { return m_totalReopens; }
    QString url() const { return m_url; }
    StreamKind kind() const { return m_kind; }
    const Config &config() const { return m_config; }

    // Delay before the reopen with number attempt (1-based): 1 s doubling, at most maxDelayMs.
    static int backoffMs(const Config &config, int attempt);
    static QString stateName(State state);

signals:
    void stateChanged(LiveRecovery::State state);
    // A reopen is scheduled; attempt counts from 1 since the last new frame.
    void reconnecting(int attempt);
    // A new frame after a reopen.
    void recovered();
    // rounds failed rounds of kRoundAttempts reopens in a row since the last new frame.
    void roundFailed(int rounds);

private:
    void open();
    void onProgress(double position);
    void onFailure();
    void onPlayerPlaying(bool playing);
    void checkStall();
    void scheduleReopen();
    void setState(State state);

    QPointer<VideoPlayer> m_player;
    Config m_config;
    QString m_url;
    StreamKind m_kind = StreamKind::live;
    State m_state = State::idle;
    int m_attempts = 0;
    int m_totalReopens = 0;
    bool m_baselineSet = false;
    double m_baseline = 0;
    QElapsedTimer m_sinceProgress;
    QElapsedTimer m_sinceOpen;
    QTimer m_watchdog;
    QTimer m_reopenTimer;
    Opener m_opener;
};
