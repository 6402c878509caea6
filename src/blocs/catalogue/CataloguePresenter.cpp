/*
 * Turns a content state and a screen's query into what a catalogue screen shows. present picks the
 * kind's categories and applies the search to them only in grid mode with no category opened. It
 * then drops the hidden categories, keeps the chosen category by id and lists its rows: channels
 * through channelRows, movies and series through their grid index. liveTarget uses the same
 * category and channel rules without a search. indexOf prefers the state's own index and otherwise
 * builds and caches one here.
 */
#include "blocs/catalogue/CataloguePresenter.h"

#include "store/Settings.h"

namespace {

// Any kind other than movie or series uses the live hidden list.
Settings::Catalogue hiddenListOf(ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie:
        return Settings::Catalogue::Movies;
    case ContentsType::series:
        return Settings::Catalogue::Series;
    default:
        return Settings::Catalogue::Live;
    }
}

// Returns a reference into the state, valid only while that state lives; kinds other than movie
// and series read the channel categories.
const CategoryList &categoriesOfKind(const ContentState &state, ContentsType kind)
{
    switch (kind) {
    case ContentsType::movie:
        return state.movieCategories;
    case ContentsType::series:
        return state.seriesCategories;
    default:
        return state.channelCategories;
    }
}

} // namespace

CataloguePresenter::CataloguePresenter(std::shared_ptr<Settings> settings, CatalogueFilter::TitleOf categoryTitle,
                                       WatchedIds watchedChannels)
    : m_settings(std::move(settings)), m_categoryTitle(std::move(categoryTitle)),
      m_watchedChannels(std::move(watchedChannels))
{
}

QString CataloguePresenter::channelSort() const
{
    // Without settings the sort is empty, which channelRows treats as the stored order.
    return m_settings ? Settings::channelSortWord(m_settings->channelSort()) : QString();
}

std::shared_ptr<const CatalogueIndex> CataloguePresenter::indexOf(const ContentState &state)
{
    // A private index is rebuilt only when the state's lists hold different record objects, so
    // repeated calls over the same lists reuse it.
    if (state.index && state.index->isFor(state))
        return state.index;
    if (!m_ownIndex || !m_ownIndex->isFor(state))
        m_ownIndex = CatalogueIndex::build(state);
    return m_ownIndex;
}

CataloguePresenter::Result CataloguePresenter::present(const ContentState &state, const Query &query)
{
    Result result;
    // While loading, the result keeps its defaults: the Loading page with no categories or rows.
    if (state.status == ContentProcessStatus::LOADING)
        return result;

    // The category grid is what the search filters; an opened category (or the list layout)
    // filters its items instead.
    const bool searchCategories = query.gridMode && !query.categoryOpened;
    CategoryList categories = CatalogueFilter::visibleCategories(
        categoriesOfKind(state, query.kind), searchCategories ? state.searchTitle : QString(), m_categoryTitle, {});
    // Empty is decided before the hidden categories are removed. A kind whose categories are all
    // hidden gets the List page with no categories and no selected category.
    if (categories.isEmpty()) {
        result.page = Page::Empty;
        return result;
    }
    if (m_settings)
        categories = CatalogueFilter::visibleCategories(categories, QString(), m_categoryTitle,
                                                        m_settings->hiddenCategories(hiddenListOf(query.kind)));
    result.page = Page::List;
    result.index = indexOf(state);

    // A chosen category follows its id when the shown list changes shape (a search stops
    // filtering it, a category before it is hidden).
    result.categoryIndex = query.categoryIndex;
    if (!query.categoryId.isEmpty() && query.categoryIndex >= 0) {
        // Example: the query holds row 2 with id "news". A cleared search puts "news" at row 5, so
        // row 2's id differs and the loop moves the selection to 5. If the id is no longer shown,
        // the row stays as given and selectedCategory resolves it.
        const bool moved =
            query.categoryIndex >= categories.size() || categories[query.categoryIndex]->id != query.categoryId;
        if (moved) {
            for (int i = 0; i < categories.size(); ++i) {
                if (categories[i]->id == query.categoryId)
                    result.categoryIndex = i;
            }
        }
    }
    result.category = CatalogueFilter::selectedCategory(categories, result.categoryIndex);
    result.categories = std::move(categories);
    if (!result.category)
        return result;

    // The search filters the items only when it did not filter the categories.
    const QString search = searchCategories ? QString() : state.searchTitle;
    if (query.kind == ContentsType::channel) {
        result.rows = channelRows(state, *result.index, result.category->id, search);
        const int count = int(result.rows.size());
        const int selected = state.selectedChannelIndex;
        // With 5 rows and a selected index of 7, selectedRow is -1 and defaultRow is 0; with no
        // rows both are -1.
        result.selectedRow = selected >= 0 && selected < count ? selected : -1;
        result.defaultRow = result.selectedRow >= 0 ? result.selectedRow : (count > 0 ? 0 : -1);
        return result;
    }
    const bool series = query.kind == ContentsType::series;
    ContentGridIndex::Query grid;
    grid.categoryId = result.category->id;
    grid.search = search;
    grid.applySearch = !search.isEmpty();
    grid.orderMode = query.orderMode;
    const auto &gridIndex = series ? result.index->series : result.index->movies;
    // The rows are positions in the kind's list, chosen and ordered by the grid index for the
    // category, search and order mode.
    result.rows = gridIndex->rows(series ? state.series : state.movies, grid);
    return result;
}

std::vector<int> CataloguePresenter::channelRows(const ContentState &state, const CatalogueIndex &index,
                                                 const QString &categoryId, const QString &search)
{
    const ChannelList &all = state.channels;
    const QSet<QString> watched =
        categoryId == CategoryModel::recentId && m_watchedChannels ? m_watchedChannels() : QSet<QString>();
    // found holds one flag per channel position, true when that channel's title matches the
    // search.
    const std::vector<char> found = index.channelTitles.matches(search);
    const auto keep = [&](int i) {
        const ChannelModel *channel = all[i].get();
        if (!channel || !found[size_t(i)])
            return false;
        if (categoryId == CategoryModel::allId)
            return true;
        if (categoryId == CategoryModel::recentId)
            return watched.contains(channel->id);
        if (categoryId == CategoryModel::favoritesId)
            return channel->liked;
        return channel->categoryId == categoryId;
    };
    std::vector<int> rows;
    const QString sort = channelSort();
    // The A-Z and Z-A orders come from the index's sorted positions; any other sort keeps the
    // list's own order.
    if (sort == QLatin1String("a-z") || sort == QLatin1String("z-a")) {
        for (const int i :
             sort == QLatin1String("a-z") ? index.channelTitles.orderAZ() : index.channelTitles.orderZA()) {
            if (keep(i))
                rows.push_back(i);
        }
    } else {
        for (int i = 0; i < int(all.size()); ++i) {
            if (keep(i))
                rows.push_back(i);
        }
    }
    return rows;
}

CataloguePresenter::LiveTarget CataloguePresenter::liveTarget(const ContentState &state, const ChannelModel &channel)
{
    // The categories and channels exactly as the live lists show them with no search.
    const CategoryList shown = CatalogueFilter::visibleCategories(
        state.channelCategories, QString(), m_categoryTitle,
        m_settings ? m_settings->hiddenCategories(Settings::Catalogue::Live) : QStringList());
    LiveTarget target;
    int allIndex = -1;
    // Records the first row of the channel's own category and the first row of "all".
    for (int i = 0; i < shown.size(); ++i) {
        if (target.categoryIndex < 0 && shown[i]->id == channel.categoryId)
            target.categoryIndex = i;
        if (allIndex < 0 && shown[i]->id == CategoryModel::allId)
            allIndex = i;
    }
    if (target.categoryIndex < 0)
        target.categoryIndex = std::max(allIndex, 0);
    // With no shown categories the channels of "all" are searched, while categoryIndex stays 0.
    const QString categoryId = shown.isEmpty() ? CategoryModel::allId : shown[target.categoryIndex]->id;
    const auto index = indexOf(state);
    const std::vector<int> rows = channelRows(state, *index, categoryId, QString());
    for (int row = 0; row < int(rows.size()); ++row) {
        // The channel is found by object identity, not by id; channelIndex stays -1 when it is not
        // among the rows.
        if (state.channels[rows[size_t(row)]].get() == &channel) {
            target.channelIndex = row;
            break;
        }
    }
    return target;
}
