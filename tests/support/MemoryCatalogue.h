#pragma once

#include "blocs/content/ContentSource.h"

#include <QCoroTask>

#include <memory>

// A catalogue held in memory and handed to the content controller at once, the same lists for an
// M3U playlist and for the per-kind requests of an Xtream one.
class MemorySource final : public ContentSource {
public:
    CatalogueLists lists;
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString) override
    {
        std::optional<CatalogueLists> copy = lists;
        co_return copy;
    }
    QCoro::Task<CategoryList> getCategories(ContentsType kind) override
    {
        CategoryList copy = kind == ContentsType::movie    ? lists.movieCategories
                            : kind == ContentsType::series ? lists.seriesCategories
                                                           : lists.channelCategories;
        co_return copy;
    }
    QCoro::Task<ContentList> getContents(ContentsType kind) override
    {
        ContentList copy = kind == ContentsType::movie ? lists.movies : lists.series;
        co_return copy;
    }
    QCoro::Task<ChannelList> getChannels() override
    {
        ChannelList copy = lists.channels;
        co_return copy;
    }
    // The guide comes from a real repository when one is given.
    std::shared_ptr<ContentRepository> guide;
    QCoro::Task<ProgramTable> getPrograms(QString channelId) override
    {
        const auto repository = guide;
        if (!repository)
            co_return ProgramTable{};
        co_return co_await repository->getPrograms(channelId);
    }
};

inline std::shared_ptr<CategoryModel> category(const QString &id, const QString &title)
{
    return std::make_shared<CategoryModel>(CategoryModel{id, title});
}
