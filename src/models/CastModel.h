#pragma once

#include "models/JsonRecord.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// A cast member of a movie.
struct CastModel final {
    const QString id{};
    const QString name{};
    const QString profileImage{};

    static std::shared_ptr<CastModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<CastModel> fromJson(const QJsonObject &json) { return fromJson(JsonRecord(json)); }
    QJsonObject toJson() const;
};
