/*
 * Resolves the category first among the visible ones (hidden ids removed, no title text filter),
 * then lets ChannelFilter pick and sort that category's channels.
 */
#include "blocs/guide/GuideChannels.h"

#include "blocs/catalogue/CatalogueFilter.h"
#include "blocs/catalogue/ChannelFilter.h"

GuideChannels::Listing GuideChannels::of(const ContentState &state, const Query &query)
{
    Listing listing;
    const auto title = [](const CategoryModel &category) { return category.title; };
    const CategoryList shown =
        CatalogueFilter::visibleCategories(state.channelCategories, QString(), title, query.hiddenCategoryIds);
    listing.category = CatalogueFilter::selectedCategory(shown, state.selectedChannelCategoryIndex);
    // No visible category: the listing goes out with a null category and no channels.
    if (!listing.category)
        return listing;
    ChannelFilter filter;
    ChannelFilter::Query channels;
    channels.categoryId = listing.category->id;
    channels.sort = query.sort;
    // A filter answer of nullopt becomes an empty channel list.
    listing.channels = filter.filter(state.channels, channels, query.watchedIds).value_or(ChannelList{});
    return listing;
}
