/*
 * Loads and caches the parsed programme rows of guide channels. want sets the channels on screen
 * and queues the uncached ones, and startNext runs at most kAtOnce loads. Each load fetches a
 * table, parses it off the UI thread with rowFrom, stores it, stamps it with a tick, evicts and
 * emits arrived. m_alive is shared with running loads, so they stop touching the object once it is
 * destroyed.
 */
#include "blocs/guide/GuideProgrammes.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>

GuideProgrammes::GuideProgrammes(Fetch fetch, int capacity, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_capacity(std::max(capacity, 1))
{
}

GuideProgrammes::~GuideProgrammes()
{
    *m_alive = false;
}

void GuideProgrammes::want(const QStringList &channelIds)
{
    // The tick orders uses: rows still wanted get the newest stamp, and eviction removes the
    // oldest first.
    ++m_tick;
    m_wanted = QSet<QString>(channelIds.begin(), channelIds.end());
    // What was waiting for a turn and is no longer shown is dropped.
    m_queue.clear();
    for (const QString &id : channelIds) {
        if (m_rows.contains(id)) {
            m_used[id] = m_tick;
        } else if (!m_running.contains(id) && !m_queue.contains(id)) {
            m_queue.append(id);
        }
    }
    startNext();
}

const GuideProgrammes::Row *GuideProgrammes::rowOf(const QString &channelId) const
{
    const auto found = m_rows.constFind(channelId);
    return found == m_rows.constEnd() ? nullptr : found->get();
}

std::span<const GuideSpan> GuideProgrammes::spansOf(const QString &channelId) const
{
    const Row *row = rowOf(channelId);
    return row ? std::span<const GuideSpan>(row->spans) : std::span<const GuideSpan>();
}

void GuideProgrammes::startNext()
{
    while (m_running.size() < kAtOnce && !m_queue.isEmpty()) {
        const QString id = m_queue.takeFirst();
        m_running.insert(id);
        ++m_requests;
        load(id);
    }
}

QCoro::Task<> GuideProgrammes::load(QString channelId)
{
    // The flag is copied into the frame so it can still be read after the object is gone.
    const std::shared_ptr<bool> alive = m_alive;
    ProgramTable table;
    // Without a fetch function the table stays empty and the row has no programmes.
    if (m_fetch)
        table = co_await m_fetch(channelId);
    if (!*alive)
        co_return;
    // Reading a fortnight of texts is kept off the UI thread. A named closure: g++ 12 destroys a
    // closure passed as a temporary inside co_await twice.
    const auto read = [table] { return std::make_shared<const Row>(rowFrom(table)); };
    std::shared_ptr<const Row> row = co_await QtConcurrent::run(read);
    if (!*alive)
        co_return;
    m_running.remove(channelId);
    m_rows.insert(channelId, std::move(row));
    m_used[channelId] = ++m_tick;
    evict();
    emit arrived(channelId);
    startNext();
}

void GuideProgrammes::evict()
{
    if (m_rows.size() <= m_capacity)
        return;
    std::vector<std::pair<quint64, QString>> byAge;
    byAge.reserve(size_t(m_rows.size()));
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (!m_wanted.contains(it.key()))
            byAge.emplace_back(m_used.value(it.key()), it.key());
    // Ascending ticks: the least recently used rows come first.
    std::sort(byAge.begin(), byAge.end());
    // A quarter below the limit, so that scrolling on does not evict at every step.
    const qsizetype target = m_capacity - m_capacity / 4;
    for (const auto &[age, id] : byAge) {
        if (m_rows.size() <= target)
            break;
        m_rows.remove(id);
        m_used.remove(id);
    }
}

std::shared_ptr<ProgramModel> GuideProgrammes::Row::program(size_t index) const
{
    // titles, descriptions and catchupIds were filled alongside spans, so an index valid for spans
    // is valid for all four.
    if (index >= spans.size())
        return nullptr;
    const GuideSpan &span = spans[index];
    return std::make_shared<ProgramModel>(ProgramModel{
        .id = QString::number(span.start),
        .title = QString::fromLatin1(titles[index].toUtf8().toBase64()),
        .startTimestamp = QString::number(span.start),
        .stopTimestamp = QString::number(span.stop),
        .description = QString::fromLatin1(descriptions[index].toBase64()),
        .hasArchive = span.archive,
        .catchupId = catchupIds[index],
    });
}

GuideProgrammes::Row GuideProgrammes::rowFrom(const ProgramTable &table)
{
    Row row;
    if (!table.programs)
        return row;
    const ProgramList &programs = *table.programs;
    std::vector<int> order;
    std::vector<GuideSpan> spans;
    order.reserve(size_t(programs.size()));
    spans.reserve(size_t(programs.size()));
    for (qsizetype i = 0; i < programs.size(); ++i) {
        const ProgramModel *program = programs[i].get();
        if (!program)
            continue;
        bool startOk = false;
        bool stopOk = false;
        const qint64 start = program->startTimestamp.toLongLong(&startOk);
        const qint64 stop = program->stopTimestamp.toLongLong(&stopOk);
        // A provider's broken entry (no times, or ending before it starts) has no place.
        if (!startOk || !stopOk || stop <= start)
            continue;
        // `order` maps each kept span back to its position in `programs`, since skipped entries
        // break the one-to-one match.
        order.push_back(int(i));
        spans.push_back(GuideSpan{start, stop, program->hasArchive});
    }
    std::vector<size_t> sorted(order.size());
    std::iota(sorted.begin(), sorted.end(), size_t(0));
    // The stable sort keeps the provider's order among equal starts, which decides which duplicate
    // is kept below.
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return spans[a].start < spans[b].start; });
    row.spans.reserve(sorted.size());
    row.titles.reserve(sorted.size());
    row.descriptions.reserve(sorted.size());
    row.catchupIds.reserve(sorted.size());
    for (const size_t k : sorted) {
        const GuideSpan &span = spans[k];
        // Overlaps are cut: a programme ends where the next one begins.
        if (!row.spans.empty() && row.spans.back().stop > span.start) {
            if (span.start <= row.spans.back().start)
                continue; // the same start twice: the first stays
            row.spans.back().stop = span.start;
        }
        const ProgramModel &program = *programs[order[k]];
        row.spans.push_back(span);
        row.titles.push_back(UtilRepository::decodeBase64(program.title));
        // Descriptions are decoded, whitespace is collapsed, and the text is kept as UTF-8 bytes.
        row.descriptions.push_back(UtilRepository::decodeBase64(program.description).simplified().toUtf8());
        row.catchupIds.push_back(program.catchupId);
    }
    return row;
}
