#pragma once

#include "blocs/HistoryWriter.h"
#include "blocs/content/ContentSource.h"

#include <memory>

class ContentRepository;
class ViewingHistory;

// The content controller's catalogue source: the catalogue repository of the selected playlist.
class RepositoryContentSource final : public ContentSource {
public:
    explicit RepositoryContentSource(std::shared_ptr<ContentRepository> repository);

    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url) override;
    QCoro::Task<CategoryList> getCategories(ContentsType kind) override;
    QCoro::Task<ContentList> getContents(ContentsType kind) override;
    QCoro::Task<ChannelList> getChannels() override;

private:
    std::shared_ptr<ContentRepository> m_repository;
};

// The controllers' favourite, viewed and resume writers: the viewing history of the selected
// playlist's store.
class StoreHistoryWriter final : public HistoryWriter {
public:
    explicit StoreHistoryWriter(std::shared_ptr<ViewingHistory> history);

    QCoro::Task<bool> liked(ContentsType kind, QString id) override;
    QCoro::Task<bool> watched(ContentsType kind, QString id) override;
    QCoro::Task<bool> saveToContinueWatching(ContentsType kind, QString id, double fraction) override;

private:
    std::shared_ptr<ViewingHistory> m_history;
};
