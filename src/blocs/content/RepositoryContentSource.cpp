#include "blocs/content/RepositoryContentSource.h"

#include "repositories/content/ContentRepository.h"

RepositoryContentSource::RepositoryContentSource(std::shared_ptr<ContentRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<std::optional<CatalogueLists>> RepositoryContentSource::parseM3U(QString url)
{
    const auto repository = m_repository;
    std::optional<M3uCatalogue> parsed = co_await repository->parseM3U(url);
    CatalogueLists lists;
    if (parsed) {
        lists.movieCategories = std::move(parsed->movieCategories);
        lists.seriesCategories = std::move(parsed->seriesCategories);
        lists.channelCategories = std::move(parsed->channelCategories);
        lists.movies = std::move(parsed->movies);
        lists.series = std::move(parsed->series);
        lists.channels = std::move(parsed->channels);
    }
    std::optional<CatalogueLists> result(std::move(lists));
    co_return result;
}

QCoro::Task<CategoryList> RepositoryContentSource::getCategories(ContentsType kind)
{
    const auto repository = m_repository;
    co_return co_await repository->getCategories(kind);
}

QCoro::Task<ContentList> RepositoryContentSource::getContents(ContentsType kind)
{
    const auto repository = m_repository;
    co_return co_await repository->getContents(kind);
}

QCoro::Task<ChannelList> RepositoryContentSource::getChannels()
{
    const auto repository = m_repository;
    co_return co_await repository->getChannels();
}
