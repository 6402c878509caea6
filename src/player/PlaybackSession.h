#pragma once

#include "models/PlayerStatus.h"
#include "player/PlaybackItem.h"
#include "player/ReloadPolicy.h"
#include "player/VideoPlayer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class PlaybackService;
class QNetworkAccessManager;

// One screen's playback on one player: what the control layer shows (playing, buffering, or the
// failure with a message a person understands), reopening a failed stream (an on-demand item at
// the place it stopped), the item's resume point (saved about every 10 s while it moves, on
// stop, on destruction and when the program closes; cleared once the item is watched to the end)
// and holding off the screen saver while it plays.
class PlaybackSession final : public QObject {
    Q_OBJECT
public:
    // service may be null: the session then reloads and reports, but keeps no resume point.
    PlaybackSession(PlaybackService *service, VideoPlayer *player, QObject *parent = nullptr);
    ~PlaybackSession() override;

    // Opens the item startSeconds in; the session reopens it itself when it fails.
    void play(const PlaybackItem &item, double startSeconds = 0);
    // For a host that opens its streams itself (a live channel): a failed stream is reopened by
    // calling this. Without it, and without an item played here, the first failure stands.
    void setReopenHandler(std::function<void()> reopen);
    // For a stream another part keeps going (a live channel's recovery): the session leaves its
    // failures alone, no reloads and no status, until markFailed() says the stream has given up.
    void setRecoveredElsewhere(bool elsewhere) { m_recoveredElsewhere = elsewhere; }
    // The stream has failed for good: the status becomes the error, explained in words.
    void markFailed();
    // Whether playing here holds off the screen saver (on-demand items do; a channel only at
    // full size).
    void setKeepAwake(bool keepAwake);
    // Saves the resume point and lets the screen saver go; the player is the screen's to dispose.
    void stop();
    void saveProgress();

    VideoPlayer *player() const { return m_player; }
    const PlaybackItem &item() const { return m_item; }
    PlayerStatus status() const { return m_status; }
    int reloadCount() const { return m_reload.count(); }
    // Why playback failed, in words for the viewer; empty unless the status is error.
    QString failureText() const { return m_failureText; }
    // Where the item was last seen playing, and its length (seconds; 0 while unknown).
    double lastPosition() const { return m_lastPosition; }
    double duration() const { return m_duration; }
    bool isKeepingAwake() const { return m_awake; }

    static constexpr const char *kUnreachableText = "The video's address could not be reached";
    static constexpr const char *kRefusedText = "The server refused to send the video (HTTP %1)";
    static constexpr const char *kNotVideoText = "The file is not a video that can be played";
    static constexpr const char *kMissingText = "The video file could not be found";
    static constexpr const char *kCutText = "The connection was lost; the place is kept at %1";

signals:
    void statusChanged(PlayerStatus status);
    void failureTextChanged(const QString &text);

private:
    void apply(const ReloadPolicy::Outcome &outcome);
    void reopen();
    void setStatus(PlayerStatus status);
    void setFailureText(const QString &text);
    void explainFailure();
    void onPosition(double seconds);
    void onDuration(double seconds);
    void onPlaying(bool playing);
    void onError(const QString &message);
    void refreshAwake();

    QPointer<PlaybackService> m_service;
    QPointer<VideoPlayer> m_player;
    PlaybackItem m_item;
    QString m_url;
    bool m_ownsOpening = false; // the item was opened through play()
    bool m_recoveredElsewhere = false;
    std::function<void()> m_reopenHandler;
    ReloadPolicy m_reload{false};
    PlayerStatus m_status = PlayerStatus::none;
    QString m_failureText;
    QString m_playerError;
    bool m_cut = false; // the last failure was a stream cut before its end
    int m_sameCuts = 0; // cuts in a row at the same place
    double m_lastCutAt = -1;
    static constexpr double kSameCutSeconds = 5;
    double m_lastPosition = 0;
    double m_duration = 0;
    double m_savedPosition = -1;
    bool m_finishedSaved = false;
    bool m_keepAwake = false;
    bool m_awake = false;
    bool m_playerGone = false; // disposed: it plays nothing any more
    QTimer m_saveTimer;
    QNetworkAccessManager *m_probe = nullptr;
    quint64 m_probeGeneration = 0;
};
