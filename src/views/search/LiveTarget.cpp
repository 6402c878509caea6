#include "views/search/LiveTarget.h"

#include "models/CategoryModel.h"

#include <QSet>

#include <algorithm>
#include <vector>

LiveTarget LiveTarget::of(const ContentState &state, const ChannelModel &channel, const QStringList &hiddenCategoryIds,
                          const QString &sortChannelType)
{
    const QSet<QString> hidden(hiddenCategoryIds.begin(), hiddenCategoryIds.end());
    LiveTarget target;
    int allIndex = -1;
    int shown = 0;
    for (const auto &category : state.channelCategories) {
        if (hidden.contains(category->id))
            continue;
        if (category->id == channel.categoryId && target.categoryIndex < 0)
            target.categoryIndex = shown;
        if (category->id == CategoryModel::allId && allIndex < 0)
            allIndex = shown;
        ++shown;
    }
    const bool inAll = target.categoryIndex < 0;
    if (inAll)
        target.categoryIndex = std::max(allIndex, 0);

    // The channels of the category, in the order the live-TV screen lists them.
    std::vector<const ChannelModel *> listed;
    for (const auto &candidate : state.channels) {
        if (inAll || candidate->categoryId == channel.categoryId)
            listed.push_back(candidate.get());
    }
    if (sortChannelType == QLatin1String("a-z") || sortChannelType == QLatin1String("z-a")) {
        const bool ascending = sortChannelType == QLatin1String("a-z");
        std::stable_sort(listed.begin(), listed.end(), [ascending](const ChannelModel *a, const ChannelModel *b) {
            const int c = QString::compare(a->title.toLower(), b->title.toLower());
            return ascending ? c < 0 : c > 0;
        });
    }
    const auto it = std::find(listed.begin(), listed.end(), &channel);
    target.channelIndex = it == listed.end() ? -1 : int(it - listed.begin());
    return target;
}
