#pragma once

#include "models/Utf8Text.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// An episode of a series. Only `liked`, `watched` and `progress` change after creation.
struct EpisodModel final {
    const QString id{};
    const QString seriesId{};
    const QString title{};
    const Utf8Text icon{};
    const QString season{};
    const QString extension{};
    const QString overview{};
    const Utf8Text m3uUrl{};
    bool liked = false;
    bool watched = false;
    double progress = 0.0; // fraction watched, 0 to 1

    static std::shared_ptr<EpisodModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<EpisodModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
