/*
 * Reads a category's id and title from JSON and writes them back under the same two keys.
 */
#include "models/CategoryModel.h"

#include "models/JsonRecord.h"

std::shared_ptr<CategoryModel> CategoryModel::fromJson(const JsonRecord &json)
{
    return std::make_shared<CategoryModel>(CategoryModel{.id = json.toText("id"), .title = json.title("title")});
}

QJsonObject CategoryModel::toJson() const
{
    return QJsonObject{{"id", id}, {"title", title}};
}

std::shared_ptr<CategoryModel> CategoryModel::fromJson(const QJsonObject &json)
{
    return fromJson(JsonRecord(json));
}
