/*
 * The immutable record of a movie that a cast member appeared in, each field kept as text, with
 * JSON readers and a writer.
 */
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class JsonRecord;

// A movie a cast member played in.
struct CastMovieModel final {
    const QString id{};
    const QString title{};
    const QString posterImage{};
    const QString overview{};
    const QString releaseDate{};
    const QString key{};
    const QString voteAverage{};

    static std::shared_ptr<CastMovieModel> fromJson(const JsonRecord &json);
    static std::shared_ptr<CastMovieModel> fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
