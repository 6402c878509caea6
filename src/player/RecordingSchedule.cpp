#include "player/RecordingSchedule.h"

#include "player/LiveRecording.h"
#include "player/PlaybackService.h"

RecordingSchedule::RecordingSchedule(PlaybackService *playback, Clock clock, QObject *parent)
    : QObject(parent), m_playback(playback), m_clock(std::move(clock))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &RecordingSchedule::tick);
    m_timer.start();
}

void RecordingSchedule::setConnectionLimit(int connections)
{
    m_limit = std::max(0, connections);
    emit changed();
}

QString RecordingSchedule::add(ScheduledRecording recording)
{
    if (recording.url.isEmpty() || !recording.start.isValid() || !recording.end.isValid() ||
        recording.end <= recording.start || recording.end <= m_clock())
        return {};
    recording.id = QString::number(m_nextId++);
    recording.state = ScheduledRecording::State::waiting;
    m_entries.append(recording);
    emit changed();
    tick();
    return recording.id;
}

void RecordingSchedule::remove(const QString &id)
{
    for (auto &[runningId, recording] : m_running)
        if (runningId == id && recording)
            recording->stop();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id) {
            m_entries.removeAt(i);
            emit changed();
            return;
        }
    }
}

int RecordingSchedule::overlapping(const ScheduledRecording &recording) const
{
    int count = 0;
    for (const ScheduledRecording &other : m_entries)
        if (other.id != recording.id && other.start < recording.end && recording.start < other.end &&
            (other.state == ScheduledRecording::State::waiting || other.state == ScheduledRecording::State::recording))
            ++count;
    return count;
}

bool RecordingSchedule::clashes(const ScheduledRecording &recording) const
{
    return m_limit > 0 && overlapping(recording) + 2 > m_limit;
}

QString RecordingSchedule::clashText(const ScheduledRecording &recording) const
{
    if (!clashes(recording))
        return {};
    return m_limit == 1 ? QStringLiteral("Exceeds the account's 1 connection")
                        : QStringLiteral("Exceeds the account's %1 connections").arg(m_limit);
}

ScheduledRecording *RecordingSchedule::find(const QString &id)
{
    for (ScheduledRecording &entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

void RecordingSchedule::tick()
{
    const QDateTime now = m_clock();
    for (ScheduledRecording &entry : m_entries) {
        if (entry.state == ScheduledRecording::State::waiting && entry.start <= now && now < entry.end)
            begin(entry);
        else if (entry.state == ScheduledRecording::State::waiting && entry.end <= now) {
            // The program was not running at the time.
            entry.state = ScheduledRecording::State::failed;
            entry.note = QStringLiteral("Missed: the program was not running");
            emit changed();
        }
    }
    for (auto &[id, recording] : m_running) {
        const ScheduledRecording *entry = find(id);
        if (recording && entry && entry->end <= now)
            recording->stop();
    }
}

void RecordingSchedule::begin(ScheduledRecording &entry)
{
    if (!m_playback)
        return;
    entry.state = ScheduledRecording::State::recording;
    const QString id = entry.id;
    QPointer<RecordingSchedule> self(this);
    m_playback->recordInBackground(entry.url, entry.channel, entry.start, [self, id](LiveRecording *recording) {
        if (!self)
            return;
        ScheduledRecording *entry = self->find(id);
        if (!recording) {
            if (entry) {
                entry->state = ScheduledRecording::State::failed;
                entry->note = QStringLiteral("The channel could not be opened");
            }
            emit self->changed();
            return;
        }
        if (entry)
            entry->path = recording->path();
        self->m_running.append({id, recording});
        connect(recording, &LiveRecording::ended, self, [self, id] {
            if (self)
                self->finish(id);
        });
        emit self->changed();
    });
    emit changed();
}

void RecordingSchedule::finish(const QString &id)
{
    for (qsizetype i = 0; i < m_running.size(); ++i) {
        if (m_running.at(i).first != id)
            continue;
        LiveRecording *recording = m_running.at(i).second;
        if (ScheduledRecording *entry = find(id)) {
            const bool failed = recording && recording->state() == LiveRecording::State::failed;
            entry->state = failed ? ScheduledRecording::State::failed : ScheduledRecording::State::done;
            entry->note = recording ? recording->message() : QString();
        }
        m_running.removeAt(i);
        emit changed();
        return;
    }
}
