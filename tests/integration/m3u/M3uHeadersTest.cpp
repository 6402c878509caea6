/*
 * Checks that HTTP headers declared in M3U playlists reach a local server on every request. A
 * loopback server logs each request's target and headers in a pre-routing hook, guarded by a mutex
 * because requests arrive on server threads. The ".ts" routes send part of an MPEG-TS fixture and
 * then drop the connection, which forces a reconnect. The HLS route serves files from a fixture
 * folder. Each test builds channels, plays them through PlaybackService (optionally through
 * LiveRecovery), waits for enough logged requests, then checks them. initTestCase must run first:
 * it starts the server, builds the service and sets the M3U flag.
 */
#include "core/AppValues.h"
#include "models/ChannelModel.h"
#include "player/LiveRecovery.h"
#include "player/PlaybackService.h"
#include "player/PlayerRepository.h"
#include "player/StreamOptions.h"
#include "player/VideoPlayer.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/content/m3u/M3uParser.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "store/StorageRepository.h"
#include "support/LoopbackServer.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <clocale>
#include <map>

namespace {

// One request as the server logged it, copied out of httplib so it outlives the handler.
struct LoggedRequest {
    std::string target; // path and query as sent
    // Uses httplib's case-insensitive comparator, so a lookup for "User-Agent" matches however the
    // client cased the name; if a header repeats, find returns one of its values.
    std::multimap<std::string, std::string, httplib::detail::ci> headers;
    std::string header(const char *name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string("<none>") : it->second;
    }
};

std::string readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty string, which initTestCase treats as missing
    // test media.
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Holds commas and parentheses, to show a user agent is not split at commas on its way to the
// server.
const char *const kCommaAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0";

} // namespace

// What reaches the server: every request of a channel's stream (the first one, each HLS segment,
// and the reconnect after the server ends a live stream) carries the channel's headers whole, and
// the playlist and its guide go with the playlist's user agent.
class M3uHeadersTest final : public QObject {
    Q_OBJECT

    LoopbackServer m_server;
    // Guards m_log, which server threads append to while the test thread reads it.
    QMutex m_lock;
    // Only appended to, never cleared, so each test filters it by path prefixes that no other test
    // uses.
    std::vector<LoggedRequest> m_log;
    std::string m_ts;
    QString m_hls;
    std::unique_ptr<PlaybackService> m_service;

    std::vector<LoggedRequest> requestsTo(const std::string &prefix)
    {
        QMutexLocker locker(&m_lock);
        std::vector<LoggedRequest> found;
        // rfind at position 0 is a starts-with test: "/chan/pipe" matches "/chan/pipe.ts".
        for (const LoggedRequest &request : m_log)
            if (request.target.rfind(prefix, 0) == 0)
                found.push_back(request);
        return found;
    }

    // Four channels, each declaring its headers a different way: EXTVLCOPT lines, a
    // percent-encoded "|" suffix on the address, an EXTHTTP JSON object, and an HLS channel with
    // an EXTVLCOPT agent.
    QByteArray playlist() const
    {
        const QByteArray base = m_server.url().toUtf8();
        return "#EXTM3U\n"
               "#EXTINF:-1 tvg-id=\"vlc\" tvg-name=\"Vlc\" group-title=\"G\",Vlc\n"
               "#EXTVLCOPT:http-user-agent=" +
               QByteArray(kCommaAgent) + "\n#EXTVLCOPT--http-referrer=" + base + "/from-vlc\n" + base +
               "/chan/vlc.ts\n"
               "#EXTINF:-1 tvg-id=\"pipe\" tvg-name=\"Pipe\" group-title=\"G\",Pipe\n" +
               base +
               "/chan/pipe.ts|User-Agent=Pipe%2F2.0%20(a%2C%20b)&Referer=http%3A%2F%2Fpipe.example%2F\n"
               "#EXTINF:-1 tvg-id=\"json\" tvg-name=\"Json\" group-title=\"G\",Json\n"
               "#EXTHTTP:{\"User-Agent\":\"Json/3\",\"Cookie\":\"a=1; b=2\",\"X-List\":\"one, two\"}\n" +
               base +
               "/chan/json.ts\n"
               "#EXTINF:-1 tvg-id=\"hls\" tvg-name=\"Hls\" group-title=\"G\",Hls\n"
               "#EXTVLCOPT:http-user-agent=Hls/4 (x, y)\n" +
               base + "/hls/index.m3u8\n";
    }

    // Plays the channel as the channels screen does and waits for `count` requests under `prefix`.
    std::vector<LoggedRequest> play(const std::shared_ptr<ChannelModel> &channel, const std::string &prefix,
                                    size_t count, bool throughRecovery, const std::string &counted = {})
    {
        std::unique_ptr<VideoPlayer> player(m_service->makePlayer());
        PlaybackItem item;
        item.kind = ContentsType::channel;
        item.channel = channel;
        // streamUrl is given the whole item, so the address it returns can differ from the
        // playlist line; the pipe test expects the "|..." suffix to be gone.
        const QString url = m_service->streamUrl(item);
        std::unique_ptr<LiveRecovery> recovery;
        if (throughRecovery) {
            recovery = std::make_unique<LiveRecovery>(player.get());
            recovery->play(url, StreamKind::live, PlaybackService::headersOf(item));
        } else {
            m_service->open(*player, url, ContentsType::channel, 0, PlaybackService::headersOf(item));
        }
        // The caller checks what arrived.
        // Waits for `count` requests, or for `count` whose path holds `counted` (an HLS player may
        // ask for the playlist more than once before its segments).
        (void)QTest::qWaitFor(
            [&] {
                const auto requests = requestsTo(prefix);
                // An empty `counted` is found at position 0 of every target, so all requests
                // count. With ".ts", only segments count: for a count of 3, two playlist fetches
                // plus two segments are still only 2.
                return size_t(std::count_if(requests.begin(), requests.end(), [&](const LoggedRequest &request) {
                           return request.target.find(counted) != std::string::npos;
                       })) >= count;
            },
            30000);
        // The recovery is stopped before the player is disposed, since it was built on the
        // player's raw pointer.
        if (recovery)
            recovery->stop();
        player->dispose();
        // Read again after disposal, so requests that arrived after the wait ended are included.
        return requestsTo(prefix);
    }

private slots:
    void initTestCase()
    {
        // Numeric formatting is pinned to the C locale before any player is made.
        std::setlocale(LC_NUMERIC, "C");
        m_ts = readAll(MediaFixtures::mpegTs());
        m_hls = MediaFixtures::hlsFolder();
        QVERIFY2(!m_ts.empty() && !m_hls.isEmpty(), "ffmpeg could not make the test media");
        m_server.server().set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &) {
            QMutexLocker locker(&m_lock);
            // Header pairs are copied into the case-insensitive multimap of LoggedRequest.
            m_log.push_back({request.target, {request.headers.begin(), request.headers.end()}});
            // Unhandled lets httplib go on to route the request to the Get handlers below.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        // A live channel whose server drops every connection after a part of the stream: the
        // player has to reconnect to go on.
        m_server.server().Get(R"(^/chan/[a-z]+\.ts$)", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink &sink) {
                    // `offset` counts the bytes already sent. With a 1 MB fixture, part is 262144:
                    // four 64 KiB writes, then the connection ends.
                    const size_t part = m_ts.size() / 4;
                    if (offset >= part)
                        return false; // the connection drops
                    sink.write(m_ts.data() + offset, std::min<size_t>(64 * 1024, part - offset));
                    return true;
                });
        });
        // The HLS route allows only letters, digits, "_" and "." in the name, so it can only reach
        // files directly inside the fixture folder.
        m_server.server().Get(
            R"(^/hls/([A-Za-z0-9_.]+)$)", [this](const httplib::Request &req, httplib::Response &res) {
                // matches[1] is the captured file name; a name with no matching file reads as
                // empty and gets 404.
                const std::string body = readAll(m_hls + QLatin1Char('/') + QString::fromStdString(req.matches[1]));
                if (body.empty())
                    res.status = 404;
                else
                    res.set_content(body, "application/octet-stream");
            });
        m_server.start();
        VideoPlayer::Config config;
        config.audioOutput = QStringLiteral("null");
        config.videoOutput = QStringLiteral("null");
        // The account values tell an M3U list's channels to play at their own addresses.
        m_service = std::make_unique<PlaybackService>(
            std::make_shared<PlayerRepository>(nullptr, nullptr, &AppValues::instance()), config);
        // Set once for the whole run, after the service exists and before any test plays.
        AppValues::instance().isM3uPlaylist = true;
    }

    void streamsCarryTheChannelsHeaders()
    {
        // A channel count of 4 confirms that each header syntax still parses into its own channel.
        const CatalogueLists catalogue = parseM3uText(playlist(), {}, {});
        QCOMPARE(catalogue.channels.size(), 4);
        // Built from the server address in the same way as the EXTVLCOPT referrer line of the
        // playlist.
        const std::string referrer = m_server.url(QStringLiteral("/from-vlc")).toStdString();

        // "#EXTVLCOPT": a user agent holding commas arrives whole, on the first request and the reconnect.
        const auto vlc = play(catalogue.channels[0], "/chan/vlc.ts", 2, false);
        // Two requests mean the first one plus at least one reconnect after the server dropped the
        // stream.
        QVERIFY2(vlc.size() >= 2,
                 qPrintable(QStringLiteral("the player did not reconnect: %1 requests").arg(vlc.size())));
        for (const LoggedRequest &request : vlc) {
            QCOMPARE(request.target, std::string("/chan/vlc.ts"));
            QCOMPARE(request.header("User-Agent"), std::string(kCommaAgent));
            QCOMPARE(request.header("Referer"), referrer);
        }

        // "|User-Agent=...": the suffix is never sent as part of the address; reopened by the
        // live recovery as the channels screen does.
        const auto pipe = play(catalogue.channels[1], "/chan/pipe", 2, true);
        QVERIFY2(pipe.size() >= 2, "the player did not reconnect");
        for (const LoggedRequest &request : pipe) {
            QCOMPARE(request.target, std::string("/chan/pipe.ts"));
            QCOMPARE(request.header("User-Agent"), std::string("Pipe/2.0 (a, b)"));
            QCOMPARE(request.header("Referer"), std::string("http://pipe.example/"));
        }

        // "#EXTHTTP": other fields too, a comma inside one kept.
        const auto json = play(catalogue.channels[2], "/chan/json.ts", 2, false);
        QVERIFY2(json.size() >= 2, "the player did not reconnect");
        for (const LoggedRequest &request : json) {
            QCOMPARE(request.header("User-Agent"), std::string("Json/3"));
            QCOMPARE(request.header("Cookie"), std::string("a=1; b=2"));
            QCOMPARE(request.header("X-List"), std::string("one, two"));
            QCOMPARE(request.header("Referer"), std::string("<none>"));
        }

        // HLS: the playlist and every segment.
        const auto hls = play(catalogue.channels[3], "/hls/", 3, false, ".ts");
        // Counts segment requests among the HLS requests; each bool adds 0 or 1.
        size_t segments = 0;
        for (const LoggedRequest &request : hls) {
            segments += request.target.find(".ts") != std::string::npos;
            QCOMPARE(request.header("User-Agent"), std::string("Hls/4 (x, y)"));
            QCOMPARE(request.header("X-List"), std::string("<none>"));
        }
        QVERIFY2(segments >= 3, "too few segments were asked for");
    }

    // The next stream after a channel with headers goes without them.
    void headersDoNotOutliveTheirStream()
    {
        // A channel with no header lines, played right after a stream that had headers.
        const CatalogueLists catalogue =
            parseM3uText("#EXTM3U\n#EXTINF:-1 tvg-name=\"Plain\",Plain\n" +
                             m_server.url(QStringLiteral("/chan/plain.ts")).toUtf8() + "\n",
                         {}, {});
        // One player is reused for both streams, so headers left from the first open would show up
        // on the second.
        std::unique_ptr<VideoPlayer> player(m_service->makePlayer());
        StreamHeaders headers;
        headers.set("User-Agent", "Before/1");
        headers.set("X-Before", "1");
        m_service->open(*player, m_server.url(QStringLiteral("/chan/before.ts")), ContentsType::channel, 0, headers);
        QVERIFY(QTest::qWaitFor([&] { return !requestsTo("/chan/before.ts").empty(); }, 30000));
        PlaybackItem item;
        item.kind = ContentsType::channel;
        item.channel = catalogue.channels[0];
        m_service->open(*player, m_service->streamUrl(item), ContentsType::channel, 0,
                        PlaybackService::headersOf(item));
        QVERIFY(QTest::qWaitFor([&] { return !requestsTo("/chan/plain.ts").empty(); }, 30000));
        player->dispose();
        const LoggedRequest plain = requestsTo("/chan/plain.ts").front();
        QCOMPARE(requestsTo("/chan/before.ts").front().header("User-Agent"), std::string("Before/1"));
        // Checked as "not the old value" rather than an exact agent, because the default agent for
        // a channel without headers is not fixed here.
        QVERIFY(plain.header("User-Agent") != "Before/1");
        QCOMPARE(plain.header("X-Before"), std::string("<none>"));
    }

    // The playlist goes with the user agent set on it; its guide with the playlist line's own
    // when it names one.
    void playlistAndGuideDownloads()
    {
        // QTemporaryDir removes its folder when the test returns, taking the storage written under
        // it.
        QTemporaryDir dir;
        AppValues::instance().localDataPath = dir.filePath(QStringLiteral("localData"));
        const std::string guideBody = "<?xml version=\"1.0\"?><tv></tv>";
        const QByteArray listBody = "#EXTM3U url-tvg=\"" + m_server.url(QStringLiteral("/guide.xml")).toUtf8() +
                                    "\" user-agent=\"Line/2\"\n#EXTINF:-1 tvg-id=\"a\" tvg-name=\"A\",A\n" +
                                    m_server.url(QStringLiteral("/chan/a.ts")).toUtf8() + "\n";
        // Routes registered here, inside this test, so only this download can use them.
        m_server.server().Get("/list.m3u", [listBody](const httplib::Request &, httplib::Response &res) {
            res.set_content(listBody.toStdString(), "audio/x-mpegurl");
        });
        m_server.server().Get("/guide.xml", [guideBody](const httplib::Request &, httplib::Response &res) {
            res.set_content(guideBody, "application/xml");
        });
        auto storage = std::make_shared<StorageRepository>();
        QVERIFY(QCoro::waitFor(storage->initCoreStorage()));
        QVERIFY(QCoro::waitFor(storage->initDataStroage(QStringLiteral("p1"))));
        const QString address = m_server.url(QStringLiteral("/list.m3u"));
        auto settings = std::make_shared<Settings>(storage);
        // The playlist's own options: the user agent and referrer the list download must carry.
        settings->setPlaylistOptions(address, {QStringLiteral("User/1 (c, d)"), QStringLiteral("http://user/"), true});
        ContentRepository repository(storage, std::make_shared<UtilRepository>(storage), settings,
                                     &AppValues::instance());
        // parseM3U downloads the list through the server, so the request log shows which headers
        // the repository sent.
        const std::optional<CatalogueLists> catalogue = QCoro::waitFor(repository.parseM3U(address));
        QVERIFY(catalogue && catalogue->channels.size() == 1);
        const auto list = requestsTo("/list.m3u");
        // Exactly one request: the list is downloaded once.
        QCOMPARE(list.size(), size_t(1));
        QCOMPARE(list.front().header("User-Agent"), std::string("User/1 (c, d)"));
        QCOMPARE(list.front().header("Referer"), std::string("http://user/"));
        // The guide download does not finish within parseM3U, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&] { return !requestsTo("/guide.xml").empty(); }, 20000));
        QCOMPARE(requestsTo("/guide.xml").front().header("User-Agent"), std::string("Line/2"));
        // The list line names only a user agent, so the guide's Referer comes from the user's
        // playlist options.
        QCOMPARE(requestsTo("/guide.xml").front().header("Referer"), std::string("http://user/"));
        // The channel has the same, and the user's catch-up time switch.
        const auto &stream = catalogue->channels[0]->stream;
        QVERIFY(stream);
        QCOMPARE(stream->headers.value("User-Agent"), QByteArray("Line/2"));
        QCOMPARE(stream->headers.value("Referer"), QByteArray("http://user/"));
        QVERIFY(stream->catchup.utcTimes);
    }
};

// Runs with a non-GUI application object, since the players use null audio and video outputs.
QTEST_GUILESS_MAIN(M3uHeadersTest)
#include "M3uHeadersTest.moc"
