/*
 * Builds a cast member from a TMDB credit record and writes it back under the program's own keys.
 */
#include "models/CastModel.h"

#include "models/JsonRecord.h"

#include "models/TmdbImage.h"

std::shared_ptr<CastModel> CastModel::fromJson(const JsonRecord &json)
{
    return std::make_shared<CastModel>(CastModel{
        .id = json.toText("id"),
        .name = json.textOr("name", QStringLiteral("")),
        .profileImage = tmdbImageBase() + json.toTextOr("profile_path", QStringLiteral("")),
    });
}

QJsonObject CastModel::toJson() const
{
    return QJsonObject{{"id", id}, {"name", name}, {"profileImage", profileImage}};
}

std::shared_ptr<CastModel> CastModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
