/*
 * Applies the shared category rules: it drops null and hidden categories, matches a search
 * case-insensitively, and maps a selected index to a category.
 */
#include "blocs/catalogue/CatalogueFilter.h"

#include <QSet>

namespace CatalogueFilter {

CategoryList visibleCategories(const CategoryList &categories, const QString &search, const TitleOf &titleOf,
                               const QStringList &hiddenIds)
{
    const QString needle = search.toLower();
    const QSet<QString> hidden(hiddenIds.begin(), hiddenIds.end());
    CategoryList kept;
    kept.reserve(categories.size());
    for (const auto &category : categories) {
        if (!category || hidden.contains(category->id))
            continue;
        // Without a titleOf function the category's own title is matched; an empty search keeps
        // every category that is not hidden.
        if (!needle.isEmpty() && !(titleOf ? titleOf(*category) : category->title).toLower().contains(needle))
            continue;
        kept.append(category);
    }
    return kept;
}

std::shared_ptr<CategoryModel> selectedCategory(const CategoryList &categories, int index)
{
    if (categories.isEmpty())
        return nullptr;
    // With no selection, [recent, all, news] gives "all" and a single-entry list gives that entry.
    if (index < 0)
        return categories.size() >= 2 ? categories[1] : categories[0];
    if (index >= categories.size())
        return categories[0];
    return categories[index];
}

} // namespace CatalogueFilter
