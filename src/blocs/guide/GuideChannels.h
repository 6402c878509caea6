#pragma once

#include "blocs/content/ContentState.h"

#include <QSet>
#include <QStringList>

#include <functional>

// The channels the guide grid lists: those of the category selected on the live-TV screen (the
// "all" list when none is), without the hidden categories, in the user's sort order ("a-z",
// "z-a", else the catalogue's). `watchedIds` is asked for the "recent" category only.
namespace GuideChannels {

struct Query {
    QStringList hiddenCategoryIds;
    QString sort;
    std::function<QSet<QString>()> watchedIds;
};

struct Listing {
    std::shared_ptr<CategoryModel> category; // null when the catalogue has none
    ChannelList channels;
};

Listing of(const ContentState &state, const Query &query);

} // namespace GuideChannels
