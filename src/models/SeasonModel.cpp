/*
 * Builds a SeasonModel from a series record, or from a QJsonObject wrapped in a JsonRecord, and
 * writes its three fields back with toJson.
 */
#include "models/SeasonModel.h"

#include "models/JsonRecord.h"

std::shared_ptr<SeasonModel> SeasonModel::fromJson(const JsonRecord &json)
{
    // These two fields are only passed to checkTextOrAbsent before the model is built; neither is
    // stored.
    json.checkTextOrAbsent("releaseDate");
    json.checkTextOrAbsent("cover_big");
    return std::make_shared<SeasonModel>(SeasonModel{
        .title = json.title("name"),
        .cover = json.textOr("cover", QStringLiteral("")),
        .seasonNumber = json.toText("season_number"),
    });
}

QJsonObject SeasonModel::toJson() const
{
    return QJsonObject{{"title", title}, {"cover", cover}, {"seasonNumber", seasonNumber}};
}

std::shared_ptr<SeasonModel> SeasonModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
