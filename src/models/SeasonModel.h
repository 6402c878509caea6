#pragma once

#include "models/JsonRecord.h"

#include <QJsonObject>
#include <QString>

#include <memory>

// A season of a series.
struct SeasonModel final {
    const QString title{};
    const QString cover{};
    const QString seasonNumber{};

    static std::shared_ptr<SeasonModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<SeasonModel> fromJson(const QJsonObject &json) { return fromJson(JsonRecord(json)); }
    QJsonObject toJson() const;
};
