#pragma once

#include "models/ContentModel.h"

#include <QJsonObject>
#include <QString>

#include <memory>

struct LoadEpisods final {
    std::shared_ptr<ContentModel> content; // the series
    QJsonObject details;                   // the series detail answer; empty for M3U playlists
};
struct ClearEpisods final {};
struct SelectEpisod final {
    bool isSeason = false;
    int index = -1;
};
struct WatchedEpisod final {
    QString id; // series id, "-", episode id
};
struct AddToContinueEpisods final {
    QString id; // series id, ":", episode id
    double progress = 0.0;
};
struct SearchEpisodsTitle final {
    QString title;
};
struct LikedEpisod final {
    QString id; // series id, "-", episode id
    bool liked = false;
};
struct ClearEpisodsSearch final {};
