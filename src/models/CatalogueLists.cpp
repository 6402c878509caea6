/*
 * Writes a catalogue's six lists out as JSON under the same six keys, either whole, with each
 * record written by its own toJson, or as counts only.
 */
#include "models/CatalogueLists.h"

#include <QJsonArray>

namespace {
// The array keeps the list's order.
template <class List> QJsonArray catalogueArray(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return array;
}
} // namespace

QJsonObject CatalogueLists::toJson() const
{
    return QJsonObject{{"movie_categories", catalogueArray(movieCategories)},
                       {"series_categories", catalogueArray(seriesCategories)},
                       {"channel_categories", catalogueArray(channelCategories)},
                       {"movies", catalogueArray(movies)},
                       {"series", catalogueArray(series)},
                       {"channels", catalogueArray(channels)}};
}

QJsonObject CatalogueLists::summary() const
{
    // Counts are written as JSON numbers, so an empty list shows 0.
    return QJsonObject{{"movie_categories", movieCategories.size()},
                       {"series_categories", seriesCategories.size()},
                       {"channel_categories", channelCategories.size()},
                       {"movies", movies.size()},
                       {"series", series.size()},
                       {"channels", channels.size()}};
}
