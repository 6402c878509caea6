#pragma once

#include "blocs/Bloc.h"
#include "models/EpisodModel.h"
#include "models/SeasonModel.h"

#include <QList>
#include <QString>

#include <memory>

using SeasonList = QList<std::shared_ptr<SeasonModel>>;
using EpisodList = QList<std::shared_ptr<EpisodModel>>;

enum class EpisodsProcessStatus {
    INIT,
    LOADING,
    LOADED,
    FAILED,
    SEARCH,
    LIKE,
    LIKED,
    WATCH,
    WATCHED,
    SELECTED_EPISOD,
    SELECTED_SEASON,
};

// Seasons and episodes of the series that is open, with the selection and the episode search.
struct EpisodsState final {
    EpisodsProcessStatus status = EpisodsProcessStatus::INIT;
    SeasonList seasons;
    EpisodList episods; // every episode, season after season
    QString searchTitle;
    int selectedSeasonIndex = 0;
    int selectedEpisodIndex = -1;

    // The two indexes take no part: a selection is published through an intermediate status.
    friend bool operator==(const EpisodsState &a, const EpisodsState &b)
    {
        return a.status == b.status && sameRecords(a.seasons, b.seasons) && sameRecords(a.episods, b.episods) &&
               a.searchTitle == b.searchTitle;
    }

    EpisodsState with(EpisodsProcessStatus next) const
    {
        EpisodsState copy = *this;
        copy.status = next;
        return copy;
    }
};

const char *episodsProcessStatusName(EpisodsProcessStatus status);
