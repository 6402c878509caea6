/*
 * Keeps the list of scheduled live-channel recordings and stores it as JSON in the settings after
 * every change, since each changed() signal is connected to save(). A one-second timer starts each
 * waiting entry once its start time arrives. The same timer marks an entry as failed when its end
 * passes and it never started, and stops each running recording once its entry's end has passed.
 * Starting goes through the playback service: its callback pairs the resulting recording with the
 * entry id in m_running, and that recording's ended signal leads to finish(), which sets the final
 * state and drops the pair. When a secrets function is set, stored addresses have the account name
 * and password replaced by markers, and these are put back only when the address is opened.
 */
#include "player/RecordingSchedule.h"

#include "player/LiveRecording.h"
#include "player/PlaybackService.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <array>

namespace {

// The stored words of each state, in the enum's order.
constexpr std::array<QLatin1StringView, 4> kStateWords{QLatin1StringView("waiting"), QLatin1StringView("recording"),
                                                       QLatin1StringView("done"), QLatin1StringView("failed")};

// Stored as UTC so that reading the text back does not depend on the zone it was written in;
// fromJson turns it back into local time.
QString scheduleTimeWords(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

} // namespace

RecordingSchedule::RecordingSchedule(PlaybackService *playback, Clock clock, QObject *parent)
    : RecordingSchedule(playback, std::move(clock), std::weak_ptr<Settings>(), parent)
{
}

// Ids are not stored, so they are numbered afresh from m_nextId on each run. The timer starts at
// once, and its first tick comes after one second.
RecordingSchedule::RecordingSchedule(PlaybackService *playback, Clock clock, std::weak_ptr<Settings> store,
                                     QObject *parent)
    : QObject(parent), m_playback(playback), m_clock(std::move(clock)), m_store(std::move(store))
{
    if (const auto settings = m_store.lock()) {
        // Entries whose end is already before the clock's time are dropped while loading.
        m_entries = fromJson(settings->scheduledRecordingsJson(), m_clock());
        for (ScheduledRecording &entry : m_entries)
            entry.id = QString::number(m_nextId++);
    }
    // Every change reaches the store, whoever made it.
    connect(this, &RecordingSchedule::changed, this, &RecordingSchedule::save);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &RecordingSchedule::tick);
    m_timer.start();
}

// An empty list gives an empty string rather than "[]". The note and path are written only when
// they are non-empty, and the id is never written.
QString RecordingSchedule::toJson(const QList<ScheduledRecording> &entries)
{
    if (entries.isEmpty())
        return {};
    QJsonArray list;
    for (const ScheduledRecording &entry : entries) {
        QJsonObject object{{QStringLiteral("channel"), entry.channel},
                           {QStringLiteral("url"), entry.url},
                           {QStringLiteral("programme"), entry.programme},
                           {QStringLiteral("start"), scheduleTimeWords(entry.start)},
                           {QStringLiteral("end"), scheduleTimeWords(entry.end)},
                           {QStringLiteral("state"), QString(kStateWords[size_t(entry.state)])}};
        if (!entry.note.isEmpty())
            object.insert(QStringLiteral("note"), entry.note);
        if (!entry.path.isEmpty())
            object.insert(QStringLiteral("path"), entry.path);
        list.append(object);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON list gives an empty result. Entries without an address, with unreadable
// times, with an end not after the start, or with an end already at or before now are skipped. A
// state word that is not in the table leaves the entry's default state.
QList<ScheduledRecording> RecordingSchedule::fromJson(const QString &json, const QDateTime &now)
{
    QList<ScheduledRecording> entries;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonArray list = document.array(); // empty unless the document is a list
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        ScheduledRecording entry;
        entry.channel = object.value(QLatin1String("channel")).toString();
        entry.url = object.value(QLatin1String("url")).toString();
        entry.programme = object.value(QLatin1String("programme")).toString();
        entry.start = QDateTime::fromString(object.value(QLatin1String("start")).toString(), Qt::ISODate);
        entry.end = QDateTime::fromString(object.value(QLatin1String("end")).toString(), Qt::ISODate);
        if (entry.url.isEmpty() || !entry.start.isValid() || !entry.end.isValid() || entry.end <= entry.start ||
            entry.end <= now)
            continue;
        entry.start = entry.start.toLocalTime();
        entry.end = entry.end.toLocalTime();
        const QString state = object.value(QLatin1String("state")).toString();
        for (size_t i = 0; i < kStateWords.size(); ++i)
            if (state == kStateWords[i])
                entry.state = ScheduledRecording::State(i);
        // A recording the last run was making when it ended is taken up again from now.
        if (entry.state == ScheduledRecording::State::recording)
            entry.state = ScheduledRecording::State::waiting;
        entry.note = object.value(QLatin1String("note")).toString();
        entry.path = object.value(QLatin1String("path")).toString();
        entries.append(entry);
    }
    return entries;
}

namespace {

const QString kUserMarker = QStringLiteral("{account-user}");
const QString kPasswordMarker = QStringLiteral("{account-password}");

// Percent-encoded user and password between slashes, e.g. user "a b" with password "x" gives
// "/a%20b/x/".
QString accountSegments(const QString &user, const QString &password)
{
    return QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('/') +
           QString::fromUtf8(QUrl::toPercentEncoding(password)) + QLatin1Char('/');
}

} // namespace

// Both the encoded and the raw form are replaced, so "/live/u/p/5.ts" becomes
// "/live/{account-user}/{account-password}/5.ts" either way. The replacement needs both values;
// with either one empty, the address is returned unchanged.
QString RecordingSchedule::sealAddress(const QString &url, const QString &user, const QString &password)
{
    if (user.isEmpty() || password.isEmpty())
        return url;
    const QString markers = QLatin1Char('/') + kUserMarker + QLatin1Char('/') + kPasswordMarker + QLatin1Char('/');
    QString sealed = url;
    sealed.replace(accountSegments(user, password), markers);
    sealed.replace(QLatin1Char('/') + user + QLatin1Char('/') + password + QLatin1Char('/'), markers);
    return sealed;
}

// Puts in the values current at opening time, so an address follows an account change made after
// it was scheduled. An address without the markers is returned as it is.
QString RecordingSchedule::unsealAddress(const QString &url, const QString &user, const QString &password)
{
    const QString markers = QLatin1Char('/') + kUserMarker + QLatin1Char('/') + kPasswordMarker + QLatin1Char('/');
    if (!url.contains(markers))
        return url;
    QString opened = url;
    opened.replace(markers, accountSegments(user, password));
    return opened;
}

QString RecordingSchedule::openAddress(const ScheduledRecording &recording) const
{
    if (!m_secrets)
        return recording.url;
    const auto [user, password] = m_secrets();
    return unsealAddress(recording.url, user, password);
}

void RecordingSchedule::save() const
{
    if (const auto settings = m_store.lock())
        settings->setScheduledRecordingsJson(toJson(m_entries));
}

// A negative limit becomes 0, and clashes() treats 0 as no limit. changed(), and with it save(),
// is emitted only when the value really differs.
void RecordingSchedule::setConnectionLimit(int connections)
{
    connections = std::max(0, connections);
    if (connections == m_limit)
        return;
    m_limit = connections;
    emit changed();
}

// The same checks as fromJson, against the clock's time; a rejected entry gives an empty id. The
// tick at the end starts an entry whose start has already passed without waiting for the timer.
QString RecordingSchedule::add(ScheduledRecording recording)
{
    if (recording.url.isEmpty() || !recording.start.isValid() || !recording.end.isValid() ||
        recording.end <= recording.start || recording.end <= m_clock())
        return {};
    if (m_secrets) {
        const auto [user, password] = m_secrets();
        recording.url = sealAddress(recording.url, user, password);
    }
    recording.id = QString::number(m_nextId++);
    recording.state = ScheduledRecording::State::waiting;
    m_entries.append(recording);
    emit changed();
    tick();
    return recording.id;
}

// The running recording is stopped before its entry goes; finish() still drops the running pair
// when it no longer finds the entry.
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

// The intervals are half-open, so 10:00–11:00 and 11:00–12:00 do not overlap. Only waiting or
// recording entries are counted, and the entry itself is never counted.
int RecordingSchedule::overlapping(const ScheduledRecording &recording) const
{
    int count = 0;
    for (const ScheduledRecording &other : m_entries)
        if (other.id != recording.id && other.start < recording.end && recording.start < other.end &&
            (other.state == ScheduledRecording::State::waiting || other.state == ScheduledRecording::State::recording))
            ++count;
    return count;
}

// With a limit of 1, any active entry clashes (0 + 2 > 1). With a limit of 2, one overlapping
// entry clashes (1 + 2 > 2). With a limit of 3, one overlapping entry does not (3 > 3 is false).
bool RecordingSchedule::clashes(const ScheduledRecording &recording) const
{
    const bool active = recording.state == ScheduledRecording::State::waiting ||
                        recording.state == ScheduledRecording::State::recording;
    return active && m_limit > 0 && overlapping(recording) + 2 > m_limit;
}

// Empty when there is no clash; the wording is singular for a limit of 1 and otherwise carries the
// limit.
QString RecordingSchedule::clashText(const ScheduledRecording &recording) const
{
    if (!clashes(recording))
        return {};
    return m_limit == 1
               ? UtilRepository::getText(QStringLiteral("recording_clash_one"),
                                         QStringLiteral("Exceeds the account's 1 connection"))
               : UtilRepository::getText(QStringLiteral("recording_clash_many"),
                                         QStringLiteral("Exceeds the account's %1 connections"))
                     .arg(m_limit);
}

// The pointer points into m_entries and stays valid only until that list is changed.
ScheduledRecording *RecordingSchedule::find(const QString &id)
{
    for (ScheduledRecording &entry : m_entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// begin() sets the state to recording, so an entry starts once. Without a playback service,
// begin() changes nothing: the entry stays waiting, is tried again on each tick, and is marked
// failed once its end passes.
void RecordingSchedule::tick()
{
    const QDateTime now = m_clock();
    for (ScheduledRecording &entry : m_entries) {
        if (entry.state == ScheduledRecording::State::waiting && entry.start <= now && now < entry.end)
            begin(entry);
        else if (entry.state == ScheduledRecording::State::waiting && entry.end <= now) {
            // The program was not running at the time.
            entry.state = ScheduledRecording::State::failed;
            entry.note = UtilRepository::getText(QStringLiteral("recording_missed"),
                                                 QStringLiteral("Missed: the program was not running"));
            emit changed();
        }
    }
    for (auto &[id, recording] : m_running) {
        const ScheduledRecording *entry = find(id);
        if (recording && entry && entry->end <= now)
            recording->stop();
    }
}

// The state is set before the call, so the next tick does not start the entry a second time. The
// callback captures the id and a guarded pointer instead of the entry, because by then the entry
// may be removed or the list may have moved. A null recording marks the entry failed. Otherwise
// the file path is kept, and ended is connected with the schedule as the context object.
void RecordingSchedule::begin(ScheduledRecording &entry)
{
    if (!m_playback)
        return;
    entry.state = ScheduledRecording::State::recording;
    const QString id = entry.id;
    QPointer<RecordingSchedule> self(this);
    m_playback->recordInBackground(openAddress(entry), entry.channel, entry.start,
                                   [self, id](LiveRecording *recording) {
                                       if (!self)
                                           return;
                                       ScheduledRecording *entry = self->find(id);
                                       if (!recording) {
                                           if (entry) {
                                               entry->state = ScheduledRecording::State::failed;
                                               entry->note = UtilRepository::getText(
                                                   QStringLiteral("recording_channel_failed"),
                                                   QStringLiteral("The channel could not be opened"));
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
    // Saves the recording state at once, before the callback has run.
    emit changed();
}

// The state becomes failed when the recording reports failed, and done otherwise; the note takes
// the recording's message, or is cleared when there is no recording.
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
