/*
 * Builds a movie that a cast member appeared in from a TMDB movie record, prefixing the poster
 * path with the image base, and writes it back under the program's own keys.
 */
#include "models/CastMovieModel.h"

#include "models/JsonRecord.h"

#include "models/TmdbImage.h"

std::shared_ptr<CastMovieModel> CastMovieModel::fromJson(const JsonRecord &json)
{
    return std::make_shared<CastMovieModel>(CastMovieModel{
        .id = json.toText("id"),
        .title = json.textOr("title", QStringLiteral("")),
        .posterImage = tmdbImageBase() + json.toTextOr("poster_path", QStringLiteral("")),
        .overview = json.textOr("overview", QStringLiteral("")),
        .releaseDate = json.textOr("release_date", QStringLiteral("")),
        .key = json.textOr("key", QStringLiteral("")),
        .voteAverage = json.toTextOr("vote_average", QStringLiteral("0.0")),
    });
}

QJsonObject CastMovieModel::toJson() const
{
    // The keys written are camel-case (posterImage, releaseDate, voteAverage), unlike the
    // snake-case ones that fromJson reads.
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"posterImage", posterImage},
                       {"overview", overview},
                       {"releaseDate", releaseDate},
                       {"key", key},
                       {"voteAverage", voteAverage}};
}

std::shared_ptr<CastMovieModel> CastMovieModel::fromJson(const QJsonObject &json)
{
    // Wraps the object in a JsonRecord so that both readers share one conversion.
    return fromJson(JsonRecord(json));
}
