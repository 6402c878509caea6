/*
 * Builds catalogue data and a loaded content controller for grid UI tests. `movie` makes a record
 * whose like, watch and progress marks are set directly, and `pseudoCategories` gives the four
 * special categories. `loadedBloc` feeds the lists through an in-memory source, wiring in a
 * history writer that stores nothing, and then blocks until loading finishes.
 */
#pragma once

#include "blocs/HistoryWriter.h"
#include "blocs/content/ContentBloc.h"
#include "blocs/content/ContentSource.h"
#include "core/AppValues.h"
#include "store/StorageRepository.h"
#include "support/MemoryCatalogue.h"

#include <QCoroTask>
#include <QTest>

#include <memory>

// Marks are kept by the records themselves in these tests.
class NoHistory final : public HistoryWriter {
public:
    // Each mark call reports success without recording anything, so a record's marks come only
    // from the values passed to `movie`.
    QCoro::Task<bool> liked(ContentsType, QString) override { co_return true; }
    QCoro::Task<bool> watched(ContentsType, QString) override { co_return true; }
    QCoro::Task<bool> saveToContinueWatching(ContentsType, QString, double) override { co_return true; }
};

inline std::shared_ptr<ContentModel> movie(const QString &id, const QString &categoryId, const QString &title,
                                           const QString &rating, const QString &added, const QString &icon = {},
                                           bool liked = false, bool watched = false, double progress = 0)
{
    // The fields that are not listed stay value-initialised; the marks and progress are assigned
    // afterwards.
    auto record = std::shared_ptr<ContentModel>(new ContentModel{
        .id = id, .categoryId = categoryId, .title = title, .icon = icon, .rating = rating, .added = added});
    record->liked = liked;
    record->watched = watched;
    record->progress = progress;
    return record;
}

inline CategoryList pseudoCategories()
{
    return {category(CategoryModel::continueWatchingId, QStringLiteral("Continue")),
            category(CategoryModel::allId, QStringLiteral("All")),
            category(CategoryModel::favoritesId, QStringLiteral("Fav")),
            category(CategoryModel::recentId, QStringLiteral("Recent"))};
}

// Loads the lists into a content controller and waits until they are published.
inline std::shared_ptr<ContentBloc> loadedBloc(const CatalogueLists &lists, std::shared_ptr<StorageRepository> storage)
{
    auto source = std::make_shared<MemorySource>();
    source->lists = lists;
    auto bloc = std::make_shared<ContentBloc>(source, std::make_shared<NoHistory>(), std::move(storage));
    bloc->loadContents();
    // Processes events for up to 10000 ms; on timeout it returns nullptr, so the caller's check
    // fails instead of using a half-loaded controller.
    const bool loaded = QTest::qWaitFor([&] { return bloc->state().status == ContentProcessStatus::LOADED; }, 10000);
    return loaded ? bloc : nullptr;
}
