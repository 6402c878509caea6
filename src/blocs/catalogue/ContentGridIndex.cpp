/*
 * Builds look-up tables for one content list and answers grid queries from them. build derives a
 * sort key for each record, makes stable orders by added time and by rating, counts records per
 * own category and makes a title index with its A-Z and Z-A orders ready. rows then filters by
 * category and title search and walks the chosen order, picking the kept positions. The positions
 * index the very list the tables came from, so rows must get that list. rowsWithoutIndex filters
 * and sorts the list directly, for use before any index exists.
 */
#include "blocs/catalogue/ContentGridIndex.h"

#include "blocs/Bloc.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Surrounding spaces are trimmed first; text that does not parse as an integer gives 0, e.g. "
// 1700 " gives 1700 while "abc" or an empty text gives 0.
qint64 ContentGridIndex::addedKey(const QString &added)
{
    bool ok = false;
    const qint64 value = added.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

double ContentGridIndex::ratingKey(const QString &rating)
{
    bool ok = false;
    const double value = rating.trimmed().toDouble(&ok);
    // Texts such as "inf" or "nan" parse as doubles but are mapped to 0.0, which keeps the rating
    // comparisons a strict weak ordering.
    return ok && std::isfinite(value) ? value : 0.0;
}

std::shared_ptr<const ContentGridIndex> ContentGridIndex::build(const ContentList &items)
{
    auto index = std::make_shared<ContentGridIndex>();
    index->m_items = items;
    index->m_titles = TitleIndex::build(items);
    // The title orders are made here, so readers on other threads never trigger their lazy build.
    index->m_titles.prepareOrders();
    const int n = int(items.size());
    std::vector<qint64> added(size_t(n), 0);
    std::vector<double> rating(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const ContentModel *item = items[i].get();
        // A null record keeps both keys at 0 and is counted in no category.
        if (!item)
            continue;
        added[size_t(i)] = addedKey(item->added);
        rating[size_t(i)] = ratingKey(item->rating);
        // Only the record's own category is counted, not the virtual ones (all, favorites, recent,
        // continue watching).
        ++index->m_categoryCounts[item->categoryId];
    }

    std::vector<int> identity(static_cast<size_t>(n));
    std::iota(identity.begin(), identity.end(), 0);
    index->m_byAdded = identity;
    // Stable ascending sort, so equal keys keep list order: keys [5, 0, 5] give the order [1, 0,
    // 2].
    std::stable_sort(index->m_byAdded.begin(), index->m_byAdded.end(),
                     [&](int a, int b) { return added[size_t(a)] < added[size_t(b)]; });
    index->m_byRating = identity;
    // Highest rating first; equal ratings, including every unparsable one at 0, keep list order.
    std::stable_sort(index->m_byRating.begin(), index->m_byRating.end(),
                     [&](int a, int b) { return rating[size_t(a)] > rating[size_t(b)]; });
    return index;
}

bool ContentGridIndex::isFor(const ContentList &items) const
{
    return sameRecords(m_items, items);
}

bool ContentGridIndex::inCategory(const ContentModel &item, const QString &categoryId)
{
    // The virtual category ids are checked before the record's own category id.
    if (categoryId == CategoryModel::allId)
        return true;
    if (categoryId == CategoryModel::continueWatchingId)
        return item.progress > 0;
    if (categoryId == CategoryModel::favoritesId)
        return item.liked;
    if (categoryId == CategoryModel::recentId)
        return item.watched;
    return item.categoryId == categoryId;
}

// byNumber and any unknown mode give null, which callers read as plain list order.
const std::vector<int> *ContentGridIndex::order(int mode) const
{
    switch (mode) {
    case byAdded:
        return &m_byAdded;
    case byRating:
        return &m_byRating;
    case byTitleAZ:
        return &m_titles.orderAZ();
    case byTitleZA:
        return &m_titles.orderZA();
    default:
        return nullptr;
    }
}

std::vector<int> ContentGridIndex::rows(const ContentList &items, const Query &query) const
{
    // n comes from the title index, so `items` must hold at least that many entries.
    const int n = size();
    std::vector<char> keep(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const ContentModel *item = items[i].get();
        keep[size_t(i)] = item && inCategory(*item, query.categoryId);
    }
    if (query.applySearch && !query.search.isEmpty()) {
        std::vector<char> found;
        if (query.search.contains(QLatin1Char('\n'))) {
            // The indexed titles use line breaks as separators; such a search reads the titles.
            const QString needle = query.search.toLower();
            found.assign(size_t(n), 0);
            for (int i = 0; i < n; ++i)
                found[size_t(i)] = items[i] && items[i]->title.toLower().contains(needle);
        } else {
            found = m_titles.matches(query.search);
        }
        for (int i = 0; i < n; ++i)
            keep[size_t(i)] = keep[size_t(i)] && found[size_t(i)];
    }

    std::vector<int> shown;
    const std::vector<int> *sorted = order(query.orderMode);
    if (!sorted) {
        for (int i = 0; i < n; ++i) {
            if (keep[size_t(i)])
                shown.push_back(i);
        }
    } else {
        // Walking a precomputed order and skipping dropped positions keeps each query one linear
        // pass, with no sort.
        for (const int i : *sorted) {
            if (keep[size_t(i)])
                shown.push_back(i);
        }
    }
    return shown;
}

std::vector<int> ContentGridIndex::rowsWithoutIndex(const ContentList &items, const Query &query)
{
    std::vector<int> shown;
    const bool search = query.applySearch && !query.search.isEmpty();
    for (int i = 0; i < int(items.size()); ++i) {
        const ContentModel *item = items[i].get();
        if (!item || !inCategory(*item, query.categoryId))
            continue;
        if (search && !item->title.toLower().contains(query.search.toLower()))
            continue;
        shown.push_back(i);
    }
    // Stable sorts, so ties keep list order as the precomputed orders do.
    auto sortBy = [&](auto less) { std::stable_sort(shown.begin(), shown.end(), less); };
    switch (query.orderMode) {
    case byAdded:
        // Every position left in `shown` has a non-null record, so these comparisons may
        // dereference it. Keys are parsed again on each comparison.
        sortBy([&](int a, int b) { return addedKey(items[a]->added) < addedKey(items[b]->added); });
        break;
    case byRating:
        sortBy([&](int a, int b) { return ratingKey(items[a]->rating) > ratingKey(items[b]->rating); });
        break;
    case byTitleAZ:
        sortBy([&](int a, int b) { return items[a]->title.toLower() < items[b]->title.toLower(); });
        break;
    case byTitleZA:
        sortBy([&](int a, int b) { return items[a]->title.toLower() > items[b]->title.toLower(); });
        break;
    default:
        break;
    }
    return shown;
}
