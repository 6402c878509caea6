#pragma once

#include "blocs/content/ContentSource.h"

#include <memory>

class ContentRepository;

// The catalogue repository as ContentBloc's source.
class RepositoryContentSource final : public ContentSource {
public:
    explicit RepositoryContentSource(std::shared_ptr<ContentRepository> repository);

    // A playlist that could not be obtained reads as a catalogue of six empty lists.
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url) override;
    QCoro::Task<CategoryList> getCategories(ContentsType kind) override;
    QCoro::Task<ContentList> getContents(ContentsType kind) override;
    QCoro::Task<ChannelList> getChannels() override;
    QCoro::Task<ProgramTable> getPrograms(QString channelId) override;
    void watchGuide(QObject *context, std::function<void()> changed) override;

private:
    std::shared_ptr<ContentRepository> m_repository;
};
