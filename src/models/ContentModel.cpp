/*
 * Converts movies and series between JSON and ContentModel. fromJson reads a provider record
 * through JsonRecord's field rules, which throw RecordFormatError on a wrongly typed field, and it
 * leaves `seasons` and `episods` empty. toJson writes every member under its own name, each season
 * and episode through its own toJson. The QJsonObject overload only wraps the object without a
 * pool.
 */
#include "models/ContentModel.h"

#include "models/JsonRecord.h"

#include <QJsonArray>

std::shared_ptr<ContentModel> ContentModel::fromJson(const JsonRecord &json)
{
    // Only its type is checked; a number there rejects the record, but the value is never stored.
    json.checkTextOrAbsent("rating5");
    // Any JSON type is accepted as text: 1700 gives "1700". Missing and null give "0", and so does
    // an empty string.
    QString added = json.toTextOr("added", QStringLiteral("0"));
    if (added.isEmpty())
        added = QStringLiteral("0");
    // rating and extension must be JSON strings (a numeric rating throws), while tmdb takes any
    // type as text. progress must be a number. categoryId, rating and extension are pooled because
    // they repeat across records.
    return std::make_shared<ContentModel>(ContentModel{
        .id = json.toText("id"),
        .categoryId = json.toTextOr("category_id", QStringLiteral(""), true),
        .title = json.title("title"),
        .icon = json.utf8TextOr("icon"),
        .rating = json.textOr("rating", QStringLiteral("0.0"), true),
        .extension = json.textOr("extension", QStringLiteral(""), true),
        .added = added,
        .m3uUrl = json.utf8TextOr("m3u_url"),
        .trailer = json.textOr("trailer", QStringLiteral("")),
        .tmdb = json.toTextOr("tmdb", QStringLiteral("")),
        .liked = json.boolOr("liked", false),
        .watched = json.boolOr("watched", false),
        .progress = json.numberOr("progress", 0.0),
    });
}

QJsonObject ContentModel::toJson() const
{
    QJsonArray seasonList;
    for (const auto &season : seasons)
        seasonList.append(season->toJson());
    QJsonArray episodList;
    for (const auto &episod : episods)
        episodList.append(episod->toJson());
    // The episode list is written under "episods", spelled as the member.
    return QJsonObject{{"id", id},
                       {"categoryId", categoryId},
                       {"title", title},
                       {"icon", icon.toString()},
                       {"rating", rating},
                       {"extension", extension},
                       {"added", added},
                       {"m3uUrl", m3uUrl.toString()},
                       {"trailer", trailer},
                       {"tmdb", tmdb},
                       {"liked", liked},
                       {"watched", watched},
                       {"progress", progress},
                       {"seasons", seasonList},
                       {"episods", episodList}};
}

std::shared_ptr<ContentModel> ContentModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
