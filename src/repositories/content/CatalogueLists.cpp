/*
 * Builds catalogue lists: it puts three pseudo-categories at the head of a category list, and
 * turns favourite and watched id lists into sets, where duplicates collapse.
 */
#include "repositories/content/CatalogueLists.h"

void prependPseudoCategories(CategoryList &list, bool movies, const PseudoCategoryTitles &titles)
{
    // An empty list gets no pseudo-categories.
    if (list.isEmpty())
        return;
    const QString &firstId = movies ? CategoryModel::continueWatchingId : CategoryModel::recentId;
    // The first three positions are fixed: the kind's first pseudo-category, then "all", then
    // "favorites".
    list.insert(0, std::make_shared<CategoryModel>(CategoryModel{.id = firstId, .title = titles.first}));
    list.insert(1, std::make_shared<CategoryModel>(CategoryModel{.id = CategoryModel::allId, .title = titles.all}));
    list.insert(
        2, std::make_shared<CategoryModel>(CategoryModel{.id = CategoryModel::favoritesId, .title = titles.favorites}));
}

ViewingMarks ViewingMarks::fromLists(const QStringList &favorites, const QStringList &watched)
{
    ViewingMarks marks;
    marks.favorites = QSet<QString>(favorites.cbegin(), favorites.cend());
    marks.watched = QSet<QString>(watched.cbegin(), watched.cend());
    return marks;
}
