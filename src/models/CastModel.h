/*
 * The immutable cast-member record, with its JSON readers and writer.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// A cast member of a movie.
struct CastModel final {
    const QString id{};
    const QString name{};
    const QString profileImage{};

    static std::shared_ptr<CastModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<CastModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
