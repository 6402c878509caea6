#pragma once

#include "blocs/Bloc.h"
#include "models/CatalogueLists.h"
#include "models/ProgramModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CatalogueIndex;

using ProgramList = QList<std::shared_ptr<ProgramModel>>;

enum class ContentProcessStatus {
    INIT,
    LOADING,
    LOADED,
    FAILED,
    SEARCH,
    SEARCHED,
    LIKE,
    LIKED,
    WATCH,
    WATCHED,
    CLEAR,
    CLEARED,
    SELECTED_CATEGORY,
    SELECTED_CONTENT,
    SELECT_PROGRAM,
    SELECTED_PROGRAM,
    UPDATE_PROGRAMS,
    UPDATED_PROGRAMS,
};

// The loaded catalogue of the selected playlist with the live-TV selection and the search texts.
// Copies are cheap: the lists share their storage until one of them is changed, and the records
// in them are shared between states and screens.
struct ContentState final : CatalogueLists {
    ContentProcessStatus status = ContentProcessStatus::INIT;
    QString searchTitle;
    QString secondSearchTitle;
    int selectedChannelCategoryIndex = -1;
    int selectedChannelIndex = -1;
    std::optional<ProgramList> programs; // none until a catch-up day is shown
    int selectedProgramIndex = -1;
    // The look-up tables of the six lists, built when they loaded; null before.
    std::shared_ptr<const CatalogueIndex> index;
    // The channel the live lists preview: the last one chosen, kept when another category is
    // opened; null until one is. With it, the programme on now and up to three after it, empty
    // until its guide has arrived.
    std::shared_ptr<ChannelModel> selectedChannel;
    ProgramList channelGuide;

    // `secondSearchTitle`, `programs` and `selectedProgramIndex` take no part: a change of only
    // those is published through an intermediate status.
    friend bool operator==(const ContentState &a, const ContentState &b)
    {
        return a.status == b.status && sameRecords(a.movieCategories, b.movieCategories) &&
               sameRecords(a.seriesCategories, b.seriesCategories) &&
               sameRecords(a.channelCategories, b.channelCategories) && sameRecords(a.movies, b.movies) &&
               sameRecords(a.series, b.series) && sameRecords(a.channels, b.channels) &&
               a.searchTitle == b.searchTitle && a.selectedChannelCategoryIndex == b.selectedChannelCategoryIndex &&
               a.selectedChannelIndex == b.selectedChannelIndex && a.index == b.index &&
               a.selectedChannel == b.selectedChannel && sameRecords(a.channelGuide, b.channelGuide);
    }

    // This state with another status; the other fields are carried over.
    ContentState with(ContentProcessStatus next) const
    {
        ContentState copy = *this;
        copy.status = next;
        return copy;
    }
};

const char *contentProcessStatusName(ContentProcessStatus status);
