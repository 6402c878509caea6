#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the demo provider offers: a small built-in catalogue with guide, details and cast, or
// (with a catalogue folder) the benchmark files served as they are. Answers are produced in
// the shapes Xtream Codes panels and TMDB use; image and stream URLs point at baseUrl.
class Catalogue final {
public:
    struct Channel {
        int id;
        QString name;
        int categoryId;
        bool archive;
    };
    struct Movie {
        int id;
        QString title;
        int categoryId;
        QString extension;
        double rating;
        int year;
        QString plot;
        QString trailer;
        QList<int> cast; // person ids
    };
    struct Series {
        int id;
        QString title;
        int categoryId;
        double rating;
        int year;
        QString plot;
        QString trailer;
        int seasons;
        int episodesPerSeason;
    };
    struct Person {
        int id;
        QString name;
    };
    enum class Kind { Live, Movie, Series };

    // Built-in catalogue.
    Catalogue();
    // Loads the benchmark files (live-30k.json, vod-100k.json, series-20k.json,
    // playlist-100k.m3u) from dir; false when one is missing.
    bool loadFiles(const QString &dir, QString *error);
    bool fromFiles() const { return m_fromFiles; }

    QByteArray categories(Kind kind) const;
    QByteArray streams(Kind kind, const QString &baseUrl) const;
    QByteArray vodInfo(int id, const QString &baseUrl) const;
    // arrayShape: "episodes" as a list of per-season lists instead of an object keyed by season.
    QByteArray seriesInfo(int id, const QString &baseUrl, bool arrayShape) const;
    // Guide of a channel: the past seven days (archived where the channel keeps an archive)
    // and the coming day, with times in the server's wall clock (UTC + serverUtcOffset).
    QByteArray guide(int streamId, const QDateTime &nowUtc, int serverUtcOffset) const;
    // `guideUrl`, when given, is named in the header as the playlist's XMLTV guide.
    QByteArray m3u(const QString &baseUrl, const QString &user, const QString &password,
                   const QString &guideUrl = QString()) const;
    // Every channel's guide (the same programmes as guide()) as an XMLTV document.
    QByteArray xmltv(const QDateTime &nowUtc) const;
    // TMDB-shaped answers; nullopt for an unknown id.
    std::optional<QByteArray> movieCredits(int tmdbId) const;
    std::optional<QByteArray> personMovieCredits(int personId) const;

    // Text shown on a generated picture ("poster", "cover", "logo", "person", "still"), or
    // nullopt when the catalogue has nothing of that kind and id.
    std::optional<QString> imageCaption(const QString &kind, int id) const;

    const QList<Channel> &channels() const { return m_channels; }
    const Channel *channel(int id) const;
    const Movie *movie(int id) const;
    const Series *series(int id) const;
    // Whether id is an episode of a built-in series.
    bool hasEpisode(int id) const;
    static int tmdbIdOf(int movieId) { return 9000 + movieId; }
    static int episodeId(int seriesId, int season, int episode) { return seriesId * 1000 + season * 100 + episode; }

private:
    bool m_fromFiles = false;
    QList<Channel> m_channels;
    QList<Movie> m_movies;
    QList<Series> m_series;
    QList<Person> m_people;
    QByteArray m_liveFile, m_vodFile, m_seriesFile, m_m3uFile;
    QByteArray m_liveCategories, m_vodCategories, m_seriesCategories;
};
