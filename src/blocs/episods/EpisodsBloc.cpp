/*
 * Turns a series' detail answer into its seasons and episodes, and keeps the marks, selection and
 * search text of that list in EpisodsState. Each public method wraps its arguments in an event,
 * and add() posts a handler that publishes through emitState, often with an intermediate status
 * first. For an M3U playlist the series record already holds its lists. Otherwise buildFromDetails
 * reads the JSON and stamps each episode with the stored favourite, watched and resume marks. Mark
 * handlers write through the HistoryWriter, change the matching episode in place, and the first
 * mark of a series also marks the series through ContentBloc.
 */
#include "blocs/episods/EpisodsBloc.h"

#include "blocs/content/ContentBloc.h"
#include "core/AppValues.h"
#include "core/IdList.h"
#include "models/JsonRecord.h"
#include "models/RecordList.h"
#include "repositories/util/UtilRepository.h"
#include "store/StorageKeys.h"
#include "store/StorageRepository.h"

#include <QCoroTimer>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace {

// The gap between the SELECTED_EPISOD state and the state that carries the new index.
constexpr std::chrono::milliseconds selectionPause{10};

// Entries of the stored episode lists are "series id-episode id": the id part is the text
// before the first "-".
QString idPart(const QString &entry)
{
    // For example, "12-345" gives "12" and "7:42-0.35" gives "7:42"; text without a dash is
    // returned whole.
    const qsizetype dash = entry.indexOf(QLatin1Char('-'));
    return dash < 0 ? entry : entry.left(dash);
}

// For example, "7-42" with '-' gives "42"; text without the separator is returned whole.
QString afterLast(const QString &text, QChar separator)
{
    const qsizetype at = text.lastIndexOf(separator);
    return at < 0 ? text : text.mid(at + 1);
}

// True when some stored "series-episode" entry belongs to `seriesId`.
bool anyEntryOfSeries(const QStringList &entries, const QString &seriesId)
{
    return std::any_of(entries.begin(), entries.end(), [&](const QString &entry) { return idPart(entry) == seriesId; });
}

// Returns the first non-null episode with that id, or nullptr when there is none.
std::shared_ptr<EpisodModel> findEpisod(const EpisodList &episods, const QString &id)
{
    for (const auto &episod : episods) {
        if (episod && episod->id == id)
            return episod;
    }
    return nullptr;
}

// A JSON value as text the way the detail answer is read: strings unchanged, numbers in decimal.
QString valueText(const QJsonValue &value)
{
    return JsonValue(value).toText();
}

struct ServerSeason {
    std::shared_ptr<SeasonModel> season;
    QJsonValue number; // season_number as sent, for the comparisons that go by JSON value
};

// One season's episodes; `key` is the season number as text.
struct Group {
    QString key;
    QJsonArray episodes;
};

// The episode groups of the answer: an object of season number -> episodes, or an array of
// episode arrays keyed by the season of their first episode (a later array replaces an earlier
// one of the same key, keeping the earlier one's place).
std::optional<std::vector<Group>> episodeGroups(const QJsonValue &episodes)
{
    std::vector<Group> groups;
    // Object form: a single value that is not an array rejects the whole answer.
    if (episodes.isObject()) {
        const QJsonObject object = episodes.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isArray())
                return std::nullopt;
            groups.push_back({it.key(), it.value().toArray()});
        }
        // Season order, not text order ("10" after "9"); keys must be whole numbers.
        std::vector<std::pair<int, Group>> numbered;
        for (Group &group : groups) {
            bool ok = false;
            const int number = group.key.toInt(&ok);
            if (!ok)
                return std::nullopt;
            numbered.emplace_back(number, std::move(group));
        }
        // A stable sort keeps keys with equal numbers, such as "01" and "1", in the order the
        // object iterates them.
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        groups.clear();
        for (auto &entry : numbered)
            groups.push_back(std::move(entry.second));
        return groups;
    }
    // An empty object or array gives no groups rather than a failure.
    if (!episodes.isArray())
        return std::nullopt;
    // Array form: each inner array must be non-empty and start with an object. Its key is that
    // object's "season" as text, so a season sent as 2 or as "2" gives key "2". For example,
    // [[{season:1},a],[{season:2}],[{season:1},b]] gives "1" holding the third array, then "2".
    for (const QJsonValue &inner : episodes.toArray()) {
        if (!inner.isArray() || inner.toArray().isEmpty() || !inner.toArray().first().isObject())
            return std::nullopt;
        const QJsonArray array = inner.toArray();
        const QString key = valueText(array.first().toObject().value(QLatin1String("season")));
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.key == key; });
        if (same != groups.end())
            same->episodes = array;
        else
            groups.push_back({key, array});
    }
    return groups;
}

// Borrows the three stored lists for the length of one buildFromDetails call.
struct EpisodMarks {
    const QStringList &favorites;
    const QStringList &watched;
    const QStringList &continues;
};

std::shared_ptr<EpisodModel> buildEpisod(const ContentModel &series, const QJsonObject &source,
                                         const std::vector<ServerSeason> &serverSeasons, const EpisodMarks &marks)
{
    const QString &seriesId = series.id;
    QString overview;
    QString picture;
    const QJsonValue info = source.value(QLatin1String("info"));
    // Without info, the picture is the series icon unless a server season's season_number equals
    // the episode's "season" as a JSON value. Types must match, so 1 does not match "1".
    if (info.isUndefined() || info.isNull()) {
        picture = series.icon.toString();
        const QJsonValue season = source.value(QLatin1String("season"));
        for (const ServerSeason &server : serverSeasons) {
            if (server.number == season) {
                picture = server.season->cover;
                break;
            }
        }
    } else if (info.isObject()) {
        const QJsonObject infoObject = info.toObject();
        const QJsonValue text = infoObject.value(QLatin1String("overview"));
        if (text.isString() || text.isUndefined() || text.isNull()) {
            overview = text.toString();
            const QJsonValue image = infoObject.value(QLatin1String("movie_image"));
            picture = image.isString() ? image.toString() : QString();
        }
    }

    const QJsonValue titleValue = source.value(QLatin1String("title"));
    QString title;
    // An empty or non-string title falls back to series title, dash, episode number, e.g.
    // "Show-3". A missing episode_num gives "Show-".
    if (titleValue.isString() && !titleValue.toString().isEmpty()) {
        title = titleValue.toString();
    } else {
        const QJsonValue number = source.value(QLatin1String("episode_num"));
        title = series.title + QLatin1Char('-') + (number.isUndefined() ? QString() : valueText(number));
    }

    const QString episodId = valueText(source.value(QLatin1String("id")));
    // Resume entries read "series:episode-progress". For "7:42-0.35", idPart is "7:42", matching
    // resumeId, and the progress is 0.35. The first match wins, and text that is not a number
    // reads as 0.
    const QString resumeId = seriesId + QLatin1Char(':') + episodId;
    double progress = 0.0;
    for (const QString &entry : marks.continues) {
        if (idPart(entry) == resumeId) {
            progress = afterLast(entry, QLatin1Char('-')).toDouble();
            break;
        }
    }
    // Favourite and watched lists hold "series-episode" entries, e.g. "7-42".
    const QString markId = seriesId + QLatin1Char('-') + episodId;

    // Fields of the answer that are not set below are kept; the inserted ones replace any of the
    // same name.
    QJsonObject record = source;
    record.insert(QLatin1String("series_id"), seriesId);
    record.insert(QLatin1String("title"), title);
    record.insert(QLatin1String("movie_image"), picture);
    record.insert(QLatin1String("overview"), overview);
    record.insert(QLatin1String("liked"), marks.favorites.contains(markId));
    record.insert(QLatin1String("watched"), marks.watched.contains(markId));
    record.insert(QLatin1String("progress"), progress);
    return EpisodModel::fromJson(record); // throws RecordFormatError on a field of the wrong type
}

} // namespace

// `contentBloc` may be null, and the handlers check it before use. `values` is read on each load,
// so it must be non-null and outlive the bloc.
EpisodsBloc::EpisodsBloc(ContentBloc *contentBloc, std::shared_ptr<HistoryWriter> marks,
                         std::shared_ptr<StorageRepository> storage, const AppValues *values)
    : m_contentBloc(contentBloc), m_marks(std::move(marks)), m_storage(std::move(storage)), m_values(values)
{
}

// Each of these only wraps its arguments in an event and queues it through add().
void EpisodsBloc::loadEpisods(const std::shared_ptr<ContentModel> &content, const QJsonObject &details)
{
    add(LoadEpisods{content, details});
}
void EpisodsBloc::clear()
{
    add(ClearEpisods{});
}
void EpisodsBloc::selectEpisod(bool isSeason, int index)
{
    add(SelectEpisod{isSeason, index});
}
void EpisodsBloc::watched(const QString &id)
{
    add(WatchedEpisod{id});
}
void EpisodsBloc::addToContinueEpisods(const QString &id, double progress)
{
    add(AddToContinueEpisods{id, progress});
}
void EpisodsBloc::searchTitle(const QString &title)
{
    add(SearchEpisodsTitle{title});
}
void EpisodsBloc::liked(const QString &id, bool liked)
{
    add(LikedEpisod{id, liked});
}
void EpisodsBloc::clearSearch()
{
    add(ClearEpisodsSearch{});
}

void EpisodsBloc::add(LoadEpisods event)
{
    post([this, event] { onLoadEpisods(event); });
}
void EpisodsBloc::add(ClearEpisods)
{
    // Empties the lists and the search text; the selected season and episode indexes are carried
    // over.
    post([this] {
        EpisodsState next = state().with(EpisodsProcessStatus::INIT);
        next.seasons = {};
        next.episods = {};
        next.searchTitle = QString();
        emitState(std::move(next));
    });
}
void EpisodsBloc::add(SelectEpisod event)
{
    post([this, event] { onSelectEpisod(event); });
}
void EpisodsBloc::add(WatchedEpisod event)
{
    post([this, event] { onWatchedEpisod(event); });
}
void EpisodsBloc::add(AddToContinueEpisods event)
{
    post([this, event] { onAddToContinueEpisods(event); });
}
void EpisodsBloc::add(SearchEpisodsTitle event)
{
    // Only the search text changes.
    post([this, event] {
        EpisodsState next = state().with(EpisodsProcessStatus::SEARCH);
        next.searchTitle = event.title;
        emitState(std::move(next));
    });
}
void EpisodsBloc::add(LikedEpisod event)
{
    post([this, event] { onLikedEpisod(event); });
}
void EpisodsBloc::add(ClearEpisodsSearch)
{
    // Uses the same SEARCH status as a search, with empty text.
    post([this] {
        EpisodsState next = state().with(EpisodsProcessStatus::SEARCH);
        next.searchTitle = QString();
        emitState(std::move(next));
    });
}

// Returns nullopt on any shape mismatch: seasons not an array, a season entry that is not an
// object or that the record reader rejects, bad episode groups, a non-integer group key, an
// episode that is not an object, or an exception while building a record. Seasons follow the
// episode groups, so a server season with no episodes is left out.
std::optional<EpisodsBloc::Built> EpisodsBloc::buildFromDetails(const ContentModel &series, const QJsonObject &details,
                                                                const QStringList &favoriteEpisods,
                                                                const QStringList &watchedEpisods,
                                                                const QStringList &continueEpisods)
{
    const QJsonValue seasonsValue = details.value(QLatin1String("seasons"));
    if (!seasonsValue.isArray())
        return std::nullopt;
    std::vector<ServerSeason> serverSeasons;
    for (const QJsonValue &value : seasonsValue.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        auto season = recordOrNull<SeasonModel>(object);
        if (!season)
            return std::nullopt;
        serverSeasons.push_back({std::move(season), object.value(QLatin1String("season_number"))});
    }
    const auto groups = episodeGroups(details.value(QLatin1String("episodes")));
    if (!groups)
        return std::nullopt;

    const EpisodMarks marks{favoriteEpisods, watchedEpisods, continueEpisods};
    Built built;
    try {
        for (const Group &group : *groups) {
            // Object keys were already checked; array-form keys come from each group's first
            // episode and are checked here.
            bool ok = false;
            const int number = group.key.toInt(&ok);
            if (!ok)
                return std::nullopt;
            std::shared_ptr<SeasonModel> season;
            // Compared as text against the group key, so key "01" does not find season "1".
            for (const ServerSeason &server : serverSeasons) {
                if (server.season->seasonNumber == group.key) {
                    season = server.season;
                    break;
                }
            }
            // A season the answer does not list is made up from the text looked up under "season"
            // (default "Season") plus the key, e.g. "Season 3", with the series icon as its cover.
            if (!season) {
                season = SeasonModel::fromJson(QJsonObject{
                    {QStringLiteral("name"),
                     UtilRepository::getText(QStringLiteral("season"), QStringLiteral("Season")) + QLatin1Char(' ') +
                         group.key},
                    {QStringLiteral("season_number"), number},
                    {QStringLiteral("cover"), series.icon.toString()},
                });
            }
            built.seasons.append(season);
            for (const QJsonValue &episode : group.episodes) {
                if (!episode.isObject())
                    return std::nullopt;
                built.episods.append(buildEpisod(series, episode.toObject(), serverSeasons, marks));
            }
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return built;
}

void EpisodsBloc::onLoadEpisods(const LoadEpisods &event)
{
    {
        // LOADING with empty lists is published first, so screens drop the previous series before
        // any result.
        EpisodsState loading = state().with(EpisodsProcessStatus::LOADING);
        loading.seasons = {};
        loading.episods = {};
        emitState(std::move(loading));
    }
    if (!event.content) {
        emitState(state().with(EpisodsProcessStatus::FAILED));
        return;
    }
    // M3U series carry their seasons and episodes on the record, so the details are not read.
    if (m_values->isM3uPlaylist) {
        EpisodsState loaded = state().with(EpisodsProcessStatus::LOADED);
        loaded.seasons = event.content->seasons;
        loaded.episods = event.content->episods;
        emitState(std::move(loaded));
        return;
    }
    const QString episodKind = contentsTypeName(ContentsType::episod);
    const auto built = buildFromDetails(*event.content, event.details, m_storage->getFavoriteContents(episodKind),
                                        m_storage->getWatchedContents(episodKind),
                                        IdList::split(m_storage->getStringData(StorageKeys::continueWatchEpisods)));
    if (!built) {
        emitState(state().with(EpisodsProcessStatus::FAILED));
        return;
    }
    EpisodsState loaded = state().with(EpisodsProcessStatus::LOADED);
    loaded.seasons = built->seasons;
    loaded.episods = built->episods;
    emitState(std::move(loaded));
}

QCoro::Task<> EpisodsBloc::onSelectEpisod(SelectEpisod event)
{
    const auto guard = alive();
    // Choosing the row already selected publishes nothing.
    if (event.isSeason ? event.index == state().selectedSeasonIndex : event.index == state().selectedEpisodIndex)
        co_return;
    emitState(state().with(EpisodsProcessStatus::SELECTED_EPISOD));
    co_await QCoro::sleepFor(selectionPause);
    // The bloc went away during the pause.
    if (!guard)
        co_return;
    EpisodsState next = state().with(EpisodsProcessStatus::SELECTED_SEASON);
    // A new season clears the episode selection to -1; a new episode keeps the season.
    if (event.isSeason) {
        next.selectedSeasonIndex = event.index;
        next.selectedEpisodIndex = -1;
    } else {
        next.selectedEpisodIndex = event.index;
    }
    emitState(std::move(next));
}

QCoro::Task<> EpisodsBloc::onWatchedEpisod(WatchedEpisod event)
{
    const auto guard = alive();
    // This copy keeps the writer alive across the co_await.
    const auto marks = m_marks;
    emitState(state().with(EpisodsProcessStatus::WATCH));
    const QString seriesId = idPart(event.id);
    const QString episodId = afterLast(event.id, QLatin1Char('-'));
    // The first episode watched makes the series itself recently viewed.
    if (m_contentBloc && !m_storage->getWatchedContents(contentsTypeName(ContentsType::series)).contains(seriesId) &&
        !anyEntryOfSeries(m_storage->getWatchedContents(contentsTypeName(ContentsType::episod)), seriesId)) {
        m_contentBloc->watched(ContentsType::series, seriesId);
    }
    co_await marks->watched(ContentsType::episod, event.id);
    if (!guard)
        co_return;
    EpisodsState next = state().with(EpisodsProcessStatus::WATCHED);
    // The list holds shared pointers, so setting the flag changes the same record earlier states
    // hold. When the episode is not in the list, no WATCHED state is published and the status
    // stays WATCH.
    const auto episod = findEpisod(next.episods, episodId);
    if (!episod)
        co_return;
    episod->watched = true;
    emitState(std::move(next));
}

QCoro::Task<> EpisodsBloc::onAddToContinueEpisods(AddToContinueEpisods event)
{
    const auto guard = alive();
    const auto marks = m_marks;
    emitState(state().with(EpisodsProcessStatus::WATCH));
    co_await marks->saveToContinueWatching(ContentsType::episod, event.id, event.progress);
    if (!guard)
        co_return;
    EpisodsState next = state().with(EpisodsProcessStatus::WATCHED);
    // Here the id reads "series:episode", so the episode id is the text after the last ':', e.g.
    // "7:42" gives "42".
    const auto episod = findEpisod(next.episods, afterLast(event.id, QLatin1Char(':')));
    if (!episod)
        co_return;
    episod->progress = event.progress;
    emitState(std::move(next));
}

QCoro::Task<> EpisodsBloc::onLikedEpisod(LikedEpisod event)
{
    const auto guard = alive();
    const auto marks = m_marks;
    emitState(state().with(EpisodsProcessStatus::LIKE));
    const QString seriesId = idPart(event.id);
    const QString episodId = afterLast(event.id, QLatin1Char('-'));
    // The first favourite episode makes the series a favourite too.
    if (event.liked && m_contentBloc &&
        !m_storage->getFavoriteContents(contentsTypeName(ContentsType::series)).contains(seriesId) &&
        !anyEntryOfSeries(m_storage->getFavoriteContents(contentsTypeName(ContentsType::episod)), seriesId)) {
        m_contentBloc->liked(ContentsType::series, seriesId, true);
    }
    co_await marks->liked(ContentsType::episod, event.id);
    if (!guard)
        co_return;
    EpisodsState next = state().with(EpisodsProcessStatus::LIKED);
    const auto episod = findEpisod(next.episods, episodId);
    if (!episod)
        co_return;
    // The record takes the event's mark, changed in place like the watched flag.
    episod->liked = event.liked;
    emitState(std::move(next));
}

const char *episodsProcessStatusName(EpisodsProcessStatus status)
{
    switch (status) {
    case EpisodsProcessStatus::INIT:
        return "INIT";
    case EpisodsProcessStatus::LOADING:
        return "LOADING";
    case EpisodsProcessStatus::LOADED:
        return "LOADED";
    case EpisodsProcessStatus::FAILED:
        return "FAILED";
    case EpisodsProcessStatus::SEARCH:
        return "SEARCH";
    case EpisodsProcessStatus::LIKE:
        return "LIKE";
    case EpisodsProcessStatus::LIKED:
        return "LIKED";
    case EpisodsProcessStatus::WATCH:
        return "WATCH";
    case EpisodsProcessStatus::WATCHED:
        return "WATCHED";
    case EpisodsProcessStatus::SELECTED_EPISOD:
        return "SELECTED_EPISOD";
    case EpisodsProcessStatus::SELECTED_SEASON:
        return "SELECTED_SEASON";
    }
    // A value outside the enum reads as "?".
    return "?";
}
