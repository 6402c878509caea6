/*
 * Builds one catalogue's shared look-up tables from its lists and tells whether an index still
 * belongs to a given set of lists.
 */
#include "blocs/catalogue/CatalogueIndex.h"

#include "blocs/Bloc.h"

std::shared_ptr<const CatalogueIndex> CatalogueIndex::build(const CatalogueLists &lists)
{
    auto index = std::make_shared<CatalogueIndex>();
    index->movies = ContentGridIndex::build(lists.movies);
    index->series = ContentGridIndex::build(lists.series);
    index->channels = lists.channels;
    index->channelTitles = TitleIndex::build(lists.channels);
    index->channelTitles.prepareOrders();
    index->channelNumbers = ChannelNumbers(lists.channels);
    for (const auto &channel : lists.channels) {
        if (channel)
            ++index->channelCategoryCounts[channel->categoryId];
    }
    return index;
}

bool CatalogueIndex::isFor(const CatalogueLists &lists) const
{
    // A missing grid index never matches. Channels match only when they are the same record
    // objects in the same order.
    return movies && series && movies->isFor(lists.movies) && series->isFor(lists.series) &&
           sameRecords(channels, lists.channels);
}
