#pragma once

#include "blocs/catalogue/TitleIndex.h"
#include "blocs/content/ContentState.h"

#include <QSet>

#include <functional>
#include <optional>

// The channels a live-TV list shows for a category, a title search and the user's sort order
// ("a-z", "z-a", anything else: the catalogue's order). Keeps the title index of the last list
// and the last query, so that moving the selection within the same list costs nothing.
class ChannelFilter final {
public:
    struct Query {
        QString categoryId;
        QString search; // empty: no search
        QString sort;
    };

    // The channels shown, or nullopt when the list and the query are those of the last call and
    // the shown list stays as it is (never for "recent" and "favorites", whose members change
    // without a new list). `watchedIds` is asked only for "recent".
    std::optional<ChannelList> filter(const ChannelList &all, const Query &query,
                                      const std::function<QSet<QString>()> &watchedIds);

private:
    ChannelList m_source;
    TitleIndex m_titles; // of m_source
    std::optional<Query> m_last;
};
