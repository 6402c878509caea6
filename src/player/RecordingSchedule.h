#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class LiveRecording;
class PlaybackService;
class Settings;

// A future programme to record from a live channel at its time.
struct ScheduledRecording {
    enum class State { waiting, recording, done, failed };
    QString id;
    QString channel;   // the channel's name (the file is named after it)
    QString url;       // the channel's live stream
    QString programme; // the programme's title, shown in the list
    QDateTime start;
    QDateTime end;
    State state = State::waiting;
    // Why a recording failed (or what it wrote to), for the list.
    QString note;
    QString path;
};

// The recordings the viewer asked for ahead of time. While the program runs, each starts at its
// programme's start on a player of its own (one more connection to the provider) and stops at its
// end. A recording that would need more connections than the account allows (the one the viewer
// watches on counted) is marked as a clash in the list; it is still tried at its time, never
// dropped silently. Widget-free; the clock is given, so the schedule can be tested at any hour.
// With a store, the list survives a restart: it is written at every change and read back at
// construction, less what has ended meanwhile; one interrupted by the restart starts again.
class RecordingSchedule final : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    RecordingSchedule(PlaybackService *playback, Clock clock, QObject *parent = nullptr);
    RecordingSchedule(PlaybackService *playback, Clock clock, std::weak_ptr<Settings> store, QObject *parent = nullptr);

    // The schedule's clock, read now.
    QDateTime now() const { return m_clock(); }

    // The account's user name and password as they are now. A stream address kept in the list
    // (and in the store) holds markers in their place, filled in only when the recording starts,
    // so the password is never written down with the schedule.
    using Secrets = std::function<QPair<QString, QString>()>;
    void setAccountSecrets(Secrets secrets) { m_secrets = std::move(secrets); }
    // The address a recording opens: its stored one with the account filled in.
    QString openAddress(const ScheduledRecording &recording) const;
    // The address with the account's user name and password (as path segments) put as markers.
    static QString sealAddress(const QString &url, const QString &user, const QString &password);
    static QString unsealAddress(const QString &url, const QString &user, const QString &password);

    // The account's connection limit; 0 while unknown (no clash is shown).
    void setConnectionLimit(int connections);
    int connectionLimit() const { return m_limit; }

    // Adds a recording; its id (empty when it is already over or has no stream).
    QString add(ScheduledRecording recording);
    // Cancels a waiting recording, or stops one under way.
    void remove(const QString &id);
    const QList<ScheduledRecording> &entries() const { return m_entries; }
    // Scheduled recordings whose time overlaps recording's (itself not counted).
    int overlapping(const ScheduledRecording &recording) const;
    // More connections at once than the account allows: the overlapping recordings, this one and
    // the channel being watched. A recording that is over needs no connection and never clashes.
    bool clashes(const ScheduledRecording &recording) const;
    // "Exceeds the account's 2 connections" for a clash, otherwise empty.
    QString clashText(const ScheduledRecording &recording) const;

    // Starts what is due and stops what is over (every second by itself).
    void tick();

    // The entries as stored, and back. Reading skips what it cannot read (a damaged list reads
    // as empty) and what ended before now; ids are given afresh.
    static QString toJson(const QList<ScheduledRecording> &entries);
    static QList<ScheduledRecording> fromJson(const QString &json, const QDateTime &now);

signals:
    void changed();

private:
    ScheduledRecording *find(const QString &id);
    Secrets m_secrets;
    void begin(ScheduledRecording &entry);
    void finish(const QString &id);
    void save() const;

    QPointer<PlaybackService> m_playback;
    Clock m_clock;
    std::weak_ptr<Settings> m_store;
    int m_limit = 0;
    int m_nextId = 1;
    QList<ScheduledRecording> m_entries;
    QList<QPair<QString, QPointer<LiveRecording>>> m_running;
    QTimer m_timer;
};
