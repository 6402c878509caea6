/*
 * Locates a channel for the live-TV screen by running the same category and channel filters that
 * screen uses, with an empty search text.
 */
#include "views/search/LiveTarget.h"

#include "blocs/catalogue/CatalogueFilter.h"
#include "blocs/catalogue/ChannelFilter.h"
#include "models/CategoryModel.h"

#include <QSet>

LiveTarget LiveTarget::of(const ContentState &state, const ChannelModel &channel, const QStringList &hiddenCategoryIds,
                          const QString &sortChannelType)
{
    // The categories and channels exactly as the live-TV screen lists them, with no search.
    const CategoryList shown = CatalogueFilter::visibleCategories(
        state.channelCategories, QString(), [](const CategoryModel &category) { return category.title; },
        hiddenCategoryIds);
    LiveTarget target;
    int allIndex = -1;
    for (int i = 0; i < shown.size(); ++i) {
        // The first shown category with the channel's id wins; a later duplicate is ignored.
        if (target.categoryIndex < 0 && shown[i]->id == channel.categoryId)
            target.categoryIndex = i;
        if (allIndex < 0 && shown[i]->id == CategoryModel::allId)
            allIndex = i;
    }
    if (target.categoryIndex < 0)
        target.categoryIndex = std::max(allIndex, 0);
    // With no categories shown, the channels are filtered by the "all" id.
    const QString categoryId = shown.isEmpty() ? CategoryModel::allId : shown[target.categoryIndex]->id;
    ChannelFilter filter;
    const std::optional<ChannelList> listed = filter.filter(
        state.channels, ChannelFilter::Query{categoryId, QString(), sortChannelType}, [] { return QSet<QString>(); });
    target.channelIndex = -1;
    for (qsizetype i = 0; listed && i < listed->size(); ++i) {
        // Matched by object identity, not id: the channel must be the very object the filtered
        // list points to, or channelIndex stays -1.
        if (listed->at(i).get() == &channel) {
            target.channelIndex = int(i);
            break;
        }
    }
    return target;
}
