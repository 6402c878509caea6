/*
 * Computes the channels a live list shows, keeping the last source list, its title index and the
 * last query. A repeat of the same query over the same records returns nullopt. "Recent" and
 * "favorites" are always recomputed.
 */
#include "blocs/catalogue/ChannelFilter.h"

std::optional<ChannelList> ChannelFilter::filter(const ChannelList &all, const Query &query,
                                                 const std::function<QSet<QString>()> &watchedIds)
{
    const QString &categoryId = query.categoryId;
    const bool pseudo = categoryId == CategoryModel::recentId || categoryId == CategoryModel::favoritesId;
    // sameRecords compares record objects, so a list rebuilt from the same records still counts as
    // the same and keeps its title index.
    const bool sameList = sameRecords(m_source, all);
    if (!pseudo && sameList && m_last && m_last->categoryId == categoryId && m_last->search == query.search &&
        m_last->sort == query.sort)
        return std::nullopt;
    if (!sameList) {
        // The title index is rebuilt only when the records change, because its positions refer to
        // m_source.
        m_source = all;
        m_titles = TitleIndex::build(all);
    }
    m_last = query;

    const QSet<QString> watched = categoryId == CategoryModel::recentId && watchedIds ? watchedIds() : QSet<QString>();
    const std::vector<char> found = m_titles.matches(query.search);
    const auto keep = [&](int i) {
        const ChannelModel *channel = all[i].get();
        if (!channel || !found[size_t(i)])
            return false;
        if (categoryId == CategoryModel::allId)
            return true;
        if (categoryId == CategoryModel::recentId)
            return watched.contains(channel->id);
        if (categoryId == CategoryModel::favoritesId)
            return channel->liked;
        return channel->categoryId == categoryId;
    };
    ChannelList shown;
    const auto take = [&](int i) {
        if (keep(i))
            shown.append(all[i]);
    };
    if (query.sort == QLatin1String("a-z") || query.sort == QLatin1String("z-a")) {
        // For "a-z" the positions follow the title index's A-Z order, and each one passes the
        // category and search test before it is taken.
        for (const int i : query.sort == QLatin1String("a-z") ? m_titles.orderAZ() : m_titles.orderZA())
            take(i);
    } else {
        for (int i = 0; i < all.size(); ++i)
            take(i);
    }
    return shown;
}
