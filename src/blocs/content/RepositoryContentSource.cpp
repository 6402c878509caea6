/*
 * Adapts the catalogue repository to ContentSource. Each answer is awaited from the repository and
 * passed on as it is, except that a failed M3U parse becomes an empty catalogue, and guide
 * replacements reach the caller through a Qt connection.
 */
#include "blocs/content/RepositoryContentSource.h"

#include "repositories/content/ContentRepository.h"
#include "repositories/epg/GuideService.h"

RepositoryContentSource::RepositoryContentSource(std::shared_ptr<ContentRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<std::optional<CatalogueLists>> RepositoryContentSource::parseM3U(QString url)
{
    // The local copy of the shared pointer lives in the coroutine frame, so the repository stays
    // alive across the co_await even if this source is destroyed meanwhile.
    const auto repository = m_repository;
    std::optional<CatalogueLists> parsed = co_await repository->parseM3U(url);
    // A missing result becomes six empty lists, so this source never answers nullopt.
    if (!parsed)
        parsed.emplace();
    co_return parsed;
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

QCoro::Task<ProgramTable> RepositoryContentSource::getPrograms(QString channelId)
{
    const auto repository = m_repository;
    co_return co_await repository->getPrograms(channelId);
}

void RepositoryContentSource::watchGuide(QObject *context, std::function<void()> changed)
{
    // Qt drops the connection once `context` is destroyed, and `changed` runs in the thread of
    // `context`.
    QObject::connect(&m_repository->guide(), &GuideService::guideChanged, context, std::move(changed));
}
