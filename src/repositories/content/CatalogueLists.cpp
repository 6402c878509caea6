#include "repositories/content/CatalogueLists.h"

#include <QJsonArray>

void prependPseudoCategories(CategoryList &list, bool movies, const PseudoCategoryTitles &titles)
{
    if (list.isEmpty())
        return;
    const QString &firstId = movies ? CategoryModel::continueWatchingId : CategoryModel::recentId;
    list.insert(0, std::make_shared<CategoryModel>(CategoryModel{.id = firstId, .title = titles.first}));
    list.insert(1, std::make_shared<CategoryModel>(CategoryModel{.id = CategoryModel::allId, .title = titles.all}));
    list.insert(2, std::make_shared<CategoryModel>(
                       CategoryModel{.id = CategoryModel::favoritesId, .title = titles.favorites}));
}

ViewingMarks ViewingMarks::fromLists(const QStringList &favorites, const QStringList &watched)
{
    ViewingMarks marks;
    marks.favorites = QSet<QString>(favorites.cbegin(), favorites.cend());
    marks.watched = QSet<QString>(watched.cbegin(), watched.cend());
    return marks;
}

namespace {
template <class List>
QJsonArray toArray(const List &list)
{
    QJsonArray array;
    for (const auto &record : list)
        array.append(record->toJson());
    return array;
}
} // namespace

QJsonObject M3uCatalogue::toJson() const
{
    return QJsonObject{{"movie_categories", toArray(movieCategories)},
                       {"series_categories", toArray(seriesCategories)},
                       {"channel_categories", toArray(channelCategories)},
                       {"movies", toArray(movies)},
                       {"series", toArray(series)},
                       {"channels", toArray(channels)}};
}

QJsonObject M3uCatalogue::summary() const
{
    return QJsonObject{{"movie_categories", movieCategories.size()},
                       {"series_categories", seriesCategories.size()},
                       {"channel_categories", channelCategories.size()},
                       {"movies", movies.size()},
                       {"series", series.size()},
                       {"channels", channels.size()}};
}
