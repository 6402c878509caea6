#pragma once

#include "models/CastModel.h"
#include "models/CastMovieModel.h"
#include "models/ContentsType.h"
#include "models/ProgramModel.h"
#include "repositories/content/CatalogueLists.h"
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/net/HttpFetch.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Guide;
class GuideService;
class QNetworkAccessManager;
class StorageRepository;
class Settings;
class UtilRepository;
struct AppValues;
class XtreamDecoder;

// The programme table of a channel: `programs` is set whenever the answer had a listing;
// `currentProgram` is the first programme on the air now (start < now < stop), if any.
struct ProgramTable final {
    std::optional<QList<std::shared_ptr<ProgramModel>>> programs;
    std::shared_ptr<ProgramModel> currentProgram;

    // {"programs": [...], "current_program": {...}} with only the keys that are set.
    QJsonObject toJson() const;
};

// The catalogue of the selected playlist: the M3U playlist, or the Xtream Codes lists with their
// cache in the playlist's data box, the programme guide, details and cast. Every call answers;
// a failure gives the empty result (an empty list, an empty object, nullopt for the M3U map).
// Used on the UI thread; parsing runs on worker threads and the records come back whole.
class ContentRepository final {
public:
    // `values`: the selected account and the environment's addresses, kept current by the
    // playlist session; read at each request.
    ContentRepository(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util,
                      std::shared_ptr<Settings> settings, const AppValues *values);
    ~ContentRepository();
    ContentRepository(const ContentRepository &) = delete;
    ContentRepository &operator=(const ContentRepository &) = delete;

    // The M3U playlist at the URL, from the stored copy when there is one. Only http(s) URLs are
    // read: any other (a local path, file:, a share, ftp:) is refused like an unreachable
    // playlist. nullopt when it could not be obtained. An answer that is not an M3U playlist
    // (an error page sent with status 200, a stream) is never stored.
    QCoro::Task<std::optional<CatalogueLists>> parseM3U(QString url);
    // The same for a playlist file the user chose on this machine.
    QCoro::Task<std::optional<CatalogueLists>> parseM3UFile(QString path);
    // The catalogue of a playlist file and nothing more: its text is not kept in the store and
    // no guide is looked for. For a throwaway store (a one-off parse), where both would be lost.
    QCoro::Task<std::optional<CatalogueLists>> parseM3UFileOnly(QString path);
    // True when the text starts as an M3U playlist does.
    static bool looksLikeM3u(QByteArrayView text);

    // Xtream lists, from the cache while it is fresh, else from the server.
    QCoro::Task<CategoryList> getCategories(ContentsType kind);
    QCoro::Task<ContentList> getContents(ContentsType kind);
    QCoro::Task<ChannelList> getChannels();

    struct SavedData final {
        QByteArray data; // the cached answer, empty when there is none or it is out of date
        QString key;     // the cache entry to write a fresh answer to; empty for a kind without cache
    };
    // The cache read: renews the shared update date when it is missing or older than the
    // update period (in days) and then answers nothing, so the caller asks the server. Such a
    // renewal stands for every kind: the other five lists of the playlist answer nothing at
    // their next read too, so one expired period refreshes the whole catalogue.
    SavedData getSavedData(ContentsType kind, bool isCategory);
    // Empties the seven cache entries of the playlist; the update date is left alone.
    void clearLocalContentsData();
    // The same on the data box in use of a store.
    static void clearSavedContents(StorageRepository &storage);

    // The programme table of a live channel: from the account, or for an M3U playlist from the
    // guide its header names (waiting for a load in progress when there is no guide yet).
    QCoro::Task<ProgramTable> getPrograms(QString streamId);
    // The guide of the M3U playlist loaded last; the future guide grid reads it whole.
    GuideService &guide() { return *m_guide; }
    // The server's detail answer for a movie (kind movie) or a series (any other kind).
    QCoro::Task<QJsonObject> getDetails(ContentsType kind, QString id);
    QCoro::Task<QList<std::shared_ptr<CastModel>>> getCasts(QString tmdbId);
    QCoro::Task<QList<std::shared_ptr<CastMovieModel>>> getMoviesOfCast(QString personId);

    // Chooses the guide channel of an M3U channel by hand (empty: back to automatic matching);
    // used from the next guide load of the playlist on.
    void setGuideChannel(const QString &channelId, const QString &guideChannelId);
    // The table of a channel from an M3U playlist's guide, at `now`.
    static ProgramTable programsFromGuide(const Guide &guide, const QString &channelId, qint64 now);

    // The catalogue's HTTP client (no time limits); the Xtream login uses it too.
    QNetworkAccessManager &network() { return *m_network; }

    // TMDB's API host from the settings, without a trailing "/" or "/3".
    QString tmdbApiBase() const;
    // Builds the guide's table from the answer bytes; `now` and the server offset in seconds.
    static ProgramTable programsFromAnswer(const QByteArray &answer, qint64 now, qint64 serverTimeOffset);

private:
    struct Body final {
        bool ok = false;
        QByteArray bytes;
    };
    QCoro::Task<Body> fetch(QUrl url, HttpFetch::Limits limits, HttpFetch::HeadCheck headCheck = {},
                            StreamHeaders headers = {});
    // What the user set on the playlist at `address`.
    M3uUserSettings userSettings(const QString &address) const;
    M3uMarks m3uMarks() const;
    QCoro::Task<std::optional<CatalogueLists>> parseM3uBytes(QByteArray text, M3uMarks marks, M3uUserSettings user);
    void loadGuide(const QByteArray &text, const M3uUserSettings &user);
    QUrl xtreamUrl(const QString &action) const;
    template <class List, class Decode>
    QCoro::Task<List> cachedList(ContentsType kind, bool isCategory, QString action, Decode decode);

    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
    std::shared_ptr<Settings> m_settings;
    const AppValues *m_values;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<XtreamDecoder> m_decoder;
    std::unique_ptr<GuideService> m_guide;
    bool m_m3uGuide = false; // the guide of the M3U playlist answers getPrograms
    // Per data box: cache keys still to be asked once after the update period ran out.
    QHash<QString, QSet<QString>> m_refreshDue;
};
