#pragma once

#include "models/EpisodModel.h"
#include "models/SeasonModel.h"

#include "models/Utf8Text.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class JsonRecord;

// A movie or a series. Only `liked`, `watched`, `progress`, `seasons` and `episods` change after
// creation; the season and episode lists are filled only for series of M3U playlists.
struct ContentModel final {
    const QString id{};
    const QString categoryId{};
    const QString title{};
    const Utf8Text icon{};
    const QString rating{};
    const QString extension{};
    const QString added{};
    const Utf8Text m3uUrl{};
    const QString trailer{};
    const QString tmdb{};
    bool liked = false;
    bool watched = false;
    double progress = 0.0; // fraction watched, 0 to 1
    QList<std::shared_ptr<SeasonModel>> seasons{};
    QList<std::shared_ptr<EpisodModel>> episods{};

    static std::shared_ptr<ContentModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<ContentModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
