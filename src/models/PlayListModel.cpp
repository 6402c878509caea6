/*
 * Builds a PlayListModel from a service record, or from a QJsonObject wrapped in a JsonRecord.
 * toJson writes it back with camelCase keys and isProtected as a JSON bool.
 */
#include "models/PlayListModel.h"

#include "models/JsonRecord.h"

std::shared_ptr<PlayListModel> PlayListModel::fromJson(const JsonRecord &json)
{
    return std::make_shared<PlayListModel>(PlayListModel{
        .id = json.toText("id"),
        .url = json.requiredText("url"),
        .title = json.title("name"),
        // The service sends the flag as 1 or "1".
        .isProtected = json.value("is_protected").toText() == QLatin1String("1"),
    });
}

QJsonObject PlayListModel::toJson() const
{
    return QJsonObject{{"id", id}, {"url", url}, {"title", title}, {"isProtected", isProtected}};
}

std::shared_ptr<PlayListModel> PlayListModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
