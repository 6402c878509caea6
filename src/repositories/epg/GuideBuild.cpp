/*
 * Builds a Guide from the downloaded files of all sources, one source at a time. For each source a
 * second thread runs GuideDecoder over the file and hands decoded pieces through a small
 * PieceQueue to this thread, which feeds them to XmltvReader. SourceReader, its handler, matches
 * guide channels to playlist channels, lets through only programmes inside the time window, and
 * appends each kept programme's texts as a record to the one output file. It also notes the
 * programme's times and the record's offset by guide channel. Afterwards buildGuide gives each
 * playlist channel the entries of the first source that chose a guide channel with programmes for
 * it, tidies them, and hands the slots, channel map and summaries to Guide.
 */
#include "repositories/epg/GuideBuild.h"

#include "repositories/epg/GuideDecoder.h"
#include "repositories/epg/GuideMatcher.h"
#include "repositories/epg/XmltvReader.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// Seconds in a day, for turning catch-up days and days ahead into seconds.
constexpr qint64 Day = 86400;


// Decoded pieces on their way from the decoding thread to the parser, a few at a time.
class PieceQueue final {
public:
    // Blocks while eight pieces wait, until the parser takes one, closes the queue or the build is
    // cancelled. In the last two cases it returns false, which makes the decoder's sink refuse the
    // piece and the decoder stop. The cancel flag is only re-read when some thread notifies, so a
    // waiting push sees a cancel at the next pop, close or wake.
    bool push(QByteArray piece, const std::atomic<bool> &cancel)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_pieces.size() < Capacity || m_closed || cancel; });
        if (m_closed || cancel)
            return false;
        m_pieces.push_back(std::move(piece));
        m_changed.notify_all();
        return true;
    }
    // False at the end.
    bool pop(QByteArray &piece)
    {
        std::unique_lock lock(m_lock);
        // Waits for a piece or for end(); every piece pushed before end() is still handed out
        // before false is returned.
        m_changed.wait(lock, [&] { return !m_pieces.empty() || m_ended; });
        if (m_pieces.empty())
            return false;
        piece = std::move(m_pieces.front());
        m_pieces.pop_front();
        // Wakes a push that waits for room.
        m_changed.notify_all();
        return true;
    }
    // The decoding thread calls this once on every way out of decodeFile; an empty error means the
    // file was decoded whole.
    void end(QString error)
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
        m_error = std::move(error);
        m_changed.notify_all();
    }
    // The parser stops reading: the decoder must not wait for room.
    void close()
    {
        std::lock_guard lock(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }
    // Only makes waiting threads re-check their conditions, such as the cancel flag.
    void wake()
    {
        std::lock_guard lock(m_lock);
        m_changed.notify_all();
    }
    QString error()
    {
        std::lock_guard lock(m_lock);
        return m_error;
    }

private:
    static constexpr size_t Capacity = 8;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_ended = false;
    bool m_closed = false;
    QString m_error;
};

// Runs on the decoding thread and reads the file a megabyte at a time into the decoder, whose sink
// pushes each decoded piece to the queue. It ends the queue with the reason it stopped on every
// path, so the parser's pop returns false.
void decodeFile(const QString &path, PieceQueue &queue, const std::atomic<bool> &cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        queue.end(QStringLiteral("cannot read the downloaded guide"));
        return;
    }
    GuideDecoder decoder(
        [&](const char *data, size_t size) { return queue.push(QByteArray(data, qsizetype(size)), cancel); });
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (cancel) {
            queue.end(QStringLiteral("cancelled"));
            return;
        }
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0) {
            queue.end(QStringLiteral("cannot read the downloaded guide"));
            return;
        }
        if (got == 0)
            break;
        // Fails when the data is broken or when the sink refused a piece because the queue was
        // closed or the build cancelled; the decoder's error then says which.
        if (!decoder.feed(buffer.constData(), size_t(got))) {
            queue.end(decoder.error());
            return;
        }
    }
    // finish() flushes what the decoder still holds and fails when a compressed stream stopped
    // short.
    queue.end(decoder.finish() ? QString() : decoder.error());
}

// The programmes of one source, by guide channel.
struct SourceProgrammes {
    // Entries of kept programmes by guide channel id, in the order the source listed them.
    std::unordered_map<std::string, std::vector<Guide::Entry>> byGuideId;
    // Indexed like the playlist's channels: the guide channel id the matcher chose, empty for
    // none.
    std::vector<std::string> choices; // per playlist channel
};

class SourceReader final : public XmltvReader::Handler {
public:
    SourceReader(const GuideBuildInput &input, std::FILE *out, quint64 &offset, SourceProgrammes &result)
        : m_input(input), m_matcher(input.playlist.channels, input.manual), m_out(out), m_offset(offset),
          m_result(result)
    {
        // The largest tvg-shift of any channel, in seconds, widens the window for every programme;
        // shiftMinutes -90 gives 5400.
        for (const GuidePlaylistChannel &channel : input.playlist.channels)
            m_maxShift = std::max<qint64>(m_maxShift, std::abs(channel.shiftMinutes) * 60);
    }

    void channel(std::string_view id, const std::vector<std::string> &displayNames) override
    {
        ++channels;
        m_matcher.addGuideChannel(id, displayNames);
    }

    // Decides before the programme's texts are kept: only programmes of matched guide channels
    // that fall inside the window pass.
    bool wantProgramme(std::string_view channel, qint64 start, qint64 stop) override
    {
        const std::vector<int> &takers = m_matcher.channelsOf(channel);
        if (takers.empty())
            return false;
        // A guide channel taken by several playlist channels keeps the archive of the one with the
        // most catch-up days.
        int catchupDays = 0;
        for (const int i : takers)
            catchupDays = std::max(catchupDays, m_input.playlist.channels[size_t(i)].catchupDays);
        // With now 1,000,000, 2 catch-up days and a largest shift of 3600, from is 1,000,000 -
        // 172,800 - 3,600 = 823,600.
        const qint64 from = m_input.now - catchupDays * Day - m_maxShift;
        // With daysAhead 7, to is 1,000,000 + 604,800 + 3,600 = 1,608,400. A programme whose stop
        // equals its start is kept only when it started less than a day before from.
        const qint64 to = m_input.now + m_input.daysAhead * Day + m_maxShift;
        // A programme without a stop time lasts until the next: it is judged by its start.
        return (stop > from || (stop == start && start > from - Day)) && start < to;
    }

    void programme(XmltvProgramme &programme) override
    {
        // Seven fields, each a native quint32 length followed by its bytes, in this fixed order;
        // anything reading the file back has to follow the same layout.
        QByteArray record;
        const auto put = [&record](const std::string &field) {
            const quint32 length = quint32(field.size());
            record.append(reinterpret_cast<const char *>(&length), sizeof length);
            record.append(field.data(), qsizetype(field.size()));
        };
        put(programme.title);
        put(programme.subTitle);
        put(programme.description);
        put(programme.category);
        put(programme.episode);
        put(programme.icon);
        put(programme.catchupId);
        const quint32 size = quint32(record.size());
        // The record goes out behind its own quint32 size, so an entry's offset points at that
        // size. On a failed write no entry is made, the offset stays where it was, and readSource
        // stops the source.
        if (std::fwrite(&size, sizeof size, 1, m_out) != 1 ||
            std::fwrite(record.constData(), 1, size_t(record.size()), m_out) != size_t(record.size())) {
            writeFailed = true;
            return;
        }
        // The offset is taken before it is advanced, so it marks where this record begins.
        // m_offset is shared by all sources, so every offset is into the one output file.
        m_result.byGuideId[programme.channel].push_back(Guide::Entry{programme.start, programme.stop, m_offset});
        m_offset += sizeof size + quint64(size);
        ++programmes;
    }

    // readSource asks for these only once the source was read whole.
    std::vector<std::string> choices() { return m_matcher.choices(); }

    qint64 channels = 0;
    qint64 programmes = 0;
    bool writeFailed = false;

private:
    const GuideBuildInput &m_input;
    GuideMatcher m_matcher;
    std::FILE *m_out;
    quint64 &m_offset;
    SourceProgrammes &m_result;
    qint64 m_maxShift = 0;
};

// Sorted by start, one programme per start, each ending no later than the next begins; a
// programme without a stop time runs until the next (the last one an hour).
void tidy(std::vector<Guide::Entry> &entries)
{
    // A stable sort, so among programmes with the same start the one listed first is the one
    // unique keeps.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Guide::Entry &a, const Guide::Entry &b) { return a.start < b.start; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const Guide::Entry &a, const Guide::Entry &b) { return a.start == b.start; }),
                  entries.end());
    for (size_t i = 0; i < entries.size(); ++i) {
        Guide::Entry &entry = entries[i];
        // 0 marks the last entry, which has no next start.
        const qint64 next = i + 1 < entries.size() ? entries[i + 1].start : 0;
        // Starts and stops 100/100, 200/400 and 300/350 become 100-200 (no stop, so it runs to the
        // next), 200-300 (cut at the next start) and 300-350. A last entry without a stop gets
        // start + 3600.
        if (entry.stop <= entry.start)
            entry.stop = next ? next : entry.start + 3600;
        if (next && entry.stop > next)
            entry.stop = next;
    }
    // These vectors live as long as the guide, so spare capacity is given back.
    entries.shrink_to_fit();
}

// Reads one source. The summary's error is set when it could not be read whole.
SourceProgrammes readSource(const GuideBuildInput &input, const GuideSourceFile &source, std::FILE *out,
                            quint64 &offset, GuideSourceSummary &summary, const std::atomic<bool> &cancel,
                            bool &writeFailed)
{
    SourceProgrammes result;
    summary.url = source.url;
    // A source without a downloaded file reports its download error, or not downloaded, and gives
    // nothing else.
    if (source.path.isEmpty()) {
        summary.error = source.error.isEmpty() ? QStringLiteral("not downloaded") : source.error;
        return result;
    }
    SourceReader reader(input, out, offset, result);
    XmltvReader xml(reader);
    PieceQueue queue;
    // The decoder runs beside the parser, and the queue holds at most eight pieces between them,
    // so memory stays bounded however large the file is.
    std::thread decoding([&] { decodeFile(source.path, queue, cancel); });
    QByteArray piece;
    bool broken = false;
    while (queue.pop(piece)) {
        // The parse stops at the first cancel, XML error or failed record write.
        if (cancel || !xml.feed(piece.constData(), size_t(piece.size())) || reader.writeFailed) {
            broken = true;
            break;
        }
    }
    // Closing before the join is needed: a decoder blocked in push waiting for room would
    // otherwise never return, since nothing pops any more.
    queue.close();
    decoding.join();
    const QString decodeError = queue.error();
    // The order matters. After close() the decoder's own error is only stopped, so a parse error
    // is reported before the decoder's, and finish() is only called when everything else went
    // well.
    if (cancel)
        summary.error = QStringLiteral("cancelled");
    else if (reader.writeFailed)
        summary.error = QStringLiteral("cannot write the guide");
    else if (broken)
        summary.error = xml.error();
    else if (!decodeError.isEmpty())
        summary.error = decodeError;
    else if (!xml.finish())
        summary.error = xml.error();
    // Passed out so buildGuide reads no further sources.
    writeFailed = reader.writeFailed;
    summary.channels = reader.channels;
    // The records of a failed source stay in the file, but nothing points to them; with no choices
    // either, no channel takes this source.
    if (!summary.error.isEmpty()) {
        // A source read in part gives nothing: half a guide would pass for a whole one.
        result.byGuideId.clear();
        return result;
    }
    result.choices = reader.choices();
    return result;
}

} // namespace

std::shared_ptr<Guide> buildGuide(const GuideBuildInput &input, const std::atomic<bool> &cancel)
{
    // One file receives the records of every source, and offset runs across all of them.
    std::FILE *out = std::fopen(QFile::encodeName(input.outputPath).constData(), "wb");
    if (!out)
        return nullptr;
    // A megabyte buffer, so the many small record writes reach the disk in large blocks.
    std::setvbuf(out, nullptr, _IOFBF, 1 << 20);
    quint64 offset = 0;
    std::vector<GuideSourceSummary> summaries(input.sources.size());
    std::vector<SourceProgrammes> perSource(input.sources.size());
    bool writeFailed = false;
    // Sources after a cancel or a failed write are not read, and their summaries stay empty.
    for (size_t s = 0; s < input.sources.size() && !cancel && !writeFailed; ++s)
        perSource[s] = readSource(input, input.sources[s], out, offset, summaries[s], cancel, writeFailed);
    // Closing flushes the buffer, so a write can still fail here.
    const bool closed = std::fclose(out) == 0;
    if (cancel || writeFailed || !closed) {
        QFile::remove(input.outputPath);
        return nullptr;
    }

    // Each channel takes the first source with programmes for it; a guide channel taken by
    // several playlist channels is kept once.
    std::vector<std::vector<Guide::Entry>> channelSlots;
    std::vector<std::unordered_map<std::string, int>> slotOf(input.sources.size());
    QHash<QString, Guide::ChannelGuide> channels;
    const auto &playlistChannels = input.playlist.channels;
    for (size_t i = 0; i < playlistChannels.size(); ++i) {
        // Every playlist channel gets an entry, even one without a guide; it then has slot -1 and
        // an empty guide id.
        Guide::ChannelGuide chosen;
        chosen.shiftSeconds = qint64(playlistChannels[i].shiftMinutes) * 60;
        chosen.catchupDays = playlistChannels[i].catchupDays;
        for (size_t s = 0; s < perSource.size(); ++s) {
            if (perSource[s].choices.size() <= i || perSource[s].choices[i].empty())
                continue;
            const std::string &guideId = perSource[s].choices[i];
            // The first source that matches the channel names its guide id even when it has no
            // programmes for it, unless a later source supplies the programmes.
            if (chosen.guideId.isEmpty())
                chosen.guideId = QByteArray::fromStdString(guideId);
            // slotOf is per source, so the same guide id in two sources makes two slots. The
            // entries are moved into the slot on first use, so a second playlist channel with this
            // guide id must find the slot here.
            auto known = slotOf[s].find(guideId);
            if (known == slotOf[s].end()) {
                auto found = perSource[s].byGuideId.find(guideId);
                // Matched, but nothing was kept in the window, so the next source is tried.
                if (found == perSource[s].byGuideId.end() || found->second.empty())
                    continue;
                tidy(found->second);
                known = slotOf[s].emplace(guideId, int(channelSlots.size())).first;
                channelSlots.push_back(std::move(found->second));
            }
            const auto slot = known;
            chosen.slot = slot->second;
            chosen.guideId = QByteArray::fromStdString(guideId);
            break;
        }
        channels.insert(playlistChannels[i].id, chosen);
    }
    // Count what each source gave to the guide.
    for (size_t s = 0; s < perSource.size(); ++s) {
        // A slot counts once, however many playlist channels share it.
        for (const auto &[guideId, slot] : slotOf[s])
            summaries[s].programmes += qint64(channelSlots[size_t(slot)].size());
    }
    // builtAt is the build's now, the same moment the window was reckoned from.
    return std::make_shared<Guide>(input.outputPath, std::move(channelSlots), std::move(channels), std::move(summaries),
                                   input.now);
}
