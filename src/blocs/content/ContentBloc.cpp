/*
 * ContentBloc turns each public call into an event, queues it with post and handles it in a
 * matching on... method. Each handler reads state(), derives a copy carrying a new status and
 * publishes it with emitState. Loading a catalogue is a coroutine checked against a generation
 * counter, so only the newest load or clear may publish, and the shared index is built on a worker
 * thread. Selecting or previewing a channel asks for its guide through loadChannelGuide, which
 * drops an answer for a channel no longer selected. Like, watch and progress handlers write the
 * mark first, then change the in-memory record. Clearing local content rewrites the stored id
 * lists; noteGuide keeps a short trail of guide steps.
 */
#include "blocs/content/ContentBloc.h"

#include "blocs/catalogue/CatalogueIndex.h"
#include "core/IdList.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <exception>

namespace {

// The wait before a search result is published.
constexpr std::chrono::milliseconds searchPause{10};

// The first record of the list with the id, or null.
template <class T> std::shared_ptr<T> findById(const QList<std::shared_ptr<T>> &list, const QString &id)
{
    // Null records are skipped; only the first record with the id is returned.
    for (const auto &record : list) {
        if (record && record->id == id)
            return record;
    }
    return nullptr;
}

// Sets a mark on the record of the kind with the id. False when the kind has no list here or no
// record has the id.
template <class Apply> bool markRecord(ContentState &state, ContentsType kind, const QString &id, Apply apply)
{
    // Each kind looks only in its own list, and `apply` changes the found record in place.
    switch (kind) {
    case ContentsType::movie:
        if (auto record = findById(state.movies, id)) {
            apply(*record);
            return true;
        }
        return false;
    case ContentsType::series:
        if (auto record = findById(state.series, id)) {
            apply(*record);
            return true;
        }
        return false;
    case ContentsType::channel:
        if (auto record = findById(state.channels, id)) {
            apply(*record);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool isCatalogueKind(ContentsType kind)
{
    // Only these three kinds have record lists in the state.
    return kind == ContentsType::movie || kind == ContentsType::series || kind == ContentsType::channel;
}

QString entryIdPart(const QString &entry)
{
    // The part before the first dash, e.g. "42-7" gives "42"; an entry without a dash is returned
    // whole.
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    return dash < 0 ? entry : entry.left(dash);
}

// Rewrites a stored comma-separated list without the entries `drop` accepts.
template <class Drop> void removeEntries(StorageRepository &storage, QLatin1StringView key, Drop drop)
{
    // Kept entries stay in their stored order and are saved back even when none was dropped.
    QStringList kept;
    for (const QString &entry : IdList::split(storage.getStringData(key))) {
        if (!drop(entry))
            kept.append(entry);
    }
    storage.saveStringData(key, IdList::join(kept));
}

} // namespace

// m_now gives the time in seconds since the epoch and is read when the guide is refreshed.
ContentBloc::ContentBloc(std::shared_ptr<ContentSource> source, std::shared_ptr<HistoryWriter> marks,
                         std::shared_ptr<StorageRepository> storage)
    : m_source(std::move(source)), m_marks(std::move(marks)), m_storage(std::move(storage)),
      m_now([] { return QDateTime::currentSecsSinceEpoch(); })
{
    // A guide that arrives after the previewed channel asked for it (or replaces the one it was
    // read from) reaches the preview without the user moving.
    if (m_source)
        m_source->watchGuide(alive().data(), [this] { add(ChannelGuideChanged{}); });
}

// Each public method only wraps its arguments into an event; the work happens in the handlers.
void ContentBloc::loadContents(const QString &m3uUrl)
{
    add(LoadContents{m3uUrl});
}
void ContentBloc::clear()
{
    add(ClearContents{});
}
void ContentBloc::selectChannel(bool isCategory, int index, std::shared_ptr<ChannelModel> channel)
{
    add(SelectChannel{isCategory, index, std::move(channel)});
}
void ContentBloc::previewChannel(std::shared_ptr<ChannelModel> channel)
{
    add(PreviewChannel{std::move(channel)});
}
void ContentBloc::refreshChannelGuide()
{
    add(RefreshChannelGuide{});
}

QCoro::Task<ProgramTable> ContentBloc::programsOf(QString channelId)
{
    // The source is held for the whole wait: the controller may be gone when the answer comes.
    const std::shared_ptr<ContentSource> source = m_source;
    if (!source)
        co_return ProgramTable{};
    co_return co_await source->getPrograms(std::move(channelId));
}
void ContentBloc::updatePrograms(const ProgramList &programs)
{
    add(UpdatePrograms{programs});
}
void ContentBloc::selectProgram(int index)
{
    add(SelectProgram{index});
}
void ContentBloc::liked(ContentsType contentType, const QString &id, bool liked)
{
    add(LikedContent{contentType, id, liked});
}
void ContentBloc::watched(ContentsType contentType, const QString &id)
{
    add(WatchedContent{contentType, id});
}
void ContentBloc::addToContinueMovies(const QString &id, double progress)
{
    add(AddToContinueMovies{id, progress});
}
void ContentBloc::searchTitle(bool inContents, const QString &title)
{
    add(SearchContentTitle{inContents, title});
}
void ContentBloc::clearSearch(bool inContents)
{
    add(ClearContentSearch{inContents});
}
void ContentBloc::clearLocalContent(ContentsType contentType, const QStringList &ids)
{
    add(ClearLocalContent{contentType, ids});
}

// The event is captured by value, so the handler runs on its own copy after the caller has
// returned.
void ContentBloc::add(LoadContents event)
{
    post([this, event] { onLoadContents(event); });
}
void ContentBloc::add(ClearContents)
{
    post([this] { onClearContents(); });
}
void ContentBloc::add(SelectChannel event)
{
    post([this, event] { onSelectChannel(event); });
}
void ContentBloc::add(PreviewChannel event)
{
    post([this, event] { onPreviewChannel(event); });
}
void ContentBloc::add(RefreshChannelGuide)
{
    post([this] { onRefreshChannelGuide(); });
}
void ContentBloc::add(ChannelGuideChanged)
{
    post([this] { onChannelGuideChanged(); });
}
void ContentBloc::add(UpdatePrograms event)
{
    post([this, event] { onUpdatePrograms(event); });
}
void ContentBloc::add(SelectProgram event)
{
    post([this, event] { onSelectProgram(event); });
}
void ContentBloc::add(LikedContent event)
{
    post([this, event] { onLikedContent(event); });
}
void ContentBloc::add(WatchedContent event)
{
    post([this, event] { onWatchedContent(event); });
}
void ContentBloc::add(AddToContinueMovies event)
{
    post([this, event] { onAddToContinueMovies(event); });
}
void ContentBloc::add(SearchContentTitle event)
{
    post([this, event] { onSearchContentTitle(event); });
}
void ContentBloc::add(ClearContentSearch event)
{
    post([this, event] { onClearContentSearch(event); });
}
void ContentBloc::add(ClearLocalContent event)
{
    post([this, event] { onClearLocalContent(event); });
}

QCoro::Task<> ContentBloc::onLoadContents(LoadContents event)
{
    // The guard is tested after every wait, and the source is kept in a local so the coroutine
    // does not reread the member after a suspension.
    const auto guard = alive();
    const auto source = m_source;
    // A newer load or a clear supersedes this one: it then stops at its next wait and publishes
    // nothing, so the catalogue on screen is always that of the newest request.
    const quint64 generation = ++m_loadGeneration;
    // Becomes true once the bloc is gone or a later load or clear has bumped the counter.
    const auto superseded = [this, &guard, generation] { return !guard || m_loadGeneration != generation; };
    {
        ContentState loading = state().with(ContentProcessStatus::LOADING);
        // The loading state holds empty lists, no index, no channel, no guide and no search, so no
        // screen shows the old catalogue.
        static_cast<CatalogueLists &>(loading) = CatalogueLists{};
        loading.index = nullptr;
        loading.selectedChannel = nullptr;
        loading.channelGuide = {};
        loading.searchTitle = QString();
        emitState(std::move(loading));
        noteGuide(QStringLiteral("loading"));
    }

    std::optional<CatalogueLists> lists;
    try {
        // A non-empty playlist URL is parsed in one call; otherwise six requests run in turn, each
        // followed by a supersede check except the last, which the check after the try covers.
        if (!event.m3uUrl.isEmpty()) {
            lists = co_await source->parseM3U(event.m3uUrl);
        } else {
            // One after the other; a superseded load asks for nothing more.
            CatalogueLists loaded;
            loaded.movieCategories = co_await source->getCategories(ContentsType::movie);
            if (superseded())
                co_return;
            loaded.seriesCategories = co_await source->getCategories(ContentsType::series);
            if (superseded())
                co_return;
            loaded.channelCategories = co_await source->getCategories(ContentsType::channel);
            if (superseded())
                co_return;
            loaded.movies = co_await source->getContents(ContentsType::movie);
            if (superseded())
                co_return;
            loaded.series = co_await source->getContents(ContentsType::series);
            if (superseded())
                co_return;
            loaded.channels = co_await source->getChannels();
            lists = std::move(loaded);
        }
    } catch (const std::exception &) {
        lists.reset();
    }
    // This check comes before the failure branch, so a superseded load that failed never
    // overwrites a newer request with FAILED.
    if (superseded())
        co_return;

    if (!lists) {
        ContentState failed = state().with(ContentProcessStatus::FAILED);
        static_cast<CatalogueLists &>(failed) = CatalogueLists{};
        failed.index = nullptr;
        failed.selectedChannel = nullptr;
        failed.channelGuide = {};
        emitState(std::move(failed));
        co_return;
    }
    // The look-up tables every catalogue screen shares; sorting 100,000 titles takes longer
    // than a frame, so they are built on a worker while the loading page shows.
    // A named closure: g++ 12 destroys a temporary passed inside co_await twice.
    const auto build = [built = *lists] { return CatalogueIndex::build(built); };
    std::shared_ptr<const CatalogueIndex> index = co_await QtConcurrent::run(build);
    if (superseded())
        co_return;
    ContentState loaded = state().with(ContentProcessStatus::LOADED);
    static_cast<CatalogueLists &>(loaded) = std::move(*lists);
    loaded.index = std::move(index);
    // A channel previewed while this load was under way is a record of the catalogue before (a
    // screen still showing it): the new catalogue starts with none, as the loading state did.
    loaded.selectedChannel = nullptr;
    loaded.channelGuide = {};
    emitState(std::move(loaded));
    noteGuide(QStringLiteral("loaded"));
}

void ContentBloc::onClearContents()
{
    ++m_loadGeneration; // a load still under way must not bring the cleared catalogue back
    ContentState cleared = state().with(ContentProcessStatus::INIT);
    static_cast<CatalogueLists &>(cleared) = CatalogueLists{};
    cleared.index = nullptr;
    cleared.selectedChannel = nullptr;
    cleared.channelGuide = {};
    emitState(std::move(cleared));
}

void ContentBloc::onSelectChannel(SelectChannel event)
{
    if (event.isCategory) {
        // Choosing the current category again does nothing; a new category resets the channel
        // index to -1.
        if (event.index == state().selectedChannelCategoryIndex)
            return;
        ContentState next = state().with(ContentProcessStatus::SELECTED_CATEGORY);
        next.selectedChannelCategoryIndex = event.index;
        next.selectedChannelIndex = -1;
        emitState(std::move(next));
        return;
    }
    // Same index with no channel or the same channel does nothing; same index with a different
    // channel still switches the preview.
    if (event.index == state().selectedChannelIndex && (!event.channel || event.channel == state().selectedChannel))
        return;
    ContentState next = state().with(ContentProcessStatus::SELECTED_CONTENT);
    next.selectedChannelIndex = event.index;
    // The guide is asked for only when the previewed channel changed, and only after the new
    // selection has been published.
    const bool asks = previewIn(next, event.channel);
    emitState(std::move(next));
    if (asks)
        loadChannelGuide(event.channel);
}

void ContentBloc::onPreviewChannel(PreviewChannel event)
{
    // A preview changes the shown channel but leaves selectedChannelIndex as it was.
    if (!event.channel || event.channel == state().selectedChannel)
        return;
    ContentState next = state().with(ContentProcessStatus::SELECTED_CONTENT);
    previewIn(next, event.channel);
    emitState(std::move(next));
    loadChannelGuide(event.channel);
}

bool ContentBloc::previewIn(ContentState &next, const std::shared_ptr<ChannelModel> &channel)
{
    // The old guide is cleared so it never shows under the new channel.
    if (!channel || channel == next.selectedChannel)
        return false;
    next.selectedChannel = channel;
    next.channelGuide = {};
    return true;
}

void ContentBloc::noteGuide(const QString &step)
{
    m_guideTrail.append(step);
    // At most the 12 newest steps are kept; the oldest is dropped first.
    if (m_guideTrail.size() > 12)
        m_guideTrail.removeFirst();
}

// `channel` must be non-null, since its id is read at once; each caller passes a channel it has
// just checked.
QCoro::Task<> ContentBloc::loadChannelGuide(std::shared_ptr<ChannelModel> channel)
{
    const auto guard = alive();
    const auto source = m_source;
    ++m_guideRequests;
    noteGuide(QStringLiteral("ask:") + channel->id);
    ProgramTable table;
    try {
        table = co_await source->getPrograms(channel->id);
    } catch (const std::exception &) {
        // A failed request is noted only while the bloc is still alive.
        if (guard)
            noteGuide(QStringLiteral("failed:") + channel->id);
        co_return;
    }
    if (!guard)
        co_return;
    // The user may have moved on while the guide was on its way: it then belongs to nobody.
    if (state().selectedChannel != channel) {
        noteGuide(QStringLiteral("moved:") + channel->id + u'>' +
                  (state().selectedChannel ? state().selectedChannel->id : QStringLiteral("-")));
        co_return;
    }
    if (!table.programs || !table.currentProgram) {
        noteGuide((table.programs && !table.programs->isEmpty() ? QStringLiteral("no-now:") : QStringLiteral("none:")) +
                  channel->id);
        co_return;
    }
    const ProgramList &guide = *table.programs;
    for (qsizetype i = 0; i < guide.size(); ++i) {
        // The current programme is found by pointer or by id. The record keeps the guide from it
        // onwards and the state shows it plus at most three more: in a guide of 10 with the
        // current one at 3, the record keeps entries 3 to 9 and the state shows 3 to 6.
        if (guide[i] && (guide[i] == table.currentProgram || guide[i]->id == table.currentProgram->id)) {
            // The record keeps the guide from now on: the full-screen banner reads it.
            channel->programs = guide.mid(i);
            ContentState next = state().with(ContentProcessStatus::SELECTED_CONTENT);
            next.channelGuide = guide.mid(i, 4);
            emitState(std::move(next));
            noteGuide(QStringLiteral("shown:") + channel->id);
            co_return;
        }
    }
    noteGuide(QStringLiteral("no-now:") + channel->id);
}

void ContentBloc::onRefreshChannelGuide()
{
    const auto &channel = state().selectedChannel;
    if (!channel)
        return;
    // Searches the guide stored on the record for the programme running now, with both bounds
    // strict; with none running, nothing is published. Stamps that are not numbers read as 0.
    const qint64 now = m_now();
    const ProgramList &guide = channel->programs;
    for (qsizetype i = 0; i < guide.size(); ++i) {
        const qint64 start = guide[i]->startTimestamp.toLongLong();
        const qint64 stop = guide[i]->stopTimestamp.toLongLong();
        if (start < now && now < stop) {
            ContentState next = state().with(ContentProcessStatus::SELECTED_CONTENT);
            next.channelGuide = guide.mid(i, 4);
            emitState(std::move(next));
            return;
        }
    }
}

void ContentBloc::onChannelGuideChanged()
{
    noteGuide(QStringLiteral("changed:") +
              (state().selectedChannel ? state().selectedChannel->id : QStringLiteral("-")) +
              (state().channelGuide.isEmpty() ? QString() : QStringLiteral("+")));
    // The guide is asked for again only when a channel is shown and no guide is on screen.
    if (state().selectedChannel && state().channelGuide.isEmpty())
        loadChannelGuide(state().selectedChannel);
}

void ContentBloc::onUpdatePrograms(UpdatePrograms event)
{
    // Two states are published back to back: UPDATE_PROGRAMS, then UPDATED_PROGRAMS with the new
    // list and no programme selected.
    emitState(state().with(ContentProcessStatus::UPDATE_PROGRAMS));
    ContentState next = state().with(ContentProcessStatus::UPDATED_PROGRAMS);
    next.programs = std::move(event.programs);
    next.selectedProgramIndex = -1;
    emitState(std::move(next));
}

void ContentBloc::onSelectProgram(SelectProgram event)
{
    // Same two-step pattern: SELECT_PROGRAM, then SELECTED_PROGRAM with the index.
    emitState(state().with(ContentProcessStatus::SELECT_PROGRAM));
    ContentState next = state().with(ContentProcessStatus::SELECTED_PROGRAM);
    next.selectedProgramIndex = event.index;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onLikedContent(LikedContent event)
{
    const auto guard = alive();
    const auto marks = m_marks;
    // LIKE is published before the mark is written; the mark is written for any kind, but LIKED
    // only follows for a catalogue kind whose record is found.
    emitState(state().with(ContentProcessStatus::LIKE));
    co_await marks->liked(event.contentType, event.id);
    if (!guard || !isCatalogueKind(event.contentType))
        co_return;
    ContentState next = state().with(ContentProcessStatus::LIKED);
    if (!markRecord(next, event.contentType, event.id, [&](auto &record) { record.liked = event.liked; }))
        co_return;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onWatchedContent(WatchedContent event)
{
    const auto guard = alive();
    const auto marks = m_marks;
    emitState(state().with(ContentProcessStatus::WATCH));
    co_await marks->watched(event.contentType, event.id);
    if (!guard)
        co_return;
    ContentState next = state().with(ContentProcessStatus::WATCHED);
    // Other kinds (episodes, programmes) have no record here: the stored mark is all there is.
    if (isCatalogueKind(event.contentType) &&
        !markRecord(next, event.contentType, event.id, [](auto &record) { record.watched = true; }))
        co_return;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onAddToContinueMovies(AddToContinueMovies event)
{
    const auto guard = alive();
    const auto marks = m_marks;
    emitState(state().with(ContentProcessStatus::WATCH));
    co_await marks->saveToContinueWatching(ContentsType::movie, event.id, event.progress);
    if (!guard)
        co_return;
    ContentState next = state().with(ContentProcessStatus::WATCHED);
    if (!markRecord(next, ContentsType::movie, event.id, [&](auto &record) {
            // The generic lambda is instantiated for all three record types, so only types with a
            // `progress` field get the assignment.
            if constexpr (requires { record.progress; })
                record.progress = event.progress;
        }))
        co_return;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onSearchContentTitle(SearchContentTitle event)
{
    const auto guard = alive();
    emitState(state().with(ContentProcessStatus::SEARCH));
    // Each search waits the pause on its own; nothing cancels an earlier wait, so every call
    // publishes its own SEARCHED state.
    co_await QCoro::sleepFor(searchPause);
    if (!guard)
        co_return;
    ContentState next = state().with(ContentProcessStatus::SEARCHED);
    // `inContents` picks which of the two search texts the title replaces.
    if (event.inContents)
        next.searchTitle = event.title;
    else
        next.secondSearchTitle = event.title;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onClearContentSearch(ClearContentSearch event)
{
    const auto guard = alive();
    emitState(state().with(ContentProcessStatus::SEARCH));
    co_await QCoro::sleepFor(searchPause);
    if (!guard)
        co_return;
    ContentState next = state().with(ContentProcessStatus::SEARCHED);
    // Clearing the main search also resets the channel and category selection.
    if (event.inContents) {
        next.searchTitle = QString();
        next.selectedChannelIndex = -1;
        next.selectedChannelCategoryIndex = -1;
    } else {
        next.secondSearchTitle = QString();
    }
    emitState(std::move(next));
}

void ContentBloc::onClearLocalContent(ClearLocalContent event)
{
    // CLEAR is published even when the store is closed; then no CLEARED follows.
    emitState(state().with(ContentProcessStatus::CLEAR));
    // Without the playlist's store open nothing can be cleared.
    if (!m_storage || !m_storage->dataBox())
        return;
    ContentState next = state().with(ContentProcessStatus::CLEARED);
    const QStringList &ids = event.ids;
    // Ids match only as whole texts.
    const auto inIds = [&ids](const QString &id) { return ids.contains(id); };
    QLatin1StringView historyKey;
    switch (event.contentType) {
    case ContentsType::movie:
        // Continue-watching entries are matched by the id part before the dash; matching movies
        // lose their watched mark and progress.
        removeEntries(*m_storage, StorageKeys::continueWatchMovies,
                      [&](const QString &entry) { return inIds(entryIdPart(entry)); });
        for (const auto &movie : std::as_const(next.movies)) {
            if (inIds(movie->id)) {
                movie->watched = false;
                movie->progress = 0.0;
            }
        }
        historyKey = StorageKeys::watchedMovies;
        break;
    case ContentsType::series:
        // Watched-episode entries are matched by the part before the dash against the given series
        // ids.
        removeEntries(*m_storage, StorageKeys::watchedEpisods,
                      [&](const QString &entry) { return inIds(entryIdPart(entry)); });
        for (const auto &series : std::as_const(next.series)) {
            if (inIds(series->id)) {
                series->watched = false;
                series->progress = 0.0;
            }
        }
        historyKey = StorageKeys::watchedSeries;
        break;
    case ContentsType::channel:
        for (const auto &channel : std::as_const(next.channels)) {
            if (inIds(channel->id))
                channel->watched = false;
        }
        historyKey = StorageKeys::watchedChannels;
        break;
    default:
        break;
    }
    // Kinds handled by the default case leave the key empty, so no history list is rewritten.
    if (!historyKey.isEmpty())
        removeEntries(*m_storage, historyKey, inIds);
    emitState(std::move(next));
}

const char *contentProcessStatusName(ContentProcessStatus status)
{
    // Values outside the listed statuses fall through to "?".
    switch (status) {
    case ContentProcessStatus::INIT:
        return "INIT";
    case ContentProcessStatus::LOADING:
        return "LOADING";
    case ContentProcessStatus::LOADED:
        return "LOADED";
    case ContentProcessStatus::FAILED:
        return "FAILED";
    case ContentProcessStatus::SEARCH:
        return "SEARCH";
    case ContentProcessStatus::SEARCHED:
        return "SEARCHED";
    case ContentProcessStatus::LIKE:
        return "LIKE";
    case ContentProcessStatus::LIKED:
        return "LIKED";
    case ContentProcessStatus::WATCH:
        return "WATCH";
    case ContentProcessStatus::WATCHED:
        return "WATCHED";
    case ContentProcessStatus::CLEAR:
        return "CLEAR";
    case ContentProcessStatus::CLEARED:
        return "CLEARED";
    case ContentProcessStatus::SELECTED_CATEGORY:
        return "SELECTED_CATEGORY";
    case ContentProcessStatus::SELECTED_CONTENT:
        return "SELECTED_CONTENT";
    case ContentProcessStatus::SELECT_PROGRAM:
        return "SELECT_PROGRAM";
    case ContentProcessStatus::SELECTED_PROGRAM:
        return "SELECTED_PROGRAM";
    case ContentProcessStatus::UPDATE_PROGRAMS:
        return "UPDATE_PROGRAMS";
    case ContentProcessStatus::UPDATED_PROGRAMS:
        return "UPDATED_PROGRAMS";
    }
    return "?";
}
