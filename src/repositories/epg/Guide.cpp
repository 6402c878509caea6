/*
 * Answers programme-guide queries from an in-memory index over a programme file. Each channel id
 * maps to a ChannelGuide naming a slot of start-sorted entries and a time shift; queries
 * binary-search the slot and read each programme's text fields from the file at the entry's
 * offset. The file is opened when the guide is built and removed when it is destroyed.
 */
#include "repositories/epg/Guide.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

Guide::Guide(QString path, std::vector<std::vector<Entry>> channelSlots, QHash<QString, ChannelGuide> channels,
             std::vector<GuideSourceSummary> sources, qint64 builtAt)
    : m_path(std::move(path)), m_slots(std::move(channelSlots)), m_channels(std::move(channels)),
      m_sources(std::move(sources)), m_builtAt(builtAt), m_file(m_path)
{
    m_file.open(QIODevice::ReadOnly);
}

Guide::~Guide()
{
    m_file.close();
    // The file belongs to this guide alone.
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

std::optional<GuideProgramme> Guide::read(const Entry &entry, qint64 shift) const
{
    // Seek and read share one file position, so the lock keeps concurrent const readers from
    // moving it between them.
    QMutexLocker lock(&m_fileLock);
    // A record is a native-order quint32 size and that many bytes; sizes over 1 MiB are refused
    // before reading.
    quint32 size = 0;
    if (!m_file.seek(qint64(entry.offset)) ||
        m_file.read(reinterpret_cast<char *>(&size), sizeof size) != qint64(sizeof size) || size > (1u << 20))
        return std::nullopt;
    const QByteArray record = m_file.read(size);
    if (record.size() != qsizetype(size))
        return std::nullopt;
    GuideProgramme programme;
    programme.start = entry.start + shift;
    programme.stop = entry.stop + shift;
    qsizetype at = 0;
    // Seven fields in this order, each a native-order quint32 length and its bytes; a length
    // running past the record gives nullopt rather than a short field.
    for (QByteArray *field : {&programme.title, &programme.subTitle, &programme.description, &programme.category,
                              &programme.episode, &programme.icon, &programme.catchupId}) {
        quint32 length = 0;
        if (at + qsizetype(sizeof length) > record.size())
            return std::nullopt;
        std::memcpy(&length, record.constData() + at, sizeof length);
        at += sizeof length;
        if (qsizetype(length) > record.size() - at)
            return std::nullopt;
        *field = record.mid(at, length);
        at += length;
    }
    return programme;
}

std::vector<GuideProgramme> Guide::programmes(const QString &channelId, qint64 from, qint64 to) const
{
    std::vector<GuideProgramme> out;
    const auto it = m_channels.constFind(channelId);
    // A negative slot gives no programmes, as an unknown channel does.
    if (it == m_channels.constEnd() || it->slot < 0)
        return out;
    const std::vector<Entry> &entries = m_slots[size_t(it->slot)];
    const qint64 shift = it->shiftSeconds;
    // Entries are sorted by start and do not overlap much: start from the first that ends after `from`.
    auto first =
        std::partition_point(entries.begin(), entries.end(), [&](const Entry &e) { return e.stop + shift <= from; });
    // An entry past the first may still end before from, so each is rechecked; the loop stops at
    // the first entry starting at or after to.
    for (auto e = first; e != entries.end() && e->start + shift < to; ++e) {
        if (e->stop + shift <= from)
            continue;
        if (auto programme = read(*e, shift))
            out.push_back(std::move(*programme));
    }
    return out;
}

Guide::NowNext Guide::nowNext(const QString &channelId, qint64 now) const
{
    NowNext result;
    const auto it = m_channels.constFind(channelId);
    if (it == m_channels.constEnd() || it->slot < 0)
        return result;
    const std::vector<Entry> &entries = m_slots[size_t(it->slot)];
    const qint64 shift = it->shiftSeconds;
    auto e = std::partition_point(entries.begin(), entries.end(),
                                  [&](const Entry &entry) { return entry.stop + shift <= now; });
    // Example: entries [10, 20) and [20, 30) with now = 20 skip the first, which ends at 20; the
    // second has started, so it is now and there is no next. With now = 5 the first has not
    // started, so it becomes next and now stays empty.
    if (e == entries.end())
        return result;
    if (e->start + shift <= now) {
        result.now = read(*e, shift);
        ++e;
    }
    if (e != entries.end())
        result.next = read(*e, shift);
    return result;
}

QByteArray Guide::guideIdOf(const QString &channelId) const
{
    const auto it = m_channels.constFind(channelId);
    return it == m_channels.constEnd() ? QByteArray() : it->guideId;
}

qint64 Guide::programmeCount() const
{
    qint64 count = 0;
    for (const auto &slot : m_slots)
        count += qint64(slot.size());
    return count;
}

int Guide::matchedChannels() const
{
    int count = 0;
    for (const ChannelGuide &channel : m_channels) {
        if (!channel.guideId.isEmpty())
            ++count;
    }
    return count;
}

int Guide::catchupDaysOf(const QString &channelId) const
{
    const auto it = m_channels.constFind(channelId);
    return it == m_channels.constEnd() ? 0 : it->catchupDays;
}
