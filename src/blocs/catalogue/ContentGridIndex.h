#pragma once

#include "blocs/catalogue/TitleIndex.h"
#include "models/CatalogueLists.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Look-up tables for one catalogue list (movies or series), built once per list so that filtering,
// searching and sorting a grid of 100,000 items costs one linear pass: the lower-case titles in one
// text (searched with a single substring scan), the item order of each sort mode, and the item
// count of each source category.
class ContentGridIndex final {
public:
    enum OrderMode { byNumber = 0, byAdded = 1, byRating = 2, byTitleAZ = 3, byTitleZA = 4 };

    struct Query {
        QString categoryId;
        QString search; // matched against titles in lower case; empty keeps all
        bool applySearch = false;
        int orderMode = byNumber;
    };

    // Reads only the fields that never change after a record is made, so it may run off the UI
    // thread.
    static std::shared_ptr<const ContentGridIndex> build(const ContentList &items);

    // True when the index was built from this very list (same records in the same storage).
    bool isFor(const ContentList &items) const;
    int size() const { return m_titles.size(); }
    // The list's titles, for a search across the whole list.
    const TitleIndex &titles() const { return m_titles; }

    // Positions in `items` (the list the index was built from) of the items shown for the query,
    // in the order of its mode.
    std::vector<int> rows(const ContentList &items, const Query &query) const;
    int categoryCount(const QString &categoryId) const { return m_categoryCounts.value(categoryId); }

    // The same filtering and ordering without an index, for a list whose index is still being
    // built: slower, same result.
    static std::vector<int> rowsWithoutIndex(const ContentList &items, const Query &query);

    // The ordering keys: `added` as an integer, `rating` as a real; text that is not a number
    // counts as 0.
    static qint64 addedKey(const QString &added);
    static double ratingKey(const QString &rating);

private:
    static bool inCategory(const ContentModel &item, const QString &categoryId);
    const std::vector<int> *order(int mode) const;

    ContentList m_items; // keeps the indexed list alive and identifiable
    TitleIndex m_titles;
    std::vector<int> m_byAdded, m_byRating;
    QHash<QString, int> m_categoryCounts;
};
