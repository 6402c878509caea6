#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// A programme as the guide answers it: times in Unix seconds with the channel's tvg-shift
// applied, texts as UTF-8.
struct GuideProgramme final {
    qint64 start = 0;
    qint64 stop = 0;
    QByteArray title;
    QByteArray subTitle;
    QByteArray description;
    QByteArray category;
    QByteArray episode;
    QByteArray icon;
    QByteArray catchupId;
};

// What one source gave.
struct GuideSourceSummary final {
    QString url;
    qint64 channels = 0;   // guide channels listed
    qint64 programmes = 0; // programmes kept (of matched channels, in the window)
    QString error;         // empty when it was read whole
};

// The programme guide of a playlist, as one finished load made it. Unchangeable once built and
// shared between threads; a new load makes a new one. The texts live in a file of the guide's
// own (in the cache folder), so memory holds only the times and where each programme is.
class Guide final {
public:
    struct Entry {
        qint64 start;
        qint64 stop;
        quint64 offset; // of the programme's record in the file
    };
    struct ChannelGuide {
        int slot = -1; // into the channelSlots; -1 for none
        qint64 shiftSeconds = 0;
        QByteArray guideId; // the matched guide channel
        int catchupDays = 0;
    };

    Guide(QString path, std::vector<std::vector<Entry>> channelSlots, QHash<QString, ChannelGuide> channels,
          std::vector<GuideSourceSummary> sources, qint64 builtAt);
    ~Guide();
    Guide(const Guide &) = delete;
    Guide &operator=(const Guide &) = delete;

    // The programmes of a channel overlapping [from, to), in order of start.
    std::vector<GuideProgramme> programmes(const QString &channelId, qint64 from, qint64 to) const;
    // The programme on at `now` and the one after it.
    struct NowNext {
        std::optional<GuideProgramme> now;
        std::optional<GuideProgramme> next;
    };
    NowNext nowNext(const QString &channelId, qint64 now) const;
    // The matched guide channel, empty for none.
    QByteArray guideIdOf(const QString &channelId) const;
    // The days of archive the playlist announces for the channel.
    int catchupDaysOf(const QString &channelId) const;

    qint64 programmeCount() const;
    const std::vector<GuideSourceSummary> &sources() const { return m_sources; }
    qint64 builtAt() const { return m_builtAt; }
    QString path() const { return m_path; }
    int matchedChannels() const;

private:
    std::optional<GuideProgramme> read(const Entry &entry, qint64 shift) const;

    QString m_path;
    std::vector<std::vector<Entry>> m_slots;
    QHash<QString, ChannelGuide> m_channels;
    std::vector<GuideSourceSummary> m_sources;
    qint64 m_builtAt = 0;
    mutable QMutex m_fileLock;
    mutable QFile m_file;
};
