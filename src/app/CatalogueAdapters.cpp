/*
 * Adapts the catalogue repository and the viewing history to the controllers' source and writer
 * interfaces. Every coroutine here awaits the wrapped shared object and returns its result
 * unchanged, except parseM3U, which moves the parsed catalogue's six lists into a CatalogueLists.
 */
#include "app/CatalogueAdapters.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/history/ViewingHistory.h"

RepositoryContentSource::RepositoryContentSource(std::shared_ptr<ContentRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<std::optional<CatalogueLists>> RepositoryContentSource::parseM3U(QString url)
{
    std::optional<M3uCatalogue> parsed = co_await m_repository->parseM3U(url);
    // A failed parse is passed on as nullopt, not as an empty catalogue.
    if (!parsed)
        co_return std::nullopt;
    CatalogueLists lists;
    // Each list is moved out of parsed, which is not used again.
    lists.movieCategories = std::move(parsed->movieCategories);
    lists.seriesCategories = std::move(parsed->seriesCategories);
    lists.channelCategories = std::move(parsed->channelCategories);
    lists.movies = std::move(parsed->movies);
    lists.series = std::move(parsed->series);
    lists.channels = std::move(parsed->channels);
    co_return lists;
}

QCoro::Task<CategoryList> RepositoryContentSource::getCategories(ContentsType kind)
{
    co_return co_await m_repository->getCategories(kind);
}

QCoro::Task<ContentList> RepositoryContentSource::getContents(ContentsType kind)
{
    co_return co_await m_repository->getContents(kind);
}

QCoro::Task<ChannelList> RepositoryContentSource::getChannels()
{
    co_return co_await m_repository->getChannels();
}

StoreHistoryWriter::StoreHistoryWriter(std::shared_ptr<ViewingHistory> history) : m_history(std::move(history))
{
}

// These history methods hand their arguments straight to the shared history and return whatever it
// reports.
QCoro::Task<bool> StoreHistoryWriter::liked(ContentsType kind, QString id)
{
    co_return co_await m_history->liked(kind, id);
}

QCoro::Task<bool> StoreHistoryWriter::watched(ContentsType kind, QString id)
{
    co_return co_await m_history->watched(kind, id);
}

QCoro::Task<bool> StoreHistoryWriter::saveToContinueWatching(ContentsType kind, QString id, double fraction)
{
    co_return co_await m_history->saveToContinueWatching(kind, id, fraction);
}
