#pragma once

#include "blocs/catalogue/CatalogueFilter.h"
#include "blocs/catalogue/CatalogueIndex.h"
#include "blocs/content/ContentState.h"
#include "models/ContentsType.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Settings;

// What a catalogue screen (movies, series, live channels) shows for the content state, the user's
// settings (hidden categories, channel order) and the screen's own layout: which page, which
// categories, which category is selected and which items it lists in which order. Holds no widget;
// screens map its answer to their item models and keep focus, layout and keys.
class CataloguePresenter final {
public:
    enum class Page { Loading, Empty, List };

    struct Query {
        ContentsType kind = ContentsType::channel;
        bool gridMode = false;       // the categories form a grid of their own
        bool categoryOpened = false; // grid mode: the items of a category are shown
        // The selected category's row among the shown categories (-1: none chosen) and, when
        // known, its id: when the shown list changes shape the category keeps its selection.
        int categoryIndex = -1;
        QString categoryId = {};
        // Movies and series: a ContentGridIndex::OrderMode. Channels follow the stored order.
        int orderMode = ContentGridIndex::byNumber;
    };

    struct Result {
        Page page = Page::Loading;
        CategoryList categories;
        // The query's category row, moved to where its id now stands (-1: none chosen), and the
        // category it stands for (the default when none is chosen; null without categories).
        int categoryIndex = -1;
        std::shared_ptr<CategoryModel> category;
        // Positions in the kind's list of the state, in the order shown.
        std::vector<int> rows;
        // Channels: the controller's selected row when it lies in the list (-1: none), and the row
        // previewed without a choice (that row, else the first; -1 for an empty list).
        int selectedRow = -1;
        int defaultRow = -1;
        std::shared_ptr<const CatalogueIndex> index;
    };

    // Where a channel found elsewhere (search) stands in the live lists with no search: its
    // category's row among the shown categories ("all" when its own is hidden or unknown) and its
    // row in that category's channels in the stored order.
    struct LiveTarget {
        int categoryIndex = -1;
        int channelIndex = -1;
    };

    using WatchedIds = std::function<QSet<QString>()>;

    // `categoryTitle` gives a category's shown title (what a category search matches);
    // `watchedChannels` the ids of the "recent" live category, asked only when it is shown.
    CataloguePresenter(std::shared_ptr<Settings> settings, CatalogueFilter::TitleOf categoryTitle,
                       WatchedIds watchedChannels = {});

    Result present(const ContentState &state, const Query &query);
    LiveTarget liveTarget(const ContentState &state, const ChannelModel &channel);

    // The index of the state's lists: the one built when the catalogue loaded, or one built here
    // for lists that came without it. Null before anything is loaded.
    std::shared_ptr<const CatalogueIndex> indexOf(const ContentState &state);

    // The stored channel order as the channel rules spell it ("a-z", "z-a", or empty).
    QString channelSort() const;

private:
    std::vector<int> channelRows(const ContentState &state, const CatalogueIndex &index, const QString &categoryId,
                                 const QString &search);

    std::shared_ptr<Settings> m_settings;
    CatalogueFilter::TitleOf m_categoryTitle;
    WatchedIds m_watchedChannels;
    std::shared_ptr<const CatalogueIndex> m_ownIndex;
};
