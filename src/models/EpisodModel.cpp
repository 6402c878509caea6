/*
 * Converts episodes between JSON and EpisodModel. fromJson applies JsonRecord's field rules to the
 * provider keys, and toJson writes the members under their own names. The QJsonObject overload
 * wraps the object without a pool.
 */
#include "models/EpisodModel.h"

#include "models/JsonRecord.h"

std::shared_ptr<EpisodModel> EpisodModel::fromJson(const JsonRecord &json)
{
    // The icon comes from "movie_image". season takes any type as text (2 gives "2") and is "1"
    // when missing or null. The extension must be a string and defaults to "mp4".
    return std::make_shared<EpisodModel>(EpisodModel{
        .id = json.toText("id"),
        .seriesId = json.toText("series_id"),
        .title = json.title("title"),
        .icon = json.utf8TextOr("movie_image"),
        .season = json.toTextOr("season", QStringLiteral("1"), true),
        .extension = json.textOr("container_extension", QStringLiteral("mp4"), true),
        .overview = json.textOr("overview", QStringLiteral("")),
        .m3uUrl = json.utf8TextOr("m3u_url"),
        .liked = json.boolOr("liked", false),
        .watched = json.boolOr("watched", false),
        .progress = json.numberOr("progress", 0.0),
    });
}

QJsonObject EpisodModel::toJson() const
{
    return QJsonObject{
        {"id", id},         {"seriesId", seriesId},   {"title", title},       {"icon", icon.toString()},
        {"season", season}, {"extension", extension}, {"overview", overview}, {"m3uUrl", m3uUrl.toString()},
        {"liked", liked},   {"watched", watched},     {"progress", progress}};
}

std::shared_ptr<EpisodModel> EpisodModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
