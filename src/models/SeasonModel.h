/*
 * Declares an immutable season record: three text fields, two fromJson factories (JsonRecord or
 * QJsonObject) and toJson.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// A season of a series.
struct SeasonModel final {
    const QString title{};
    const QString cover{};
    const QString seasonNumber{};

    static std::shared_ptr<SeasonModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<SeasonModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
