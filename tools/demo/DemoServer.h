#pragma once

#include "Catalogue.h"
#include "ConnectionWatch.h"
#include "DemoOptions.h"
#include "DeviceStore.h"
#include "FaultInjector.h"
#include "FaultStreams.h"
#include "MediaCache.h"

#include <httplib.h>

#include <QDateTime>
#include <QJsonArray>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The whole demo back end on 127.0.0.1: the playlist service under the API base, an Xtream
// Codes provider with its stream host, a TMDB stand-in and an image host. Runs its HTTP server
// on its own threads; usable in process by tests (port 0 picks a free port).
class DemoServer final {
public:
    // The Xtream accounts the provider knows.
    struct Account {
        QString user;
        QString password;
        // get_series_info answers "episodes" as a list of lists instead of an object.
        bool episodesAsList;
        // The streams the login answer says the account may have open at once.
        int maxConnections = 4;
    };

    explicit DemoServer(DemoOptions options);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Binds 127.0.0.1 and starts serving; false (with error) when that fails.
    bool start(QString *error);
    void stop();
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;
    FaultInjector &faults() { return m_faults; }
    // The channels that drop, stall or go down, with their request log (valid after start()).
    FaultStreams *faultStreams() { return m_faultStreams.get(); }
    // Live MPEG-TS streams being sent right now.
    int activeLiveStreams() const { return m_liveStreams.load(); }

    // The moment the guide is made for (its programmes, which of them are archived): the
    // system clock unless set; an invalid time goes back to the clock. Tests stand at a chosen
    // hour this way.
    void setGuideNow(const QDateTime &utc);
    QDateTime guideNow() const;

    static const QList<Account> &accounts();
    // Server clock offset from UTC, in seconds (the provider's time zone is not UTC).
    static constexpr int kServerUtcOffset = 3 * 3600;

private:
    void routePlaylistService();
    void routeXtream();
    void routeStreams();
    void routeTmdbAndImages();
    void routeControl();

    QList<DeviceStore::Playlist> seedPlaylists() const;
    const Account *account(const std::string &user, const std::string &password) const;
    QByteArray loginAnswer(const Account &account) const;
    // A live channel for an account (empty: none), on the connection from the client's port.
    void streamLive(int channelId, const QString &account, int clientPort, httplib::Response &res);
    // Sends clip as an endless live MPEG-TS: at its own pace, or (paced false) as fast as the
    // client reads, with the timestamps rising across loops either way.
    void streamClip(const QString &clip, bool paced, httplib::Response &res);
    void serveFile(const QString &path, const std::string &contentType, httplib::Response &res,
                   const QString &endpoint);
    QString captionOf(int channelId) const;

    DemoOptions m_options;
    Catalogue m_catalogue;
    FaultInjector m_faults;
    std::unique_ptr<MediaCache> m_media;
    std::unique_ptr<FaultStreams> m_faultStreams;
    std::unique_ptr<DeviceStore> m_devices;
    QJsonArray m_languages;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::atomic<int> m_liveStreams{0};
    // Live streams open at once per account (the status answer's "accounts").
    ConnectionWatch m_connections;
    std::atomic<qint64> m_guideNowMs{0}; // 0: the system clock
};
