#pragma once

#include "models/CatalogueLists.h"

#include <QStringList>

#include <functional>

// The category rules every catalogue screen shares: which categories a list shows, and which one
// a selected index stands for.
namespace CatalogueFilter {

using TitleOf = std::function<QString(const CategoryModel &)>;

// The categories as shown: with a search, only those whose title (as `titleOf` shows it)
// contains it in any case; never the hidden ones (ids in `hiddenIds`, the user's locked
// categories). Null entries are dropped.
CategoryList visibleCategories(const CategoryList &categories, const QString &search, const TitleOf &titleOf,
                               const QStringList &hiddenIds);

// The category a selected index stands for: with no selection (negative) the second one ("all",
// after "recent") when there are two or more, else the first; an index past the end gives the
// first. Null for an empty list.
std::shared_ptr<CategoryModel> selectedCategory(const CategoryList &categories, int index);

} // namespace CatalogueFilter
