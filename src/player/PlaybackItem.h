#pragma once

#include "models/ContentsType.h"

#include <QString>

#include <memory>

struct ChannelModel;
struct ContentModel;
struct EpisodModel;
struct ProgramModel;

// What a player is asked to play: a live channel, a past programme of a channel (kind program),
// a movie, a series episode, or a local file. The fields of the kind are set.
struct PlaybackItem final {
    ContentsType kind = ContentsType::movie;
    std::shared_ptr<ChannelModel> channel;
    std::shared_ptr<ProgramModel> program;
    std::shared_ptr<ContentModel> movie;
    std::shared_ptr<EpisodModel> episod;
    QString filePath;

    // Where the item's resume point is kept: the movie id, or "seriesId:episodeId"; empty for
    // kinds that keep none.
    QString progressKey() const;
    // A movie, an episode or a file: something watched from start to end.
    bool isOnDemand() const
    {
        return kind == ContentsType::movie || kind == ContentsType::episod || kind == ContentsType::file;
    }
};
