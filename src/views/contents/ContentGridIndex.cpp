/*
 * Precomputes what grid filtering and sorting need for one content list. Every title is lowercased
 * into one newline-separated string with start offsets, and the index also keeps per-category
 * counts and four sort orders: added ascending, rating descending, title A–Z and title Z–A. build
 * makes the index once, and isFor tells whether it still matches a list. rows then filters by
 * category and search and walks the chosen order. rowsWithoutIndex gives the same kind of result
 * by scanning and sorting the list directly.
 */
#include "views/contents/ContentGridIndex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Text that does not parse as an integer after trimming sorts as 0.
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
    // Unparsable, infinite and NaN ratings all count as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

std::shared_ptr<const ContentGridIndex> ContentGridIndex::build(const ContentList &items)
{
    auto index = std::make_shared<ContentGridIndex>();
    index->m_items = items;
    const int n = int(items.size());

    // Reserving room for every title plus one separator each keeps the appends below from
    // reallocating.
    qsizetype total = 0;
    for (const auto &item : items)
        total += (item ? item->title.size() : 0) + 1;
    index->m_lowerTitles.reserve(total);
    index->m_offsets.reserve(size_t(n) + 1);
    std::vector<qint64> added(size_t(n), 0);
    std::vector<double> rating(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const ContentModel *item = items[i].get();
        // offsets[i] is where item i starts. A final entry at the end lets item i span offsets[i]
        // to offsets[i+1] − 1, leaving out its separator.
        index->m_offsets.push_back(int(index->m_lowerTitles.size()));
        if (!item) {
            // A null item takes an empty title, so it still owns an offset slot and sorts as
            // empty, with 0 for added and for rating.
            index->m_lowerTitles.append(QLatin1Char('\n'));
            continue;
        }
        const qsizetype start = index->m_lowerTitles.size();
        index->m_lowerTitles.append(item->title.toLower());
        // The separator must not occur inside a title, or a search could match across two.
        for (qsizetype c = start; c < index->m_lowerTitles.size(); ++c) {
            if (index->m_lowerTitles.at(c) == QLatin1Char('\n'))
                index->m_lowerTitles[c] = QLatin1Char(' ');
        }
        index->m_lowerTitles.append(QLatin1Char('\n'));
        added[size_t(i)] = addedKey(item->added);
        rating[size_t(i)] = ratingKey(item->rating);
        // Items are counted by raw categoryId only, so the pseudo-categories get no count here.
        ++index->m_categoryCounts[item->categoryId];
    }
    index->m_offsets.push_back(int(index->m_lowerTitles.size()));

    std::vector<int> identity(static_cast<size_t>(n));
    std::iota(identity.begin(), identity.end(), 0);

    index->m_byAdded = identity;
    // Stable sorts keep catalogue order among equal keys in each order.
    std::stable_sort(index->m_byAdded.begin(), index->m_byAdded.end(),
                     [&](int a, int b) { return added[size_t(a)] < added[size_t(b)]; });
    index->m_byRating = identity;
    std::stable_sort(index->m_byRating.begin(), index->m_byRating.end(),
                     [&](int a, int b) { return rating[size_t(a)] > rating[size_t(b)]; });

    const QString &blob = index->m_lowerTitles;
    const std::vector<int> &offsets = index->m_offsets;
    auto title = [&](int i) {
        return QStringView(blob).mid(offsets[size_t(i)], offsets[size_t(i) + 1] - offsets[size_t(i)] - 1);
    };
    index->m_byTitleAZ = identity;
    // Titles compare by character values of the lowercased text, not by locale.
    std::stable_sort(index->m_byTitleAZ.begin(), index->m_byTitleAZ.end(),
                     [&](int a, int b) { return title(a).compare(title(b)) < 0; });
    // Z to A: the runs of equal titles in reverse, each run keeping the catalogue order.
    index->m_byTitleZA.reserve(size_t(n));
    // Example: titles b, a, a at indexes 0, 1, 2 give an A–Z order of 1, 2, 0. The runs are [0]
    // and [1, 2], so Z–A is 0, 1, 2, with the tie keeping catalogue order.
    int runEnd = n;
    while (runEnd > 0) {
        int runStart = runEnd - 1;
        while (runStart > 0 &&
               title(index->m_byTitleAZ[size_t(runStart - 1)]) == title(index->m_byTitleAZ[size_t(runEnd - 1)]))
            --runStart;
        index->m_byTitleZA.insert(index->m_byTitleZA.end(), index->m_byTitleAZ.begin() + runStart,
                                  index->m_byTitleAZ.begin() + runEnd);
        runEnd = runStart;
    }
    return index;
}

bool ContentGridIndex::isFor(const ContentList &items) const
{
    return sameRecords(m_items, items);
}

bool ContentGridIndex::inCategory(const ContentModel &item, const QString &categoryId)
{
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

const std::vector<int> *ContentGridIndex::order(int mode) const
{
    switch (mode) {
    case byAdded:
        return &m_byAdded;
    case byRating:
        return &m_byRating;
    case byTitleAZ:
        return &m_byTitleAZ;
    case byTitleZA:
        return &m_byTitleZA;
    default:
        return nullptr;
    }
}

std::vector<int> ContentGridIndex::rows(const ContentList &items, const Query &query) const
{
    const int n = size();
    std::vector<char> keep(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const ContentModel *item = items[i].get();
        // items must hold at least size() entries, normally the list the index was built from; a
        // null entry never shows.
        keep[size_t(i)] = item && inCategory(*item, query.categoryId);
    }
    if (query.applySearch && !query.search.isEmpty()) {
        std::vector<char> found(size_t(n), 0);
        const QString needle = query.search.toLower();
        if (needle.contains(QLatin1Char('\n'))) {
            // The indexed titles use line breaks as separators; such a search reads the titles.
            for (int i = 0; i < n; ++i)
                found[size_t(i)] = items[i] && items[i]->title.toLower().contains(needle);
        } else {
            qsizetype from = 0;
            while (from < m_lowerTitles.size()) {
                // Each hit is mapped to its item by the last offset not past it, and the search
                // then resumes at the next item's start, so each item is found once. With the blob
                // "ab\ncd\n" and offsets 0, 3, 6, searching "c" hits at 3, upper_bound lands on 6,
                // and the item is 1.
                const qsizetype at = m_lowerTitles.indexOf(needle, from);
                if (at < 0)
                    break;
                const auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), int(at));
                const int item = int(next - m_offsets.begin()) - 1;
                found[size_t(item)] = 1;
                from = m_offsets[size_t(item) + 1];
            }
        }
        for (int i = 0; i < n; ++i)
            keep[size_t(i)] = keep[size_t(i)] && found[size_t(i)];
    }

    std::vector<int> shown;
    const std::vector<int> *sorted = order(query.orderMode);
    // Any other order mode keeps catalogue order.
    if (!sorted) {
        for (int i = 0; i < n; ++i) {
            if (keep[size_t(i)])
                shown.push_back(i);
        }
    } else {
        for (const int i : *sorted) {
            if (keep[size_t(i)])
                shown.push_back(i);
        }
    }
    return shown;
}

// Needs no index: it filters each non-null item, then stable-sorts the shown rows, computing the
// keys again at each comparison.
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
    auto sortBy = [&](auto less) { std::stable_sort(shown.begin(), shown.end(), less); };
    switch (query.orderMode) {
    case byAdded:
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
