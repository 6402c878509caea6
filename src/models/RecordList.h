#pragma once

#include "models/JsonRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>

// Builds the records of a JSON array with Model::fromJson. A list is all or nothing: an element
// that is not an object, or a field of the wrong type in any element, gives nullopt so that the
// caller can drop the whole list.
template <class Model>
std::optional<QList<std::shared_ptr<Model>>> recordsFromArray(const QJsonArray &array, TextPool *pool = nullptr)
{
    QList<std::shared_ptr<Model>> records;
    records.reserve(array.size());
    try {
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                return std::nullopt;
            const QJsonObject object = element.toObject();
            records.append(Model::fromJson(JsonRecord(object, pool)));
        }
    } catch (const RecordFormatError &) {
        return std::nullopt;
    }
    return records;
}

template <class Model>
std::optional<QList<std::shared_ptr<Model>>> recordsFromArray(simdjson::dom::array array, TextPool *pool = nullptr)
{
    QList<std::shared_ptr<Model>> records;
    records.reserve(qsizetype(array.size()));
    try {
        for (const simdjson::dom::element element : array) {
            simdjson::dom::object object;
            if (element.get(object) != simdjson::SUCCESS)
                return std::nullopt;
            records.append(Model::fromJson(JsonRecord(object, pool)));
        }
    } catch (const RecordFormatError &) {
        return std::nullopt;
    }
    return records;
}

// One record from one object, or null when a field has the wrong type.
template <class Model, class Object> std::shared_ptr<Model> recordOrNull(const Object &object, TextPool *pool = nullptr)
{
    try {
        return Model::fromJson(JsonRecord(object, pool));
    } catch (const RecordFormatError &) {
        return nullptr;
    }
}
